/*
 * Connects callers to the designer's side panel and ties that panel to a task. The form registers
 * its operations as named handlers when built, looks up its rollouts at load, and from then on
 * passes calls on to them without keeping any lists itself. The task's activation and deactivation
 * are a pair: the first shows the form and sets the view mode, the second undoes both, and one
 * flag carries between them whether a pause is owed back.
 */
#include "designer/designer.h"

#include "core/settings.h"
#include "designer/rollouts.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "ui/signal.h"

CDesigner* gDesigner = nullptr;
CDesignerTask* gDesignerTask = nullptr;

namespace {

// Without settings the answer is false, and false is also the fallback passed for the entry
// itself.
bool systemMode() { return gSettings && gSettings->getBoolean("System", false); }

}  // namespace

// ---- CDesigner ----

CDesigner::CDesigner(const CDescriptionNode& node) : CForm(flWindow, node) {
  gDesigner = this;
  addHandler(CMethodHandler::bind<&CDesigner::refreshAreas>("refreshAreas", this));
  addHandler(CMethodHandler::bind<&CDesigner::refreshRegions>("refreshRegions", this));
  addHandler(CMethodHandler::bind<&CDesigner::refreshCharacters>("refreshCharacters", this));
  addHandler(CMethodHandler::bind<&CDesigner::refreshAreasAndCharacters>("refreshAreasAndCharacters", this));
  addHandler(CMethodHandler::bind<&CDesigner::areaChanged>("areaChanged", this));
  addHandler(CMethodHandler::bind<&CDesigner::characterChanged>("characterChanged", this));
  addHandler(CMethodHandler::bind<&CDesigner::applyViewMode>("applyViewMode", this));
}

CDesigner::~CDesigner() {
  // The comparison keeps the pointer of a form built later from being cleared when an older one is
  // destroyed after it.
  if (gDesigner == this) gDesigner = nullptr;
}

void CDesigner::load(const CDescriptionNode& node) {
  CForm::load(node);
  mView = findPartAs<CViewRollout>("ViewRollout", "Designer");
  mArea = findPartAs<CAreaRollout>("AreaRollout", "Designer");
  mCharacter = findPartAs<CCharacterRollout>("CharacterRollout", "Designer");
  mRegion = findPartAs<CRegionRollout>("RegionRollout", "Designer");
}

CAreaExit* CDesigner::selectedRegion() const { return mRegion ? mRegion->selectedRegion() : nullptr; }

void CDesigner::selectRegion(CAreaExit* region) {
  if (mRegion) mRegion->selectRegion(region);
}

void CDesigner::showPreview(CObjectTemplate* objectTemplate) {
  if (mView) mView->showPreview(objectTemplate);
}

void CDesigner::applyViewMode() {
  if (mView) mView->UpdateMode();
}

void CDesigner::refreshAreas() {
  if (mArea) mArea->refreshAreas();
}

void CDesigner::refreshCharacters() {
  if (mCharacter) mCharacter->refreshCharacters();
}

void CDesigner::refreshRegions() {
  if (mRegion) mRegion->refreshRegions();
}

void CDesigner::refreshAreasAndCharacters() {
  refreshAreas();
  refreshCharacters();
}

void CDesigner::areaChanged() {
  if (mArea) mArea->areaChanged();
  refreshRegions();
  refreshCharacters();
}

void CDesigner::characterChanged() {
  if (mCharacter) mCharacter->characterChanged();
}

// ---- CDesignerTask ----

CDesignerTask::CDesignerTask(const CDescriptionNode& node) : CTask(node) { gDesignerTask = this; }

CDesignerTask::~CDesignerTask() {
  if (gDesignerTask == this) gDesignerTask = nullptr;
}

void CDesignerTask::onActivate() {
  // Leaving here keeps mPaused false, so the matching deactivation releases no pause.
  if (!gAreaForm || !systemMode()) return;
  gAreaForm->showDesigner(true);
  if (gDesigner) gDesigner->applyViewMode();
  // A second activation without a deactivation between them takes no second pause, so the single
  // release still balances.
  if (!mPaused) gAreaForm->pause(true);
  mPaused = true;
}

void CDesignerTask::onDeactivate() {
  if (!gAreaForm) return;
  gAreaForm->showDesigner(false);
  if (gAreaView) {
    gAreaView->setMode(CAreaView::vmPlay);
    gAreaView->repaint();
  }
  // Only the pause this task took: another's stays.
  if (mPaused) gAreaForm->pause(false);
  mPaused = false;
}
