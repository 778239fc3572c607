// A character's portrait ("Portrait"): the "Normal" or "Selected" icon of its
// model's "Portraits" family, a flash in green, red or yellow over it as hit points
// or experience change, the change itself as an outlined number, and the action
// gauge as a grey clock sweep.
//
// Flashes start at level 200, hold for a second, then lose 10 every 100 ms; 100 ms
// after the level reaches 0 the numbers go and the timer is killed, so the next
// flash starts a fresh one. Changes add up while a flash lasts.
//
// Sections: ---- CPortrait ----
#pragma once

#include <cstdint>

#include "media/color.h"
#include "ui/control.h"

class CCharacter;
class CIconFamily;

// ---- CPortrait ----

class CPortrait : public CControl {
 public:
  static constexpr uint8_t kFlashLevel = 200;
  static constexpr uint32_t kHoldPeriod = 1000;
  static constexpr uint32_t kFadePeriod = 100;

  CPortrait(CFrame* parent, const CDescriptionNode& node);
  ~CPortrait() override;

  // The character's model family; none: no family and an empty extent.
  void setCharacter(CCharacter* character);
  CCharacter* character() const { return mCharacter; }
  void addHPChange(int16_t delta);
  void addXPChange(int16_t delta);

  int16_t hpChange() const { return mHPChange; }
  int16_t xpChange() const { return mXPChange; }
  uint8_t flashLevel() const { return mFlashLevel; }
  const CColor& flashColor() const { return mFlashColor; }
  // The floating text, empty while neither change is shown.
  void changeText(char* text, int size) const;

  // How many of the P border pixels the gauge sweeps for a TIME of `time` out of
  // `maximum`: within 0 and P, so a waiting character's (below 0) shows none and a
  // delayed one's (above the maximum) the whole portrait.
  static int32_t sweepSteps(int16_t time, int16_t maximum, int16_t width, int16_t height);

  bool isTransparent() const override;
  void paint() override;
  void onTimer() override;

 private:
  void flash(const CColor& colour);
  void paintGauge(const CRect& client);

  CCharacter* mCharacter = nullptr;
  CIconFamily* mFamily = nullptr;
  CColor mFlashColor;
  uint8_t mFlashLevel = 0;
  int16_t mHPChange = 0;
  int16_t mXPChange = 0;
};
