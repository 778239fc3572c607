/*
 * Shows a party's members as cards in a scroll frame, with back and forward buttons that appear
 * only when the cards do not fit. A new party leads to rebuild, which replaces the cards; both
 * rebuild and the frame's signals end in UpdateButtons. load has to come first, since without the
 * card frame rebuild makes no cards.
 */
#include "interface/card_bar.h"

#include <initializer_list>

#include "core/description.h"
#include "interface/character_card.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"
#include "ui/signal.h"
#include "world/party.h"

CCardBar::CCardBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  addHandler(CMethodHandler::bind<&CCardBar::UpdateButtons>("UpdateButtons", this));
}

void CCardBar::load(const CDescriptionNode& node) {
  CFrame::load(node);
  loadFrom("CardBar");
  mCardFrame = dynamic_cast<CScrollFrame*>(findPart("CardFrame"));
  mBackButton = findPart("BackButton");
  mForwardButton = findPart("ForwardButton");
  if (mCardFrame) {
    if (mBackButton) mBackButton->connectDefault(mCardFrame->findHandler("ScrollBack"));
    if (mForwardButton) mForwardButton->connectDefault(mCardFrame->findHandler("ScrollForward"));
    CHandler* update = findHandler("UpdateButtons");
    mCardFrame->connect("Scroll", update);
    mCardFrame->connect("ClientChange", update);
  }
  for (CControl* button : {mBackButton, mForwardButton})
    if (button) button->hide();
}

void CCardBar::setParty(CParty* party) {
  // The same party again changes nothing, so a change in its members needs a direct call of
  // rebuild.
  if (party == mParty) return;
  mParty = party;
  rebuild();
}

void CCardBar::rebuild() {
  // Emptied before the frame deletes the cards, so that findCard cannot return a deleted one.
  mCards.removeAll();
  if (!mCardFrame) return;
  mCardFrame->deleteChildren();
  if (mParty) {
    const CPtrList<CCharacter>& members = mParty->members();
    for (int i = 0; i < members.getCount(); ++i) {
      auto* card = new CCharacterCard(mCardFrame, members.at(i));
      if (!card) continue;
      if (!mCards.add(card)) {
        delete card;
        continue;
      }
      card->create();
    }
  }
  // The bar is recomputed now, not when the frame's signals are delivered.
  mCardFrame->UpdateScrollBar();
  UpdateButtons();
}

CCharacterCard* CCardBar::findCard(const CCharacter* character) const {
  for (int i = 0; i < mCards.getCount(); ++i)
    if (mCards.at(i)->character() == character) return mCards.at(i);
  return nullptr;
}

// With a page of 4 in a range of 6 the position runs from 0 to 2: at 0 only forward is enabled, at
// 2 only back. Past the overflow test the bar is known to exist.
void CCardBar::UpdateButtons() {
  CScrollBar* bar = mCardFrame ? mCardFrame->getScrollBar() : nullptr;
  bool overflow = bar && bar->getPage() < bar->getRange();
  for (CControl* button : {mBackButton, mForwardButton})
    if (button) button->setVisible(overflow);
  if (!overflow) return;
  if (mBackButton) mBackButton->setEnabled(bar->getPosition() > 0);
  if (mForwardButton) mForwardButton->setEnabled(bar->getPosition() < bar->getRange() - bar->getPage());
}
