// Sections: ---- helpers ----, ---- CRegionDialog ----, ---- CNewRegionDialog ----,
// ---- CEditRegionDialog ----
#include "designer/region_dialogs.h"

#include "designer/designer.h"
#include "interface/area_form.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/signal.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/world_service.h"

CNewRegionDialog* gNewRegionDialog = nullptr;
CEditRegionDialog* gEditRegionDialog = nullptr;

namespace {

// ---- helpers ----

constexpr const char* kNone = "(none)";

CDropDownList* listOf(CComboBox* combo) { return combo ? combo->getList() : nullptr; }

// A missing combo box, an empty selection and the "(none)" entry all come out as -1, so callers
// need one test for "nothing chosen".
int32_t chosenData(CComboBox* combo) {
  CDropDownList* list = listOf(combo);
  CDropDownItem* item = list ? list->getSelected() : nullptr;
  return item ? item->getData() : -1;
}

// Runs the action with the combo box's "Default" blocked, so that a refill or a
// choice made by code runs no handler on its own; the caller runs what is due.
template <class Act>
void quietly(CComboBox* combo, Act act) {
  // The action runs even without a combo box or signal, because callers also clear their own
  // arrays in it.
  CSignal* signal = combo ? combo->getDefaultSignal() : nullptr;
  if (signal) signal->block();
  act();
  if (signal) signal->unblock();
}

// The entry carrying data `index` chosen; false when none does.
bool chooseData(CComboBox* combo, int32_t index) {
  CDropDownList* list = listOf(combo);
  for (int i = 0; list && i < list->getItems().getCount(); ++i)
    if (list->getItems().at(i)->getData() == index) {
      list->selectIndex(i);
      return true;
    }
  return false;
}

// The pointer is only compared, not followed, so an area that has since left the world can still
// be asked about.
bool inWorld(CArea* area) { return area && gWorldService && gWorldService->areas().indexOf(area) >= 0; }

}  // namespace

// ---- CRegionDialog ----

CRegionDialog::CRegionDialog(const CDescriptionNode& node) : CCommonDialog(node) {
  // Registered at construction because load looks these handlers up by name to connect the
  // controls.
  addHandler(CMethodHandler::bind<&CRegionDialog::CheckData>("CheckData", this));
  addHandler(CMethodHandler::bind<&CRegionDialog::UpdateRegions>("UpdateRegions", this));
}

void CRegionDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  const char* layout = getName() ? getName() : "RegionDialog";
  mIdEdit = findPartAs<CEditBox>("IdEdit", layout);
  mColorCombo = findPartAs<CComboBox>("ColorCombo", layout);
  mExitAreaCombo = findPartAs<CComboBox>("ExitAreaCombo", layout);
  mExitRegionCombo = findPartAs<CComboBox>("ExitRegionCombo", layout);
  if (mIdEdit) mIdEdit->connect("Change", findHandler("CheckData"));
  if (mExitRegionCombo) mExitRegionCombo->connectDefault(findHandler("CheckData"));
  if (mExitAreaCombo) mExitAreaCombo->connectDefault(findHandler("UpdateRegions"));
}

void CRegionDialog::onShow() {
  CCommonDialog::onShow();
  if (mIdEdit) mIdEdit->select();
  checkData();
}

// Keeps the trimmed text in mIdentifier and enables the accept button to match: "  Gate " becomes
// "Gate", while three blanks become empty and disable it. Both accept methods call it again, so
// the text is tested once more before anything changes.
bool CRegionDialog::checkData() {
  mIdentifier.assignText(mIdEdit && mIdEdit->getText().c_str() ? mIdEdit->getText().c_str() : "");
  mIdentifier.trim();
  const bool good = !mIdentifier.isEmpty();
  enable(getAcceptButton(), good);
  return good;
}

// The entry's data is an index into mAreas, with -1 for "(none)". The area is checked against the
// world again because it may have gone since the list was filled.
CArea* CRegionDialog::chosenArea() const {
  const int32_t index = chosenData(mExitAreaCombo);
  CArea* area = index >= 0 && index < mAreas.getCount() ? mAreas.at(index) : nullptr;
  return inWorld(area) ? area : nullptr;
}

// The area is validated first, so its exits are read only when it is still in the world; the
// region must then still be among them.
CAreaExit* CRegionDialog::chosenRegion() const {
  CArea* area = chosenArea();
  const int32_t index = chosenData(mExitRegionCombo);
  CAreaExit* region = index >= 0 && index < mRegions.getCount() ? mRegions.at(index) : nullptr;
  return area && region && area->exits().indexOf(region) >= 0 ? region : nullptr;
}

void CRegionDialog::UpdateRegions() {
  CDropDownList* list = listOf(mExitRegionCombo);
  quietly(mExitRegionCombo, [&] {
    // List and array are emptied together, since each entry's data is an index into mRegions. This
    // also comes before the early return below, so without an area no old region can be chosen.
    if (list) list->clearItems();
    mRegions.removeAll();
  });
  CArea* area = chosenArea();
  if (!area || !list) {
    enable(mExitRegionCombo, false);
    return;
  }
  quietly(mExitRegionCombo, [&] {
    for (int i = 0; i < area->exits().getCount(); ++i) {
      CAreaExit* region = area->exits().at(i);
      // A region being edited is not offered as its own target. Indices therefore follow mRegions
      // and not the area's exits: with exits A, B, C and B edited, A carries 0 and C carries 1.
      if (region == mRegion) continue;
      if (!mRegions.add(region)) break;
      if (!list->addItem(region->name().c_str(), nullptr, mRegions.getCount() - 1)) {
        // Takes back the pointer whose entry could not be added, so array and list stay in step.
        mRegions.removeAt(mRegions.getCount() - 1);
        break;
      }
    }
    list->selectFirst();
  });
  enable(mExitRegionCombo, true);
  // The selection above ran with the signal blocked, so the check has to be called here.
  checkData();
}

void CRegionDialog::prepareLists() {
  CDropDownList* list = listOf(mExitAreaCombo);
  quietly(mExitAreaCombo, [&] {
    if (list) list->clearItems();
    mAreas.removeAll();
    if (!list) return;
    // This entry takes the first row, so rows and data differ by one: the first listed area is in
    // row 1 with data 0.
    list->addItem(kNone, nullptr, -1);
    for (int i = 0; gWorldService && i < gWorldService->areas().getCount(); ++i) {
      CArea* area = gWorldService->areas().at(i);
      // An area without regions has nothing to lead to. With areas of 2, 0 and 1 exits, the first
      // and third are listed, with data 0 and 1.
      if (area->exits().getCount() == 0) continue;
      if (!mAreas.add(area)) break;
      if (!list->addItem(area->name().c_str(), nullptr, mAreas.getCount() - 1)) {
        mAreas.removeAt(mAreas.getCount() - 1);
        break;
      }
    }
    list->selectFirst();
  });
  if (CDropDownList* colors = listOf(mColorCombo)) colors->selectFirst();
  // Choosing "(none)" above ran no handler, so the region list is brought into line here: emptied
  // and disabled.
  UpdateRegions();
  checkData();
}

// Needs prepareLists first, which fills mAreas. The order inside matters too: the region's index
// exists only after UpdateRegions has refilled mRegions for the chosen area. A null area leaves
// "(none)" chosen.
void CRegionDialog::chooseTarget(CArea* area, CAreaExit* region) {
  if (!area) return;
  quietly(mExitAreaCombo, [&] { chooseData(mExitAreaCombo, mAreas.indexOf(area)); });
  UpdateRegions();
  if (region) quietly(mExitRegionCombo, [&] { chooseData(mExitRegionCombo, mRegions.indexOf(region)); });
  checkData();
}

void CRegionDialog::openModal() {
  // Held until the end of the function, so the pause lasts until Open returns.
  CAreaForm::CPauseScope paused;
  Open();
}

// ---- CNewRegionDialog ----

CNewRegionDialog::CNewRegionDialog(const CDescriptionNode& node) : CRegionDialog(node) { gNewRegionDialog = this; }

CNewRegionDialog::~CNewRegionDialog() {
  if (gNewRegionDialog == this) gNewRegionDialog = nullptr;
}

void CNewRegionDialog::open() {
  if (idEdit()) idEdit()->clear();
  open(CCellRect());
}

// Returns false without a current area, and the dialog is then not opened, as there would be
// nothing to add the region to.
bool CNewRegionDialog::prepare(const CCellRect& cells) {
  if (!gAreaForm || !gAreaForm->area()) return false;
  mCells = cells;
  prepareLists();
  return true;
}

void CNewRegionDialog::open(const CCellRect& cells) {
  if (prepare(cells)) openModal();
}

void CNewRegionDialog::accept() {
  CArea* current = gAreaForm ? gAreaForm->area() : nullptr;
  if (!checkData() || !current) return;
  auto* region = new CAreaExit(identifier().c_str(), mCells);
  if (!region) return;
  // With "(none)" chosen the region is added without a target.
  if (CArea* area = chosenArea()) region->link(area, chosenRegion());
  current->addExit(region);
  if (gDesigner) {
    // The list is refilled before the selection, because the new region has no entry in it until
    // then.
    gDesigner->refreshRegions();
    gDesigner->selectRegion(region);
  }
  CCommonDialog::accept();
}

// ---- CEditRegionDialog ----

CEditRegionDialog::CEditRegionDialog(const CDescriptionNode& node) : CRegionDialog(node) { gEditRegionDialog = this; }

CEditRegionDialog::~CEditRegionDialog() {
  if (gEditRegionDialog == this) gEditRegionDialog = nullptr;
}

void CEditRegionDialog::prepare(CAreaExit* region) {
  // Set before the lists are built, because UpdateRegions reads it to leave this region out.
  mRegion = region;
  if (!region) return;
  if (idEdit()) idEdit()->setText(region->name().c_str());
  prepareLists();
  chooseTarget(region->targetArea(), region->targetExit());
}

void CEditRegionDialog::open(CAreaExit* region) {
  if (!region) return;
  prepare(region);
  openModal();
}

// Nothing is changed until every test has passed, and a failed one returns before the base class's
// accept.
void CEditRegionDialog::accept() {
  CArea* current = gAreaForm ? gAreaForm->area() : nullptr;
  // The region must still be one of the current area's.
  if (!checkData() || !mRegion || !current || current->exits().indexOf(mRegion) < 0) return;
  mRegion->rename(identifier().c_str());
  // Choosing "(none)" has to clear the link explicitly, since an existing region may still hold an
  // earlier target.
  if (CArea* area = chosenArea())
    mRegion->link(area, chosenRegion());
  else
    mRegion->link(nullptr, nullptr);
  if (gDesigner) gDesigner->refreshRegions();
  CCommonDialog::accept();
}
