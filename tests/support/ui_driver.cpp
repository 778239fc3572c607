/*
 * Plays a queue of steps into the application on the headless host and records what the UI did.
 * The chained builders only append to mSteps; nothing happens until run() sets onIdle() as the
 * idle hook and starts gApplication. onIdle() takes the steps in order as their delays and
 * conditions allow; an act is posted to the UI manager, and mPosted holds the queue until it is
 * dispatched. Step times count from mStart. InputRecord and CopyRecord are observers that turn UI
 * events and canvas copies into lists.
 */
#include "support/ui_driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/platform/application.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "ui/ui_manager.h"

namespace {

using host::CHeadlessHost;
using host::Message;
using host::MessageKind;

std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// A key or character code as the records show it.
std::string code(int32_t value) {
  // Printable characters show as themselves and the rest as numbers: 65 gives "A", 13 gives "13".
  // The space is left out of the first group and shows as "32", since a blank could not be seen in
  // a line.
  if (value > 0x20 && value < 0x7F) return std::string(1, char(value));
  return std::to_string(value);
}

// An act travels through the UI manager's queue, so it runs inside a dispatch.
class CActEvent : public CSystemEvent {
 public:
  CActEvent(std::function<void()> started, std::function<void()> action)
      : mStarted(std::move(started)), mAction(std::move(action)) {}
  bool dispatch() override {
    // Goes first because it releases the driver's queue: idle calls made while the action is still
    // running can then go on to the next step.
    mStarted();
    mAction();
    return true;
  }

 private:
  std::function<void()> mStarted;
  std::function<void()> mAction;
};

}  // namespace

// ---- steps ----

UIDriver& UIDriver::add(Step step) {
  mSteps.push_back(std::move(step));
  return *this;
}

UIDriver& UIDriver::wait(uint32_t ms) {
  Step step;
  step.name = "wait " + std::to_string(ms);
  step.delay = ms;
  return add(std::move(step));
}

UIDriver& UIDriver::tap(int x, int y) {
  Step step;
  step.name = "tap " + at(x, y);
  step.input = [x, y](CHeadlessHost& machine) { machine.pushTap(x, y); };
  return add(std::move(step));
}

UIDriver& UIDriver::doubleTap(int x, int y, uint32_t gap) {
  Step first, second;
  first.name = "doubleTap " + at(x, y) + ": first tap";
  second.name = "doubleTap " + at(x, y) + ": second tap";
  // Counted from the idle call that pushed the first tap, so the second may come later than the
  // gap but not sooner.
  second.delay = gap;
  first.input = second.input = [x, y](CHeadlessHost& machine) { machine.pushTap(x, y); };
  add(std::move(first));
  return add(std::move(second));
}

UIDriver& UIDriver::hold(int x, int y, uint32_t ms) {
  Step down, up;
  down.name = "hold " + at(x, y) + ": pen down";
  down.input = [x, y](CHeadlessHost& machine) { machine.push(Message::make(MessageKind::kPenDown, 0, x, y)); };
  up.name = "hold " + at(x, y) + ": pen up";
  up.delay = ms;
  up.input = [x, y](CHeadlessHost& machine) { machine.push(Message::make(MessageKind::kPenUp, 0, x, y)); };
  add(std::move(down));
  return add(std::move(up));
}

UIDriver& UIDriver::drag(const std::vector<PenPoint>& path) {
  if (path.empty()) {
    ADD_FAILURE() << "A drag needs at least one point";
    return *this;
  }
  for (size_t i = 0; i < path.size(); ++i) {
    const PenPoint& p = path[i];
    uint32_t previous = i ? path[i - 1].at : 0;
    if (p.at < previous) {
      ADD_FAILURE() << "The drag's point " << i + 1 << " comes at " << p.at << " ms, before the one before it";
      return *this;
    }
    bool last = i + 1 == path.size();
    Step step;
    step.name = "drag: " + std::string(i ? "move to " : "pen down at ") + at(p.x, p.y);
    // The points carry times from the start of the drag, a step the wait since the one before:
    // points at 0, 100 and 250 give delays of 0, 100 and 150.
    step.delay = p.at - previous;
    step.input = [x = p.x, y = p.y, first = i == 0, last](CHeadlessHost& machine) {
      machine.push(Message::make(first ? MessageKind::kPenDown : MessageKind::kPenMove, 0, x, y));
      // The pen goes up in the same step as the last point, so a path of one point is a pen down
      // and up at once.
      if (last) machine.push(Message::make(MessageKind::kPenUp, 0, x, y));
    };
    add(std::move(step));
  }
  return *this;
}

UIDriver& UIDriver::keyDown(int32_t key) {
  Step step;
  step.name = "keyDown " + code(key);
  step.input = [key](CHeadlessHost& machine) { machine.pushKeyDown(key); };
  return add(std::move(step));
}

UIDriver& UIDriver::keyUp(int32_t key) {
  Step step;
  step.name = "keyUp " + code(key);
  step.input = [key](CHeadlessHost& machine) { machine.push(Message::make(MessageKind::kKeyUp, key)); };
  return add(std::move(step));
}

UIDriver& UIDriver::key(int32_t key) {
  Step step;
  step.name = "key " + code(key);
  step.input = [key](CHeadlessHost& machine) { machine.pushKey(key); };
  return add(std::move(step));
}

UIDriver& UIDriver::text(const std::string& characters) {
  Step step;
  step.name = "text \"" + characters + "\"";
  step.input = [characters](CHeadlessHost& machine) {
    // The cast keeps a byte such as 0xE9 at 233 where char is signed; without it the message would
    // carry a negative value.
    for (char c : characters) machine.push(Message::make(MessageKind::kChar, static_cast<unsigned char>(c)));
  };
  return add(std::move(step));
}

UIDriver& UIDriver::until(const std::string& what, std::function<bool()> holds) {
  Step step;
  step.name = "until " + what;
  step.holds = std::move(holds);
  return add(std::move(step));
}

UIDriver& UIDriver::act(const std::string& what, std::function<void()> action) {
  Step step;
  step.name = "act " + what;
  step.action = std::move(action);
  return add(std::move(step));
}

UIDriver& UIDriver::picture(const std::string& name, const CRect& rect) {
  Step step;
  step.name = "picture " + name;
  // The result is dropped: a mismatch is recorded as a test failure and the later steps still run.
  // The check reads mPictures through this, so the driver must stay in place until then.
  step.check = [this, name, rect] { expectPicture(mPictures, name, rect); };
  return add(std::move(step));
}

uint32_t UIDriver::elapsed() const { return host::tickCount() - mStart; }

// Called from the act's dispatch, so the next step's delay counts from here and not from the
// posting.
void UIDriver::started() {
  mPosted = false;
  mLastRan = elapsed();
}

bool UIDriver::onIdle(CHeadlessHost& machine) {
  // An act is still in the queue, and a step taken now would overtake it.
  if (mPosted) return true;
  uint32_t now = elapsed();
  while (mNext < mSteps.size()) {
    const Step& step = mSteps[mNext];
    uint32_t due = mLastRan + step.delay;
    if (now < due) {
      // due counts from the run's start but wakeAt takes the host's clock: with mStart 5000, a due
      // of 300 wakes it at 5300.
      machine.wakeAt(mStart + due);
      return true;
    }
    // Looked at only once the delay is over. No wake-up is asked for here, so the condition is
    // tried again whenever the host next goes idle.
    if (step.holds && !step.holds()) return true;
    // Moved on before the work starts, so an idle call from inside it does not start the same step
    // again.
    ++mNext;
    mLastRan = now;
    if (step.action) {
      mPosted = true;
      gUIManager->postEvent(new CActEvent([this] { started(); }, step.action));
      return true;
    }
    if (step.check) step.check();
    // Its input is handled before the next step is looked at.
    if (step.input) {
      step.input(machine);
      return true;
    }
  }
  return false;
}

bool UIDriver::run(uint32_t limitMs) {
  CHeadlessHost* machine = host::headless();
  if (!machine || !gApplication || !gUIManager) {
    ADD_FAILURE() << "The driver runs the application on the headless host: bring them up first";
    return false;
  }
  if (gUIManager->isShuttingDown()) {
    ADD_FAILURE() << "This UI manager has shut down already: each run needs a fresh start";
    return false;
  }
  mStart = host::tickCount();
  mLastRan = 0;
  mNext = 0;
  mPosted = false;
  machine->setIdleHook([this](CHeadlessHost& m) { return onIdle(m); });
  machine->setTimeLimit(mStart + limitMs);
  gApplication->run();
  uint32_t ended = elapsed();
  machine->setIdleHook(nullptr);
  machine->setTimeLimit(0);

  // With mPosted set, the last act was queued but not dispatched, so the run is not done though
  // mNext is past the end.
  bool done = mNext >= mSteps.size() && !mPosted;
  if (!done) {
    // A posted act is already counted in mNext: the act at index 1 of 3 leaves mNext at 2, and the
    // failure names step 2 of 3.
    size_t waiting = mPosted ? mNext - 1 : mNext;
    std::string when = ended >= limitMs ? "The time limit of " + std::to_string(limitMs) + " ms was reached"
                                        : "The run ended after " + std::to_string(ended) + " ms, before its limit of " +
                                              std::to_string(limitMs) + " ms,";
    ADD_FAILURE() << when << " while step " << waiting + 1 << " of " << mSteps.size() << " waited: "
                  << mSteps[waiting].name;
  }
  mSteps.clear();
  return done;
}

// ---- records ----

InputRecord::InputRecord(const UIDriver& driver) : mDriver(driver), mManager(gUIManager) {
  if (mManager) mManager->setInputObserver(&InputRecord::note, this);
}

InputRecord::~InputRecord() {
  // The manager may have been replaced or deleted during the test, so the kept pointer is used
  // only while it is still the current one.
  if (mManager && gUIManager == mManager) mManager->setInputObserver(nullptr, nullptr);
}

void InputRecord::note(const char* kind, const CSystemEvent* event, void* self) {
  auto* record = static_cast<InputRecord*>(self);
  // A line holds the ms since the run began, the kind, then a position or code if the event has
  // one, so a pen event at 250 ms may end in "10,20".
  std::string line = std::to_string(record->mDriver.elapsed()) + " " + kind;
  if (auto* pen = dynamic_cast<const CPenEvent*>(event))
    line += " " + at(pen->position().x, pen->position().y);
  else if (auto* key = dynamic_cast<const CKeyEvent*>(event))
    line += " " + code(key->key());
  else if (auto* character = dynamic_cast<const CCharEvent*>(event))
    line += " " + code(character->character());
  record->mEvents.push_back(line);
}

void CopyRecord::on() {
  CMemoryCanvas::setCopyObserver(&CopyRecord::note, this);
  mOn = true;
}

void CopyRecord::off() {
  // Without an on() before it, this leaves alone an observer that another record may have set.
  if (!mOn) return;
  CMemoryCanvas::setCopyObserver(nullptr, nullptr);
  mOn = false;
}

void CopyRecord::note(const CMemoryCanvas& canvas, const CRect& rect, const CPoint& point, void* self) {
  static_cast<CopyRecord*>(self)->mCopies.push_back({&canvas, rect, point});
}

// GoogleTest finds this function by its name and uses it to print a Copy in a failed comparison.
void PrintTo(const CopyRecord::Copy& copy, std::ostream* out) {
  *out << "canvas " << static_cast<const void*>(copy.canvas) << ": " << copy.rect.left() << "," << copy.rect.top()
       << " " << copy.rect.width() << "x" << copy.rect.height() << " to " << copy.point.x << "," << copy.point.y;
}
