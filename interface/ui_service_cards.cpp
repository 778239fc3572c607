// The World's reach of the area form's card bars.
#include <initializer_list>

#include "interface/area_form.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/portrait.h"
#include "interface/ui_service.h"

namespace {

// Null while there is no area form, so the callers test the bar before touching it.
CCardBar* partyBar() { return gAreaForm ? gAreaForm->partyCards() : nullptr; }
CCardBar* enemyBar() { return gAreaForm ? gAreaForm->enemyCards() : nullptr; }

// The character's card in the party bar, else in the enemy bar.
CCharacterCard* cardOf(CCharacter* character) {
  if (!character) return nullptr;
  CCharacterCard* card = nullptr;
  if (CCardBar* bar = partyBar()) card = bar->findCard(character);
  // The enemy bar is asked only when the party bar is absent or has no card, so a character with a
  // card in both gets the party one.
  if (!card)
    if (CCardBar* bar = enemyBar()) card = bar->findCard(character);
  return card;
}

}  // namespace

CParty* CUIService::partyBarParty() {
  CCardBar* bar = partyBar();
  return bar ? bar->party() : nullptr;
}

CParty* CUIService::enemyBarParty() {
  CCardBar* bar = enemyBar();
  return bar ? bar->party() : nullptr;
}

void CUIService::rebuildPartyBar() {
  if (CCardBar* bar = partyBar()) bar->rebuild();
}

void CUIService::rebuildEnemyBar() {
  if (CCardBar* bar = enemyBar()) bar->rebuild();
}

void CUIService::setPartyBarParty(CParty* party) {
  if (CCardBar* bar = partyBar()) bar->setParty(party);
}

void CUIService::forgetParty(CParty* party) {
  if (!party) return;
  // Each bar is tested on its own, as both may hold the same party, and a bar showing another
  // party is left alone. The null check above keeps a bar with no party from counting as a match.
  for (CCardBar* bar : {partyBar(), enemyBar()})
    if (bar && bar->party() == party) bar->setParty(nullptr);
}

bool CUIService::refreshCard(CCharacter* character) {
  CCharacterCard* card = cardOf(character);
  if (card) card->updateVitals();
  return card != nullptr;
}

void CUIService::showCardChange(CCharacter* character, int16_t change) {
  CCharacterCard* card = cardOf(character);
  // A card without a portrait drops the change.
  if (card && card->portrait()) card->portrait()->addHPChange(change);
}
