// The clock frame ("ClockFrame"): the day, the time of day and the buttons that
// stop, start and speed up the game clock, a frame of the area form's control bar.
//
// Its layout holds three pause buttons, two play buttons and two fast buttons, one
// of each kind showing the clock's state: "PauseButton" while the clock runs,
// "ActivePauseButton" while it stands, "PlayButton" or "ActivePlayButton" at speed
// 1 and "FastButton" or "ActiveFastButton" above it (the active ones while the clock
// runs). "FlashPauseButton" takes turns with "ActivePauseButton" every 500 ms after
// the game stopped the clock for a task view or a dialog, until the clock runs
// again. Which button reaches which handler ("Pause", "Resume", "NormalSpeed",
// "FastSpeed") is the layout's choice, and so are the formats of "DateLabel" (day
// number, weekday text) and "TimeLabel" (hour on the 12-hour dial, minute, day-half
// text), their captions.
//
// There is one clock frame; the area form reaches it through gClockFrame and skips
// it while there is none.
#pragma once

#include <cstdint>

#include "ui/frame.h"

class CButton;
class CLabel;

class CClockFrame : public CFrame {
 public:
  static constexpr uint32_t kFlashPeriod = 500;
  static constexpr uint8_t kFastSpeed = 5;

  CClockFrame(CFrame* parent, const CDescriptionNode& node);
  ~CClockFrame() override;

  // The frame's load, then the named buttons and labels.
  void load(const CDescriptionNode& node) override;
  // The flashing: the two pause buttons swap, unless the pen holds one of them down.
  void onTimer() override;

  // The buttons and labels follow the game clock; a running clock ends the flashing.
  void showClock();
  // All seven buttons at once.
  void enableButtons(bool flag);
  void startFlashing();
  bool isFlashing() const;

  // ---- handlers ----
  // Each ends camping first, changes the clock, then shows it.
  void Pause();
  void Resume();
  void NormalSpeed();
  void FastSpeed();

 private:
  // Camping ends before the clock changes.
  static void endCamping();

  CButton* mPauseButton = nullptr;
  CButton* mActivePauseButton = nullptr;
  CButton* mFlashPauseButton = nullptr;
  CButton* mPlayButton = nullptr;
  CButton* mActivePlayButton = nullptr;
  CButton* mFastButton = nullptr;
  CButton* mActiveFastButton = nullptr;
  CLabel* mDateLabel = nullptr;
  CLabel* mTimeLabel = nullptr;
};

extern CClockFrame* gClockFrame;
