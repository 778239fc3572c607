/*
 * Builds and runs a small modal form that lists the affects lying on a character or an area. Each
 * static entry point creates the form on the heap and passes it to run. The constructor loads the
 * layout, asks the game for the active affects, adds one line per affect with a known template and
 * then sizes the form around the lines. That size must be final before popupAt places and opens
 * the form, because the choice between below and above depends on it. The form is released once
 * the modal run is over.
 */
#include "interface/affect_popup.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "interface/area_form.h"
#include "interface/hud_notes.h"
#include "ui/label.h"
#include "ui/ui_manager.h"
#include "world/affect_template.h"
#include "world/area.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/world_service.h"

namespace {

constexpr const char* kNode = "AffectPopup";

const CDescriptionNode& layoutNode() {
  return gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(kNode) : CDescriptionNode::emptyNode();
}

// The affect's description, for the character (null for none).
CString affectInfo(const CAffectTemplate* affect, const CCharacter* character) {
  // Stays empty when the request cannot be created or fails, so the affect still gets its line,
  // only without a description.
  CString text;
  auto* request = createGameRequest<CGameAffectInfoRequest>();
  if (!request) return text;
  *request->affectName() = affect->name();
  if (character) *request->characterId() = character->id();
  if (request->execute()) text.assignText(request->informationText());
  delete request;
  return text;
}

// One line per affect of the list that the World knows, in list order.
template <class Request>
void addLines(CFrame* frame, Request* request, CAffectTemplate* (CWorldService::*find)(const char*) const,
              const CCharacter* character) {
  const int16_t count = *request->activeAffectCount();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = nullptr;
    int16_t power = 0, minutes = 0;
    if (!request->activeAffect(i, &name, &power, &minutes)) continue;
    // The request reports names in the game's form, so fromGameName converts them before the
    // lookup. The caller picks the lookup: character affects for a character, global affects for
    // an area.
    CAffectTemplate* affect = gWorldService ? (gWorldService->*find)(gWorldService->fromGameName(name)) : nullptr;
    if (!affect) {
      logLine("%s: no affect template for %s, left out", kNode, name ? name : "(none)");
      continue;
    }
    CString info = affectInfo(affect, character);
    if (auto* line = new CAffectControl(frame, affect, power, minutes, info.c_str())) line->create();
  }
}

}  // namespace

// ---- CAffectPopup ----

CAffectPopup::CAffectPopup(CCharacter* character) : CForm(flWindow, alNone) {
  loadLayout();
  if (mNameLabel && character) mNameLabel->setCaption(character->displayName().c_str());
  auto* request = character ? createGameRequest<CGameCharacterAffectsRequest>() : nullptr;
  if (request) {
    *request->characterId() = character->id();
    if (request->execute() && mAffectFrame)
      addLines(mAffectFrame, request, &CWorldService::findCharacterAffect, character);
    delete request;
  }
  fitSize();
}

CAffectPopup::CAffectPopup(CArea* area) : CForm(flWindow, alNone) {
  loadLayout();
  if (mNameLabel && area) mNameLabel->setCaption(area->title().c_str());
  auto* request = area ? createGameRequest<CGameAreaAffectsRequest>() : nullptr;
  if (request) {
    *request->areaId() = area->id();
    // The descriptions are worded for a character, and an area has none of its own, so the area
    // form's current character stands in, or null without one.
    if (request->execute() && mAffectFrame)
      addLines(mAffectFrame, request, &CWorldService::findGlobalAffect, gAreaForm ? gAreaForm->character() : nullptr);
    delete request;
  }
  fitSize();
}

void CAffectPopup::loadLayout() {
  const CDescriptionNode& node = layoutNode();
  loadContent(node);
  setModal(true);
  const CDescriptionNode* extent = node.findAttribute("Extent");
  mBaseExtent = extent ? CSize(*extent) : CSize();
  setExtent(mBaseExtent);
  mNameLabel = dynamic_cast<CLabel*>(findPart("NameLabel", kNode));
  mAffectFrame = dynamic_cast<CFrame*>(findPart("AffectFrame", kNode));
}

// The frame may also hold children that are not affect lines, so the cast decides what counts.
int CAffectPopup::lineCount() const {
  if (!mAffectFrame) return 0;
  int count = 0;
  for (int i = 0; i < mAffectFrame->getChildren().getCount(); ++i)
    if (dynamic_cast<CAffectControl*>(mAffectFrame->getChildren().at(i))) ++count;
  return count;
}

void CAffectPopup::fitSize() {
  int widest = 0, height = 0;
  if (mAffectFrame) {
    for (int i = 0; i < mAffectFrame->getChildren().getCount(); ++i) {
      auto* line = dynamic_cast<CAffectControl*>(mAffectFrame->getChildren().at(i));
      if (!line) continue;
      widest = std::max(widest, int(line->getPreferredExtent().width));
      height += line->getHeight();
    }
  }
  setExtent(CSize(int16_t(mBaseExtent.width + widest), int16_t(mBaseExtent.height + height)));
}

// On a screen 600 high, a rectangle at top 560 and height 20 puts a popup of height 100 at 580;
// that would end at 680, so it moves up to 460. The final clamp to 0 keeps the top left corner
// visible when the popup is larger than the screen.
void CAffectPopup::popupAt(const CRect& rect) {
  const CSize screen = gUIManager ? gUIManager->getScreenSize() : CSize();
  const int width = getWidth(), height = getHeight();
  int y = rect.top() + rect.height();
  if (y + height > screen.height) y = rect.top() - height;
  int x = rect.left();
  if (x + width > screen.width) x = screen.width - width;
  if (y + height > screen.height) y = screen.height - height;
  setTopLeft(CPoint(int16_t(std::max(x, 0)), int16_t(std::max(y, 0))));
  Open();
}

bool CAffectPopup::penDownOutside(const CPenEvent& /*event*/) {
  Close();
  return true;
}

// Takes ownership of the popup. The inner block ends the pause before the popup is released.
void CAffectPopup::run(CAffectPopup* popup, const CRect& rect) {
  if (!popup) return;
  {
    CAreaForm::CPauseScope paused;
    popup->popupAt(rect);
  }
  popup->release();
}

void CAffectPopup::showCharacterAffects(const CRect& rect, CCharacter* character) {
  run(new CAffectPopup(character), rect);
}

void CAffectPopup::showAreaAffects(const CRect& rect, CArea* area) { run(new CAffectPopup(area), rect); }
