// The area dialogs: "NewAreaDialog" makes an area, "EditAreaDialog" changes the
// name, title, size and ground of the area form's current area. Both are modal
// common dialogs built with the designer's layouts ("System").
//
// The alias (the area's name, its folder in the World store) takes letters A to Z,
// digits and "_"; the width and height take up to three digits. Accept is enabled
// only for a trimmed alias and title that are not empty, an alias no other area
// has (two areas of one alias would share a folder), and a width and height from 2
// to 255 (three digits reach 999, which an 8-bit size cannot keep).
//
// A new area gets a floored cell at every position when a floor is chosen; with
// "BorderCheck" also the ring of border cells (without floor). A smaller size
// first deletes the objects reaching the freed cells and takes the characters on
// them off the area, then the area keeps the cells inside both sizes; a rename
// leaves the old folder to be removed at the next save.
//
// Sections: ---- CAreaDialog ----, ---- CNewAreaDialog ----, ---- CEditAreaDialog ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/common_dialog.h"

class CArea;
class CCheckBox;
class CComboBox;
class CEditBox;
class CFloorTemplate;
class CPicture;

// ---- CAreaDialog ----

class CAreaDialog : public CCommonDialog {
 public:
  explicit CAreaDialog(const CDescriptionNode& node);
  void load(const CDescriptionNode& node) override;
  void onShow() override;
  // Reads the fields and enables accept by the rules above; true when enabled.
  virtual bool checkData();
  void CheckData() { checkData(); }
  // "GroundCombo" afresh from the bitmap set "Textures" (handler "fillLists").
  virtual void fillLists();

  const CString& alias() const { return mAlias; }
  const CString& title() const { return mTitle; }
  uint8_t width() const { return mWidth; }
  uint8_t height() const { return mHeight; }
  CEditBox* aliasEdit() const { return mAliasEdit; }
  CEditBox* nameEdit() const { return mNameEdit; }
  CEditBox* widthEdit() const { return mWidthEdit; }
  CEditBox* heightEdit() const { return mHeightEdit; }
  CComboBox* groundCombo() const { return mGroundCombo; }

 protected:
  // The area being edited, which may keep its own alias; none for a new one.
  virtual CArea* editedArea() const { return nullptr; }
  CPicture* chosenGround() const;
  void selectGround(CPicture* texture);
  // The four edits emptied (or set) without a check in between.
  void setFields(const char* alias, const char* title, int width, int height);

  CEditBox* mAliasEdit = nullptr;
  CEditBox* mNameEdit = nullptr;
  CEditBox* mWidthEdit = nullptr;
  CEditBox* mHeightEdit = nullptr;
  CComboBox* mGroundCombo = nullptr;
  CPtrList<CPicture> mGrounds;  // what entry i stands for
  CString mAlias;
  CString mTitle;
  uint8_t mWidth = 0;
  uint8_t mHeight = 0;
};

// ---- CNewAreaDialog ----

class CNewAreaDialog : public CAreaDialog {
 public:
  explicit CNewAreaDialog(const CDescriptionNode& node);
  ~CNewAreaDialog() override;
  void load(const CDescriptionNode& node) override;
  // "GroundCombo", then "FloorCombo" with the World's floors.
  void fillLists() override;
  // The edits emptied (the lists and the check box keep their choice).
  void prepare();
  // Prepared, then modal over a paused game.
  void open();
  // The area made, listed and made current; then closed.
  void accept() override;

  CComboBox* floorCombo() const { return mFloorCombo; }
  CCheckBox* borderCheck() const { return mBorderCheck; }

 private:
  CComboBox* mFloorCombo = nullptr;
  CCheckBox* mBorderCheck = nullptr;
  CPtrList<CFloorTemplate> mFloors;
};

extern CNewAreaDialog* gNewAreaDialog;

// ---- CEditAreaDialog ----

class CEditAreaDialog : public CAreaDialog {
 public:
  explicit CEditAreaDialog(const CDescriptionNode& node);
  ~CEditAreaDialog() override;
  // The current area's values in the fields; false without a current area.
  bool prepare();
  // Prepared, then modal over a paused game; nothing without a current area.
  void open();
  // The values given to the area, with the repaints and refreshes they need.
  void accept() override;

 protected:
  CArea* editedArea() const override { return mArea; }

 private:
  // What stands on the positions outside the new size, cleared away.
  void clearOutside(CArea& area, uint8_t columns, uint8_t rows);
  CArea* mArea = nullptr;
};

extern CEditAreaDialog* gEditAreaDialog;
