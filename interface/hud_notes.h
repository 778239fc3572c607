// Small display controls of the game screen: the area note, a passing message at
// the bottom of the area view that deletes itself when its timer runs out; the
// affect line, one affect with its remaining time; the skill icon, one queued skill
// use of the controlled character; the inventory bar, a character's money and
// weights; the stats brief, the controlled character's stats with the change an
// item would bring; and the skill note, which tells how a skill use went and hides
// itself again.
//
// Sections: ---- CAreaNote ----, ---- CAffectControl ----, ---- CSkillIcon ----,
// ---- CInventoryBar ----, ---- CStatsBrief ----, ---- CSkillNote ----
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "ui/frame.h"

class CAffectTemplate;
class CCharacter;
class CImage;
class CLabel;
class CSkillTemplate;
class CWorldObject;

// ---- CAreaNote ----

class CAreaNote : public CControl {
 public:
  static constexpr uint32_t kLeastPeriod = 5000;
  static constexpr uint32_t kPeriodPerCharacter = 50;
  static constexpr uint16_t kLongText = 100;

  // The text is copied; the note stands at the bottom of the parent.
  CAreaNote(CFrame* parent, const char* text);

  // The height follows the text in the look's font, laid out on one line.
  void create() override;
  // Half see-through: what lies below is painted first.
  bool isTransparent() const override { return true; }
  void paint() override;
  // The note's time is up: it deletes itself.
  void onTimer() override;

  const CString& text() const { return mText; }
  static uint32_t periodFor(uint32_t characters) {
    return characters < kLongText ? kLeastPeriod : kPeriodPerCharacter * characters;
  }

 private:
  CString mText;
};

// ---- CAffectControl ----

// Built from the layout node "AffectControl" (its "Side" is a margin added to the
// width) with the children "Picture", "NameLabel" and "InfoLabel"; InfoLabel's
// caption formats the level and the remaining time text.
class CAffectControl : public CFrame {
 public:
  // A negative number of minutes never runs out.
  CAffectControl(CFrame* parent, CAffectTemplate* affect, int32_t level, int32_t minutes, const char* info);

  // The wider label's width plus Side; the height stays.
  CSize getPreferredExtent() const override;
  // Selected while the affect's information dialog shows.
  bool penDown(const CPenEvent& event) override;

  // "infinite", "%dh %02dm" above 59 minutes, else "%dm".
  static CString timeText(int32_t minutes);
  CAffectTemplate* affect() const { return mAffect; }
  const CString& info() const { return mInfo; }
  CLabel* nameLabel() const { return mNameLabel; }
  CLabel* infoLabel() const { return mInfoLabel; }

 private:
  CAffectTemplate* mAffect;
  CString mInfo;
  CString mTime;
  int16_t mSide = 0;
  CImage* mPicture = nullptr;
  CLabel* mNameLabel = nullptr;
  CLabel* mInfoLabel = nullptr;
};

// ---- CSkillIcon ----

// Placed by its node's values x and y (scaled); its extent is its skill's picture.
// The selected icon stands for the use that waits for a target.
class CSkillIcon : public CControl {
 public:
  CSkillIcon(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {}

  bool isTransparent() const override { return true; }
  void loadPlacement(const CDescriptionNode& node) override;
  void paint() override;
  // The selected icon cancels the target choice; any other drops its queued use.
  bool penDown(const CPenEvent& event) override;

  int32_t index() const { return mIndex; }
  void setIndex(int32_t index) { mIndex = index; }
  CSkillTemplate* skill() const { return mSkill; }
  void setSkill(CSkillTemplate* skill);

 private:
  int32_t mIndex = 0;
  CSkillTemplate* mSkill = nullptr;
};

// ---- CInventoryBar ----

// Its children and properties come from the layout node "InventoryBar"; its own
// node gives only an alignment. GoldLabel's caption formats the coins and the gems;
// WeightLabel's formats six values: 255 or 0 for an overloaded equipment, the
// equipped weight and its capacity, 255 or 0 for an overloaded pack, the carried
// weight and the carry capacity (the 255 or 0 can serve as a colour component).
class CInventoryBar : public CFrame {
 public:
  static constexpr int32_t kOverloaded = 255;

  CInventoryBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}

  void loadPlacement(const CDescriptionNode& node) override;
  void load(const CDescriptionNode& node) override;
  // Asks the game for the character's inventory, its group's money collected to it
  // first; zeros when the game cannot answer.
  void showCharacter(CCharacter* character);

  CLabel* goldLabel() const { return mGoldLabel; }
  CLabel* weightLabel() const { return mWeightLabel; }

 private:
  CLabel* mGoldLabel = nullptr;
  CLabel* mWeightLabel = nullptr;
};

// ---- CStatsBrief ----

// Its children come from the layout node "StatsBrief", whose values 0 and 1 are the
// expanded and the collapsed height; its own node gives only an alignment. It
// starts expanded.
class CStatsBrief : public CFrame {
 public:
  enum { kLabelCount = 16 };
  // The labels by name, in the order of label(i): the stats, the attack and
  // defence values, then the vital maxima.
  static const char* const kLabelNames[kLabelCount];

  CStatsBrief(CFrame* parent, const CDescriptionNode& node);

  void loadPlacement(const CDescriptionNode& node) override;
  void load(const CDescriptionNode& node) override;
  // The area form's controlled character's values now, each with the change that
  // wearing the object would bring; plain values without an object, or when the
  // game says the character cannot wear it.
  void preview(CWorldObject* object);

  // ---- handlers ----
  void Collapse();
  void Expand();

  int16_t expandedHeight() const { return mExpandedHeight; }
  int16_t collapsedHeight() const { return mCollapsedHeight; }
  CControl* collapseButton() const { return mCollapseButton; }
  CControl* expandButton() const { return mExpandButton; }
  CLabel* label(int i) const { return i >= 0 && i < kLabelCount ? mLabels[i] : nullptr; }

 private:
  CControl* mCollapseButton = nullptr;
  CControl* mExpandButton = nullptr;
  CLabel* mLabels[kLabelCount] = {};
  int16_t mExpandedHeight = 0;
  int16_t mCollapsedHeight = 0;
};

// ---- CSkillNote ----

class CSkillNote : public CFrame {
 public:
  static constexpr uint32_t kShownPeriod = 5000;

  CSkillNote(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}

  // The frame's load, then the children "Picture" and "TextLabel".
  void load(const CDescriptionNode& node) override;
  // Shows how the actor's use of the skill on the target went, for 5000 ms.
  void showResult(CCharacter* actor, CCharacter* target, CSkillTemplate* skill, bool success);
  void onTimer() override;

  CImage* picture() const { return mPicture; }
  CLabel* textLabel() const { return mTextLabel; }

 private:
  CImage* mPicture = nullptr;
  CLabel* mTextLabel = nullptr;
};
