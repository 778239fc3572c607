// The character and party requests. Each looks its characters, areas and parties
// up again by id on execute and keeps nothing of them afterwards.
#include <algorithm>

#include "core/log.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/game_interface.h"
#include "world/party.h"
#include "world/placement.h"
#include "world/world_object.h"
#include "world/world_requests.h"
#include "world/world_requests_p.h"

// Carries out requests to create, change, place, remove and command characters, and to form, move
// and dissolve parties. The function at the end turns a type code into a factory, and the factory
// makes an empty request object. The caller fills that object through the pointers its accessors
// return, so the fields must be set before execute() runs; some are written back for the caller to
// read. In execute() the ids are resolved first, and a failed lookup gives false. A character
// found through findWorldCharacter() also proves that gWorldService is set, which is why the code
// after it uses the service without a test.
CArea* placedArea(const CCharacter* character) {
  return character && character->location() ? character->location()->area() : nullptr;
}

namespace {

// ---- 4099 ----

class CCreateCharacter final : public CWorldCreateCharacterRequest {
 public:
  bool execute() override;
  const char** className() override { return &mClassName; }
  CUniqueId* id() override { return &mId; }
  const char** identifierName() override { return &mIdentifierName; }
  const char** displayName() override { return &mDisplayName; }
  uint8_t* level() override { return &mLevel; }
  const char** modelName() override { return &mModelName; }
  const char** raceName() override { return &mRaceName; }
  const char** jobName() override { return &mJobName; }
  // The flag goes into the record beside the colour, so a requested 0, 0, 0 can be told from a
  // colour that was never set.
  void setColor(uint8_t red, uint8_t green, uint8_t blue) override {
    mColor = CColor(red, green, blue);
    mHasColor = 1;
  }
  uint8_t* translucent() override { return &mTranslucent; }

 private:
  CUniqueId mId;
  const char* mClassName = nullptr;
  // The text fields are bare pointers from the caller, not copies, so the strings must stay valid
  // until execute() has run.
  const char* mIdentifierName = nullptr;
  const char* mDisplayName = nullptr;
  uint8_t mLevel = 1;
  const char* mModelName = nullptr;
  const char* mRaceName = nullptr;
  const char* mJobName = nullptr;
  uint8_t mHasColor = 0;
  uint8_t mTranslucent = 0;
  CColor mColor;
};

bool CCreateCharacter::execute() {
  CWorldService* world = gWorldService;
  if (!world) return false;
  CCharacterCreation record;
  record.model = world->findModel(mModelName);
  record.race = world->findRace(mRaceName);
  record.job = world->findJob(mJobName);
  // Tested before the factory runs, so a missing model, race or job leaves nothing to free.
  if (!record.model || !record.race || !record.job) return false;
  CClassFactory* factory = world->findCharacterClass(mClassName);
  // An unknown class gives a null factory and so a null character; the one test below covers that
  // and a failed create().
  CCharacter* character = factory ? factory->create() : nullptr;
  if (!character) return false;
  record.identifierName = mIdentifierName;
  record.displayName = mDisplayName;
  record.level = mLevel;
  record.hasColor = mHasColor;
  record.translucent = mTranslucent;
  record.color = mColor;
  character->setup(record);
  // A null id asks for a new one. It is stored back in mId, so the caller can read through id()
  // which id the character got.
  if (mId.equalsInt(0)) mId = CUniqueId::makeNew();
  character->setId(mId);
  // The id is set before the character enters the collection. If add() refuses it, the character
  // still belongs to this method and is freed here.
  if (!world->characters().add(character)) {
    delete character;
    return false;
  }
  CGameInterface& ui = CGameInterface::current();
  // The designer's view is refreshed only once the character is in the collection.
  if (ui.isSystemMode()) ui.refreshDesignerCharacters();
  character->refreshLevel();
  character->refreshVitals();
  return true;
}

// ---- 4100 ----

class CAlterCharacter final : public CWorldAlterCharacterRequest {
 public:
  bool execute() override {
    CCharacter* character = findWorldCharacter(mCharacterId);
    if (!character) return false;
    CCharacterAlteration record;
    record.displayName = mDisplayName;
    record.hasColor = mHasColor;
    // Translucency has no flag like the colour's: a caller that leaves it alone passes 0 on to
    // alter().
    record.translucent = mTranslucent;
    record.color = mColor;
    character->alter(record);
    return true;
  }
  CUniqueId* characterId() override { return &mCharacterId; }
  const char** displayName() override { return &mDisplayName; }
  void setColor(uint8_t red, uint8_t green, uint8_t blue) override {
    mColor = CColor(red, green, blue);
    mHasColor = 1;
  }
  uint8_t* translucent() override { return &mTranslucent; }

 private:
  CUniqueId mCharacterId;
  const char* mDisplayName = nullptr;
  uint8_t mHasColor = 0;
  uint8_t mTranslucent = 0;
  CColor mColor;
};

// ---- 4101 ----

class CDeleteCharacter final : public CWorldDeleteCharacterRequest {
 public:
  bool execute() override {
    CCharacter* character = findWorldCharacter(mCharacterId);
    if (!character) return false;
    CGameInterface& ui = CGameInterface::current();
    // The interface lets go of the character first, as it would otherwise keep a pointer to a
    // deleted object.
    if (character->isControlled()) ui.setControlledCharacter(nullptr);
    // Must come before removeFromArea(), while the character still has its place in the area.
    character->invalidate();
    character->removeFromArea();
    // The character is gone after this call; what follows must not touch the pointer.
    gWorldService->deleteCharacter(character, false);
    if (ui.isSystemMode()) ui.refreshDesignerCharacters();
    return true;
  }
  CUniqueId* characterId() override { return &mCharacterId; }

 private:
  CUniqueId mCharacterId;
};

// ---- 4102 ----

class CPlaceCharacter final : public CWorldPlaceCharacterRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CUniqueId* nearCharacterId() override { return &mNearId; }
  CUniqueId* areaId() override { return &mAreaId; }
  const char** exitName() override { return &mExitName; }
  uint8_t* firstColumn() override { return &mFirstColumn; }
  uint8_t* lastColumn() override { return &mLastColumn; }
  uint8_t* firstRow() override { return &mFirstRow; }
  uint8_t* lastRow() override { return &mLastRow; }

 private:
  CUniqueId mCharacterId;
  CUniqueId mNearId;
  CUniqueId mAreaId;
  const char* mExitName = nullptr;
  uint8_t mFirstColumn = 0;
  uint8_t mLastColumn = 0;
  uint8_t mFirstRow = 255;
  uint8_t mLastRow = 255;
};

// Three ways to name the place, tried in this order: next to another character, at a named exit,
// or around the middle of a rectangle. With a near character given, the area id, exit and
// rectangle are ignored.
bool CPlaceCharacter::execute() {
  CCharacter* character = findWorldCharacter(mCharacterId);
  if (!character) return false;
  if (mNearId.differsFromInt(0)) {
    CCharacter* other = findWorldCharacter(mNearId);
    // placedArea() accepts null, so the test below covers both an unknown character and one that
    // stands nowhere, and location() can then be followed.
    CArea* area = placedArea(other);
    if (!area) return false;
    return character->placeNear(area, other->location()->cell());
  }
  CArea* area = gWorldService->findArea(mAreaId);
  if (!area) return false;
  if (mExitName) {
    CAreaExit* exit = area->exitByName(mExitName);
    // An exit that was named but not found fails the request; it does not fall back to the
    // rectangle.
    if (!exit) return false;
    return character->moveToRect(area, exit->cellRect(), true);
  }
  // Clamped and ordered in place, so the caller reads back the rectangle used.
  mLastColumn = std::min(mLastColumn, uint8_t(area->columns() - 1));
  mLastRow = std::min(mLastRow, uint8_t(area->rows() - 1));
  // The last edges are clamped before the first ones, which are then held to them. In an area of
  // 20 columns, 25 to 30 becomes 19 to 19; a reversed 10 to 5 becomes 5 to 5. Either way one
  // column is left and the first never exceeds the last.
  mFirstColumn = std::min(mFirstColumn, mLastColumn);
  mFirstRow = std::min(mFirstRow, mLastRow);
  // Both edges belong to the rectangle, hence the + 1: columns 3 to 5 are 3 wide.
  CCellRect rect(mFirstColumn, mFirstRow, uint8_t(mLastColumn - mFirstColumn + 1), uint8_t(mLastRow - mFirstRow + 1));
  // Only the centre counts: the character goes near that cell, not to a free choice within the
  // rectangle.
  return character->placeNear(area, rect.center());
}

// ---- 4103 ----

class CRemoveCharacter final : public CWorldRemoveCharacterRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  uint8_t* dropInventory() override { return &mDropInventory; }

 private:
  CUniqueId mCharacterId;
  uint8_t mDropInventory = 0;
};

// Out of the inventory onto the loose objects; the equipment link and shortcut
// entries let it go, as they would point at an object the character no longer has.
void leaveBehind(CCharacter* character, CWorldObject* object) {
  // The link itself stays in the equipment; only its object is cleared.
  if (CEquipmentLink* link = character->equipment().findByObject(object)) link->setObject(nullptr);
  // Runs through the whole list without stopping at a match, as several shortcuts may hold the
  // same object.
  for (int i = 0; i < character->shortcuts().getCount(); ++i)
    if (character->shortcuts().at(i)->object == object) character->shortcuts().at(i)->object = nullptr;
  character->inventory().remove(object);
}

// The object must be out of its inventory by now. invalidate() follows the placing, since the
// object has no cell to go by before that.
void dropNear(CWorldObject* object, CArea* area, const CCellPos& cell) {
  object->placeNear(area, cell);
  object->invalidate();
}

// Puts a single object straight on the ground and gathers several in a new bag. The caller has
// checked that there is at least one.
void leaveInventory(CCharacter* character, CArea* area, const CCellPos& cell) {
  CObjectCollection& inventory = character->inventory();
  if (inventory.getCount() == 1) {
    CWorldObject* object = inventory.at(0);
    leaveBehind(character, object);
    dropNear(object, area, cell);
    return;
  }
  // Works from a copy, because leaveBehind() shortens the inventory: walking the inventory itself
  // by index would skip the object after each one removed. If the copy fails, nothing is dropped
  // and the character keeps it all.
  CPtrList<CWorldObject> dropped;
  if (!dropped.assign(inventory)) return;
  CObjectTemplate* bagTemplate = gWorldService->defaultContainer();
  // A default container without capacity counts as none. A bag that was created but has no
  // contents collection is caught by the next test and deleted again.
  CWorldObject* bag = bagTemplate && bagTemplate->capacity() ? gWorldService->createObject(bagTemplate) : nullptr;
  if (!bag || !bag->contents()) {
    // Nothing to hold them together: they lie on the ground one by one.
    if (bag) gWorldService->deleteObject(bag);
    logLine("World: no default container, %d objects dropped one by one", dropped.getCount());
    for (int i = 0; i < dropped.getCount(); ++i) {
      leaveBehind(character, dropped.at(i));
      dropNear(dropped.at(i), area, cell);
    }
    return;
  }
  // The bag takes over the inventory's capacity in place of its template's, so what fitted the
  // character should fit the bag.
  bag->contents()->setCapacity(inventory.capacity());
  for (int i = 0; i < dropped.getCount(); ++i) {
    leaveBehind(character, dropped.at(i));
    // An inventory read from a save may hold more than its capacity: the rest
    // lies beside the bag.
    if (!bag->contents()->add(dropped.at(i), CObjectCollection::kNoSlot)) dropNear(dropped.at(i), area, cell);
  }
  // The bag is placed last, already filled.
  dropNear(bag, area, cell);
}

// Takes the character off its area but does not delete it, so a later place request can find it by
// the same id. A character that stands nowhere gives false.
bool CRemoveCharacter::execute() {
  CCharacter* character = findWorldCharacter(mCharacterId);
  CArea* area = placedArea(character);
  if (!area) return false;
  // The inventory has to be dropped first: the cell comes from the location, which
  // removeFromArea() takes away.
  if (mDropInventory && character->inventory().getCount() > 0)
    leaveInventory(character, area, character->location()->cell());
  character->invalidate();
  character->removeFromArea();
  return true;
}

// ---- 4118 ----

class CCharacterOrder final : public CWorldCharacterActionRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  uint32_t* action() override { return &mAction; }
  CUniqueId* targetCharacterId() override { return &mTargetCharacterId; }
  CUniqueId* targetObjectId() override { return &mTargetObjectId; }
  const char** exitName() override { return &mExitName; }
  const char** skillName() override { return &mSkillName; }
  int32_t pathLength() override { return mPathLength; }

 private:
  bool flee(CCharacter* actor, CCharacter* target);

  CUniqueId mCharacterId;
  CUniqueId mTargetCharacterId;
  CUniqueId mTargetObjectId;
  uint32_t mAction = kStop;
  const char* mExitName = nullptr;
  const char* mSkillName = nullptr;
  // Written by a follow order and by a walk to another character. Other orders leave it as it was,
  // 0 in a new request.
  int32_t mPathLength = 0;
};

// Looks up the target character and object before knowing whether the order needs them; each case
// then tests what it uses. The actor must be placed for every order, even to stop.
bool CCharacterOrder::execute() {
  CCharacter* actor = findWorldCharacter(mCharacterId);
  if (!placedArea(actor)) return false;
  CCharacter* target = findWorldCharacter(mTargetCharacterId);
  const bool targetPlaced = placedArea(target) != nullptr;
  CArea* objectArea = nullptr;
  CWorldObject* object = gWorldService->findObject(mTargetObjectId, &objectArea);
  // Stays null unless the object was found together with an area. Walking and facing then turn to
  // the target character instead.
  CPlacement* objectPlacement = object && objectArea ? object->areaPlacement() : nullptr;
  switch (mAction) {
    case kStop:
      actor->endTask();
      return true;
    case kFollow: {
      if (!targetPlaced) return false;
      mPathLength = actor->pathLength(target->location()->cell(), false, false);
      // The task is handed to the actor by setTask() and is not deleted here. If memory runs out,
      // the actor keeps its present task.
      auto* task = new (std::nothrow) CFollowTask(actor, target, 0);
      if (!task) return false;
      actor->setTask(task);
      return true;
    }
    case kAttack:
      return targetPlaced && actor->attack(target, nullptr, false);
    case kDrop: {
      // Searched for in the actor's own inventory, so an actor cannot drop what someone else
      // carries. The order takes the object out but puts it on no cell itself.
      CWorldObject* carried = actor->inventory().findById(mTargetObjectId);
      return carried && actor->removeFromInventory(carried, false);
    }
    // The first goal that resolves wins: the object, then the character, then the exit. An object
    // that is not in an area does not fail the order but passes it on to the next goal.
    case kWalk: {
      if (objectPlacement) {
        actor->walkTo(objectPlacement->cell(), true, false);
        return true;
      }
      if (targetPlaced) {
        mPathLength = actor->pathLength(target->location()->cell(), true, false);
        actor->walkTo(target->location()->cell(), true, false);
        return true;
      }
      // Exits are sought in the actor's own area only; the walk goes to the middle of the exit's
      // rectangle.
      CAreaExit* exit = mExitName ? actor->location()->area()->exitByName(mExitName) : nullptr;
      if (!exit) return false;
      actor->walkTo(exit->cellRect().center(), true, false);
      return true;
    }
    case kFace:
      if (objectPlacement)
        actor->faceCell(objectPlacement->cell());
      else if (targetPlaced)
        actor->faceCell(target->location()->cell());
      else
        return false;
      return true;
    case kFlee:
      // True does not mean that the actor moves: flee() also succeeds when it is best to stay.
      return targetPlaced && flee(actor, target);
    default:
      return false;
  }
}

// To the cell within four cells (a disc) that is farthest from the target by path.
bool CCharacterOrder::flee(CCharacter* actor, CCharacter* target) {
  CArea* area = actor->location()->area();
  const CCellPos here = actor->location()->cell();
  // A target in another area cannot reach the actor.
  if (target->location()->area() != area) return true;
  CCellList path;
  // No path from the target to the actor: it is out of reach already, so staying put counts as
  // success.
  if (!area->findPath(target, here, path, false, true)) return true;
  CCellPos best = here;
  // The present distance is the mark to beat. The comparison below is strict, so a cell no farther
  // than this one causes no walk, and of equal cells the first one scanned is kept.
  int32_t bestLength = path.getCount();
  // Signed: near column or row 0 the scan would wrap around in bytes.
  for (int dc = -4; dc <= 4; ++dc)
    for (int dr = -4; dr <= 4; ++dr) {
      const int column = here.column() + dc;
      const int row = here.row() + dr;
      // Skips the actor's own cell, which is the starting best, and cells off the area. From
      // column 2 a step of -4 gives -2 and is dropped here; as a byte it would read 254.
      if ((dc == 0 && dr == 0) || column < 0 || row < 0 || column >= area->columns() || row >= area->rows()) continue;
      // 16 is the radius squared: an offset of 4, 0 is just inside, 3, 2 gives 13 and stays, 3, 3
      // gives 18 and is out. That leaves up to 48 cells, each costing a path search.
      if (dc * dc + dr * dr > 16) continue;
      const CCellPos cell{uint8_t(column), uint8_t(row)};
      CCellList candidate;
      // Paths start at the target, not the actor, as the distance the pursuer must cover is what
      // counts. A cell with no path is passed over, not taken as infinitely far.
      if (area->findPath(target, cell, candidate, true, false) && candidate.getCount() > bestLength) {
        best = cell;
        bestLength = candidate.getCount();
      }
    }
  if (best.column() != here.column() || best.row() != here.row()) actor->walkTo(best, true, false);
  return true;
}

// ---- 4121 to 4125 ----

class CCreateParty final : public CWorldCreatePartyRequest {
 public:
  bool execute() override {
    CCharacter* leader = findWorldCharacter(mLeaderId);
    // The leader must be placed, since the new party goes into the list of the leader's area.
    CArea* area = placedArea(leader);
    if (!area) return false;
    auto* party = new (std::nothrow) CParty(leader);
    if (!party) return false;
    party->setId(mPartyId);
    area->addParty(party);
    // The party bar changes only when the leader is the controlled character.
    if (leader->isControlled()) CGameInterface::current().setPartyBarParty(party);
    return true;
  }
  CUniqueId* partyId() override { return &mPartyId; }
  CUniqueId* leaderId() override { return &mLeaderId; }

 private:
  CUniqueId mPartyId;
  CUniqueId mLeaderId;
};

class CDeleteParty final : public CWorldDeletePartyRequest {
 public:
  bool execute() override {
    CParty* party = gWorldService->findParty(mPartyId);
    // deleteParty() takes the party out of the lists without freeing it; CMoveParty relies on the
    // same when it goes on using the party afterwards.
    if (!party || !gWorldService->deleteParty(mPartyId)) return false;
    // Out of every list: deleted here, so the members and the bars let it go.
    CGameInterface::current().forgetParty(party);
    // Comes last, once the lists and the interface no longer hold the pointer.
    delete party;
    return true;
  }
  CUniqueId* partyId() override { return &mPartyId; }

 private:
  CUniqueId mPartyId;
};

// One body for three requests: Base supplies the interface and type code, and change names the
// CParty method to call, fixed at compile time.
template <class Base, void (CParty::*change)(CCharacter*)>
class CPartyMember final : public Base {
 public:
  bool execute() override {
    CParty* party = gWorldService->findParty(mPartyId);
    // The character is only looked up when the party exists, so the single null test below covers
    // both.
    CCharacter* character = party ? findWorldCharacter(mCharacterId) : nullptr;
    if (!character) return false;
    (party->*change)(character);
    return true;
  }
  CUniqueId* partyId() override { return &mPartyId; }
  CUniqueId* characterId() override { return &mCharacterId; }

 private:
  CUniqueId mPartyId;
  CUniqueId mCharacterId;
};

using CAddPartyMember = CPartyMember<CWorldAddPartyMemberRequest, &CParty::addMember>;
using CRemovePartyMember = CPartyMember<CWorldRemovePartyMemberRequest, &CParty::removeMember>;
using CSetPartyLeader = CPartyMember<CWorldSetPartyLeaderRequest, &CParty::setLeader>;

// ---- 4138 ----

class CMoveParty final : public CWorldMovePartyRequest {
 public:
  bool execute() override {
    CParty* party = gWorldService->findParty(mPartyId);
    CArea* area = party ? gWorldService->findArea(mAreaId) : nullptr;
    // Each lookup hangs on the one before, so testing the exit proves party and area too. Nothing
    // has been changed by then, and a failure leaves the party where it was.
    CAreaExit* exit = area ? area->exitByName(mExitName) : nullptr;
    if (!exit) return false;
    // Out of the area whose list holds it, which is its leader's unless the leader
    // went ahead: in two lists it would be deleted twice.
    gWorldService->deleteParty(party->id());
    // Moving a member may change the party's order of members.
    CPtrList<CCharacter> members;
    members.assign(party->members());
    // The result of each move is not looked at: one member that cannot be placed does not hold
    // back the others, and the party joins the new area's list regardless.
    for (int i = 0; i < members.getCount(); ++i) members.at(i)->moveToRect(area, exit->cellRect(), false);
    area->addParty(party);
    return true;
  }
  CUniqueId* partyId() override { return &mPartyId; }
  CUniqueId* areaId() override { return &mAreaId; }
  const char** exitName() override { return &mExitName; }

 private:
  CUniqueId mPartyId;
  CUniqueId mAreaId;
  const char* mExitName = nullptr;
};

template <class R>
CRequestFactory* factory() {
  return new (std::nothrow) CWorldRequestFactory<R>;
}

}  // namespace

// A new request class can be created only once it has a case here. Null also comes back when
// memory for the factory runs out.
CRequestFactory* characterRequestFactory(uint32_t type) {
  switch (type) {
    case rtWorldCreateCharacter: return factory<CCreateCharacter>();
    case rtWorldAlterCharacter: return factory<CAlterCharacter>();
    case rtWorldDeleteCharacter: return factory<CDeleteCharacter>();
    case rtWorldPlaceCharacter: return factory<CPlaceCharacter>();
    case rtWorldRemoveCharacter: return factory<CRemoveCharacter>();
    case rtWorldCharacterAction: return factory<CCharacterOrder>();
    case rtWorldCreateParty: return factory<CCreateParty>();
    case rtWorldDeleteParty: return factory<CDeleteParty>();
    case rtWorldAddPartyMember: return factory<CAddPartyMember>();
    case rtWorldRemovePartyMember: return factory<CRemovePartyMember>();
    case rtWorldSetPartyLeader: return factory<CSetPartyLeader>();
    case rtWorldMoveParty: return factory<CMoveParty>();
    default: return nullptr;
  }
}
