// Filling an area with life from its descriptor: containers with their items when
// the area is first populated, creature groups when the player enters and now and
// then while the player is away, and travelling groups that walk a route of regions
// and leave the area at its end. Nothing is spawned unless the game is played.
//
// Level ranges whose maximum lies below the minimum give the minimum; a character
// that cannot be placed is gone and joins no group; a travelling group is led by its
// first character that was placed.
//
// Sections: ---- helpers ----, ---- population ----, ---- creature groups ----,
// ---- placement ----, ---- travellers ----
#include <cstdlib>

#include "core/host/host.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// ---- helpers ----

namespace {

// Upper bound on the tries in placeCharacter. After twenty refused placements the character is
// given up, so a full area cannot hold the loop forever.
constexpr int kPlacementAttempts = 20;

// The subtraction is done in 32 bits so that two far apart int16 levels cannot overflow. Levels 3
// to 5 give a range of 3, and a remainder of 2 gives level 5. Equal levels give the minimum
// without a draw.
int16_t levelIn(int16_t minimum, int16_t maximum) {
  int32_t range = int32_t(maximum) - minimum + 1;
  return range > 1 ? int16_t(minimum + host::random() % range) : minimum;
}

bool isPlaying() {
  CRulesGameHooks* game = rulesGameHooks();
  return game && game->isPlaying();
}

// A character of the template's race, class and type at the level, made by the game
// with its World character.
CGameCharacter* createFromTemplate(int16_t templateIndex, int16_t level, int32_t type) {
  CRulesGameHooks* game = rulesGameHooks();
  const CCharacterTemplate* t = gCharacterTemplates.at(templateIndex);
  // An unknown template or an absent game gives null, which both spawning methods take as "skip
  // this one".
  if (!game || !t) return nullptr;
  CCreationRecord record;
  // The type comes from the caller and not from the template, because spawnTravellers turns
  // ordinary templates into travellers this way.
  record.characterType = type;
  record.level = level;
  record.templateIndex = templateIndex;
  return game->createCharacterFromRecord(t->mRace, t->mClass, record);
}

// The first character leads a new group; later ones join it.
void joinSpawn(CGameCharacter* character, CGameCharacter* first, CUniqueId* group) {
  CRulesGameHooks* game = rulesGameHooks();
  // The first creature passes through here without a group, so a creature that spawns alone stays
  // ungrouped. The group is made when a second one arrives.
  if (!game || !character || character == first) return;
  if (group->equalsInt(0) && !game->createGroup(first->mId, group)) return;
  game->changeGroupMembership(*group, character->mId, true);
}

}  // namespace

// ---- population ----

void CGameBattle::bindDescriptor(const char* alias) {
  // An index that is already set wins: later aliases are ignored. While the index is still
  // negative, the next call looks again.
  if (mDescriptorIndex >= 0 || !alias) return;
  setAlias(alias);
  mDescriptorIndex = findAreaDescriptor(alias);
  if (CRulesGameHooks* game = rulesGameHooks()) game->recordAreaName(mAreaId, alias);
}

// Containers are filled on the first populating call alone, while creature groups are tried on
// each call that gets past the checks.
void CGameBattle::populate(const char* alias) {
  bindDescriptor(alias);
  const CAreaDesc* desc = areaDescriptor(mDescriptorIndex);
  if (!desc || !isPlaying()) return;
  if (!mPopulated) {
    mWalkingEnabled = desc->startWalk;
    for (int32_t c = 0; c < desc->containers.getCount(); ++c) {
      const CAreaContainer* entry = desc->containers.at(c);
      CUniqueId container;
      // Success with a null id means that the cell holds no object. A container is then created if
      // the entry has an alias; without one the items are laid in the placement rectangle.
      if (!objectAtCell(mAreaId, entry->placement[0], entry->placement[1], &container)) continue;
      if (container.equalsInt(0) && entry->alias[0]) {
        if (!createWorldObject(&container, entry->alias)) {
          gameLog("Cannot create container");
          continue;
        }
        if (!sendPlaceObjectInRect(container, mAreaId, entry->placement)) continue;
      }
      int32_t count = entry->items.getCount();
      bool anyRandom = false;
      for (int32_t i = 0; i < count; ++i) {
        // Entries that are not random are made once each in this pass. The random ones are only
        // noted here and drawn below.
        if (entry->items.at(i)->random == 1) anyRandom = true;
        else createContainerItem(*entry->items.at(i), container, entry->placement);
      }
      // Every draw of a random entry counts, whether its item was made or not, so the
      // draws end even when no item can be made.
      for (int32_t made = 0; anyRandom && made < entry->randomCount;) {
        // The draw runs over the whole list and rejects fixed entries. With five entries, two of
        // them random, and a randomCount of 3, it goes on until three random ones have come up,
        // and the same entry may come up twice. anyRandom ensures that there is one to find and
        // that count is not zero.
        const CContainerItem* item = entry->items.at(host::random() % count);
        if (item->random != 1) continue;
        createContainerItem(*item, container, entry->placement);
        ++made;
      }
    }
  }
  if (mState != 2)
    for (int32_t g = 0; g < desc->npcGroups.getCount(); ++g) {
      const CNpcGroupDesc* group = desc->npcGroups.at(g);
      if (group->entries.getCount() == 0) continue;
      // Each call counts the existing creatures anew, so the maximumCount of an entry is checked
      // again on each of the initial rounds.
      for (int16_t k = 0; k < group->initialCount; ++k) spawnCreatureGroup(*group);
    }
  // Set last on purpose: spawnCreatureGroup reads it as still 0 during the first population, and
  // that is what lets entries with a negative chance appear.
  mPopulated = 1;
}

void CGameBattle::createContainerItem(const CContainerItem& entry, const CUniqueId& container, const uint8_t rect[4]) {
  int16_t level = levelIn(entry.minimumLevel, entry.maximumLevel);
  CRulesGameHooks* game = rulesGameHooks();
  const CItemTemplate* t = gItemTemplates.at(entry.itemTemplate);
  CGameItem* item = game && t ? game->createItem(t->mAlias, level, false) : nullptr;
  if (!item) {
    gameLog("Cannot create item");
    return;
  }
  // A null container id means that the entry has no container, so the item goes on the ground.
  if (!container.equalsInt(0)) sendPutObjectInContainer(item->mId, mAreaId, container);
  else sendPlaceObjectInRect(item->mId, mAreaId, rect);
}

// ---- creature groups ----

void CGameBattle::spawnCreatureGroup(const CNpcGroupDesc& group) {
  if (!isPlaying() || mState == 2) return;
  CRulesGameHooks* game = rulesGameHooks();
  CGameCharacter* first = nullptr;
  CUniqueId groupId;
  for (int32_t e = 0; e < group.entries.getCount(); ++e) {
    const CNpcEntry& m = *group.entries.at(e);
    int32_t alive = 0;
    // Creatures are counted by template over the whole area, not for this group alone. One whose
    // group has a master or apprentice is left out, so a creature that joined such a group frees
    // its place.
    for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
      const CGameCharacter* c = mCharacters.at(i);
      if (c->mMediator.mTemplate != m.templateIndex) continue;
      CGameGroup* g = game && !c->mGroupId.equalsInt(0) ? game->findGroup(c->mGroupId) : nullptr;
      if (!g || !g->hasMasterOrApprentice()) ++alive;
    }
    // A maximum of -1 means no limit.
    if (m.maximumCount != -1 && alive >= m.maximumCount) continue;
    // An entry with a chance of 0 or more rolls on each call. A negative chance means it comes
    // with the first population and is not brought back by rollRepopulation.
    if (m.chance >= 0 ? !rollChance(m.chance) : mPopulated != 0) continue;
    const CCharacterTemplate* t = gCharacterTemplates.at(m.templateIndex);
    CGameCharacter* c =
        t ? createFromTemplate(m.templateIndex, levelIn(m.minimumLevel, m.maximumLevel), t->mCharacterType) : nullptr;
    if (!c) continue;
    if (m.chance >= 0) c->mAreaPopulation = 1;
    // This may set c to null, which joinSpawn accepts. Until someone has been placed, first stays
    // null and the next creature tries the group's rectangle; after that the others are put near
    // the first.
    placeCharacter(&c, &first, nullptr, group.placement);
    joinSpawn(c, first, &groupId);
  }
}

void CGameBattle::rollRepopulation() {
  const CAreaDesc* desc = areaDescriptor(mDescriptorIndex);
  if (!desc || !mPopulated) return;
  for (int32_t g = 0; g < desc->npcGroups.getCount(); ++g) {
    const CNpcGroupDesc* group = desc->npcGroups.at(g);
    uint32_t r = uint32_t(group->repopTime);
    if (group->repopTime <= 0 || group->entries.getCount() == 0) continue;
    // On average one call in repopTime spawns the group: with 60 the remainder must be 59, and
    // with 1 each call succeeds. The unsigned cast keeps the remainder from being negative.
    if (uint32_t(host::random()) % r == r - 1) spawnCreatureGroup(*group);
  }
}

// ---- placement ----

void CGameBattle::placeCharacter(CGameCharacter** character, CGameCharacter** first, const char* region,
                                 const uint8_t rect[4]) {
  // The place is chosen in this order: near the first placed character, in the named region, in
  // the rectangle. The character enters the battle's list only once a placement has succeeded.
  CGameCharacter* c = *character;
  if (!c) return;
  const uint8_t whole[4] = {0, 0, 255, 255};
  if (!rect) rect = whole;
  for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
    bool placed = *first ? sendPlaceCharacterNear(c->mId, (*first)->mId)
                  : region ? sendPlaceCharacterInRegion(c->mId, mAreaId, region)
                           : sendPlaceCharacterInRect(c->mId, mAreaId, rect);
    if (!placed) continue;
    addCharacter(c);
    if (!*first) *first = c;
    return;
  }
  // The character leaves the game here, so the caller's pointer is cleared to keep it from being
  // used afterwards.
  if (CRulesGameHooks* game = rulesGameHooks()) game->removeCharacter(c->mId, 1);
  *character = nullptr;
  gameLog("Failed to place character in area");
}

// ---- travellers ----

void CGameBattle::spawnTravellers() {
  CRulesGameHooks* game = rulesGameHooks();
  const CAreaDesc* desc = areaDescriptor(mDescriptorIndex);
  if (!game || !isPlaying() || !mWalkingEnabled || game->isCamping() || mGroups.getCount() > 0 || !desc ||
      desc->walking.getCount() == 0)
    return;
  int32_t travellers = 0;
  // Adds one for each traveller present. With none a group may come at once, with one or two a
  // roll must succeed first, and with three or more nobody comes.
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) travellers += mCharacters.at(i)->mCharacterType == ctTraveller;
  if (travellers > 2) return;
  if (travellers == 1 && !rollChance(10)) return;
  if (travellers == 2 && !rollChance(1)) return;
  uint8_t route = uint8_t(host::random() % desc->walking.getCount());
  const CWalkingGroup* walking = desc->walking.at(route);
  const CWalkingPoint* start = walking->points.at(0);
  CGameCharacter* first = nullptr;
  CUniqueId groupId;
  for (int32_t k = 0; k < walking->members.getCount(); ++k) {
    const CWalkingMember* m = walking->members.at(k);
    int16_t index = CWalkingTemplate::randomCharacter(*m);
    if (index < 0) {
      gameLog("Walking set without character templates");
      continue;
    }
    CGameCharacter* c = createFromTemplate(index, levelIn(m->minimumLevel, m->maximumLevel), ctTraveller);
    if (!c) continue;
    // Must be read before placeCharacter, which sets first. If the first member cannot be placed,
    // the next one that can will lead.
    bool leads = !first;
    placeCharacter(&c, &first, start ? start->region : nullptr, nullptr);
    if (!c) continue;
    // Even a single traveller has a group.
    if (leads) game->createGroup(c->mId, &groupId);
    else game->changeGroupMembership(groupId, c->mId, true);
  }
  if (!first) return;
  auto* entry = new CWalkingProgress;
  entry->descriptorIndex = mDescriptorIndex;
  entry->routeIndex = route;
  // The leader is kept by id and not by pointer, so stepTravellers can notice that it has gone.
  entry->leaderId = first->mId;
  mWalkers.add(entry);
}

void CGameBattle::stepTravellers() {
  CRulesGameHooks* game = rulesGameHooks();
  for (int32_t w = 0; w < mWalkers.getCount();) {
    CWalkingProgress* entry = mWalkers.at(w);
    const CAreaDesc* desc = areaDescriptor(entry->descriptorIndex);
    const CWalkingGroup* route = desc ? desc->walking.at(entry->routeIndex) : nullptr;
    CGameCharacter* leader = findCharacter(entry->leaderId);
    // Without a leader or a route the record is useless and is dropped. The index stays, because
    // the next record moves into this slot.
    if (!leader || !route) {
      gameLog("Traveller leader is not in the area");
      delete mWalkers.removeAt(w);
      continue;
    }
    // Point 0 is where the group was placed, so the first pass only makes point 1 the goal.
    if (entry->step == 0) {
      entry->step = 1;
      ++w;
      continue;
    }
    if (leader->mWaitingCountdown > 0) {
      ++w;
      continue;
    }
    const CWalkingPoint* current = route->points.at(entry->step);
    // Covers a route with no point at this step, such as one with a single point: the leader
    // leaves at once.
    if (!current) {
      if (game) game->removeCharacter(leader->mId, 1);
      delete mWalkers.removeAt(w);
      return;
    }
    // The name comes back as an allocated string that is freed here. A null name counts as not
    // arrived.
    char* here = nullptr;
    uint8_t column = 0, row = 0;
    locateCharacter(leader->mId, &column, &row, &here);
    bool arrived = here && equalsIgnoreCase(here, current->region);
    std::free(here);
    if (arrived) {
      ++entry->step;
      // On a route of three points, reaching point 2 makes the step 3, so the leader leaves. The
      // pass ends there, and the remaining records wait for the next call.
      if (entry->step >= route->points.getCount()) {
        if (game) game->removeCharacter(leader->mId, 1);
        delete mWalkers.removeAt(w);
        return;
      }
    }
    sendWalkToRegion(leader->mId, current->region);
    // Spaces out the walking orders: while the countdown is above zero, the check above skips this
    // leader.
    leader->mWaitingCountdown += 10;
    ++w;
  }
}
