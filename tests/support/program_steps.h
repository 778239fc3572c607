// The runner of steps for the tests that run the whole program in-process on the
// headless host (runProgram over a scratch program folder), and its named steps.
//
// A step waits until its condition holds, then acts and names the step that
// follows; a step that names itself is asked again, "" ends the run. Steps are
// asked from the host's idle hook, so the input an act queues has been handled
// before the next condition is asked. The run has a limit of virtual time: at the
// limit the host quits, and the run records one failure naming the step that was
// waiting. The log the program wrote is checked for fault lines after each run.
//
// Named steps say what they do as a headless script line does, resolved when the
// step acts through the resolver the program installs (core/platform/script_targets.h):
//   "tap MainForm.MainMenu.NewGameButton"   the control the dotted path names
//   "tap Save Game"                         the control with that caption on the
//                                           topmost form showing one
//   "tap cell 4 7"                          a cell of the shown area view
//   "drag cell 2 3 to cell 5 5"             pen down, moves, pen up between them
//   "key Enter", "char r", "text Hello"     keys and characters
// A target that is not found fails its step, naming the step and the target, and
// the run ends there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"

class CCellPos;

namespace host {
class CHeadlessHost;
}

namespace program_steps {

struct Step {
  std::string name;
  std::function<bool()> ready;
  std::function<std::string(host::CHeadlessHost&)> act;
};

class StepRun {
 public:
  // Virtual time enough for the longest road of the tests (a battle takes about a
  // minute), short enough that a stuck run ends in seconds.
  static constexpr uint32_t kDefaultLimitMs = 3u * 60u * 1000u;

  explicit StepRun(std::vector<Step> steps = {}) : mSteps(std::move(steps)) {}
  void add(std::vector<Step> more);
  // Asked before every step's condition: watchers, frames.
  std::function<void()> everyAsk;
  // Told a step's name just before it acts.
  std::function<void(const std::string&)> beforeAct;
  // Asked before the current step: answers what may come at any time (a visitor's
  // question); true when it acted, and the step waits for the next ask.
  std::function<bool(host::CHeadlessHost&)> interrupt;
  // Fault lines of the log (support/log_capture.h) that the run provokes on purpose,
  // in the order they must come; every other fault line fails the run.
  std::vector<std::string> expectedFaults;

  // The program from its start until the steps end (the program is then told to
  // quit) or `limitMs` of virtual time have passed; its exit code.
  int run(uint32_t limitMs = kDefaultLimitMs);
  bool finished() const { return mNext >= mSteps.size() && !mFailed; }
  // The step that waited or failed; "the end" once every step ran.
  std::string stoppedAt() const;
  uint32_t asks() const { return mAsks; }
  // Virtual ms of the run so far, and since the current step began to wait.
  uint32_t elapsed() const;
  uint32_t waited() const;
  // Asks in a row with the area view's scroll origin unchanged.
  int viewStillFor() const { return mStill; }

  // The current step fails for that reason; the run ends at it.
  void fail(const std::string& why);
  // The run whose step is acting, null outside a run.
  static StepRun* current();

 private:
  size_t indexOf(const std::string& name) const;
  bool ask(host::CHeadlessHost& machine);

  std::vector<Step> mSteps;
  size_t mNext = 0;
  bool mFailed = false;
  uint32_t mAsks = 0;
  uint32_t mStart = 0, mStepStart = 0;
  int mStill = 0;
  CPoint mLastOrigin;
};

// ---- named steps ----

// Does the script line now; false, with the current step failed, when the line is
// not understood or its target not found.
bool perform(host::CHeadlessHost& machine, const std::string& line);
// An act that does the script line, then `then` follows.
std::function<std::string(host::CHeadlessHost&)> does(const std::string& line, const std::string& then);
// The condition that the control the dotted path names shows on an open form.
std::function<bool()> shows(const std::string& path);
// The condition that `ms` of virtual time have passed since the step began to wait.
std::function<bool()> waits(uint32_t ms);
// "tap cell C R" of a cell.
std::string tapCell(const CCellPos& cell);

}  // namespace program_steps

// In a step's act: when the condition does not hold, the step fails naming it and
// the run ends there.
#define STEP_REQUIRE(cond)                                                                  \
  do {                                                                                      \
    if (!(cond)) {                                                                          \
      if (program_steps::StepRun* run = program_steps::StepRun::current()) run->fail("required: " #cond); \
      else ADD_FAILURE() << "required: " #cond;                                             \
      return std::string();                                                                 \
    }                                                                                       \
  } while (0)
