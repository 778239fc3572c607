// The object, inventory and equipment requests. The game service mirrors its item
// moves with them, so the character operations they call never ask the game.
#include "core/strings.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/placement.h"
#include "world/world_object.h"
#include "world/world_requests.h"
#include "world/world_requests_p.h"

namespace {

// The ids a character's item request names. The game mirrors these moves itself,
// so the world never tells it of them.
template <class Request>
class CCharacterObjectRequest : public Request {
 public:
  CUniqueId* characterId() override { return &mCharacterId; }
  CUniqueId* objectId() override { return &mObjectId; }

 protected:
  CUniqueId mCharacterId;
  CUniqueId mObjectId;
  // No accessor exposes it and no class here sets it, so the calls below that pass mTellGame != 0
  // pass false.
  uint8_t mTellGame = 0;
};

// As above, with the body slot named.
template <class Request>
class CCharacterSlotObjectRequest : public CCharacterObjectRequest<Request> {
 public:
  const char** slotName() override { return &mSlotName; }

 protected:
  // Read in two ways: equipping translates it from the game's name, unequipping looks it up
  // unchanged.
  const char* mSlotName = nullptr;
};

// ---- 4104 ----

class CCreateObject final : public CWorldCreateObjectRequest {
 public:
  bool execute() override {
    CObjectTemplate* objectTemplate = gWorldService->findObjectTemplate(mTemplateName);
    // An unknown template and a failed creation both end in null and share the test below.
    CWorldObject* object = objectTemplate ? objectTemplate->createObject() : nullptr;
    if (!object) return false;
    // A null id asks for a new one, which the caller can then read back through objectId().
    if (mId.equalsInt(0)) mId = CUniqueId::makeNew();
    object->setId(mId);
    // The object starts among the loose ones, on no area; a place request has to follow to put it
    // on the ground. When add() refuses it, it is still owned here and freed.
    if (!gWorldService->looseObjects().add(object)) {
      delete object;
      return false;
    }
    return true;
  }
  CUniqueId* objectId() override { return &mId; }
  uint32_t* creationArgument() override { return &mArgument; }
  const char** templateName() override { return &mTemplateName; }

 private:
  CUniqueId mId;
  uint32_t mArgument = 0;
  const char* mTemplateName = nullptr;
};

// ---- 4105 ----

class CDeleteObject final : public CWorldDeleteObjectRequest {
 public:
  bool execute() override {
    CWorldService* world = gWorldService;
    CArea* area = nullptr;
    CWorldObject* holder = nullptr;
    CCharacter* carrier = nullptr;
    // One search reports the object and all that may refer to it: the area, the object that holds
    // it and the character that carries it. Each is let go of below before the object is freed.
    CWorldObject* object = world->findObject(mId, &area, &holder, &carrier);
    if (!object) return false;
    // Before the placement goes, while the object still has a cell.
    object->invalidate();
    object->removeFromPlacement();
    // The holder may also be a platform the object stood on, which it has left.
    if (holder && holder->contents() && holder->contents()->contains(object)) {
      holder->contents()->remove(object);
      // A default container vanishes with its last object, so emptied bags do not pile up. A chest
      // or other container made from a different template stays, even when empty.
      if (holder->contents()->getCount() == 0 && world->defaultContainer() &&
          holder->objectTemplate() == world->defaultContainer()) {
        holder->invalidate();
        holder->removeFromPlacement();
        world->deleteObject(holder);
      }
    }
    if (carrier) carrier->removeFromInventory(object, false);
    // Has to be the last step: the inventory and the holder are still handed the pointer above.
    world->deleteObject(object);
    return true;
  }
  CUniqueId* objectId() override { return &mId; }

 private:
  CUniqueId mId;
};

// ---- 4106 ----

class CPlaceObject final : public CWorldPlaceObjectRequest {
 public:
  bool execute() override;
  CUniqueId* areaId() override { return &mAreaId; }
  CUniqueId* objectId() override { return &mObjectId; }
  CUniqueId* containerId() override { return &mContainerId; }
  const char** exitName() override { return &mExitName; }
  uint8_t* column() override { return &mColumn; }
  uint8_t* row() override { return &mRow; }
  uint32_t* facing() override { return &mFacing; }

 private:
  CUniqueId mAreaId;
  CUniqueId mObjectId;
  CUniqueId mContainerId;
  const char* mExitName = nullptr;
  uint8_t mColumn = 0;
  uint8_t mRow = 0;
  uint32_t mFacing = 0;
};

// Puts an object into a container, at an exit or on a cell, in that order of preference.
bool CPlaceObject::execute() {
  // Only a top-level loose object: one in an area is removed first.
  CWorldObject* object = gWorldService->findObject(mObjectId);
  CArea* area = object ? gWorldService->findArea(mAreaId) : nullptr;
  if (!area) return false;
  // The container is sought among this area's objects and characters, not in the whole world. An
  // id that matches nothing there does not fail the request: it goes on to the exit or the cell. A
  // match that has no contents, or refuses the object, does fail it.
  if (CWorldObject* container =
          CWorldService::findObjectWithCarrier(area->objects(), area->characters(), mContainerId, nullptr, nullptr))
    return container->contents() && container->contents()->add(object, CObjectCollection::kNoSlot);
  bool placed = false;
  if (mExitName) {
    CAreaExit* exit = area->exitByName(mExitName);
    if (!exit) return false;
    placed = object->placeInRect(area, exit->cellRect());
  } else {
    // Only the two lowest bits of the facing count, so it stays within 0 to 3: 6 becomes 2.
    placed = object->placeInArea(area, CCellPos(mColumn, mRow), 0, int32_t(mFacing & 3));
  }
  if (!placed) return false;
  // Needed only when the area is the one on show, and only after placing, when the object has its
  // new cell.
  if (area == CGameInterface::current().shownArea()) object->invalidate();
  return true;
}

// ---- 4107 ----

class CRemoveObject final : public CWorldRemoveObjectRequest {
 public:
  bool execute() override {
    CArea* area = nullptr;
    CWorldObject* object = gWorldService->findObject(mId, &area);
    // An object that is in no area gives false. One that is found leaves its place but is not
    // deleted, and can be placed again by id.
    if (!object || !area) return false;
    // The reverse of placing: invalidate() comes first, as the cell is lost with the placement.
    if (area == CGameInterface::current().shownArea()) object->invalidate();
    object->removeFromPlacement();
    return true;
  }
  CUniqueId* objectId() override { return &mId; }

 private:
  CUniqueId mId;
};

// ---- 4108 ----

class CPickObject final : public CCharacterObjectRequest<CWorldPickObjectRequest> {
 public:
  bool execute() override {
    CCharacter* character = findWorldCharacter(mCharacterId);
    if (!character) return false;
    CWorldObject* object = gWorldService->findObject(mObjectId);
    if (!object) {
      CArea* area = placedArea(character);
      // The second search covers only the objects of the area where the character stands, so an
      // unplaced character finds nothing more here.
      object = area ? area->objects().findById(mObjectId) : nullptr;
    }
    return object && character->takeObject(object, mTellGame != 0);
  }
};

// ---- 4110 ----

class CEquipObject final : public CCharacterSlotObjectRequest<CWorldEquipObjectRequest> {
 public:
  bool execute() override {
    CCharacter* character = findWorldCharacter(mCharacterId);
    // The object must already be in the character's inventory; one on the ground has to be picked
    // up first.
    CWorldObject* object = character ? character->inventory().findById(mObjectId) : nullptr;
    if (!object) return false;
    CSlotTemplate* slot = gWorldService->findSlot(gWorldService->fromGameName(mSlotName));
    if (!slot) {
      CString line;
      line.format("slot not found: %s", mSlotName ? mSlotName : "");
      // A slot name the world does not know is shown on screen. The other failures here return
      // false without a message.
      CGameInterface::current().showMessage(line.c_str());
      return false;
    }
    // The slot may exist in the world and still be missing from this character's equipment, which
    // gives a null link and false.
    CEquipmentLink* link = character->equipment().findBySlot(slot);
    return link && character->equipObject(link, object, mTellGame != 0);
  }
};

// ---- 4111 ----

class CUnequipObject final : public CCharacterSlotObjectRequest<CWorldUnequipObjectRequest> {
 public:
  bool execute() override {
    CCharacter* character = findWorldCharacter(mCharacterId);
    if (!character) return false;
    CWorldObject* object = character->inventory().findById(mObjectId);
    // The world's slot name as it stands.
    CSlotTemplate* slot = gWorldService->findSlot(mSlotName);
    CEquipmentLink* link = slot ? character->equipment().findBySlot(slot) : nullptr;
    // Link and object may each be null here when the slot or the id did not resolve. They are
    // passed on as they are, and unequipObject() gives the answer.
    return character->unequipObject(link, object, mTellGame != 0);
  }
};

// ---- 4113 ----

class CDropObject final : public CCharacterObjectRequest<CWorldDropObjectRequest> {
 public:
  bool execute() override {
    CCharacter* character = findWorldCharacter(mCharacterId);
    if (!character) return false;
    CWorldObject* object = character->inventory().findById(mObjectId);
    // Whether the object could leave the inventory decides the result; the placing after it does
    // not.
    if (!character->removeFromInventory(object, mTellGame != 0)) return false;
    // Loose already: a ground cell that cannot be found leaves it so.
    if (CArea* area = mPlaceNear ? placedArea(character) : nullptr)
      object->placeNear(area, character->location()->cell());
    return true;
  }
  uint8_t* placeNear() override { return &mPlaceNear; }

 private:
  // 0 leaves the object loose, out of the inventory but on no cell.
  uint8_t mPlaceNear = 0;
};

// ---- 4115 ----

class CLocateObject final : public CWorldLocateObjectRequest {
 public:
  bool execute() override {
    // Cleared first, so that a failed second run does not answer with the object of the first.
    mObject = nullptr;
    if (mId.equalsInt(0)) return false;
    CArea* area = nullptr;
    mObject = gWorldService->findObject(mId, &area);
    return mObject != nullptr;
  }
  CUniqueId* objectId() override { return &mId; }
  // Gives a null id for an object that was not found or is not placed in an area.
  CUniqueId placedAreaId() override {
    CPlacement* placement = placementFound();
    return placement && placement->area() ? placement->area()->id() : CUniqueId();
  }
  // 0 is also a real column, so the caller must use placedAreaId() to tell a placed object from
  // one without a cell; the same holds for row().
  uint8_t column() override { return placementFound() ? placementFound()->cell().column() : 0; }
  uint8_t row() override { return placementFound() ? placementFound()->cell().row() : 0; }

 private:
  CPlacement* placementFound() const { return mObject ? mObject->areaPlacement() : nullptr; }

  CUniqueId mId;
  // A pointer kept after execute(), so the answers should be read before anything deletes the
  // object.
  CWorldObject* mObject = nullptr;
};

// ---- 4116 ----

class CListInventory final : public CWorldListInventoryRequest {
 public:
  bool execute() override {
    mCharacter = mId.equalsInt(0) ? nullptr : findWorldCharacter(mId);
    return mCharacter != nullptr;
  }
  CUniqueId* characterId() override { return &mId; }
  int32_t inventoryCount() override { return mCharacter ? mCharacter->inventory().getCount() : 0; }
  CUniqueId inventoryId(int32_t index) override {
    // The count is 0 when no character was found, so this range test also guards the use of
    // mCharacter below.
    if (index < 0 || index >= inventoryCount()) return CUniqueId();
    CWorldObject* object = mCharacter->inventory().at(index);
    return object ? object->id() : CUniqueId();
  }

 private:
  CUniqueId mId;
  // The inventory is read through this pointer at the time of asking, not copied in execute():
  // objects added or removed in between shift the indexes.
  CCharacter* mCharacter = nullptr;
};

// ---- 4130 ----

class CListItems final : public CWorldListItemsRequest {
 public:
  bool execute() override;
  CUniqueId* areaId() override { return &mAreaId; }
  int32_t itemCount() override { return mItems.getCount(); }
  CUniqueId itemId(int32_t index) override {
    return index >= 0 && index < mItems.getCount() ? mItems.at(index)->id() : CUniqueId();
  }

 private:
  // Objects without a template, or with a template that has no name, are left out of the list.
  static bool isItem(const CWorldObject* object) {
    return object->objectTemplate() && object->objectTemplate()->templateName();
  }

  CUniqueId mAreaId;
  CPtrList<CWorldObject> mItems;
};

bool CListItems::execute() {
  // Emptied before the area is looked up, so an unknown area leaves no items from an earlier run.
  mItems.removeAll();
  // A null area id asks for the loose objects. Those that have a placement are passed over, as
  // they belong to an area's answer.
  if (mAreaId.equalsInt(0)) {
    const CWorldObjectList& loose = gWorldService->looseObjects();
    for (int i = 0; i < loose.getCount(); ++i)
      if (isItem(loose.at(i)) && !loose.at(i)->areaPlacement()) mItems.add(loose.at(i));
    return true;
  }
  CArea* area = gWorldService->findArea(mAreaId);
  if (!area) return false;
  const CWorldObjectList& objects = area->objects();
  for (int i = 0; i < objects.getCount(); ++i) {
    CWorldObject* object = objects.at(i);
    // The test applies to the object alone: the contents of one that fails it are still listed.
    if (isItem(object)) mItems.add(object);
    // One level down, every object: what lies in a chest is listed with it.
    if (CObjectCollection* contents = object->contents())
      for (int k = 0; k < contents->getCount(); ++k) mItems.add(contents->at(k));
  }
  return true;
}

template <class R>
CRequestFactory* factory() {
  // The characters file has a template of the same name; the unnamed namespaces keep the two
  // apart.
  return new (std::nothrow) CWorldRequestFactory<R>;
}

}  // namespace

// A request declared above is out of reach until its code has a case here.
CRequestFactory* objectRequestFactory(uint32_t type) {
  switch (type) {
    case rtWorldCreateObject: return factory<CCreateObject>();
    case rtWorldDeleteObject: return factory<CDeleteObject>();
    case rtWorldPlaceObject: return factory<CPlaceObject>();
    case rtWorldRemoveObject: return factory<CRemoveObject>();
    case rtWorldPickObject: return factory<CPickObject>();
    case rtWorldEquipObject: return factory<CEquipObject>();
    case rtWorldUnequipObject: return factory<CUnequipObject>();
    case rtWorldDropObject: return factory<CDropObject>();
    case rtWorldLocateObject: return factory<CLocateObject>();
    case rtWorldListInventory: return factory<CListInventory>();
    case rtWorldListItems: return factory<CListItems>();
    default: return nullptr;
  }
}
