// The character sheet ("CharacterView"): a frame whose page control holds five
// pages for one character: status, affects and resistances, inventory, equipment
// and skills. The area form shows it as its content view (showCharacterView); the
// World, the slots and the drag form refresh it after the character changes.
//
// The view's content comes from the layout node "CharacterView", which must hold a
// "PageControl"; each page is built from the node of its class's name
// ("StatusPage", "AffectPage", "InventoryPage", "EquipmentPage", "SkillPage"),
// whose value 0 is the tab's caption. Labels are filled by formatting their own
// caption, so the layouts decide the wording.
//
// Pages keep nothing of their own beyond their controls and the character: every
// UpdateData rebuilds what it shows from the World and the game service, and slot
// blocks ("Slots" frames loaded from "AffectSlots", "ObjectSlots" and
// "SkillSlots") come and go as the character needs them. A part a page layout
// lacks costs one log line at load; what needs it then does nothing.
//
// One instance of the view and of each page class exists at a time; each keeps a
// global pointer, set by its constructor and cleared by its destructor.
//
// Sections: ---- CCharacterView ----, ---- CCharacterPage ----, ---- pages ----
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ptr_list.h"
#include "ui/frame.h"
#include "ui/page_control.h"
#include "ui/selection_link.h"

class CButton;
class CCharacter;
class CImage;
class CItemSlot;
class CLabel;
class CObjectSlot;
class CSkillSlot;
class CSkillTemplate;
class CStatsBrief;
class CInventoryBar;

// ---- CCharacterView ----

class CCharacterView : public CFrame {
 public:
  CCharacterView(CFrame* parent, const CDescriptionNode& node);
  ~CCharacterView() override;

  // The frame's load, the content of "CharacterView", then the five pages in
  // order; the first is shown.
  void load(const CDescriptionNode& node) override;

  // Every page gets the character (a page whose character changes rebuilds its
  // layout and data); the shown page reads its data again and the view shows.
  void setCharacter(CCharacter* character);
  // While the view shows, its shown page reads its data again; then the frame's
  // own refresh, so it still repaints as every control does.
  void refresh() override;
  CCharacter* character() const { return mCharacter; }
  CPageControl* pageControl() const { return mPageControl; }

 private:
  CPageControl* mPageControl = nullptr;
  CCharacter* mCharacter = nullptr;
};

extern CCharacterView* gCharacterView;

// ---- CCharacterPage ----

class CCharacterPage : public CPage {
 public:
  CCharacterPage(CPageControl* pageControl, const CDescriptionNode& node) : CPage(pageControl, node) {}

  // Re-reads and shows everything; nothing without a character.
  virtual void UpdateData() {}
  // Rebuilds the page's layout for a new character.
  virtual void onCharacterChanged() {}

  // A page that shows reads its data.
  void onShow() override;
  // A new character rebuilds the layout, then the data.
  void setCharacter(CCharacter* character);
  CCharacter* character() const { return mCharacter; }

 protected:
  // A selection link that tells its owner of every change.
  class CSlotSelection final : public CSelectionLink {
   public:
    explicit CSlotSelection(std::function<void(CSelectable*)> changed) : mChanged(std::move(changed)) {}
    void onChanged(CSelectable* member) override {
      if (mChanged) mChanged(member);
    }

   private:
    std::function<void(CSelectable*)> mChanged;
  };

  // The part of the page's layout; one log line naming the page when it lacks it.
  CControl* part(const char* name) const;
  template <class T>
  T* partAs(const char* name) const {
    return dynamic_cast<T*>(part(name));
  }

  CCharacter* mCharacter = nullptr;
};

// ---- pages ----

class CStatusPage : public CCharacterPage {
 public:
  enum { kStatCount = 8, kVitalCount = 4, kCombatCount = 4 };

  CStatusPage(CPageControl* pageControl, const CDescriptionNode& node);
  ~CStatusPage() override;

  void load(const CDescriptionNode& node) override;
  void UpdateData() override;

  // ---- handlers ----
  // The plus button that signals decides the stat; any other sender does nothing.
  void RaiseStat(void* sender);

  CLabel* statLabel(int i) const { return i >= 0 && i < kStatCount ? mStatLabels[i] : nullptr; }
  CControl* plusButton(int i) const { return i >= 0 && i < kStatCount ? mPlusButtons[i] : nullptr; }

 private:
  CLabel* mRaceLabel = nullptr;
  CLabel* mJobLabel = nullptr;
  CLabel* mLvlLabel = nullptr;
  CLabel* mExpLabel = nullptr;
  CLabel* mNextExpLabel = nullptr;
  CLabel* mStatLabels[kStatCount] = {};
  CControl* mPlusButtons[kStatCount] = {};
  CLabel* mVitalLabels[kVitalCount] = {};
  CLabel* mCombatLabels[kCombatCount] = {};
  CControl* mTrainFrame = nullptr;
  CLabel* mTrainLabel = nullptr;
};

class CAffectPage : public CCharacterPage {
 public:
  CAffectPage(CPageControl* pageControl, const CDescriptionNode& node);
  ~CAffectPage() override;

  void load(const CDescriptionNode& node) override;
  void UpdateData() override;

  CFrame* resists() const { return mResists; }
  CFrame* affects() const { return mAffects; }
  CControl* empty() const { return mEmpty; }

 private:
  void showResists();
  void showAffects();

  CFrame* mResists = nullptr;
  CFrame* mAffects = nullptr;
  CControl* mEmpty = nullptr;
};

class CInventoryPage : public CCharacterPage {
 public:
  CInventoryPage(CPageControl* pageControl, const CDescriptionNode& node);
  ~CInventoryPage() override;

  void load(const CDescriptionNode& node) override;
  // The grid holds one slot per place of the character's inventory.
  void onCharacterChanged() override;
  void UpdateData() override;

  // ---- handlers ----
  // The information dialog of the selected slot's item; nothing without one.
  void ShowDetails();

  const CPtrList<CControl>& slots() const { return mSlots; }
  CSelectionLink& selection() { return mSelection; }
  CFrame* inventoryFrame() const { return mInventoryFrame; }
  CControl* objectInfo() const { return mObjectInfo; }

 private:
  void selectionChanged(CSelectable* member);

  CInventoryBar* mInventoryBar = nullptr;
  CFrame* mInventoryFrame = nullptr;
  CImage* mPicture = nullptr;
  CControl* mObjectInfo = nullptr;
  CLabel* mNameLabel = nullptr;
  CLabel* mCommentLabel = nullptr;
  CStatsBrief* mStatsBrief = nullptr;
  CSlotSelection mSelection;
  CPtrList<CControl> mSlots;
};

class CEquipmentPage : public CCharacterPage {
 public:
  CEquipmentPage(CPageControl* pageControl, const CDescriptionNode& node);
  ~CEquipmentPage() override;

  void load(const CDescriptionNode& node) override;
  // The race's equipment layout; the places it lacks are disabled.
  void onCharacterChanged() override;
  void UpdateData() override;

  // ---- handlers ----
  void EquipAll();
  void UnequipAll();

  const CPtrList<CControl>& slots() const { return mSlots; }
  CFrame* equipmentFrame() const { return mEquipmentFrame; }

 private:
  CFrame* mEquipmentFrame = nullptr;
  CStatsBrief* mStatsBrief = nullptr;
  // Its change does nothing.
  CSelectionLink mSelection;
  CPtrList<CControl> mSlots;
};

class CSkillPage : public CCharacterPage {
 public:
  // The category frames in order, with the skill kind of the game each shows.
  enum { kCategoryCount = 5 };
  static const char* const kCategoryNames[kCategoryCount];
  static const int16_t kCategoryKinds[kCategoryCount];

  CSkillPage(CPageControl* pageControl, const CDescriptionNode& node);
  ~CSkillPage() override;

  void load(const CDescriptionNode& node) override;
  void UpdateData() override;

  // ---- handlers ----
  void RaiseSkill();
  // "Skill Info": game request 50's description of the selected skill, no picture;
  // nothing without a selected skill.
  void ShowDetails();

  const CPtrList<CSkillSlot>& skillSlots() const { return mSkillSlots; }
  CSelectionLink& selection() { return mSelection; }
  CFrame* category(int i) const { return i >= 0 && i < kCategoryCount ? mCategories[i] : nullptr; }

 private:
  // What the game's skill list said of one skill, kept for the selection.
  struct Known {
    CSkillTemplate* skill;
    int16_t level;
    int16_t raised;
  };

  void selectionChanged(CSelectable* member);
  CSkillSlot* selectedSlot() const;

  CFrame* mCategories[kCategoryCount] = {};
  CControl* mEmpty = nullptr;
  CImage* mPicture = nullptr;
  CControl* mSkillInfo = nullptr;
  CLabel* mNameLabel = nullptr;
  CLabel* mKnowledgeLabel = nullptr;
  CLabel* mCommentLabel = nullptr;
  CControl* mPlusButton = nullptr;
  CControl* mPractFrame = nullptr;
  CLabel* mPractLabel = nullptr;
  CLabel* mDisabledLabel = nullptr;
  CSlotSelection mSelection;
  CPtrList<CSkillSlot> mSkillSlots;
  std::vector<Known> mKnown;
  int16_t mPracticePoints = 0;
};

extern CStatusPage* gStatusPage;
extern CAffectPage* gAffectPage;
extern CInventoryPage* gInventoryPage;
extern CEquipmentPage* gEquipmentPage;
extern CSkillPage* gSkillPage;
