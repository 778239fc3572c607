// A character card ("CharacterCard"): one member of the party a card bar shows,
// with its portrait, the HP, MANA and STAMINA bars and values, and the affect
// buttons. Cards are made and deleted only by their card bar. The layout of the
// description node "CharacterCard" gives the children by name and the "Balloon"
// point at which a balloon pops up from the card.
//
// Blinking: startBlink runs a 200 ms timer that alternates the two affect buttons
// eleven times; the counter ends odd, so the flashing button stays shown until
// "ShowAffects".
//
// Sections: ---- CCharacterCard ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "ui/frame.h"

class CCharacter;
class CLabel;
class CPortrait;
class CProgressBar;

// ---- CCharacterCard ----

class CCharacterCard : public CFrame {
 public:
  CCharacterCard(CFrame* parent, CCharacter* character);
  ~CCharacterCard() override;

  // The bars and labels follow the character's vitals; the affect buttons follow
  // the number of its affects (left as they were when the game cannot tell).
  void updateVitals();
  void startBlink();
  // The card's screen top-left plus the layout's balloon point.
  CPoint balloonPoint() const;
  CCharacter* character() const { return mCharacter; }
  CPortrait* portrait() const { return mPortrait; }
  uint8_t blinkCounter() const { return mBlink; }
  // The balloon popped up from this card, kept by that balloon; null for none.
  void* openBalloon() const { return mBalloon; }
  void setOpenBalloon(void* balloon) { mBalloon = balloon; }

  void onTimer() override;
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;

  // ---- handlers ----
  void ShowAffects();

 private:
  CCharacter* mCharacter = nullptr;
  CPortrait* mPortrait = nullptr;
  CProgressBar* mBars[3] = {};
  CLabel* mValues[3] = {};
  CControl* mAffectButton = nullptr;
  CControl* mFlashAffectButton = nullptr;
  CPoint mBalloonPoint;
  void* mBalloon = nullptr;
  uint8_t mBlink = 0;
};
