// The balloons: small forms of the popup layer that speak for a character card for
// two seconds. The notice balloon carries a notice ("Action is available" at a
// battle turn); the master and party balloons a member's name, its automatic
// control and the buttons "ShowDetails" and "Talk"; the enemy balloon the name,
// level, race and job of a character outside the party.
//
// Layouts: "Balloon", the part every balloon shares (its "Anchor", design-scaled,
// is the point of the balloon that lands on the point it is opened at), loaded
// first; then the kind's node ("NoticeBalloon", "MasterBalloon", "PartyBalloon",
// "EnemyBalloon"), whose values are the content's width and height (one value for
// both), grown by the look's Border, and the caption. Children by name:
// "CaptionLabel" for all, "NoticeLabel", "AutoButton", or "LevelLabel",
// "RaceLabel" and "JobLabel"; a missing one is logged once and what needs it is
// left out. Buttons reach the handlers through connections in the layouts.
//
// Opening one closes every form of the popup layer, so one balloon is open at a
// time; a closed balloon still goes when its timer runs out. A tap outside a
// balloon is neither taken nor closes it. A balloon deletes itself when its timer
// runs out and in "ShowDetails" and "Talk"; there it clears its card's link at once
// and goes once the tap is done (CUIManager::deleteAfterEvent).
//
// Sections: ---- CBalloon ----, ---- CNoticeBalloon ----, ---- CCharacterBalloon ----,
// ---- CPartyBalloon ----, ---- CEnemyBalloon ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/strings.h"
#include "ui/form.h"

class CButton;
class CCharacter;
class CCharacterCard;
class CLabel;

// ---- CBalloon ----

class CBalloon : public CForm {
 public:
  static constexpr uint32_t kPeriod = 2000;

  // Built from the kind's node, with the shared "Balloon" content in it.
  explicit CBalloon(const CDescriptionNode& node);

  // The frame's load, then the size and caption from the node's values.
  void load(const CDescriptionNode& node) override;
  // The values are the size and caption, not a place.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}
  void setCaption(const char* text) override;
  const char* getCaption() const override;

  // Every popup closed, then opened with the anchor on the screen point.
  void popupAt(const CPoint& point);
  void onTimer() override;
  bool penDownOutside(const CPenEvent& event) override;

  CLabel* captionLabel() const { return mCaptionLabel; }
  const CPoint& anchor() const { return mAnchor; }

 protected:
  // Closed, and deleted once the input under way is done.
  virtual void dismiss();
  // The kind's part, logged once when the layout lacks it.
  CControl* part(const char* name) const;

 private:
  CLabel* mCaptionLabel = nullptr;
  CPoint mAnchor;
  const char* mKind = nullptr;
  uint8_t mDismissed = 0;
};

// ---- CNoticeBalloon ----

class CNoticeBalloon : public CBalloon {
 public:
  CNoticeBalloon(const CDescriptionNode& node, const CPoint& point, const char* text);
  void load(const CDescriptionNode& node) override;
  // A "NoticeBalloon" with the text, at the screen point.
  static void showNotice(const CPoint& point, const char* text);
  const CString& text() const { return mText; }

 private:
  CString mText;
};

// ---- CCharacterBalloon ----

class CCharacterBalloon : public CBalloon {
 public:
  // Becomes the card's open balloon.
  CCharacterBalloon(const CDescriptionNode& node, CCharacterCard* card);
  // The card forgets it.
  ~CCharacterBalloon() override;
  // The caption becomes the character's display name.
  void load(const CDescriptionNode& node) override;

  CCharacterCard* card() const { return mCard; }
  // The card's character; null once the card has gone.
  CCharacter* character() const;
  // The card is going away.
  void forgetCard() { mCard = nullptr; }

 protected:
  void dismiss() override;

 private:
  void releaseCard();

  CCharacterCard* mCard = nullptr;
};

// ---- CPartyBalloon ----

class CPartyBalloon : public CCharacterBalloon {
 public:
  CPartyBalloon(const CDescriptionNode& node, CCharacterCard* card);
  void load(const CDescriptionNode& node) override;
  // "MasterBalloon" for the World's master, else "PartyBalloon", at the point.
  static void show(CCharacterCard* card, const CPoint& point);
  // The auto button reads "Auto: On" or "Auto: Off" as the game reports, enabled
  // exactly when the game lets the control be switched.
  void updateAuto();
  CButton* autoButton() const { return mAutoButton; }

  // ---- handlers ----
  void ShowDetails();
  void ToggleAuto();
  void Talk();

 private:
  CButton* mAutoButton = nullptr;
  CString mAutoText;
};

// ---- CEnemyBalloon ----

class CEnemyBalloon : public CCharacterBalloon {
 public:
  CEnemyBalloon(const CDescriptionNode& node, CCharacterCard* card);
  // The three labels format their own captions with level, race and job.
  void load(const CDescriptionNode& node) override;
  static void show(CCharacterCard* card, const CPoint& point);
};
