// A card bar ("CardBar"): one character card per member of a party, in member
// order, in the scroll frame "CardFrame", with "BackButton" and "ForwardButton"
// shown only while the cards overflow the frame. The area form has two, the party
// bar and the enemy bar.
//
// Sections: ---- CCardBar ----
#pragma once

#include "core/ptr_list.h"
#include "ui/frame.h"

class CCharacter;
class CCharacterCard;
class CParty;
class CScrollFrame;

// ---- CCardBar ----

class CCardBar : public CFrame {
 public:
  CCardBar(CFrame* parent, const CDescriptionNode& node);

  // The content of "CardBar", the frame and the buttons found and connected.
  void load(const CDescriptionNode& node) override;

  // A different party rebuilds the cards; null shows none.
  void setParty(CParty* party);
  // The cards again for the same party (its members changed).
  void rebuild();
  CParty* party() const { return mParty; }
  // The first card showing the character; null for none.
  CCharacterCard* findCard(const CCharacter* character) const;
  const CPtrList<CCharacterCard>& cards() const { return mCards; }
  CScrollFrame* cardFrame() const { return mCardFrame; }

  // ---- handlers ----
  void UpdateButtons();

 private:
  CScrollFrame* mCardFrame = nullptr;
  CControl* mBackButton = nullptr;
  CControl* mForwardButton = nullptr;
  CParty* mParty = nullptr;
  CPtrList<CCharacterCard> mCards;
};
