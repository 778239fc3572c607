// Sections: ---- life ----, ---- vitals and affects ----, ---- pen ----
#include "interface/character_card.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "core/system_event.h"
#include "interface/affect_popup.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/balloons.h"
#include "interface/card_bar.h"
#include "interface/character_view.h"
#include "interface/exchange_views.h"
#include "interface/portrait.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "ui/signal.h"
#include "world/character.h"
#include "world/game_requests.h"

namespace {

constexpr uint32_t kBlinkPeriod = 200;
constexpr uint8_t kLastBlink = 10;
// The index ties the names to the vitals: bar and label i show vital(i), and vital(i + 4) is the
// bar's maximum, so "MPBar" at index 1 shows vital(1) out of vital(5).
const char* const kBarNames[3] = {"HPBar", "MPBar", "SPBar"};
const char* const kValueNames[3] = {"HPValue", "MPValue", "SPValue"};

}  // namespace

// ---- life ----

CCharacterCard::CCharacterCard(CFrame* parent, CCharacter* character) : CFrame(parent, alNone), mCharacter(character) {
  addHandler(CMethodHandler::bind<&CCharacterCard::ShowAffects>("ShowAffects", this));
  setName("CharacterCard");
  setClassName("CharacterCard");
  if (gDescriptionRegistry) {
    const CDescriptionNode& node = *gDescriptionRegistry->findNodeOrDefault("CharacterCard");
    loadPlacement(node);
    loadContent(node);
    mBalloonPoint.parse(*node.findAttributeOrDefault("Balloon"));
  }
  // A part the layout lacks, or has as another type, stays null, so the portrait, bars and labels
  // are tested before use.
  mPortrait = dynamic_cast<CPortrait*>(findPart("Portrait"));
  for (int i = 0; i < 3; ++i) {
    mBars[i] = dynamic_cast<CProgressBar*>(findPart(kBarNames[i]));
    mValues[i] = dynamic_cast<CLabel*>(findPart(kValueNames[i]));
  }
  mAffectButton = findPart("AffectButton");
  mFlashAffectButton = findPart("FlashAffectButton");
  if (mPortrait) mPortrait->setCharacter(character);
  updateVitals();
}

CCharacterCard::~CCharacterCard() {
  killTimer();
  // The balloon outlives the card until its own timer: it must not reach back.
  if (mBalloon) static_cast<CCharacterBalloon*>(mBalloon)->forgetCard();
}

CPoint CCharacterCard::balloonPoint() const { return getScreenRect().topLeft() + mBalloonPoint; }

// ---- vitals and affects ----

void CCharacterCard::updateVitals() {
  if (!mCharacter) return;
  for (int i = 0; i < 3; ++i) {
    if (mBars[i]) {
      mBars[i]->setMaximum(mCharacter->vital(i + 4));
      mBars[i]->setValue(mCharacter->vital(i));
    }
    if (mValues[i]) mValues[i]->format("%d", int(mCharacter->vital(i)));
  }
  if (mPortrait) mPortrait->invalidate();
  auto* request = createGameRequest<CGameCharacterAffectsRequest>();
  if (!request) return;
  *request->characterId() = mCharacter->id();
  if (request->execute()) {
    int16_t count = *request->activeAffectCount();
    // The counter's parity picks the button as in onTimer, so an update in mid-blink keeps the
    // phase: at 3 the flashing button shows, at 4 the plain one.
    setShown(mAffectButton, count >= 1 && mBlink % 2 == 0);
    setShown(mFlashAffectButton, count > 0 && mBlink % 2 == 1);
    // Without affects both buttons are now hidden, and a running timer would bring them back.
    if (count < 1) killTimer();
  }
  delete request;
}

void CCharacterCard::startBlink() {
  // The count starts over even while a run is going on, so each call gives the full run of ticks.
  mBlink = 0;
  setTimer(kBlinkPeriod);
}

// The old count is compared and the new one is used: the ticks make it 1, 2 and so on, and the
// tick that finds 10 leaves 11 and ends the timer.
void CCharacterCard::onTimer() {
  // Killed, not stopped, so that a later startBlink makes a running timer again.
  if (mBlink++ == kLastBlink) killTimer();
  CControl* pen = getPenChild();
  // A button under the pen is not swapped away in mid-press; the counter has moved on all the
  // same.
  if (pen && (pen == mAffectButton || pen == mFlashAffectButton)) return;
  setShown(mAffectButton, mBlink % 2 == 0);
  setShown(mFlashAffectButton, mBlink % 2 == 1);
}

void CCharacterCard::ShowAffects() {
  killTimer();
  setShown(mAffectButton, true);
  setShown(mFlashAffectButton, false);
  if (mCharacter) CAffectPopup::showCharacterAffects(getScreenRect(), mCharacter);
}

// ---- pen ----

bool CCharacterCard::penDown(const CPenEvent& event) {
  if (CFrame::penDown(event)) return true;
  // A press that chooses a target ends here, before the card is selected.
  if (gAreaForm && gAreaForm->targetSelection() == 1) {
    gAreaForm->targetChosen(mCharacter);
    return true;
  }
  setSelected(true);
  return true;
}

bool CCharacterCard::penMove(const CPenEvent& event) {
  if (CFrame::penMove(event)) return true;
  if (getPenChild()) return false;
  // Selection follows the pen, so a release outside the card finds it unselected and penUp does
  // nothing more.
  setSelected(getScreenRect().contains(event.position()));
  return true;
}

// The view centres on the character first. The form's own character then closes an open sheet,
// container or trade view, or, with its balloon open, goes on to the character view. A character
// outside the party bar's party gets the enemy balloon. Another member becomes the form's
// character, and an open view changes over to it. What is left, with no view open, gets the party
// balloon.
bool CCharacterCard::penUp(const CPenEvent& event) {
  if (CFrame::penUp(event)) return true;
  if (!isSelected()) return false;
  setSelected(false);
  if (!mCharacter) return true;
  CCharacterLocation* location = mCharacter->location();
  if (gAreaView && location && location->area()) gAreaView->centerOnCell(location->cell(), true);
  if (!gAreaForm) return true;
  bool sheetShows = gCharacterView && gCharacterView->isShowing(false);
  bool containerShows = gContainerView && gContainerView->isShowing(false);
  bool tradeShows = gTradeView && gTradeView->isShowing(false);
  if (mCharacter == gAreaForm->character()) {
    if (sheetShows || containerShows || tradeShows) {
      gAreaForm->ShowArea();
      return true;
    }
    if (mBalloon) {
      // The character is kept in a local, so nothing of the card is read once the balloon is
      // deleted. The cast from void* is right only if the pointer was stored as a
      // CCharacterBalloon*.
      CCharacter* shown = mCharacter;
      delete static_cast<CCharacterBalloon*>(mBalloon);
      gAreaForm->showCharacterView(shown);
      return true;
    }
  }
  CCardBar* bar = gAreaForm->partyCards();
  CParty* party = bar ? bar->party() : nullptr;
  // Without a party bar or a party, every character but the form's own counts as outside.
  if (mCharacter != gAreaForm->character() && (!party || mCharacter->party() != party)) {
    CEnemyBalloon::show(this, balloonPoint());
    return true;
  }
  if (mCharacter != gAreaForm->character()) {
    gAreaForm->setCharacter(mCharacter);
    if (sheetShows) {
      gCharacterView->setCharacter(mCharacter);
      return true;
    }
    if (containerShows) {
      gContainerView->openContainer(mCharacter, nullptr);
      return true;
    }
    if (tradeShows) {
      gTradeView->openTrade(mCharacter);
      return true;
    }
  }
  CPartyBalloon::show(this, balloonPoint());
  return true;
}
