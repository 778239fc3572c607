// The program's start and shutdown: everything main does, callable in-process so a
// test can run the whole program on the headless host.
#pragma once

#include <cstdint>

// The window name; also the single-instance claim and the settings scope.
constexpr const char* kWindowName = "Quiset";
// What the window's title bar shows.
constexpr const char* kWindowTitle = "Veldmaris";
// The log file in the program folder; the run before's is kept beside it as ".1".
constexpr const char* kLogFileName = "Veldmaris.log";
constexpr uint32_t kRequiredMemory = 0xC00000;
constexpr uint32_t kCacheBudget = 0x800000;

// Runs the program to its end and gives its exit code: 0, also when another copy
// runs already, memory is short or the World store is missing (each says so; the
// last ends before the other services and the loop exist); 1 when the start fails
// (a setting it does not know, no display, no lock, no window) or the machine
// failed during the run (a headless script that cannot be read, a frame it cannot
// save).
//
// The command line takes only "--help" (or "-h"), which lists the environment
// variables the program reads on standard output and ends with 0; anything else
// is named on standard error with the usage, and ends with 2. Either way nothing
// starts.
//
// Once the window is open the log goes to kLogFileName in the program folder
// (unless VELDMARIS_LOG says "stderr"); what is said before, such as a refused
// setting or another copy running, stays on standard error.
int runProgram(int argc = 0, const char* const* argv = nullptr);

// Test hooks: the next start behaves as if the heap could not be created, and a
// record of what shutdown deleted, in order.
void failHeapCreationForTest(bool fail);
const char* shutdownOrderForTest();
