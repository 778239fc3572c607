// The UI service's reactions to the game's and the World's events. Events are read
// through their accessor classes only; a character, party or template that is not
// found makes the event change nothing.
#include <string>

#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/hud_notes.h"
#include "interface/portrait.h"
#include "interface/ui_service.h"
#include "media/sound_manager.h"
#include "rules/game_events.h"
#include "ui/form.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/affect_template.h"
#include "world/character.h"
#include "world/game_events.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/skill_template.h"
#include "world/world_events.h"
#include "world/world_service.h"

namespace {

// Null also when there is no World service, so the handlers need only test the result.
CCharacter* findCharacter(const CUniqueId& id) { return gWorldService ? gWorldService->findCharacter(id, true) : nullptr; }

// The character's card in the area form's party bar; cards of the enemy bar do not count.
CCharacterCard* partyCardOf(CCharacter* character) {
  CCardBar* bar = gAreaForm ? gAreaForm->partyCards() : nullptr;
  return bar && character ? bar->findCard(character) : nullptr;
}

void experienceGained(const CGameExperienceEvent& event) {
  CCharacter* character = findCharacter(event.characterId());
  CCharacterCard* card = partyCardOf(character);
  // A card is found only for a character that is not null, so this one test covers both pointers
  // below. Characters outside the party bar show neither the points nor the level message.
  if (!card) return;
  if (CPortrait* portrait = card->portrait()) portrait->addXPChange(int16_t(event.points()));
  // Said once per event, however many levels were gained together.
  if (event.levelsGained() > 0) character->say("Level Up!", nullptr);
}

// Tells the area form who the opponent is when its character's party is one of the two sides. If
// that party attacked, the opponent is the defender; if it was attacked, the attacker.
void battleStarted(const CBattleStartedEvent& event) {
  CCharacter* current = gAreaForm ? gAreaForm->character() : nullptr;
  // The party must be tested before the comparisons below: findParty can give null for an unknown
  // group, and a character without a party would then match it.
  if (!current || !current->party() || !gWorldService) return;
  CParty* first = gWorldService->findParty(event.attackerGroupId());
  CParty* second = gWorldService->findParty(event.defenderGroupId());
  CCharacter* opponent = nullptr;
  if (current->party() == first)
    opponent = findCharacter(event.defenderId());
  else if (current->party() == second)
    opponent = findCharacter(event.attackerId());
  else
    return;
  if (opponent) gAreaForm->battleStartedBy(opponent);
}

void actionsChanged(const CGameCharacterEvent& event) {
  CCharacter* current = gAreaForm ? gAreaForm->character() : nullptr;
  // Only the area form's current character matters; changes to others are ignored.
  if (!current || !current->id().equals(event.characterId())) return;
  current->refreshSkills();
  gAreaForm->refreshActions();
}

void battleAffectChanged(const CBattleAffectChangedEvent& event) {
  if (!gAreaForm) return;
  CAffectTemplate* affect = gWorldService ? gWorldService->findGlobalAffect(event.affectName()) : nullptr;
  CArea* area = gAreaForm->area();
  // The flash needs a known affect with a colour, and the event's area must be the one on show.
  // The area information below is updated even when these conditions fail.
  if (affect && affect->hasColor() && area && area->id().equals(event.areaId()) && gAreaView)
    gAreaView->flash(affect->color(), event.started() != 0);
  gAreaForm->UpdateAreaInfo();
}

// Refreshes the vitals both when an affect starts and when it ends, but blinks the card only at
// the start. A character without a party card gets no colour flash either, because the handler
// returns before it.
void affectChanged(const CGameAffectEvent& event) {
  CCharacter* character = findCharacter(event.characterId());
  CCharacterCard* card = partyCardOf(character);
  if (!card) return;
  card->updateVitals();
  if (event.started()) card->startBlink();
  CAffectTemplate* affect = gWorldService ? gWorldService->findCharacterAffect(event.affectName()) : nullptr;
  // The flash is given 20 when the affect starts and 10 when it ends.
  if (affect && affect->hasColor()) character->setAffectFlash(affect, event.started() ? 20 : 10);
}

void skillApplied(const CGameSkillEvent& event) {
  CCharacter* target = findCharacter(event.targetId());
  CSkillTemplate* skill = gWorldService ? gWorldService->findSkill(event.skillName()) : nullptr;
  // Target and skill are required, but the actor is not: if it cannot be found, showResult
  // receives null for it.
  if (!target || !skill) return;
  CCharacter* actor = findCharacter(event.actorId());
  // The note reports successes and failures alike, while the effect on the target follows only an
  // applied skill. A missing note, or a control of another type, skips just the report.
  if (auto* note = gAreaForm ? dynamic_cast<CSkillNote*>(gAreaForm->skillNote()) : nullptr)
    note->showResult(actor, target, skill, event.applied() != 0);
  if (event.applied()) target->showSkillEffect(skill);
}

void itemUsed(const CGameItemUsedEvent& event) {
  CObjectTemplate* item = gWorldService ? gWorldService->findObjectTemplate(event.objectTemplateName()) : nullptr;
  if (item && item->sound() && gSoundManager) gSoundManager->play(item->sound(), false);
}

}  // namespace

// The type picks the case and the cast then confirms the class, so an event whose class does not
// fit its type does nothing. Cases that read no event data, such as the clock change, need no
// cast.
void CUIService::onEvent(CBusEvent* event) {
  if (!event) return;
  switch (event->getType()) {
    case etGameExperienceGained:
      if (auto* e = dynamic_cast<CGameExperienceEvent*>(event)) experienceGained(*e);
      break;
    case etGameBattleStarted:
      if (auto* e = dynamic_cast<CBattleStartedEvent*>(event)) battleStarted(*e);
      break;
    case etGameGroupLeftBattle:
      if (gAreaForm) gAreaForm->battleEnd();
      break;
    case etGameActionsChanged:
      if (auto* e = dynamic_cast<CGameCharacterEvent*>(event)) actionsChanged(*e);
      break;
    case etGameBattleAffectChanged:
      if (auto* e = dynamic_cast<CBattleAffectChangedEvent*>(event)) battleAffectChanged(*e);
      break;
    case etGameAffectChanged:
      if (auto* e = dynamic_cast<CGameAffectEvent*>(event)) affectChanged(*e);
      break;
    case etGameSkillApplied:
      if (auto* e = dynamic_cast<CGameSkillEvent*>(event)) skillApplied(*e);
      break;
    case etGameOver:
      // Outcome 1 is passed on as true and every other value as false.
      if (auto* e = dynamic_cast<CGameOverEvent*>(event)) gameOver(e->outcome() == 1, e->text());
      break;
    case etGameItemUsed:
      if (auto* e = dynamic_cast<CGameItemUsedEvent*>(event)) itemUsed(*e);
      break;
    case etWorldCharacterCreated:
      if (auto* e = dynamic_cast<CWorldCharacterEvent*>(event)) {
        CUniqueId id;
        if (CCharacter* character = findCharacter(e->characterId(id))) {
          // A null text is replaced by an empty one, since a std::string must not be built from a
          // null pointer.
          const char* name = character->displayName().c_str();
          showMessage(("new character: " + std::string(name ? name : "")).c_str());
          refreshDesignerCharacters();
        }
      }
      break;
    case etWorldClockChanged:
      if (gAreaForm) gAreaForm->updateClockPanel();
      break;
    // A dropped object shows nothing.
    case etWorldObjectDropped:
    default: break;
  }
}
