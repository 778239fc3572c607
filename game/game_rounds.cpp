// Rounds of game time. The clock reports its game time; the manager gathers the
// difference in roundRemainder and, once a round length or more has gathered, runs
// one round: camping, the story, the quests' clocks, every character (new ones
// outfitted, training fights ended, affects and vitals, pending actions, the dying),
// the choice of an area to close, the battle records, item ageing (the only step
// that counts every round that passed) and the readiness of battle characters.
//
// The character loop works by position and re-reads the count every turn: a removed
// character's place is taken by the next one, and a dying one is met again in the
// same place once its death has been handled.
//
// Sections: ---- round step ----, ---- characters ----, ---- areas ----,
// ---- passing time ----, ---- death ----.
#include <cstdio>
#include <cstring>

#include "game/game_calls_p.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/game_service.h"
#include "rules/character_templates.h"
#include "rules/description_lines.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/world_senders.h"

namespace {

constexpr uint32_t kLongRestMs = 600000;
constexpr uint8_t kNearbyRadius = 10;

bool isMasterOrApprentice(const CGameCharacter& c) {
  return c.mCharacterType == ctMaster || c.mCharacterType == ctApprentice;
}

int32_t clampToInt32(uint64_t value) { return value > INT32_MAX ? INT32_MAX : int32_t(value); }

bool isPlaying() { return gGameService && gGameService->mPlayMode != 0; }

}  // namespace

// ---- round step ----

// A round length of 0 (a damaged save) runs no rounds rather than dividing by it.
void CGameManager::roundStep(uint32_t clockTime) {
  if (mGameTime == 0) mGameTime = clockTime;
  int64_t gathered = int64_t(mRoundRemainder) + (clockTime > mGameTime ? int64_t(clockTime - mGameTime) : 0);
  mGameTime = clockTime;
  mRoundRemainder = gathered > INT32_MAX ? INT32_MAX : int32_t(gathered);
  if (mRoundLength == 0 || mRoundRemainder < 0) return;
  uint32_t rounds = uint32_t(mRoundRemainder) / mRoundLength;
  if (rounds == 0) return;
  mRoundRemainder = int32_t(uint32_t(mRoundRemainder) % mRoundLength);

  if (!mCampingCharacter.equalsInt(0)) advanceTime(0, false);
  if (progress().storyState() < 5 && isPlaying()) progress().storyStep();
  progress().checkQuestTimes();
  bool gameEnded = false;
  updateCharacters(&gameEnded);
  if (gameEnded) return;
  chooseClosedArea();
  stepBattles();
  ageItems(uint32_t(clampToInt32(uint64_t(rounds) * mRoundLength)));
  if (mBattles.getCount() > 0) postReadyCharacters();
}

// ---- characters ----

void CGameManager::updateCharacters(bool* gameEnded) {
  for (int32_t i = 0; i < mCharacters.getCount();) {
    CGameCharacter* c = mCharacters.at(i);
    if (c->mStateFlags == sfNew) {
      outfitNewCharacter(c->characterTemplate(), *c);
      c->mStateFlags = 0;
    }
    bool standing = c->mStateFlags == 0 || c->mStateFlags == sfParked;
    if (c->mTrainingRole == 2 && (!standing || c->mOpponentId.equalsInt(0))) {
      // A sparring partner whose fight is over, or who falls, leaves the game.
      removeCharacter(c, true);
      continue;
    }
    if (!standing) {
      handleDeath(c->mId);
      // Met again in this place: dead now, or removed and followed by the next.
      if (i < mCharacters.getCount() && mCharacters.at(i) == c && c->mStateFlags != 0 && c->mStateFlags != sfParked)
        ++i;
      continue;
    }
    if (c->mTrainingRole == 1 && c->mOpponentId.equalsInt(0)) {
      endTrainingFight(*c, gameEnded);
      if (*gameEnded) return;
    }
    c->affectTick();
    c->renewPermanentAffects();
    c->mAffects.tick();
    bool inBattle = findBattleOfGroup(c->mGroupId) != nullptr;
    if (!inBattle) c->updateVitals(0);
    if (mCampingCharacter.equalsInt(0)) {
      CGameGroup* group = findGroup(c->mGroupId);
      bool party = isMasterOrApprentice(*c) || (group && group->hasMasterOrApprentice());
      if (party && !c->mBattleId.equalsInt(0)) progress().meetNearby(*c);
      if (!mCharacters.contains(c)) continue;
      if (!c->mPendingTarget.equalsInt(0)) performAction(c->mId, c->mPendingTarget, c->mPendingSkill);
      if (!mCharacters.contains(c)) continue;
      if (isMasterOrApprentice(*c) && !findBattleOfGroup(c->mGroupId)) {
        if (c->mCharacterType == ctMaster) c->mMediator.fold();
        c->mMediator.calmDown();
      }
    }
    if (i < mCharacters.getCount() && mCharacters.at(i) == c) ++i;
  }
}

void CGameManager::endTrainingFight(CGameCharacter& c, bool* gameEnded) {
  deleteGroup(c.mGroupId);
  CUniqueId back = c.mTrainingReturnGroup;
  changeGroupMembership(back, c.mId, true);
  if (CGameGroup* group = findGroup(back)) {
    sendSelectCharacter(group->mLeader);
    sendPlaceCharacterNear(c.mId, group->mLeader);
  }
  if (progress().tournamentRunning()) {
    if (progress().endTournamentRound(true) > 6) {
      progress().winGame();
      *gameEnded = true;
      return;
    }
    showMessageDialog("Congratulations!", "Your apprentice is victorious. Come again later...");
  } else {
    showMessageDialog(lookupText("Cap.Done"), "Train fighting is over");
  }
  c.mTrainingRole = 0;
  c.mTrainingReturnGroup.initNull();
}

// ---- areas ----

// Beyond five live records (four without a home) the one idle longest, neither the
// home nor active, is reported passive. When none qualifies nothing is reported: the
// fallback of the first record could name the home or the current area.
void CGameManager::chooseClosedArea() {
  const CGameCharacter* master = firstMaster();
  CUniqueId home = master ? master->mHomeId : CUniqueId();
  int32_t limit = home.equalsInt(0) ? 4 : 5;
  if (mBattles.getCount() <= limit) return;
  CGameBattle* chosen = nullptr;
  uint32_t most = 0;
  for (int32_t i = 0; i < mBattles.getCount(); ++i) {
    CGameBattle* b = mBattles.at(i);
    if (b->mState == 0 || (!home.equalsInt(0) && b->mAreaId.equals(home))) continue;
    if (uint32_t(b->mIdleRounds) > most) {
      most = uint32_t(b->mIdleRounds);
      chosen = b;
    }
  }
  if (!chosen) return;
  postGameEvent(new CBattleClosedEvent(chosen->mAreaId));
  gameLog("Game area is passive now");
}

void CGameManager::stepBattles() {
  for (int32_t i = 0; i < mBattles.getCount(); ++i) {
    CGameBattle* b = mBattles.at(i);
    if (b->mState == 1 || b->mState == 2) {
      b->addIdleTime(clampToInt32(mRoundLength));
      if (b->mState == 2) continue;
    }
    b->applyAreaAffectsToCharacters();
    b->imposeAreaAffectsOfDescriptor();
    b->mAffects.tick();
    if (b->mState == 1) {
      b->rollRepopulation();
    } else if (b->mState == 0) {
      if (rollChance(4)) b->spawnTravellers();
      b->stepTravellers();
    }
  }
}

void CGameManager::ageItems(uint32_t ms) {
  for (int32_t i = 0; i < mItems.getCount();) {
    CGameItem* item = mItems.at(i);
    CUniqueId id = item->mId;
    item->age(clampToInt32(ms));
    // Ageing a soul may end its character and take items with it: look again.
    if (i < mItems.getCount() && mItems.at(i) == item && item->mRemainingTime == 0) deleteItem(id, true);
    if (i < mItems.getCount() && mItems.at(i) == item) ++i;
  }
}

void CGameManager::postReadyCharacters() {
  for (int32_t i = 0; i < mBattles.getCount(); ++i) {
    CGameBattle* b = mBattles.at(i);
    if (b->mGroups.getCount() == 0 || b->mState == 2) continue;
    CUniqueId group, character;
    b->step(&group, &character);
    if (character.equalsInt(0)) continue;
    gameLogFormat("GameService : Character %d is ready to perform action\n", int(character.getRandom()));
    if (b->mNearby) gamecalls::listNearby(character, kNearbyRadius, *b->mNearby);
    postGameEvent(new CCharacterReadyEvent(character, group, b));
  }
}

// ---- passing time ----

void CGameManager::advanceTime(uint32_t ms, bool advanceClock) {
  mGameTime += ms;
  if (advanceClock && !gamecalls::advanceClock(ms)) return;
  for (int32_t i = 0; i < mBattles.getCount(); ++i) {
    CGameBattle* b = mBattles.at(i);
    b->removeAllGroups();
    if (b->mState != 0) b->addIdleTime(clampToInt32(ms));
  }
  uint64_t steps = mRoundLength ? (uint64_t(ms / mRoundLength) + 1) * 8 : 10000;
  if (steps > 10000) steps = 10000;
  for (int32_t i = 0; i < mCharacters.getCount(); ++i)
    if ((mCharacters.at(i)->mStateFlags & (sfDead | sfParked)) == 0) mCharacters.at(i)->updateVitals(int16_t(steps));
  if (ms > kLongRestMs) {
    char duration[64];
    formatTime(clampToInt32(ms), duration, sizeof duration);
    char text[96];
    std::snprintf(text, sizeof text, "%s passed.", duration);
    showMessageDialog("Time", text);
  }
}

void CGameManager::setCamping(CGameCharacter* character, bool on) {
  if (!on || !character) {
    mCampingCharacter.initNull();
    return;
  }
  mCampingCharacter = character->mId;
  advanceTime(0, false);
}

CGameCharacter* CGameManager::addBlankCharacter() {
  auto* c = new CGameCharacter();
  if (!mCharacters.add(c)) {
    delete c;
    return nullptr;
  }
  postGameEvent(new CCharacterCreatedEvent(c->mId, c->mRace, c->mClass, c->mCharacterType, &c->mMediator));
  return c;
}

// ---- death ----

void CGameManager::handleDeath(const CUniqueId& id) {
  CGameCharacter* c = findCharacter(id);
  if (!c) return;
  CGameGroup* group = findGroup(c->mGroupId);
  bool inParty = group && group->hasMasterOrApprentice();
  c->mPendingTarget.initNull();
  if (c->mTrainingRole == 1) {
    // Alive again without an opponent: the round's loop meets the trainee again
    // and ends the fight.
    c->revive(10);
    if (group) group->clearOpponents();
    if (progress().tournamentRunning()) {
      progress().endTournamentRound(false);
      showMessageDialog(lookupText("Cap.Failed"), "Unfortunately, your apprentice has lost.");
    }
    return;
  }
  bool remains = leaveRemains(*c, inParty);
  bool lost = announcePartyDeath(*c);
  c->moneyToCoins();
  c->unequipAll(true);
  c->clearInventory();
  if (!c->mGroupId.equalsInt(0)) changeGroupMembership(c->mGroupId, c->mId, false);
  CUniqueId area = c->mBattleId;
  if (!area.equalsInt(0)) {
    if (CGameBattle* battle = findBattle(area, false)) battle->removeCharacter(c);
    sendRemoveCharacter(c->mId, 1);
  }
  c->mStateFlags = sfParked;
  // A fall that ends the game keeps the fallen, dead, until the game is reset:
  // the hall of fame names the Master.
  if (!remains && !lost) applySecondDeath(id);
}

bool CGameManager::leaveRemains(CGameCharacter& c, bool inParty) {
  const CCharacterTemplate* t = c.characterTemplate();
  if (!t && c.mCharacterType != ctMaster) return false;
  const char* alias = t ? t->mRemains : "ApprenticeRemains";
  int16_t position = -1;
  CItemTemplate* remainsTemplate = alias[0] ? findItemTemplate(alias, &position) : nullptr;
  if (!remainsTemplate) return false;
  int32_t chance = c.mCharacterType >= ctNPC && t ? t->mRemainsChance : 100;
  bool pet = inParty && !c.isNotMinion() && t && t->mResurrect;
  if (!rollChance(chance) && !pet) return false;
  CGameItem* item = createItem(remainsTemplate, c.mLevel, true);
  if (!item) return false;
  if (auto* soul = dynamic_cast<CSoulAsylumItem*>(item)) soul->mSoul = c.mId;
  c.pickItem(item, true);
  c.dropItem(item->mId, true, 1);
  if (inParty || std::strstr(c.mName, "##")) {
    char name[128];
    std::snprintf(name, sizeof name, "#000088%s##", item->mName ? item->mName : "");
    item->setName(name);
  }
  return true;
}

// Told whether or not remains were left: a party without its Master and
// Apprentice standing has lost, whatever the data makes of their bodies. True
// when the game is lost.
bool CGameManager::announcePartyDeath(const CGameCharacter& c) {
  CGameGroup* group = findGroup(c.mGroupId);
  if (c.mCharacterType == ctMaster) {
    CGameCharacter* apprentice = group ? group->memberOfType(ctApprentice) : nullptr;
    if (apprentice) {
      sendSelectCharacter(apprentice->mId);
      showMessageDialog("Note", "You are dead. You can still control your apprentice and resurrect yourself.");
      return false;
    }
  } else if (c.mCharacterType == ctApprentice) {
    if (group && group->memberOfType(ctMaster)) {
      showMessageDialog("Note", "Your apprentice is dead. You should resurrect him to continue training.");
      return false;
    }
  } else {
    return false;
  }
  postGameEvent(new CGameOverEvent(0, nullptr));
  return true;
}

// Whatever still ties the character to a group, a record or its items is undone
// first, so nothing points at it once it is gone.
void CGameManager::applySecondDeath(const CUniqueId& id) {
  CGameCharacter* c = findCharacter(id);
  if (!c) return;
  if (c->mStateFlags != sfParked) {
    gameLog("GameService: Character cannot die with second death");
    return;
  }
  c->unequipAll(true);
  if (!sendDeleteCharacter(id, false)) return;
  if (CGameGroup* group = findGroup(c->mGroupId)) group->removeMember(c, false);
  for (int32_t i = 0; i < mBattles.getCount(); ++i) mBattles.at(i)->removeCharacter(c);
  c->clearInventory();
  mCharacters.remove(c);
}
