// Sections: ---- helpers ----, ---- CAreaDialog ----, ---- CNewAreaDialog ----,
// ---- CEditAreaDialog ----
#include "designer/area_dialogs.h"

#include "core/log.h"
#include "designer/designer.h"
#include "designer/rollouts.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/ui_service.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/picture.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/signal.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/tile_templates.h"
#include "world/world_object.h"
#include "world/world_service.h"

// Each pointer is set by its dialog's constructor and cleared by its destructor.
CNewAreaDialog* gNewAreaDialog = nullptr;
CEditAreaDialog* gEditAreaDialog = nullptr;

namespace {

// ---- helpers ----

constexpr const char* kAliasCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
constexpr const char* kDigits = "0123456789";
constexpr const char* kNone = "(none)";

// The decimal value of the digits; an empty text gives 0.
int decimalOf(const CString& text) {
  int value = 0;
  // Stops at the first character that is no digit, so "12a" gives 12. The bound on value keeps the
  // int from overflowing: the last step taken starts from at most 99999 and ends at 999999 or
  // less.
  for (const char* at = text.c_str(); at && *at >= '0' && *at <= '9' && value < 100000; ++at)
    value = value * 10 + (*at - '0');
  return value;
}

void trimmedText(CEditBox* edit, CString& into) {
  // A missing edit box and a null text both count as the empty text.
  into.assignText(edit && edit->getText().c_str() ? edit->getText().c_str() : "");
  into.trim();
}

// Store folders may not tell case apart: "Mill" and "mill" count as one alias.
bool sameAlias(const char* a, const char* b) {
  // A null name matches nothing, not even another null.
  if (!a || !b) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  // The loop ends when either text does, so only texts of equal length have NUL on both sides
  // here: "mill" against "mills" compares NUL with 's'.
  return *a == *b;
}

CDropDownList* listOf(CComboBox* combo) { return combo ? combo->getList() : nullptr; }

// Gives -1 when the combo, its list or a selection is missing. The "(none)" entries carry -1 too,
// so callers handle both cases with one range test.
int32_t chosenData(CComboBox* combo) {
  CDropDownList* list = listOf(combo);
  CDropDownItem* item = list ? list->getSelected() : nullptr;
  return item ? item->getData() : -1;
}

// Every entry deleted with "Default" blocked.
void clearEntries(CComboBox* combo) {
  CDropDownList* list = listOf(combo);
  if (!list) return;
  // The combo is not null here, since listOf found a list in it. Handlers of the signal must not
  // run while the entries are going away.
  CSignal* signal = combo->getDefaultSignal();
  if (signal) signal->block();
  list->clearItems();
  if (signal) signal->unblock();
}

}  // namespace

// ---- CAreaDialog ----

CAreaDialog::CAreaDialog(const CDescriptionNode& node) : CCommonDialog(node) {
  // Registered by name in the constructor, so that load() can find the handler and connect the
  // edit boxes to it.
  addHandler(CMethodHandler::bind<&CAreaDialog::CheckData>("CheckData", this));
  addHandler(CMethodHandler::bind<&CAreaDialog::fillLists>("fillLists", this));
}

void CAreaDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  mAliasEdit = findPartAs<CEditBox>("AliasEdit", getName() ? getName() : "AreaDialog");
  mNameEdit = findPartAs<CEditBox>("NameEdit", getName() ? getName() : "AreaDialog");
  mWidthEdit = findPartAs<CEditBox>("HSizeEdit", getName() ? getName() : "AreaDialog");
  mHeightEdit = findPartAs<CEditBox>("VSizeEdit", getName() ? getName() : "AreaDialog");
  mGroundCombo = findPartAs<CComboBox>("GroundCombo", getName() ? getName() : "AreaDialog");
  if (mAliasEdit) mAliasEdit->setFilter(kAliasCharacters);
  for (CEditBox* size : {mWidthEdit, mHeightEdit})
    if (size) {
      size->setFilter(kDigits);
      // Three digits still allow 0 to 999; checkData() enforces the real range.
      size->setMaxLength(3);
    }
  // A change in one of the four fields checks all of them again, since the accept button depends
  // on them together.
  for (CEditBox* edit : {mAliasEdit, mNameEdit, mWidthEdit, mHeightEdit})
    if (edit) edit->connect("Change", findHandler("CheckData"));
}

void CAreaDialog::onShow() {
  CCommonDialog::onShow();
  if (mAliasEdit) mAliasEdit->select();
  // Brings the accept button in line with the fields as they are now, without waiting for a
  // "Change".
  checkData();
}

// Copies the fields into mAlias, mTitle, mWidth and mHeight even when it returns false. The
// accept() methods call it first and use those members only after a true result.
bool CAreaDialog::checkData() {
  trimmedText(mAliasEdit, mAlias);
  trimmedText(mNameEdit, mTitle);
  const int width = mWidthEdit ? decimalOf(mWidthEdit->getText()) : 0;
  const int height = mHeightEdit ? decimalOf(mHeightEdit->getText()) : 0;
  // The cast wraps, so 300 is stored as 44. The test below therefore uses the full ints, and the
  // members hold the typed sizes only when it passes.
  mWidth = uint8_t(width);
  mHeight = uint8_t(height);
  // The alias names the area's folder: one area each, and a name the store takes.
  bool taken = false;
  for (int i = 0; gWorldService && i < gWorldService->areas().getCount(); ++i) {
    CArea* other = gWorldService->areas().at(i);
    // The area being edited is no rival to itself, so it can keep its alias.
    if (other != editedArea() && sameAlias(other->name().c_str(), mAlias.c_str()))
      taken = true;
  }
  const bool good = !mAlias.isEmpty() && !mTitle.isEmpty() && !taken && CArea::isValidName(mAlias.c_str()) &&
                    width >= 2 && width <= 255 && height >= 2 && height <= 255;
  enable(getAcceptButton(), good);
  return good;
}

// The combo and mGrounds are filled in step: an entry's data is the index of its picture in
// mGrounds. Both are emptied before the early return, so no old index survives a missing registry
// or set.
void CAreaDialog::fillLists() {
  clearEntries(mGroundCombo);
  mGrounds.removeAll();
  CDropDownList* list = listOf(mGroundCombo);
  CGraphicsSet* set = gGraphicsRegistry ? gGraphicsRegistry->findSet("Textures") : nullptr;
  if (!list || !set) return;
  list->addItem(kNone, nullptr, -1);
  const CPtrList<CPicture>& bitmaps = set->getBitmaps();
  for (int i = 0; i < bitmaps.getCount(); ++i) {
    if (!mGrounds.add(bitmaps.at(i))) break;
    if (!list->addItem(bitmaps.at(i)->getName(), nullptr, mGrounds.getCount() - 1)) {
      // Without its entry the picture is taken off again, which keeps the two lists matched. The
      // dialog then offers the shorter list.
      mGrounds.removeAt(mGrounds.getCount() - 1);
      break;
    }
  }
  list->selectFirst();
}

// The -1 of "(none)" or of no selection fails the range test and gives null, meaning no ground
// texture.
CPicture* CAreaDialog::chosenGround() const {
  const int32_t index = chosenData(mGroundCombo);
  return index >= 0 && index < mGrounds.getCount() ? mGrounds.at(index) : nullptr;
}

// Finds the entry by its data, not by its position, because "(none)" stands before the pictures. A
// null texture looks for -1 and so picks "(none)"; when no entry matches, the selection is
// cleared.
void CAreaDialog::selectGround(CPicture* texture) {
  CDropDownList* list = listOf(mGroundCombo);
  if (!list) return;
  const int index = texture ? mGrounds.indexOf(texture) : -1;
  for (int i = 0; i < list->getItems().getCount(); ++i)
    if (list->getItems().at(i)->getData() == index) {
      list->selectIndex(i);
      return;
    }
  list->getSelection().select(nullptr);
}

// A negative size leaves its edit box blank, which checkData() reads as 0 and refuses.
void CAreaDialog::setFields(const char* alias, const char* title, int width, int height) {
  CString digits;
  if (mAliasEdit) mAliasEdit->setText(alias);
  if (mNameEdit) mNameEdit->setText(title);
  if (width >= 0) digits.fromInt(width);
  if (mWidthEdit) mWidthEdit->setText(width >= 0 ? digits.c_str() : "");
  if (height >= 0) digits.fromInt(height);
  if (mHeightEdit) mHeightEdit->setText(height >= 0 ? digits.c_str() : "");
}

// ---- CNewAreaDialog ----

CNewAreaDialog::CNewAreaDialog(const CDescriptionNode& node) : CAreaDialog(node) { gNewAreaDialog = this; }

CNewAreaDialog::~CNewAreaDialog() {
  if (gNewAreaDialog == this) gNewAreaDialog = nullptr;
}

void CNewAreaDialog::load(const CDescriptionNode& node) {
  CAreaDialog::load(node);
  mFloorCombo = findPartAs<CComboBox>("FloorCombo", getName() ? getName() : "AreaDialog");
  mBorderCheck = findPartAs<CCheckBox>("BorderCheck", getName() ? getName() : "AreaDialog");
}

// Works like the ground list: an entry's data is an index into mFloors, with -1 for "(none)".
void CNewAreaDialog::fillLists() {
  CAreaDialog::fillLists();
  clearEntries(mFloorCombo);
  mFloors.removeAll();
  CDropDownList* list = listOf(mFloorCombo);
  if (!list || !gWorldService) return;
  list->addItem(kNone, nullptr, -1);
  CTemplateList<CFloorTemplate>& floors = gWorldService->floors();
  for (int i = 0; i < floors.getCount(); ++i) {
    if (!mFloors.add(floors.at(i))) break;
    if (!list->addItem(floors.at(i)->name(), nullptr, mFloors.getCount() - 1)) {
      // Undoes the add so that mFloors holds no template without an entry.
      mFloors.removeAt(mFloors.getCount() - 1);
      break;
    }
  }
  list->selectFirst();
}

// Only the text fields are reset; the ground and floor choices stay as they were.
void CNewAreaDialog::prepare() { setFields("", "", -1, -1); }

void CNewAreaDialog::open() {
  prepare();
  // The pause lasts until Open() returns and this scope ends.
  CAreaForm::CPauseScope paused;
  Open();
}

void CNewAreaDialog::accept() {
  // Checks again instead of relying on the button's state, and refreshes the members used below.
  if (!checkData() || !gWorldService) return;
  CAreaCreation record;
  record.name = mAlias.c_str();
  record.title = mTitle.c_str();
  record.columns = mWidth;
  record.rows = mHeight;
  record.texture = chosenGround();
  CArea* area = CArea::create(record);
  if (!area) {
    logLine("NewAreaDialog: the area %s could not be made", mAlias.c_str());
    // Returns before the base accept(), with the world, the designer and the form unchanged.
    return;
  }
  const int32_t floorIndex = chosenData(mFloorCombo);
  CFloorTemplate* floor = floorIndex >= 0 && floorIndex < mFloors.getCount() ? mFloors.at(floorIndex) : nullptr;
  // With a floor chosen, each cell of the area is made and given it. Without one the loop does not
  // run and no cells are made here.
  for (int column = 0; floor && column < area->columns(); ++column)
    for (int row = 0; row < area->rows(); ++row)
      if (CAreaCell* cell = area->makeCell(uint8_t(column), uint8_t(row))) cell->setFloor(floor);
  // Makes the cells along the four edges without setting a floor on them. For 4 columns and 3
  // rows, the first loop takes columns 0 to 3 of rows 0 and 2, the second rows 0 to 2 of columns 0
  // and 3. Both loops ask for the corners.
  if (mBorderCheck && mBorderCheck->isChecked()) {
    const int right = area->columns() - 1, bottom = area->rows() - 1;
    for (int column = 0; column <= right; ++column) {
      area->makeCell(uint8_t(column), 0);
      area->makeCell(uint8_t(column), uint8_t(bottom));
    }
    for (int row = 0; row <= bottom; ++row) {
      area->makeCell(0, uint8_t(row));
      area->makeCell(uint8_t(right), uint8_t(row));
    }
  }
  // The finished area joins the world before the designer refreshes its list and the form switches
  // to it.
  gWorldService->addArea(area);
  if (gDesigner) gDesigner->refreshAreas();
  if (gAreaForm) gAreaForm->setArea(area);
  CCommonDialog::accept();
}

// ---- CEditAreaDialog ----

CEditAreaDialog::CEditAreaDialog(const CDescriptionNode& node) : CAreaDialog(node) { gEditAreaDialog = this; }

CEditAreaDialog::~CEditAreaDialog() {
  if (gEditAreaDialog == this) gEditAreaDialog = nullptr;
}

// Remembers the form's current area for accept(); with no current area it returns false and open()
// shows nothing.
bool CEditAreaDialog::prepare() {
  mArea = gAreaForm ? gAreaForm->area() : nullptr;
  if (!mArea) return false;
  setFields(mArea->name().c_str(), mArea->title().c_str(), mArea->columns(), mArea->rows());
  selectGround(mArea->texture());
  return true;
}

void CEditAreaDialog::open() {
  if (!prepare()) return;
  CAreaForm::CPauseScope paused;
  Open();
}

// Empties the cells that a smaller size would cut off, and must run while the area still has its
// old size. Going from 10 by 8 to 6 by 8 visits columns 6 to 9; growing in both directions clears
// nothing.
void CEditAreaDialog::clearOutside(CArea& area, uint8_t columns, uint8_t rows) {
  for (int column = 0; column < area.columns(); ++column)
    for (int row = 0; row < area.rows(); ++row) {
      if (column < columns && row < rows) continue;
      CAreaCell* cell = area.cellAt(uint8_t(column), uint8_t(row));
      if (!cell) continue;
      if (CCharacter* standing = cell->character()) {
        // The form lets go of its character before that character leaves the area.
        if (gAreaForm && gAreaForm->character() == standing) gAreaForm->setCharacter(nullptr);
        standing->removeFromArea();
      }
      // The whole object goes, also where it reaches kept cells.
      if (CWorldObject* object = cell->object(); object && gWorldService) gWorldService->deleteObject(object);
    }
}

void CEditAreaDialog::accept() {
  CArea* area = mArea;
  // The area may have left the world since prepare(). Its pointer is only looked up in the list
  // here, before anything is read through it.
  if (!checkData() || !area || !gWorldService || gWorldService->areas().indexOf(area) < 0) return;
  // These comparisons must come before edit(), which is given the new values. Case counts here, so
  // "Mill" to "mill" is a rename although sameAlias treats the two as one.
  const bool renamed = area->name().differsFrom(mAlias.c_str());
  const bool resized = mWidth != area->columns() || mHeight != area->rows();
  CPicture* ground = chosenGround();
  // A resize sets the view's area anew further down, so only a change of ground alone needs a
  // separate redraw.
  const bool groundOnly = !resized && ground != area->texture();
  // Read before the view loses its area, so that the scroll position can be put back after a
  // resize.
  const CPoint origin = gAreaView ? gAreaView->scrollOrigin() : CPoint();
  if (resized) {
    // The view is detached before characters and objects are removed and the size changes beneath
    // it.
    if (gAreaView) gAreaView->setArea(nullptr);
    clearOutside(*area, mWidth, mHeight);
  }
  // A copy of its own, because the old name is still needed after edit() has been given the new
  // one.
  CString oldName(area->name().c_str());
  CAreaEdit record;
  record.name = mAlias.c_str();
  record.title = mTitle.c_str();
  record.columns = mWidth;
  record.rows = mHeight;
  record.texture = ground;
  // The result only decides whether the old folder is forgotten. The steps below run either way,
  // so a detached view gets its area back even when the edit fails.
  const bool changed = area->edit(record);
  if (changed && renamed && gUIService && gUIService->isDesignerMode() && gDesigner && gDesigner->areaRollout())
    gDesigner->areaRollout()->forgetFolder(oldName.c_str());
  if (renamed && gDesigner) gDesigner->refreshAreas();
  if (resized && gAreaView) {
    gAreaView->setArea(area);
    gAreaView->scrollTo(origin, false);
  }
  if (groundOnly && gAreaView) gAreaView->invalidateAll();
  if (gAreaForm) gAreaForm->UpdateAreaInfo();
  CCommonDialog::accept();
}
