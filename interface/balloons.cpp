/*
 * Builds, fills, opens and disposes of the popup balloons that belong to character cards, and
 * gives the UI service its notice. The static show functions share one order: construct from the
 * kind's layout node, load, then popupAt. They keep no pointer to delete later; the concrete
 * constructors start the timer, and its end leads through dismiss to the deletion. A character
 * balloon and its card point at each other until releaseCard undoes the link, so a handler has to
 * read character() before it dismisses.
 */
#include "interface/balloons.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "interface/area_form.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/task_kinds.h"
#include "interface/ui_service.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/game_requests.h"
#include "world/job_template.h"
#include "world/race_template.h"
#include "world/template.h"

namespace {

constexpr const char* kShared = "Balloon";

// Without a registry the empty node stands in, so callers get a reference either way.
const CDescriptionNode& layoutNode(const char* name) {
  return gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(name) : CDescriptionNode::emptyNode();
}

}  // namespace

// ---- CBalloon ----

CBalloon::CBalloon(const CDescriptionNode& node) : CForm(flPopup, node), mKind(node.name()) {
  // mKind holds the node's own name pointer, not a copy, so that string has to outlive the
  // balloon.
  setClassName(kShared);
  const CDescriptionNode& shared = layoutNode(kShared);
  loadContent(shared);
  if (const CDescriptionNode* anchor = shared.findAttribute("Anchor")) mAnchor.parse(*anchor);
}

CControl* CBalloon::part(const char* name) const { return findPart(name, mKind ? mKind : kShared); }

// The frame's load comes first because part can only find children that already exist. With values
// 80 and 40 and a border of 6 across and 4 down in total, the extent becomes 86 by 44; a single
// value 60 gives 60 by 60 before the border.
void CBalloon::load(const CDescriptionNode& node) {
  CForm::load(node);
  mCaptionLabel = dynamic_cast<CLabel*>(part("CaptionLabel"));
  CSize size(node.scaledValue(0, 0), node.valueCount() > 1 ? node.scaledValue(1, 0) : node.scaledValue(0, 0));
  if (CLook* look = getLook()) {
    size.width = int16_t(size.width + look->getBorder().horizontal());
    size.height = int16_t(size.height + look->getBorder().vertical());
  }
  setExtent(size);
  setCaption(node.value(2, nullptr));
}

void CBalloon::setCaption(const char* text) {
  if (mCaptionLabel) mCaptionLabel->setCaption(text);
}

const char* CBalloon::getCaption() const { return mCaptionLabel ? mCaptionLabel->getCaption() : nullptr; }

// The other popups are closed before Open, since this balloon is itself a popup and would be
// closed with them. An anchor of (10, 30) opened at (100, 50) puts the top left corner at (90,
// 20).
void CBalloon::popupAt(const CPoint& point) {
  if (gUIManager) gUIManager->closePopups();
  setTopLeft(point - mAnchor);
  Open();
}

void CBalloon::onTimer() { dismiss(); }

bool CBalloon::penDownOutside(const CPenEvent& /*event*/) { return false; }

// Runs its body once, however often it is called. The deletion waits because a handler of one of
// the balloon's own buttons may still be running; without a UI manager the release happens here,
// so callers should not touch members afterwards.
void CBalloon::dismiss() {
  if (mDismissed) return;
  mDismissed = 1;
  killTimer();
  Close();
  if (gUIManager)
    gUIManager->deleteAfterEvent(this);
  else
    release();
}

// ---- CNoticeBalloon ----

CNoticeBalloon::CNoticeBalloon(const CDescriptionNode& node, const CPoint& /*point*/, const char* text)
    : CBalloon(node) {
  // The text is kept in the balloon because the label that shows it is only found in load.
  mText.assignText(text ? text : "");
  setTimer(kPeriod);
}

void CNoticeBalloon::load(const CDescriptionNode& node) {
  CBalloon::load(node);
  if (CControl* label = part("NoticeLabel")) label->setCaption(mText.c_str());
}

void CNoticeBalloon::showNotice(const CPoint& point, const char* text) {
  const CDescriptionNode& node = layoutNode("NoticeBalloon");
  auto* balloon = new CNoticeBalloon(node, point, text);
  if (!balloon) return;
  balloon->load(node);
  balloon->popupAt(point);
}

// ---- CCharacterBalloon ----

CCharacterBalloon::CCharacterBalloon(const CDescriptionNode& node, CCharacterCard* card) : CBalloon(node), mCard(card) {
  if (mCard) mCard->setOpenBalloon(this);
}

CCharacterBalloon::~CCharacterBalloon() { releaseCard(); }

// The card's link is cleared only while it still names this balloon. A newer balloon for the same
// card has already taken the link over in its constructor, and the late end of the old one must
// not erase it.
void CCharacterBalloon::releaseCard() {
  if (mCard && mCard->openBalloon() == this) mCard->setOpenBalloon(nullptr);
  mCard = nullptr;
}

CCharacter* CCharacterBalloon::character() const { return mCard ? mCard->character() : nullptr; }

void CCharacterBalloon::load(const CDescriptionNode& node) {
  CBalloon::load(node);
  if (CCharacter* shown = character()) setCaption(shown->displayName().c_str());
}

void CCharacterBalloon::dismiss() {
  // The card's next tap must find no balloon, even before this one is gone.
  releaseCard();
  CBalloon::dismiss();
}

// ---- CPartyBalloon ----

CPartyBalloon::CPartyBalloon(const CDescriptionNode& node, CCharacterCard* card) : CCharacterBalloon(node, card) {
  // The handlers are added before load reads the kind's layout, whose connections refer to them by
  // name.
  addHandler(CMethodHandler::bind<&CPartyBalloon::ShowDetails>("ShowDetails", this));
  addHandler(CMethodHandler::bind<&CPartyBalloon::ToggleAuto>("ToggleAuto", this));
  addHandler(CMethodHandler::bind<&CPartyBalloon::Talk>("Talk", this));
  setTimer(kPeriod);
}

void CPartyBalloon::load(const CDescriptionNode& node) {
  CCharacterBalloon::load(node);
  mAutoButton = dynamic_cast<CButton*>(part("AutoButton"));
  updateAuto();
}

void CPartyBalloon::show(CCharacterCard* card, const CPoint& point) {
  if (!card) return;
  // The first test keeps a card without a character from counting as the master's while gMaster is
  // null.
  const bool master = card->character() && card->character() == gMaster;
  const CDescriptionNode& node = layoutNode(master ? "MasterBalloon" : "PartyBalloon");
  auto* balloon = new CPartyBalloon(node, card);
  if (!balloon) return;
  balloon->load(node);
  balloon->popupAt(point);
}

void CPartyBalloon::updateAuto() {
  CCharacter* shown = character();
  if (!mAutoButton || !shown) return;
  // Cleared first: the same buffer with a new text must still count as a change.
  mAutoButton->setCaption(nullptr);
  mAutoText.format("Auto: %s", shown->isAutoControlled() ? "On" : "Off");
  mAutoButton->setCaption(mAutoText.c_str());
  mAutoButton->setEnabled(shown->canSwitchAutoControl());
  mAutoButton->invalidate();
}

void CPartyBalloon::ShowDetails() {
  CCharacter* shown = character();
  if (shown && gAreaForm) gAreaForm->showCharacterView(shown);
  dismiss();
}

// The label is refreshed from the character's state rather than from the value asked for. Unlike
// the other two handlers this one leaves the balloon open and sets the timer again, for another
// 2000 ms.
void CPartyBalloon::ToggleAuto() {
  CCharacter* shown = character();
  if (!shown) return;
  shown->setAutoControl(!shown->isAutoControlled());
  updateAuto();
  setTimer(kPeriod);
}

void CPartyBalloon::Talk() {
  // Read before dismiss, which drops the card and makes character() return null.
  CCharacter* shown = character();
  dismiss();
  if (!shown || !gMaster) return;
  auto* request = createGameRequest<CGameInteractRequest>();
  if (!request) return;
  *request->actorId() = gMaster->id();
  *request->targetId() = shown->id();
  *request->actorKind() = CGameInteractRequest::ikCharacter;
  *request->targetKind() = CGameInteractRequest::ikCharacter;
  *request->mode() = 1;
  request->execute();
  // The request belongs to this function and is deleted as soon as execute returns.
  delete request;
}

// ---- CEnemyBalloon ----

CEnemyBalloon::CEnemyBalloon(const CDescriptionNode& node, CCharacterCard* card) : CCharacterBalloon(node, card) {
  setTimer(kPeriod);
}

void CEnemyBalloon::load(const CDescriptionNode& node) {
  CCharacterBalloon::load(node);
  CCharacter* shown = character();
  auto* level = dynamic_cast<CLabel*>(part("LevelLabel"));
  auto* race = dynamic_cast<CLabel*>(part("RaceLabel"));
  auto* job = dynamic_cast<CLabel*>(part("JobLabel"));
  // The parts are looked up before this exit, so a missing label is logged even when the card has
  // no character.
  if (!shown) return;
  // The null format makes the label use its own caption as the pattern. A missing race or job name
  // below becomes an empty string, so no null reaches the formatting.
  if (level) level->format(nullptr, int(shown->level()));
  if (race) race->format(nullptr, shown->race() && shown->race()->displayName() ? shown->race()->displayName() : "");
  if (job) job->format(nullptr, shown->job() && shown->job()->displayName() ? shown->job()->displayName() : "");
}

void CEnemyBalloon::show(CCharacterCard* card, const CPoint& point) {
  if (!card) return;
  const CDescriptionNode& node = layoutNode("EnemyBalloon");
  auto* balloon = new CEnemyBalloon(node, card);
  if (!balloon) return;
  balloon->load(node);
  balloon->popupAt(point);
}

// ---- the UI service's notice and turn ----

void CUIService::showNotice(CCharacter* character, const char* text) {
  CCardBar* bar = gAreaForm ? gAreaForm->partyCards() : nullptr;
  // A null character is not looked up, as findCard would match it to a card that has none. A
  // character without a card in the party bar gets no notice.
  CCharacterCard* card = bar && character ? bar->findCard(character) : nullptr;
  if (card) CNoticeBalloon::showNotice(card->balloonPoint(), text);
}

void CUIService::activateTurnTask() {
  if (gShortcutTask) gShortcutTask->activate();
}
