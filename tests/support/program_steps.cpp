/*
 * Runs the whole program in-process under a chain of named steps, then judges the run by its steps
 * and its log. run() installs ask() as the host's idle hook and calls runProgram(); ask() moves
 * mNext from step to step by the names the acts return. The free helpers build conditions and
 * acts, and reach the active run through gCurrent, so a script line that fails ends that run.
 */
#include "support/program_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/host/host_system.h"
#include "core/host/script_resolver.h"
#include "core/platform/program.h"
#include "interface/area_view.h"
#include "support/log_capture.h"
#include "world/cell_position.h"

namespace program_steps {

namespace {

// Set while run() is inside the program; run() puts the outer value back afterwards, so a nested
// run does not lose the one around it.
StepRun* gCurrent = nullptr;

// The lines of the log the run wrote in its program folder; false when it has none.
bool programLog(std::vector<std::string>& lines) {
  const char* home = std::getenv("VELDMARIS_HOME");
  std::ifstream in(std::string(home && *home ? home : ".") + "/" + kLogFileName);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return true;
}

}  // namespace

void StepRun::add(std::vector<Step> more) {
  for (Step& step : more) mSteps.push_back(std::move(step));
}

std::string StepRun::stoppedAt() const {
  return mNext < mSteps.size() ? mSteps[mNext].name : "the end";
}

uint32_t StepRun::elapsed() const { return host::tickCount() - mStart; }
uint32_t StepRun::waited() const { return host::tickCount() - mStepStart; }

StepRun* StepRun::current() { return gCurrent; }

// The first reason is the one reported. ask() leaves mNext at the failed step, so stoppedAt()
// still names it afterwards.
void StepRun::fail(const std::string& why) {
  if (mFailed) return;
  mFailed = true;
  ADD_FAILURE() << "step \"" << stoppedAt() << "\": " << why;
}

size_t StepRun::indexOf(const std::string& name) const {
  for (size_t i = 0; i < mSteps.size(); ++i)
    if (mSteps[i].name == name) return i;
  ADD_FAILURE() << "no step named " << name;
  return mSteps.size();
}

bool StepRun::ask(host::CHeadlessHost& machine) {
  ++mAsks;
  if (mFailed || mNext >= mSteps.size()) return false;
  // The view may still scroll after the Master; cells are tapped once it rests.
  if (gAreaView) {
    CPoint origin = gAreaView->scrollOrigin();
    mStill = origin == mLastOrigin ? mStill + 1 : 0;
    mLastOrigin = origin;
  }
  if (everyAsk) everyAsk();
  if (interrupt && interrupt(machine)) return !mFailed;
  if (mNext < mSteps.size() && mSteps[mNext].ready()) {
    if (beforeAct) beforeAct(mSteps[mNext].name);
    std::string following = mSteps[mNext].act(machine);
    // Checked before the returned name is used: does() returns "" for a failed line, which would
    // otherwise read as the end of the steps.
    if (mFailed) return false;
    size_t next = following.empty() ? mSteps.size() : indexOf(following);
    // A step that names itself keeps its start, so waited() grows across its repeats: begun at
    // 1000 and asked again at 1500, it sees 500.
    if (next != mNext) mStepStart = host::tickCount();
    mNext = next;
  }
  // True even after the last step, so the input its act queued is handled first; the next ask
  // finds mNext at the end and returns false.
  return true;
}

int StepRun::run(uint32_t limitMs) {
  host::CHeadlessHost* machine = host::headless();
  if (!machine) {
    ADD_FAILURE() << "the program runs on the headless host only";
    return -1;
  }
  mNext = 0;
  mAsks = 0;
  mStill = 0;
  mFailed = false;
  mStart = mStepStart = host::tickCount();
  StepRun* outer = gCurrent;
  gCurrent = this;
  // The limit is a point on the host's clock, not a length: a start at 5000 with limitMs 2000
  // gives 7000.
  machine->setTimeLimit(mStart + limitMs);
  machine->setIdleHook([this](host::CHeadlessHost& m) { return ask(m); });
  int code = runProgram();
  machine->setIdleHook(nullptr);
  machine->setTimeLimit(0);
  gCurrent = outer;
  if (!mFailed && mNext < mSteps.size())
    ADD_FAILURE() << "step \"" << stoppedAt() << "\" still waited when the program ended, after " << elapsed()
                  << " ms" << (elapsed() >= limitMs ? " (the time limit)" : "");
  std::vector<std::string> log;
  EXPECT_TRUE(programLog(log)) << "no " << kLogFileName << " in the program folder";
  std::vector<std::string> found = faults(log);
  // The lines a run provokes on purpose, each expected exactly as often as it came.
  std::vector<std::string> provoked;
  // Splits the fault lines in two and keeps their order: with expectedFaults A, B, the lines B, A,
  // C leave C in found and B, A in provoked, so both checks below fail.
  for (auto line = found.begin(); line != found.end();)
    if (std::find(expectedFaults.begin(), expectedFaults.end(), *line) != expectedFaults.end()) {
      provoked.push_back(*line);
      line = found.erase(line);
    } else {
      ++line;
    }
  EXPECT_EQ(found, std::vector<std::string>{}) << "in " << kLogFileName;
  EXPECT_EQ(provoked, expectedFaults) << "the faults the run provokes, in " << kLogFileName;
  return code;
}

bool perform(host::CHeadlessHost& machine, const std::string& line) {
  std::string why;
  if (machine.perform(line, &why)) return true;
  if (StepRun* run = StepRun::current())
    run->fail(why);
  else
    ADD_FAILURE() << why;
  return false;
}

std::function<std::string(host::CHeadlessHost&)> does(const std::string& line, const std::string& then) {
  return [line, then](host::CHeadlessHost& m) { return perform(m, line) ? then : std::string(); };
}

// While no resolver is installed the control counts as not shown, so the step goes on waiting.
std::function<bool()> shows(const std::string& path) {
  return [path] { return host::scriptResolver() && host::scriptResolver()->shows(path); };
}

std::function<bool()> waits(uint32_t ms) {
  return [ms] { return StepRun::current() && StepRun::current()->waited() >= ms; };
}

std::string tapCell(const CCellPos& cell) {
  return "tap cell " + std::to_string(cell.column()) + " " + std::to_string(cell.row());
}

}  // namespace program_steps
