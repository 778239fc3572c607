/*
 * Shows the game clock as a set of buttons with a date and a time label, and lets the buttons
 * control it. Each button handler ends camping, commands the clock, then calls showClock, which
 * chooses the visible buttons and fills the labels from the clock's state. Flashing runs beside
 * this: startFlashing sets a timer, each tick swaps two pause buttons, and showClock stops the
 * timer once the clock runs.
 */
#include "interface/clock_frame.h"

#include <string>

#include "core/game_clock.h"
#include "core/string_table.h"
#include "interface/area_form.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/signal.h"

CClockFrame* gClockFrame = nullptr;

namespace {

// Day 1 is a Sunday.
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The string-table text of "DateTime.NAME"; empty when the table has none.
const char* dateText(const char* name) {
  // The English names serve only as keys: "Sunday" looks up "DateTime.Sunday".
  std::string key = std::string("DateTime.") + name;
  return gStringTable ? gStringTable->lookup(key.c_str(), "") : "";
}

}  // namespace

CClockFrame::CClockFrame(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  gClockFrame = this;
  addHandler(CMethodHandler::bind<&CClockFrame::Pause>("Pause", this));
  addHandler(CMethodHandler::bind<&CClockFrame::Resume>("Resume", this));
  addHandler(CMethodHandler::bind<&CClockFrame::NormalSpeed>("NormalSpeed", this));
  addHandler(CMethodHandler::bind<&CClockFrame::FastSpeed>("FastSpeed", this));
}

CClockFrame::~CClockFrame() {
  if (gClockFrame == this) gClockFrame = nullptr;
}

void CClockFrame::load(const CDescriptionNode& node) {
  CFrame::load(node);
  // A part that is absent or of another class gives null, so later uses test for it.
  auto button = [this](const char* name) { return dynamic_cast<CButton*>(findPart(name)); };
  mPauseButton = button("PauseButton");
  mActivePauseButton = button("ActivePauseButton");
  mFlashPauseButton = button("FlashPauseButton");
  mPlayButton = button("PlayButton");
  mActivePlayButton = button("ActivePlayButton");
  mFastButton = button("FastButton");
  mActiveFastButton = button("ActiveFastButton");
  mDateLabel = dynamic_cast<CLabel*>(findPart("DateLabel"));
  mTimeLabel = dynamic_cast<CLabel*>(findPart("TimeLabel"));
}

void CClockFrame::onTimer() {
  // A button under the pen stays where it is, so that its release still lands on it.
  for (CButton* held : {mActivePauseButton, mFlashPauseButton})
    if (held && held->isDown()) return;
  // The flash button's state decides both, so the two take turns: one tick shows it, the next
  // brings back the active pause button.
  bool flashShown = mFlashPauseButton && mFlashPauseButton->isShowing(false);
  setShown(mActivePauseButton, flashShown);
  setShown(mFlashPauseButton, !flashShown);
}

void CClockFrame::showClock() {
  if (!gGameClock) return;
  bool running = gGameClock->isRunning();
  uint8_t speed = gGameClock->speed();
  setShown(mPauseButton, running);
  setShown(mActivePauseButton, !running);
  // Only the current speed's button shows: the plain one while paused, the active one while
  // running.
  setShown(mPlayButton, !running && speed == 1);
  setShown(mActivePlayButton, running && speed == 1);
  setShown(mFastButton, !running && speed > 1);
  setShown(mActiveFastButton, running && speed > 1);

  // The captions are the formats; the shown texts are the labels' own.
  uint32_t day = gGameClock->day();
  // Day 1 gives index 0, Sunday; day 7 gives 6, Saturday; day 8 starts over at 0.
  if (mDateLabel) mDateLabel->format(nullptr, day, dateText(kWeekdays[(day - 1) % 7]));
  uint32_t hour = gGameClock->hour();
  // Turns hours 0 to 23 into a 12-hour clock: 0 becomes 12 AM, 12 becomes 12 PM and 13 becomes 1
  // PM.
  if (mTimeLabel)
    mTimeLabel->format(nullptr, (hour + 11) % 12 + 1, gGameClock->minute(), dateText(hour < 12 ? "AM" : "PM"));

  if (running) {
    setShown(mFlashPauseButton, false);
    killTimer();
  }
}

void CClockFrame::enableButtons(bool flag) {
  // Hidden buttons are included, because showClock and the timer change only which ones show.
  for (CButton* button : {mPauseButton, mActivePauseButton, mFlashPauseButton, mPlayButton, mActivePlayButton,
                          mFastButton, mActiveFastButton})
    if (button) button->setEnabled(flag);
}

void CClockFrame::startFlashing() { setTimer(kFlashPeriod); }

// The timer itself is the flashing state; no separate flag is kept.
bool CClockFrame::isFlashing() const { return getTimer() != nullptr; }

// ---- handlers ----

void CClockFrame::Pause() {
  endCamping();
  if (gGameClock) gGameClock->stop();
  showClock();
}

void CClockFrame::Resume() {
  endCamping();
  if (gGameClock) gGameClock->start();
  showClock();
}

void CClockFrame::NormalSpeed() {
  endCamping();
  if (gGameClock) gGameClock->setSpeed(1);
  showClock();
}

void CClockFrame::FastSpeed() {
  endCamping();
  if (gGameClock) gGameClock->setSpeed(kFastSpeed);
  showClock();
}

void CClockFrame::endCamping() {
  // The call is a toggle, so without the isCamping test it would start camping instead.
  if (gAreaForm && gAreaForm->isCamping()) gAreaForm->ToggleCamping();
}
