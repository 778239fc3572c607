// The region dialogs: "NewRegionDialog" makes a region (an exit) of the area form's
// current area, "EditRegionDialog" renames a region and sets its target. Both are
// modal common dialogs built with the designer's layouts ("System").
//
// The identifier must not be blank. The target lists offer "(none)" and every area
// that has regions, and for the chosen area its regions, never the region being
// edited. A link goes one way: the target region is left as it was. "ColorCombo"
// keeps its layout's entries; a region's colour is its own.
//
// Sections: ---- CRegionDialog ----, ---- CNewRegionDialog ----, ---- CEditRegionDialog ----
#pragma once

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/common_dialog.h"
#include "world/cell_position.h"

class CArea;
class CAreaExit;
class CComboBox;
class CEditBox;

// ---- CRegionDialog ----

class CRegionDialog : public CCommonDialog {
 public:
  explicit CRegionDialog(const CDescriptionNode& node);
  void load(const CDescriptionNode& node) override;
  void onShow() override;
  // Accept enabled exactly for an identifier that is not blank.
  bool checkData();
  void CheckData() { checkData(); }
  // "ExitRegionCombo" afresh for the area chosen in "ExitAreaCombo".
  void UpdateRegions();

  const CString& identifier() const { return mIdentifier; }
  CAreaExit* region() const { return mRegion; }
  CEditBox* idEdit() const { return mIdEdit; }
  CComboBox* exitAreaCombo() const { return mExitAreaCombo; }
  CComboBox* exitRegionCombo() const { return mExitRegionCombo; }
  CArea* chosenArea() const;
  CAreaExit* chosenRegion() const;

 protected:
  // The target lists afresh, their first entries chosen, then the check.
  void prepareLists();
  // Chooses the area's entry and then the region's.
  void chooseTarget(CArea* area, CAreaExit* region);
  // Modal over a paused game.
  void openModal();

  CAreaExit* mRegion = nullptr;

 private:
  CEditBox* mIdEdit = nullptr;
  CComboBox* mColorCombo = nullptr;
  CComboBox* mExitAreaCombo = nullptr;
  CComboBox* mExitRegionCombo = nullptr;
  CPtrList<CArea> mAreas;          // what entry i of ExitAreaCombo stands for
  CPtrList<CAreaExit> mRegions;    // and of ExitRegionCombo
  CString mIdentifier;
};

// ---- CNewRegionDialog ----

class CNewRegionDialog : public CRegionDialog {
 public:
  explicit CNewRegionDialog(const CDescriptionNode& node);
  ~CNewRegionDialog() override;
  // The rectangle taken and the lists prepared; false without a current area.
  bool prepare(const CCellRect& cells);
  // From the region rollout: an empty identifier and an empty rectangle.
  void open();
  // From the design menu: over the cells, the identifier kept.
  void open(const CCellRect& cells);
  // The region made, linked, added to the current area and selected; then closed.
  void accept() override;


 private:
  CCellRect mCells;
};

extern CNewRegionDialog* gNewRegionDialog;

// ---- CEditRegionDialog ----

class CEditRegionDialog : public CRegionDialog {
 public:
  explicit CEditRegionDialog(const CDescriptionNode& node);
  ~CEditRegionDialog() override;
  // The region's name and target shown.
  void prepare(CAreaExit* region);
  // Prepared, then modal.
  void open(CAreaExit* region);
  // Renamed and linked (or unlinked); the cells stay. Then closed.
  void accept() override;
};

extern CEditRegionDialog* gEditRegionDialog;
