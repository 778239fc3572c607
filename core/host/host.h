// The host seam: everything the handheld's operating system did for the engine.
//
// Code above core/host reaches the machine only through this header. Two backends
// stand behind it: the real machine (monotonic clock, real sleep) and the headless
// one, whose clock is virtual and moves only when told to, so tests are deterministic.
//
// The random generator is the C runtime generator the game was balanced against:
// values 0..32767 from a fixed start, never seeded by the program. Every place the
// game draws a random number uses host::random(), never the C library's rand().
#pragma once

#include <cstdint>

namespace host {

// ---- clock ----

// Milliseconds since an arbitrary start; wraps at 2^32 like a system tick count.
uint32_t tickCount();
// Blocks for `ms` milliseconds (on the virtual clock: advances it by `ms`).
void sleep(uint32_t ms);

// Switches the clock to the virtual one, starting at `startTick`. Used by the
// headless backend and by tests; there is no way back to the real clock.
void useVirtualClock(uint32_t startTick = 0);
bool isVirtualClock();
// Moves the virtual clock forward; ignored on the real clock.
void advanceVirtualClock(uint32_t ms);

// ---- random numbers ----

constexpr int kRandomMax = 32767;

// The next value 0..kRandomMax: a scripted value when one is queued, else the generator's.
int random();
// Restarts the generator from `seed` (the start state of a new program is seed 1).
void seedRandom(uint32_t seed);

// Tests queue exact values; they are handed out before the generator is asked again.
// Values above kRandomMax are reduced into range. Queuing replaces any values still queued.
void scriptRandom(const int* values, int count);
void clearRandomScript();

}  // namespace host
