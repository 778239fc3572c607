// Sections: ---- helpers ----, ---- CViewRollout ----, ---- CAreaRollout ----,
// ---- CRegionRollout ----, ---- CCharacterRollout ----
#include "designer/rollouts.h"

#include "core/block_store.h"
#include "core/file_system.h"
#include "core/log.h"
#include "core/settings.h"
#include "designer/area_dialogs.h"
#include "designer/character_dialogs.h"
#include "designer/designer.h"
#include "designer/region_dialogs.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/ui_service.h"
#include "media/picture.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/image.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/object_template.h"
#include "world/world_service.h"

namespace {

// ---- helpers ----

constexpr const char* kNone = "(none)";

// Answers false while there are no settings, so a missing gSettings counts the same as "System"
// switched off.
bool systemMode() { return gSettings && gSettings->getBoolean("System", false); }

// Callers get one pointer to test for both cases, a layout without the combo box and a combo box
// without a list. A non-null list also proves that the combo box is there.
CDropDownList* listOf(CComboBox* combo) { return combo ? combo->getList() : nullptr; }

// The chosen entry's data; -1 for none or "(none)".
int32_t chosenData(CComboBox* combo) {
  CDropDownList* list = listOf(combo);
  CDropDownItem* item = list ? list->getSelected() : nullptr;
  return item ? item->getData() : -1;
}

// Every entry deleted with "Default" blocked, so that the deletion runs nothing.
void clearEntries(CComboBox* combo) {
  // Once the list is known to exist, the combo box does too, so its signal can be asked for
  // without another test.
  CDropDownList* list = listOf(combo);
  if (!list) return;
  CSignal* signal = combo->getDefaultSignal();
  if (signal) signal->block();
  list->clearItems();
  if (signal) signal->unblock();
}

// The entry with that data chosen (-1: "(none)"); none chosen when there is no such
// entry. A choice runs the combo box's "Default" handlers unless `quiet`.
void chooseEntry(CComboBox* combo, int32_t data, bool quiet = false) {
  CDropDownList* list = listOf(combo);
  if (!list) return;
  // A null signal stands for "do not block", so the same two tests serve the quiet and the
  // ordinary case and the block is paired with its unblock.
  CSignal* signal = quiet ? combo->getDefaultSignal() : nullptr;
  if (signal) signal->block();
  // Data and position differ where a list starts with "(none)": with two regions the positions 0,
  // 1, 2 carry the data -1, 0, 1. Asking for data 1 therefore finds position 2, and it is the
  // position that selectIndex() gets.
  int found = -1;
  for (int i = 0; i < list->getItems().getCount() && found < 0; ++i)
    if (list->getItems().at(i)->getData() == data) found = i;
  // The area list has no "(none)" entry, so -1 is not found there and the selection is cleared.
  // Without this branch the combo box would go on showing its old choice.
  if (found >= 0)
    list->selectIndex(found);
  else
    list->getSelection().select(nullptr);
  if (signal) signal->unblock();
}

// The entry of what the rollout lists at `index`; an object it does not list (made
// since the last refill) shows as "(none)" without running a handler, so that the
// current choice stays.
void chooseListed(CComboBox* combo, const void* object, int index) {
  // A null object also comes with the index -1 but takes the other branch: it is a real choice of
  // nothing, and the handlers are to hear of it.
  if (object && index < 0)
    chooseEntry(combo, -1, true);
  else
    chooseEntry(combo, index);
}

// A missing button reads as not pressed. Handlers that must leave a setting alone in that case
// test the button themselves first.
bool pressed(CButton* button) { return button && button->isDown(); }

// A toggle button keeps its state after the click, and that state is what pressed() reads when an
// Update handler runs.
void makeToggle(CButton* button) {
  if (button) button->setType(btToggle);
}

// The store that the designer's saves write: the World store in designer mode, the
// running game's cache store otherwise.
CBlockFileSystem* writtenStore() {
  // Without the UI service the mode is unknown, and so is the store; the null tells the caller
  // that there is nothing to flush.
  if (!gUIService) return nullptr;
  return gUIService->isDesignerMode() ? gUIService->worldStore() : gUIService->cacheStore();
}

}  // namespace

// ---- CViewRollout ----

CViewRollout::CViewRollout(CFrame* parent, const CDescriptionNode& node) : CRollout(parent, node) {
  setClassName("Rollout");
  // The handlers are registered under these names before load() runs. Unlike the other three
  // rollouts, this one connects none of them to its children in its own load().
  addHandler(CMethodHandler::bind<&CViewRollout::UpdateMode>("UpdateMode", this));
  addHandler(CMethodHandler::bind<&CViewRollout::UpdateTransp>("UpdateTransp", this));
  addHandler(CMethodHandler::bind<&CViewRollout::UpdateGrid>("UpdateGrid", this));
  addHandler(CMethodHandler::bind<&CViewRollout::UpdateCenter>("UpdateCenter", this));
  addHandler(CMethodHandler::bind<&CViewRollout::UpdateBounds>("UpdateBounds", this));
}

CViewRollout::~CViewRollout() = default;

void CViewRollout::load(const CDescriptionNode& node) {
  // The base load has to come first, since the lookups below search for the children it builds
  // from the node.
  CRollout::load(node);
  const char* layout = "ViewRollout";
  mModeCombo = findPartAs<CComboBox>("ModeCombo", layout);
  mPreviewImage = findPartAs<CImage>("PreviewImage", layout);
  mPreviewLabel = findPartAs<CControl>("PreviewLabel", layout);
  mTranspButton = findPartAs<CButton>("TranspButton", layout);
  mGridButton = findPartAs<CButton>("GridButton", layout);
  mCenterButton = findPartAs<CButton>("CenterButton", layout);
  mBoundsButton = findPartAs<CButton>("BoundsButton", layout);
  // The three entries are looked up inside the list, not in the rollout. UpdateMode() compares the
  // chosen entry with these pointers, so their order in the layout does not matter.
  if (CDropDownList* list = listOf(mModeCombo)) {
    mScrollEntry = list->findPartAs<CControl>("Scroll", layout);
    mBasicEntry = list->findPartAs<CControl>("Basic", layout);
    mAdvancedEntry = list->findPartAs<CControl>("Advanced", layout);
  }
  for (CButton* button : {mTranspButton, mGridButton, mCenterButton, mBoundsButton}) makeToggle(button);
}

void CViewRollout::showPreview(CObjectTemplate* objectTemplate) {
  // The label goes by the template and not by the picture: a template whose bitmap is null hides
  // the label and still shows no picture.
  if (mPreviewImage) mPreviewImage->setPicture(objectTemplate ? objectTemplate->bitmap() : nullptr);
  setShown(mPreviewLabel, objectTemplate == nullptr);
}

// An entry the layout lacks is a null pointer and can't equal the chosen one, which is known to be
// non-null. A chosen entry that matches none of the three leaves the mode as it was, and the view
// is just repainted.
void CViewRollout::UpdateMode() {
  CDropDownList* list = listOf(mModeCombo);
  CControl* chosen = list ? list->getSelected() : nullptr;
  if (!gAreaView || !chosen) return;
  if (chosen == mScrollEntry)
    gAreaView->setMode(CAreaView::vmScroll);
  else if (chosen == mBasicEntry)
    gAreaView->setMode(CAreaView::vmBasic);
  else if (chosen == mAdvancedEntry)
    gAreaView->setMode(CAreaView::vmAdvanced);
  gAreaView->repaint();
}

void CViewRollout::UpdateTransp() {
  // The button is tested here although pressed() copes with null: a layout without it would
  // otherwise switch see-through off instead of leaving the view's setting alone.
  if (gAreaView && mTranspButton) gAreaView->setAllSeeThrough(pressed(mTranspButton));
}

void CViewRollout::UpdateGrid() {
  if (gAreaView && mGridButton) gAreaView->setGrid(pressed(mGridButton));
}

void CViewRollout::UpdateCenter() {
  if (!mCenterButton) return;
  // The state is read once and given to both views, so the area view and the map view agree.
  // Either may be missing without keeping the other from being set.
  bool flag = pressed(mCenterButton);
  if (gAreaView) gAreaView->setShowCenter(flag);
  // The map view, a cell view of the area form, where the program has one.
  if (auto* map = gAreaForm ? dynamic_cast<CCellView*>(gAreaForm->findChild("MapView", nullptr)) : nullptr)
    map->setShowCenter(flag);
}

void CViewRollout::UpdateBounds() {
  if (gAreaView && mBoundsButton) gAreaView->setShowBounds(pressed(mBoundsButton));
}

// ---- CAreaRollout ----

CAreaRollout::CAreaRollout(CFrame* parent, const CDescriptionNode& node) : CRollout(parent, node) {
  setClassName("Rollout");
  // load() connects the combo box and the buttons by looking these names up, so a name changed
  // here must change there as well.
  addHandler(CMethodHandler::bind<&CAreaRollout::SelectArea>("SelectArea", this));
  addHandler(CMethodHandler::bind<&CAreaRollout::NewArea>("NewArea", this));
  addHandler(CMethodHandler::bind<&CAreaRollout::EditArea>("EditArea", this));
  addHandler(CMethodHandler::bind<&CAreaRollout::DeleteArea>("DeleteArea", this));
  addHandler(CMethodHandler::bind<&CAreaRollout::Load>("Load", this));
  addHandler(CMethodHandler::bind<&CAreaRollout::Save>("Save", this));
  addHandler(CMethodHandler::bind<&CAreaRollout::SaveAll>("SaveAll", this));
}

CAreaRollout::~CAreaRollout() {
  // The entries' captions point into the caption list.
  clearEntries(mAreaCombo);
  // Names still waiting in mForgotten are dropped with the rollout. This destructor touches no
  // folder; the removal is finishSave()'s work.
  for (int i = 0; i < mCaptions.getCount(); ++i) delete mCaptions.at(i);
  mCaptions.removeAll();
  for (int i = 0; i < mForgotten.getCount(); ++i) delete mForgotten.at(i);
  mForgotten.removeAll();
}

void CAreaRollout::load(const CDescriptionNode& node) {
  CRollout::load(node);
  const char* layout = "AreaRollout";
  mAreaCombo = findPartAs<CComboBox>("AreaCombo", layout);
  mNewButton = findPartAs<CControl>("NewButton", layout);
  mEditButton = findPartAs<CControl>("EditButton", layout);
  mDeleteButton = findPartAs<CControl>("DeleteButton", layout);
  mLoadButton = findPartAs<CControl>("LoadButton", layout);
  mSaveButton = findPartAs<CControl>("SaveButton", layout);
  mSaveAllButton = findPartAs<CControl>("SaveAllButton", layout);
  // The choice is connected before any area is listed, so refreshAreas() has to block the signal
  // while it fills the list.
  if (mAreaCombo) mAreaCombo->connectDefault(findHandler("SelectArea"));
  const std::pair<CControl*, const char*> buttons[] = {
      {mNewButton, "NewArea"}, {mEditButton, "EditArea"}, {mDeleteButton, "DeleteArea"},
      {mLoadButton, "Load"},   {mSaveButton, "Save"},     {mSaveAllButton, "SaveAll"}};
  for (const auto& [button, handler] : buttons)
    if (button) button->connectDefault(findHandler(handler));
  // On a first load mEntries is still empty, so Edit and Delete start disabled and wait for
  // refreshAreas().
  updateButtons();
}

// The data of the chosen entry is used as the index without a test. With nothing chosen that is
// -1, and the callers count on the list answering it with null.
CArea* CAreaRollout::chosenArea() const { return mEntries.at(chosenData(mAreaCombo)); }

// The index is looked up afresh at each call, because a refill may have given the area another
// one.
void CAreaRollout::choose(CArea* area) { chooseListed(mAreaCombo, area, area ? mEntries.indexOf(area) : -1); }

void CAreaRollout::refreshAreas() {
  CDropDownList* list = listOf(mAreaCombo);
  // The entries go before the captions, since their text points into those strings. Freeing the
  // captions first would leave entries with dangling text.
  clearEntries(mAreaCombo);
  for (int i = 0; i < mCaptions.getCount(); ++i) delete mCaptions.at(i);
  mCaptions.removeAll();
  mEntries.removeAll();
  if (list && gWorldService) {
    // The signal stays blocked while the entries are added, so that a half-filled list can't run
    // SelectArea() and change the form's current area.
    CSignal* signal = mAreaCombo->getDefaultSignal();
    if (signal) signal->block();
    CObjectList<CArea>& areas = gWorldService->areas();
    for (int i = 0; i < areas.getCount(); ++i) {
      CArea* area = areas.at(i);
      // The caption joins the owned list before it is filled in, so from then on the next refill
      // or the destructor frees it, even if one of the later steps fails.
      auto* caption = new CString;
      if (!caption || !mCaptions.add(caption)) {
        delete caption;
        break;
      }
      caption->format("%s: %s", area->name().c_str() ? area->name().c_str() : "",
                      area->title().c_str() ? area->title().c_str() : "");
      // The area is added first, so that the count less one is its index: the first area gets the
      // data 0, the second 1. If the entry can't be made the area is taken out again, which keeps
      // indices and entries in step.
      if (!mEntries.add(area)) break;
      if (!list->addItem(caption->c_str(), nullptr, mEntries.getCount() - 1)) {
        mEntries.removeAt(mEntries.getCount() - 1);
        break;
      }
    }
    if (signal) signal->unblock();
  }
  // The signal is open again here, so choosing a listed area runs SelectArea(), which hands the
  // form the area it already has.
  choose(gAreaForm ? gAreaForm->area() : nullptr);
  // An unlisted area is chosen quietly and runs no handler, so the buttons are brought up to date
  // here in either case.
  updateButtons();
}

void CAreaRollout::areaChanged() {
  // Moves the choice without rebuilding the list. An area made since the last refill therefore
  // stays current in the form, while the combo box shows no choice.
  choose(gAreaForm ? gAreaForm->area() : nullptr);
  updateButtons();
}

void CAreaRollout::updateButtons() {
  // This goes by the combo box, not by the form: a current area that is not listed leaves both
  // buttons disabled until a refill. The other four buttons are not touched, and their handlers
  // test what they need.
  bool chosen = chosenArea() != nullptr;
  enable(mEditButton, chosen);
  enable(mDeleteButton, chosen);
}

void CAreaRollout::forgetFolder(const char* name) {
  if (!name || !*name) return;
  // A name is kept once, so deleting an area, making it again and deleting it again leaves one
  // folder to remove at the next save.
  for (int i = 0; i < mForgotten.getCount(); ++i)
    if (mForgotten.at(i)->equals(name)) return;
  // The name is kept in a string of the rollout's own, because DeleteArea() passes the name of an
  // area that it removes right afterwards. Adding the empty string first means that a failed add
  // leaves just that string to delete.
  auto* text = new CString;
  if (!text || !mForgotten.add(text)) {
    delete text;
    return;
  }
  text->assignText(name);
}

void CAreaRollout::SelectArea() {
  if (!gAreaForm) return;
  // With nothing chosen this passes null, so clearing the choice also leaves the form without a
  // current area.
  gAreaForm->setArea(chosenArea());
  if (gUIManager) gUIManager->setActiveForm(gAreaForm);
}

void CAreaRollout::NewArea() {
  if (gNewAreaDialog) gNewAreaDialog->open();
}

void CAreaRollout::EditArea() {
  if (gEditAreaDialog) gEditAreaDialog->open();
}

void CAreaRollout::DeleteArea() {
  // The area deleted is the form's current one, not one read from the combo box.
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  if (!area || !gWorldService) return;
  // The form lets go of the area before the World removes it, so that it doesn't keep a pointer to
  // an area that is gone.
  gAreaForm->setArea(nullptr);
  // The folder stays in the World store until the next save, which removes it.
  if (gUIService && gUIService->isDesignerMode()) forgetFolder(area->name().c_str());
  // The name had to be taken before this call. Afterwards mEntries still holds the removed
  // pointer, so the refill must follow before anything reads the choice.
  gWorldService->removeArea(area);
  refreshAreas();
}

void CAreaRollout::Load() {
  if (!gAreaForm) return;
  // The current character may be one of those the area is about to unload, so the form gives it up
  // first.
  gAreaForm->setCharacter(nullptr);
  if (CArea* area = gAreaForm->area()) {
    area->unloadContents();
    area->loadContents();
  }
  if (gAreaView) {
    // New cells, objects and characters: the view's sprites are those of the new ones.
    gAreaView->rebuildSprites();
    gAreaView->repaint();
  }
  // The reload can replace characters that the designer's list still points to, so in this mode
  // the list is built again.
  if (systemMode() && gDesigner) gDesigner->refreshCharacters();
}

void CAreaRollout::Save() {
  // Without a current area the World's sections are still written and the store is still flushed.
  if (CArea* area = gAreaForm ? gAreaForm->area() : nullptr) area->save(false);
  if (gWorldService) gWorldService->saveSections();
  // The flush comes last, so that it covers both the area's files and the sections written above.
  finishSave();
}

void CAreaRollout::SaveAll() {
  if (gWorldService) {
    CObjectList<CArea>& areas = gWorldService->areas();
    // Goes through the areas themselves and not through mEntries, so an area made since the last
    // refill is written too.
    for (int i = 0; i < areas.getCount(); ++i) areas.at(i)->save(false);
    gWorldService->saveSections();
  }
  finishSave();
}

void CAreaRollout::finishSave() {
  CDirectory* world = gUIService && gUIService->isDesignerMode() ? gUIService->worldFolder() : nullptr;
  // Outside designer mode world is null, so the loop does not run and the names wait. Going
  // backwards lets removeAt() shift the tail harmlessly: if entry 2 of three is kept and entry 1
  // removed, the kept one slides to 1 and the loop goes on with 0.
  for (int i = mForgotten.getCount() - 1; world && i >= 0; --i) {
    CString* name = mForgotten.at(i);
    // An area of that name again owns the folder.
    bool owned = gWorldService && gWorldService->findAreaByName(name->c_str());
    CString path("Areas/");
    path.append(name->c_str());
    // For the name "Cave" this looks for "Areas/Cave". A name that is owned again, or whose folder
    // is not found, passes the test below with a null folder and is just dropped from the list.
    CDirectory* folder = owned ? nullptr : world->findDirectory(path.c_str(), false);
    if (folder && !folder->remove()) {
      logLine("Designer: the folder %s could not be removed; the next save tries again", path.c_str());
      continue;
    }
    delete mForgotten.removeAt(i);
  }
  // A failed flush is reported through the UI service, so nothing more can be done without it. In
  // designer mode the flush also comes after the removals, which puts them into the same write.
  if (!gUIService) return;
  if (CBlockFileSystem* store = writtenStore())
    if (!store->flush()) gUIService->showMessage("the save did not reach the disk");
}

// ---- CRegionRollout ----

CRegionRollout::CRegionRollout(CFrame* parent, const CDescriptionNode& node) : CRollout(parent, node) {
  setClassName("Rollout");
  addHandler(CMethodHandler::bind<&CRegionRollout::SelectRegion>("SelectRegion", this));
  addHandler(CMethodHandler::bind<&CRegionRollout::NewRegion>("NewRegion", this));
  addHandler(CMethodHandler::bind<&CRegionRollout::EditRegion>("EditRegion", this));
  addHandler(CMethodHandler::bind<&CRegionRollout::DeleteRegion>("DeleteRegion", this));
  addHandler(CMethodHandler::bind<&CRegionRollout::LocateRegion>("LocateRegion", this));
  addHandler(CMethodHandler::bind<&CRegionRollout::SaveAll>("SaveAll", this));
}

CRegionRollout::~CRegionRollout() = default;

void CRegionRollout::load(const CDescriptionNode& node) {
  CRollout::load(node);
  const char* layout = "RegionRollout";
  mRegionCombo = findPartAs<CComboBox>("RegionCombo", layout);
  mNewButton = findPartAs<CControl>("NewButton", layout);
  mEditButton = findPartAs<CControl>("EditButton", layout);
  mDeleteButton = findPartAs<CControl>("DeleteButton", layout);
  mLocateButton = findPartAs<CControl>("LocateButton", layout);
  mSaveAllButton = findPartAs<CControl>("SaveAllButton", layout);
  if (mRegionCombo) mRegionCombo->connectDefault(findHandler("SelectRegion"));
  const std::pair<CControl*, const char*> buttons[] = {{mNewButton, "NewRegion"},
                                                       {mEditButton, "EditRegion"},
                                                       {mDeleteButton, "DeleteRegion"},
                                                       {mLocateButton, "LocateRegion"},
                                                       {mSaveAllButton, "SaveAll"}};
  for (const auto& [button, handler] : buttons)
    if (button) button->connectDefault(findHandler(handler));
  // No region is selected at a first load, so Edit, Delete and Locate start disabled.
  updateButtons();
}

CAreaExit* CRegionRollout::chosenRegion() const { return mEntries.at(chosenData(mRegionCombo)); }

void CRegionRollout::refreshRegions() {
  CDropDownList* list = listOf(mRegionCombo);
  clearEntries(mRegionCombo);
  mEntries.removeAll();
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  // Tells whether the selected region is among those of the current area. The pointers are only
  // compared, so mSelected may by now point to a deleted region.
  bool listed = false;
  if (list) {
    CSignal* signal = mRegionCombo->getDefaultSignal();
    if (signal) signal->block();
    // This entry has no counterpart in mEntries, which is why it carries -1 and the first region's
    // data is still 0.
    list->addItem(kNone, nullptr, -1);
    CObjectList<CAreaExit>* exits = area ? &area->exits() : nullptr;
    for (int i = 0; exits && i < exits->getCount(); ++i) {
      CAreaExit* exit = exits->at(i);
      // As in the area list, the region goes in before its entry so that the count less one is its
      // index, and comes out again if the entry fails.
      if (!mEntries.add(exit)) break;
      if (!list->addItem(exit->name().c_str() ? exit->name().c_str() : "", nullptr, mEntries.getCount() - 1)) {
        mEntries.removeAt(mEntries.getCount() - 1);
        break;
      }
      listed = listed || exit == mSelected;
    }
    if (signal) signal->unblock();
  }
  // A region gone with its area or deleted elsewhere is no longer selected.
  if (!listed) mSelected = nullptr;
  // The signal is open again, so the choice runs SelectRegion(), which sets the view's highlight
  // anew, or takes it away when "(none)" is chosen.
  selectRegion(mSelected);
  updateButtons();
}

void CRegionRollout::selectRegion(CAreaExit* region) {
  int index = region ? mEntries.indexOf(region) : -1;
  // A region of another area, or one not yet listed, is ignored and the present choice stays.
  // mSelected is not set here but by the handler that the choice runs.
  if (region && index < 0) return;
  chooseEntry(mRegionCombo, index);
}

void CRegionRollout::SelectRegion() {
  // This is the one place that gives mSelected a region; elsewhere it is just cleared. The
  // highlight and the buttons are set from it at once, so that all three agree.
  mSelected = chosenRegion();
  if (gAreaView) gAreaView->setHighlightedRegion(mSelected);
  updateButtons();
}

void CRegionRollout::updateButtons() {
  enable(mNewButton, gAreaForm && gAreaForm->area());
  enable(mEditButton, mSelected != nullptr);
  enable(mDeleteButton, mSelected != nullptr);
  const CCellRect* rect = mSelected ? &mSelected->cellRect() : nullptr;
  // A region made without cells has an empty rectangle, which gives the view no place to centre
  // on. A width or a height of 0 is enough to disable Locate.
  enable(mLocateButton, rect && rect->width() != 0 && rect->height() != 0);
}

void CRegionRollout::NewRegion() {
  // Opened without cells, so a region made from here starts with an empty rectangle, unlike one
  // made over a selection.
  if (gNewRegionDialog) gNewRegionDialog->open();
}

void CRegionRollout::EditRegion() {
  // The region is read from the combo box when the button is pressed; with "(none)" chosen no
  // dialog opens.
  if (CAreaExit* region = chosenRegion(); region && gEditRegionDialog) gEditRegionDialog->open(region);
}

void CRegionRollout::DeleteRegion() {
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  // The view and mSelected both drop the region before it is deleted, as either would otherwise
  // keep a pointer to it.
  if (gAreaView) gAreaView->setHighlightedRegion(nullptr);
  CAreaExit* region = mSelected;
  mSelected = nullptr;
  if (area && region) area->deleteExit(region);
  // mEntries still holds the deleted pointer, so the refill is needed before the list is used
  // again. With mSelected null it ends on "(none)".
  refreshRegions();
}

void CRegionRollout::LocateRegion() {
  // The same test as in updateButtons(), made again because the handler can be run by name without
  // the button.
  const CCellRect* rect = mSelected ? &mSelected->cellRect() : nullptr;
  if (!gAreaView || !rect || rect->width() == 0 || rect->height() == 0) return;
  gAreaView->centerOnLocation(*rect, false);
}

// ---- CCharacterRollout ----

CCharacterRollout::CCharacterRollout(CFrame* parent, const CDescriptionNode& node) : CRollout(parent, node) {
  setClassName("Rollout");
  addHandler(CMethodHandler::bind<&CCharacterRollout::SelectCharacter>("SelectCharacter", this));
  addHandler(CMethodHandler::bind<&CCharacterRollout::NewCharacter>("NewCharacter", this));
  addHandler(CMethodHandler::bind<&CCharacterRollout::EditCharacter>("EditCharacter", this));
  addHandler(CMethodHandler::bind<&CCharacterRollout::DeleteCharacter>("DeleteCharacter", this));
  addHandler(CMethodHandler::bind<&CCharacterRollout::LocateCharacter>("LocateCharacter", this));
}

CCharacterRollout::~CCharacterRollout() = default;

void CCharacterRollout::load(const CDescriptionNode& node) {
  CRollout::load(node);
  const char* layout = "CharacterRollout";
  mCharacterCombo = findPartAs<CComboBox>("CharacterCombo", layout);
  mNewButton = findPartAs<CControl>("NewButton", layout);
  mEditButton = findPartAs<CControl>("EditButton", layout);
  mDeleteButton = findPartAs<CControl>("DeleteButton", layout);
  mLocateButton = findPartAs<CControl>("LocateButton", layout);
  if (mCharacterCombo) mCharacterCombo->connectDefault(findHandler("SelectCharacter"));
  const std::pair<CControl*, const char*> buttons[] = {{mNewButton, "NewCharacter"},
                                                       {mEditButton, "EditCharacter"},
                                                       {mDeleteButton, "DeleteCharacter"},
                                                       {mLocateButton, "LocateCharacter"}};
  for (const auto& [button, handler] : buttons)
    if (button) button->connectDefault(findHandler(handler));
  updateButtons();
}

CCharacter* CCharacterRollout::chosenCharacter() const { return mEntries.at(chosenData(mCharacterCombo)); }

void CCharacterRollout::choose(CCharacter* character) {
  // A listed character is chosen with the signal as the caller left it: blocked during a refill,
  // open from characterChanged().
  chooseListed(mCharacterCombo, character, character ? mEntries.indexOf(character) : -1);
}

void CCharacterRollout::refreshCharacters() {
  CDropDownList* list = listOf(mCharacterCombo);
  clearEntries(mCharacterCombo);
  mEntries.removeAll();
  if (!list) return;
  // The block also spans the choice at the end, so a refill never runs SelectCharacter() and the
  // form's current character is not set again.
  CSignal* signal = mCharacterCombo->getDefaultSignal();
  if (signal) signal->block();
  list->addItem(kNone, nullptr, -1);
  // The index runs on across the lists: with two characters outside the areas, the first one of
  // the first area gets the data 2. A failure ends the current list, and since its character is
  // taken out of mEntries, the next list goes on with matching indices.
  auto append = [&](CCharacterList& characters) {
    for (int i = 0; i < characters.getCount(); ++i) {
      CCharacter* character = characters.at(i);
      if (!mEntries.add(character)) return;
      const char* name = character->displayName().c_str();
      if (!list->addItem(name ? name : "", nullptr, mEntries.getCount() - 1)) {
        mEntries.removeAt(mEntries.getCount() - 1);
        return;
      }
    }
  };
  if (gWorldService) {
    // Those outside every area first, then each area's in the World's order.
    append(gWorldService->characters());
    CObjectList<CArea>& areas = gWorldService->areas();
    for (int i = 0; i < areas.getCount(); ++i) append(areas.at(i)->characters());
  }
  choose(gAreaForm ? gAreaForm->character() : nullptr);
  if (signal) signal->unblock();
  // SelectCharacter() did not run during the refill, and the buttons depend on the choice, so they
  // are set here.
  updateButtons();
}

void CCharacterRollout::characterChanged() {
  // The signal is open here, so for a listed character SelectCharacter() runs and hands the form
  // the character it already has.
  choose(gAreaForm ? gAreaForm->character() : nullptr);
  updateButtons();
}

void CCharacterRollout::updateButtons() {
  enable(mNewButton, gAreaForm && gAreaForm->area());
  // New needs an area to be current; the other three need a chosen entry, whether that character
  // stands in an area or not.
  bool chosen = chosenCharacter() != nullptr;
  for (CControl* button : {mEditButton, mDeleteButton, mLocateButton}) enable(button, chosen);
}

void CCharacterRollout::SelectCharacter() {
  if (gAreaForm) gAreaForm->setCharacter(chosenCharacter());
}

void CCharacterRollout::NewCharacter() {
  if (!gNewCharacterDialog) return;
  // The reset comes before the opening, so the dialog does not show what was entered the last
  // time.
  gNewCharacterDialog->reset();
  gNewCharacterDialog->Open();
}

void CCharacterRollout::DeleteCharacter() {
  CCharacter* character = gAreaForm ? gAreaForm->character() : nullptr;
  if (!character || !gWorldService) return;
  // The form lets go of the character first. Its place is then marked for redrawing while it still
  // has one, and the deletion follows.
  gAreaForm->setCharacter(nullptr);
  character->invalidate();
  gWorldService->deleteCharacter(character, true);
  // Until this refill mEntries still points to the deleted character.
  refreshCharacters();
}

void CCharacterRollout::LocateCharacter() {
  CCharacter* character = gAreaForm ? gAreaForm->character() : nullptr;
  CCharacterLocation* location = character ? character->location() : nullptr;
  // A character outside the areas has no place to show, so the form and the view stay as they are.
  // The form needs no test below, since the character came from it.
  if (!location || !location->area()) return;
  CArea* area = location->area();
  // Area and cell are both taken before the form changes its area, and centring follows the
  // change, because the cell belongs to the new area.
  CCellPos cell = location->cell();
  gAreaForm->setArea(area);
  if (gAreaView) gAreaView->centerOnCell(cell, false);
}
