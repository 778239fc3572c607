// The game manager's bookkeeping: every character, group and item of the game has
// twins in the World and, for characters and groups, in the AI, and these operations
// change all of them together, in the order the World and the AI expect (the AI
// first where both are told). A failed World or AI request is logged by its sender
// and the operation goes on; only a World that refuses a new character ends its
// creation.
//
// Sections: ---- characters ----, ---- groups ----, ---- items ----,
// ---- areas and battles ----, ---- actions ----.
#include <cstdio>
#include <cstring>

#include "core/host/host.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/game_service.h"
#include "game/game_snapshot.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/service_calls.h"
#include "rules/skills.h"
#include "rules/world_senders.h"
#include "world/world_requests.h"

namespace {

// Sent to the World as the character's class, by character type.
const char* const kTypeNames[] = {"Master", "Apprentice", "NPC", "NPC", "Traveller"};

// Type 4 gives "Traveller"; a negative type, or 5 and above, falls back to "NPC" instead of
// reading outside the table.
const char* typeName(int32_t type) { return type >= 0 && type < 5 ? kTypeNames[type] : "NPC"; }

// Only one part of the id, for log lines and generated names; lookups use the whole id.
int word(const CUniqueId& id) { return int(id.getRandom()); }

bool isMasterOrApprentice(const CGameCharacter& c) {
  return c.mCharacterType == ctMaster || c.mCharacterType == ctApprentice;
}

}  // namespace

// ---- characters ----

CGameCharacter* CGameManager::createCharacter(int16_t race, int16_t characterClass, CCreationRecord record) {
  // An id already in use returns that character unchanged and the rest of the record is ignored.
  // Id 0 asks for a new character.
  if (!record.id.equalsInt(0))
    if (CGameCharacter* existing = findCharacter(record.id)) return existing;
  const CCharacterTemplate* t = record.templateIndex >= 0 ? gCharacterTemplates.at(record.templateIndex) : nullptr;
  const CLevelInfo* level = t ? t->levelInfoFor(record.level) : nullptr;
  // A negative race or class means "take the template's". Without a template it is passed on as it
  // is.
  if (t && race < 0) race = t->mRace;
  if (t && characterClass < 0) characterClass = t->mClass;
  const char* model = record.model ? record.model : t ? t->mModel : nullptr;
  // The level's own name goes before the template's alias; "noname" is left for a character
  // without a template.
  const char* name = level && level->name ? level->name : t ? t->mAlias : "noname";

  CGameCharacterCreation creation;
  creation.id = record.id;
  creation.level = record.level;
  creation.characterType = record.characterType;
  // Kept only when the template was found, so the character does not carry an index that leads
  // nowhere.
  creation.templateIndex = t ? record.templateIndex : int16_t(-1);
  CGameCharacter* c = createGameCharacter(race, characterClass, creation);
  if (!c) return nullptr;
  c->setName(name);
  record.id = c->mId;
  // Until the list accepts the character it has to be deleted here; afterwards the list owns it,
  // and the failures below take it out with remove instead.
  if (!mCharacters.add(c)) {
    delete c;
    return nullptr;
  }
  if (record.world) {
    auto* request = createWorldRequest<CWorldCreateCharacterRequest>();
    if (!request) {
      gameLog("CWorldCreateCharacterRequest was not created");
      mCharacters.remove(c);
      return nullptr;
    }
    char identifier[64];
    // A template's identifier is the model name followed by a number from 0 to 99, for example
    // "wolf42", so two characters can share one. The request's id is what tells them apart.
    if (t) std::snprintf(identifier, sizeof identifier, "%s%d", model ? model : "", int(host::random() % 100));
    else std::snprintf(identifier, sizeof identifier, "Summoned%d", word(c->mId));
    *request->identifierName() = identifier;
    *request->displayName() = t ? name : "noname";
    if (level) {
      request->setColor(level->red, level->green, level->blue);
      gameLog("Setting color");
    }
    // Read back from the new character, not from the arguments. A race or class without a
    // definition is sent as null.
    const CRaceDefinition* r = gRaces.at(c->mRace);
    const CClassDefinition* k = gClasses.at(c->mClass);
    *request->className() = typeName(c->mCharacterType);
    *request->modelName() = model;
    *request->raceName() = r ? r->mName : nullptr;
    *request->jobName() = k ? k->mName : nullptr;
    *request->translucent() = record.translucent;
    *request->id() = c->mId;
    bool made = request->execute();
    delete request;
    if (!made) {
      gameLog("CWorldCreateCharacterRequest returns false");
      mCharacters.remove(c);
      return nullptr;
    }
  }
  // Last, so that a character refused by the World is neither announced nor noted in the progress.
  announceCharacter(*c);
  progress().noteCharacter(*c);
  return c;
}

void CGameManager::removeCharacter(CGameCharacter* character, bool alsoInWorld) {
  // The pointer is looked up in the list before it is used, so one that the manager no longer
  // holds is ignored.
  if (!character || !mCharacters.contains(character)) return;
  // Copied because the character is deleted before the World and the log are told its id.
  CUniqueId id = character->mId;
  if (CGameGroup* group = findGroup(character->mGroupId)) {
    group->removeMember(character, alsoInWorld);
    // A group does not survive with a single member this way: when one of two is removed, the
    // count drops to 1 and the group is dissolved.
    if (group->count() <= 1) deleteGroup(group->mId);
  }
  // The World takes the character off its area once; a second request would find
  // it gone and fail.
  if (mBattles.getCount() > 0) sendRemoveCharacter(id, 0);
  for (int32_t i = 0; i < mBattles.getCount(); ++i) mBattles.at(i)->removeCharacter(character);
  // The manager's list owns the items; the inventory only points at them.
  while (character->mInventory && character->mInventory->getCount() > 0) {
    // Taken from the end until the inventory is empty. Items on the manager's list are deleted
    // with their holder; one that is not on it only loses its owner.
    CGameItem* item = character->mInventory->removeAt(character->mInventory->getCount() - 1);
    if (mItems.contains(item)) mItems.remove(item);
    else if (item) item->mOwner.initNull();
  }
  mCharacters.remove(character);
  sendDeleteCharacter(id, !alsoInWorld);
  gameLogFormat("RPGService : Character is removed %d", word(id));
}

CUniqueId CGameManager::areaOfCharacter(const CUniqueId& id) const {
  const CGameCharacter* c = findCharacter(id);
  // mBattleId holds the id of the character's area, the same key that findBattle is given.
  return c ? c->mBattleId : CUniqueId();
}

// ---- groups ----

CGameGroup* CGameManager::createGroup(const CUniqueId& leaderId, const CUniqueId& groupId) {
  // An existing group is returned as it is, whoever was named as leader.
  if (CGameGroup* existing = findGroup(groupId)) return existing;
  CGameCharacter* leader = nullptr;
  if (!leaderId.equalsInt(0)) {
    leader = findCharacter(leaderId);
    // A leader must exist and be free; one who already has a group makes the creation fail. Leader
    // id 0 creates an empty group.
    if (!leader || !leader->mGroupId.equalsInt(0)) return nullptr;
  }
  CUniqueId id = groupId;
  // A new id comes only from the service; without one the group keeps id 0.
  if (id.equalsInt(0) && gGameService) id = gGameService->newId();
  auto* group = new CGameGroup(id);
  if (!mGroups.add(group)) {
    delete group;
    return nullptr;
  }
  if (leader) group->addMember(leader, false);
  gameLogFormat("GameService : Group is created Id = %d, Leader = %d\n", word(group->mId), word(leaderId));
  sendCreateParty(leaderId, group->mId);
  return group;
}

// A monster that joins the Master's or the Apprentice's party gives up the
// difficulty's bonus on its combat values, and gets it back when it leaves.
static void applyMonsterBonus(CGameCharacter& c, int32_t sign, CGameProgress& progress) {
  // With a defence bonus of 6, a sign of -1 lowers cvDef and cvMdef by 6 and a sign of 1 raises
  // them by 6. The power bonus does the same to cvAtk and cvMatk.
  int16_t defence = int16_t(sign * progress.monsterDefenceBonus(c.mLevel));
  int16_t power = int16_t(sign * progress.monsterPowerBonus(c.mLevel));
  c.modifyCombatValue(cvDef, defence, true);
  c.modifyCombatValue(cvMdef, defence, true);
  c.modifyCombatValue(cvAtk, power, true);
  c.modifyCombatValue(cvMatk, power, true);
}

bool CGameManager::changeGroupMembership(const CUniqueId& groupId, const CUniqueId& characterId, bool join) {
  CGameGroup* group = findGroup(groupId);
  CGameCharacter* c = findCharacter(characterId);
  if (!group || !c) return false;
  // Anyone who is neither Master nor Apprentice counts as a monster here, but only in relation to
  // a group that has one of those two. When leaving, that holds too, as the leaver is not the one
  // who makes it true.
  bool monster = !isMasterOrApprentice(*c) && group->hasMasterOrApprentice();
  if (join) {
    // Leaving first would delete the own group of one and then join it.
    if (c->mGroupId.equals(groupId)) return true;
    // Only a character alone in its group may change over. The inner call finds a count of 1 and
    // deletes that group, which frees the character for the new one; from a larger group the join
    // is refused.
    if (!c->mGroupId.equalsInt(0)) {
      CGameGroup* old = findGroup(c->mGroupId);
      if (old && old->count() > 1) return false;
      if (!changeGroupMembership(c->mGroupId, characterId, false)) return false;
    }
    if (monster) {
      applyMonsterBonus(*c, -1, progress());
      // "Wolf" becomes "#000088Wolf##". The test for "##" keeps a monster that joins again from
      // being wrapped twice. The additions take 9 characters, within the 16 spare ones, and the
      // World is sent the name as setName stored it.
      if (!std::strstr(c->mName, "##")) {
        char name[kCharacterNameSize + 16];
        std::snprintf(name, sizeof name, "#000088%s##", c->mName);
        c->setName(name);
        sendAlterCharacterName(c->mId, c->mName);
      }
    }
    if (!group->addMember(c, true)) return false;
    gameLogFormat("GameService : Character %d has joined the group %d\n", word(c->mId), word(groupId));
    return true;
  }
  if (c->mGroupId.differs(groupId)) return false;
  // The last member does not leave an empty group behind: the whole group is deleted, and no bonus
  // is involved.
  if (group->count() == 1) return deleteGroup(groupId);
  if (monster) applyMonsterBonus(*c, 1, progress());
  group->removeMember(c, true);
  gameLogFormat("GameService : Character %d has leaved the group %d\n", word(c->mId), word(groupId));
  return true;
}

bool CGameManager::deleteGroup(const CUniqueId& groupId) {
  CGameGroup* group = findGroup(groupId);
  if (!group) return false;
  // groupId may refer to the group's own id or to a member's mGroupId, both of which change or
  // vanish below. The copy is what the final request needs.
  CUniqueId id = group->mId;
  gameLogFormat("GameService : Deleting group %d\ncharacters : ", word(id));
  // The battle lets go of the group while its members are still in it, before they are taken out
  // one by one.
  if (CGameBattle* battle = findBattleOfGroup(id)) battle->removeGroup(group);
  while (group->count() > 0) {
    CGameCharacter* member = group->member(0);
    gameLogFormat("%d ", word(member->mId));
    // A refused removal ends the function; going on would meet the same first member forever.
    if (!group->removeMember(member, false)) return false;
  }
  mGroups.remove(group);
  sendDeleteParty(id);
  return true;
}

// ---- items ----

// A holder that the World will not let drop the item still lets go of it here, so
// no inventory keeps an item that is deleted.
bool CGameManager::deleteItem(const CUniqueId& itemId, bool deleteWorldObject) {
  CGameItem* item = findItem(itemId);
  if (!item) return false;
  // Owner id 0 means that nobody holds the item, so there is no inventory to clear.
  if (!item->mOwner.equalsInt(0)) {
    CGameCharacter* holder = findCharacter(item->mOwner);
    // An owner id without a character stops the deletion and the item stays.
    if (!holder) {
      gameLog("ERROR: Character<->Item mismatch");
      return false;
    }
    holder->unequipItem(itemId, true);
    holder->dropItem(itemId, true, 0);
    if (holder->findInInventory(itemId)) {
      holder->unequipItem(itemId, false);
      holder->dropItem(itemId, false, 0);
    }
  }
  if (item->is(ibSoulAsylum))
    if (auto* soul = dynamic_cast<CSoulAsylumItem*>(item))
      if (CGameCharacter* bound = findCharacter(soul->mSoul)) removeCharacter(bound, true);
  // The bound character's removal may have taken the item with it.
  item = findItem(itemId);
  // The item being gone already is what the caller wanted, so it counts as success.
  if (!item) return true;
  // Sent before the item is freed, since itemId may refer to the item's own field.
  if (deleteWorldObject) sendDeleteObject(itemId);
  mItems.remove(item);
  return true;
}

// ---- areas and battles ----

CGameBattle* CGameManager::createBattle(const CUniqueId& area, const char* alias) {
  auto* battle = new CGameBattle(area);
  // The battle belongs to this function until the list accepts it, so a refusal has to delete it
  // here.
  if (!mBattles.add(battle)) {
    delete battle;
    return nullptr;
  }
  battle->bindDescriptor(alias);
  if (alias) rememberAreaName(area, alias);
  return battle;
}

void CGameManager::enterArea(const CUniqueId& area) {
  CGameBattle* entered = findBattle(area, false);
  if (!entered) return;
  // The area left behind gets state 1, with which it is not populated again on return. If it is
  // the area being entered, activateBattle resets the state to 0 straight away.
  if (CGameBattle* left = findBattle(mCurrentArea, false)) {
    left->mRounds = 0;
    left->mState = 1;
  }
  activateBattle(entered);
  mCurrentArea = area;
  CGameProgress& quests = progress();
  for (int32_t i = 0; i < quests.questCount(); ++i) {
    const CItemTemplate* itemTemplate = quests.questItemWanted(i, entered->mAlias);
    if (!itemTemplate) continue;
    CGameItem* item = createItem(itemTemplate, 1, true);
    if (!item) {
      showMessageDialog("Failed", "Can't create quest item");
      continue;
    }
    // Recorded before the item is placed, so the quest knows its item even when no container takes
    // it.
    quests.setQuestItem(i, item->mId);
    // Into a container that has an object template; without one the item stays
    // unplaced.
    const CAreaDesc* desc = areaDescriptor(entered->mDescriptorIndex);
    const CAreaContainer* container = nullptr;
    int32_t n = desc ? desc->containers.getCount() : 0;
    // This first pass only proves that a container with an alias exists. Without that proof the
    // random draw below might never end.
    for (int32_t c = 0; c < n && !container; ++c)
      if (desc->containers.at(c)->alias[0]) container = desc->containers.at(c);
    if (!container) continue;
    // Draws again until the container has an alias: with the aliases "", "chest" and "", indexes 0
    // and 2 are rejected and 1 is taken.
    do container = desc->containers.at(int32_t(host::random() % uint32_t(n)));
    while (!container->alias[0]);
    CUniqueId object;
    // The container is found by its cell in the area; if no object stands there, the item also
    // stays unplaced.
    if (objectAtCell(area, container->placement[0], container->placement[1], &object))
      sendPutObjectInContainer(item->mId, area, object);
  }
}

void CGameManager::activateBattle(CGameBattle* battle) {
  if (!battle) return;
  // State 2 or an area never populated fills it anew; in other states the present inhabitants stay
  // and only the counters and the state are reset.
  if (battle->mState == 2 || !battle->mPopulated) {
    battle->mState = 0;
    battle->populate(nullptr);
  }
  battle->mRounds = 0;
  battle->mIdleRounds = 0;
  battle->mState = 0;
}

// The battle flag is the record's reserved flag, which the rules leave at 0.
void CGameManager::startBattle(CGameBattle* battle, CGameCharacter* attacker, CGameCharacter* defender) {
  if (!battle || !attacker || !defender) return;
  // Both must stand in the same area, and in one at all: two characters with area id 0 would
  // otherwise match.
  if (attacker->mBattleId.equalsInt(0) || attacker->mBattleId.differs(defender->mBattleId)) return;
  CGameGroup* attackers = findGroup(attacker->mGroupId);
  // Battles hold groups, not single characters, so a fighter without one gets a group of its own.
  if (!attackers) attackers = createGroup(attacker->mId, CUniqueId());
  if (!attackers) return;
  CGameGroup* defenders = nullptr;
  // An attacker who is its own target, as with a skill used on oneself, brings no second side.
  if (defender != attacker) {
    defenders = findGroup(defender->mGroupId);
    if (!defenders) defenders = createGroup(defender->mId, CUniqueId());
  }
  // Adding a group may merge it into another and delete it: go on by ids.
  CUniqueId attackersId = attackers->mId;
  CUniqueId defendersId = defenders ? defenders->mId : CUniqueId();
  battle->addGroup(attackers, attacker->mId);
  // With no second side, or with both fighters in one group, only the attacker's group enters and
  // no start of battle is reported.
  if (!defenders || defenders == attackers) return;
  battle->addGroup(defenders, CUniqueId());
  if (!battle->mReservedFlag)
    postGameEvent(new CBattleStartedEvent(battle->mAreaId, attackersId, defendersId, attacker->mId, defender->mId));
}

// ---- actions ----

bool CGameManager::checkProximity(CGameCharacter* actor, CGameCharacter* target, int16_t skillIndex) {
  if (!actor || !target) return false;
  const CSkill* skill = actor->mSkills.skillAt(skillIndex);
  int16_t distance = 0;
  queryProximity(actor->mId, target->mId, skill ? skill->name() : nullptr, &distance, true);
  long shown = distance;
  gameLogFormat("\n\nProximity: %ld\n\n", shown);
  // A radius of 0, or an unknown skill, means no limit. With a radius of 3, a distance of 3
  // passes, while 5 stores the skill and target as pending and gives false.
  uint8_t range = skill ? skill->mMinRadius : 0;
  if (range != 0 && range < distance) {
    actor->mPendingSkill = skillIndex;
    actor->mPendingTarget = target->mId;
    return false;
  }
  // Reached only when the target is within range; the actor is halted before it acts.
  sendStopAction(actor->mId);
  return true;
}

int32_t CGameManager::performAction(const CUniqueId& actorId, const CUniqueId& targetId, int16_t skillIndex) {
  CGameCharacter* actor = findCharacter(actorId);
  if (!actor) return 0;
  // Target id 0 means the actor itself.
  CGameCharacter* target = findCharacter(targetId.equalsInt(0) ? actorId : targetId);
  if (!target) {
    actor->mPendingTarget.initNull();
    actor->mPendingSkill = 0;
    return 0;
  }
  // Out of range counts as 1, not as a failure, because the action is now pending on the actor.
  if (!checkProximity(actor, target, skillIndex)) return 1;
  // An actor whose group is already in a battle acts in that one, and no new fight is started.
  if (CGameBattle* battle = findBattleOfGroup(actor->mGroupId))
    return battle->performAction(actor->mId, target->mId, skillIndex, 1) ? 1 : 0;
  gameLogFormat("ActorId = %d TargetId = %d : Area = %d\n", word(actor->mId), word(target->mId),
                word(actor->mBattleId));
  CGameBattle* battle = findBattle(actor->mBattleId, false);
  // Without a battle record for the area, or with any state flag set, the actor cannot open a
  // fight.
  if (!battle || actor->mStateFlags != 0) return 0;
  startBattle(battle, actor, target);
  return battle->performAction(actor->mId, target->mId, skillIndex, 1) ? 1 : 0;
}

CGameSnapshot* CGameManager::snapshotAll() const {
  // Allocated here and handed over: the caller has to delete the snapshot. Its lists keep the
  // manager's order.
  auto* snapshot = new CGameSnapshot;
  for (int32_t i = 0; i < mItems.getCount(); ++i) snapshot->items.add(mItems.at(i));
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) snapshot->characters.add(mCharacters.at(i));
  for (int32_t i = 0; i < mGroups.getCount(); ++i) snapshot->groups.add(mGroups.at(i));
  for (int32_t i = 0; i < mBattles.getCount(); ++i) snapshot->battles.add(mBattles.at(i));
  return snapshot;
}
