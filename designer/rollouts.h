// The designer's four rollouts, each a control class of its own with the look class
// "Rollout", its handlers registered by name when made and its children found by
// name when loaded (a child the layout lacks is logged, and what needs it does
// nothing):
// - the view rollout: the area view's design mode, see-through, grid, centre mark
//   (also the map view's) and bounds tint, and the preview picture;
// - the area rollout: chooses, creates, edits, deletes, reloads and saves areas;
// - the region rollout: the regions (exits) of the area form's current area;
// - the character rollout: chooses, creates, deletes and finds characters.
//
// The entries of a combo box stand for an area, a region or a character: an entry's
// data is its index in the rollout's list of what the entries stand for, -1 for
// "(none)". A handler reads the combo box's chosen entry when it runs, never the
// entry the signal carried, since a refill may have deleted that one meanwhile.
//
// Refills delete every entry with the combo box's "Default" signal blocked, then
// choose the entry of the current area, region or character: for areas and regions
// with the signal open again, so that the choice runs its handler as the user's
// would; for characters the whole refill stays blocked.
//
// Saving: "Save" writes the current area's files, "SaveAll" every loaded area's,
// then the World's save sections, and each flushes the store it wrote (the World
// store in designer mode, the cache store in a game). A deleted area leaves its
// folder in the World store; in designer mode the next save removes the folders
// of the areas deleted (or renamed, forgetFolder) since the last save, unless an
// area of that name stands in the World again. In a game with "System" the edits
// go to the cache store, and a deleted area comes back from the World store at the
// next load.
//
// Sections: ---- CViewRollout ----, ---- CAreaRollout ----, ---- CRegionRollout ----,
// ---- CCharacterRollout ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/rollout.h"

class CArea;
class CAreaExit;
class CButton;
class CCharacter;
class CComboBox;
class CDropDownItem;
class CImage;
class CObjectTemplate;

// ---- CViewRollout ----

class CViewRollout : public CRollout {
 public:
  CViewRollout(CFrame* parent, const CDescriptionNode& node);
  ~CViewRollout() override;
  // The rollout's load, the children, and the four switches made toggle buttons.
  void load(const CDescriptionNode& node) override;

  // With a template its picture and the label hidden; with none no picture and the
  // label shown.
  void showPreview(CObjectTemplate* objectTemplate);

  void UpdateMode();
  void UpdateTransp();
  void UpdateGrid();
  void UpdateCenter();
  void UpdateBounds();

 private:
  CComboBox* mModeCombo = nullptr;
  CImage* mPreviewImage = nullptr;
  CControl* mPreviewLabel = nullptr;
  CButton* mTranspButton = nullptr;
  CButton* mGridButton = nullptr;
  CButton* mCenterButton = nullptr;
  CButton* mBoundsButton = nullptr;
  CControl* mScrollEntry = nullptr;
  CControl* mBasicEntry = nullptr;
  CControl* mAdvancedEntry = nullptr;
};

// ---- CAreaRollout ----

class CAreaRollout : public CRollout {
 public:
  CAreaRollout(CFrame* parent, const CDescriptionNode& node);
  ~CAreaRollout() override;
  void load(const CDescriptionNode& node) override;

  void refreshAreas();
  void areaChanged();
  // The folder of that area name goes from the World store at the next save in
  // designer mode (a deleted or renamed area's).
  void forgetFolder(const char* name);
  const CPtrList<CString>& forgottenFolders() const { return mForgotten; }

  void SelectArea();
  // The new area dialog; the edit area dialog for the current area.
  void NewArea();
  void EditArea();
  void DeleteArea();
  void Load();
  void Save();
  void SaveAll();

 private:
  CArea* chosenArea() const;
  void choose(CArea* area);
  void updateButtons();
  // The forgotten folders removed (designer mode), then the written store flushed.
  void finishSave();

  CComboBox* mAreaCombo = nullptr;
  CControl* mNewButton = nullptr;
  CControl* mEditButton = nullptr;
  CControl* mDeleteButton = nullptr;
  CControl* mLoadButton = nullptr;
  CControl* mSaveButton = nullptr;
  CControl* mSaveAllButton = nullptr;
  CPtrList<CString> mCaptions;   // owned; the entries' captions point into them
  CPtrList<CArea> mEntries;      // what entry i stands for
  CPtrList<CString> mForgotten;  // owned
};

// ---- CRegionRollout ----

class CRegionRollout : public CRollout {
 public:
  CRegionRollout(CFrame* parent, const CDescriptionNode& node);
  ~CRegionRollout() override;
  void load(const CDescriptionNode& node) override;

  CAreaExit* selectedRegion() const { return mSelected; }
  void refreshRegions();
  // Chooses the region's entry ("(none)" for none), which runs "SelectRegion".
  void selectRegion(CAreaExit* region);

  void SelectRegion();
  // The new region dialog; the edit region dialog for the chosen region.
  void NewRegion();
  void EditRegion();
  void DeleteRegion();
  void LocateRegion();
  void SaveAll() {}

 private:
  CAreaExit* chosenRegion() const;
  void updateButtons();

  CComboBox* mRegionCombo = nullptr;
  CControl* mNewButton = nullptr;
  CControl* mEditButton = nullptr;
  CControl* mDeleteButton = nullptr;
  CControl* mLocateButton = nullptr;
  CControl* mSaveAllButton = nullptr;
  CAreaExit* mSelected = nullptr;
  CPtrList<CAreaExit> mEntries;
};

// ---- CCharacterRollout ----

class CCharacterRollout : public CRollout {
 public:
  CCharacterRollout(CFrame* parent, const CDescriptionNode& node);
  ~CCharacterRollout() override;
  void load(const CDescriptionNode& node) override;

  void refreshCharacters();
  void characterChanged();

  void SelectCharacter();
  // The new character dialog, reset, opened.
  void NewCharacter();
  void EditCharacter() {}
  void DeleteCharacter();
  void LocateCharacter();

 private:
  CCharacter* chosenCharacter() const;
  void choose(CCharacter* character);
  void updateButtons();

  CComboBox* mCharacterCombo = nullptr;
  CControl* mNewButton = nullptr;
  CControl* mEditButton = nullptr;
  CControl* mDeleteButton = nullptr;
  CControl* mLocateButton = nullptr;
  CPtrList<CCharacter> mEntries;
};
