// The drop rules of the slot classes: what each accepts, activates and discards.
// A drop never clears a slot's character: an emptied place keeps telling whose
// inventory it is, so a later drop onto it still takes rather than puts.
#include "core/unique_id.h"
#include "interface/area_form.h"
#include "interface/item_slot.h"
#include "interface/item_menus.h"
#include "interface/shortcut_bar.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/equipment_links.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/slot_template.h"
#include "world/world_object.h"

namespace {

CCharacter* controlled() { return CGameInterface::current().controlledCharacter(); }

// Whether the object's template lists the equipment place.
bool fits(const CWorldObject* object, const CSlotTemplate* place) {
  // An object without a template or without a slot list fits nowhere, and a null place is fitted
  // by nothing.
  const CObjectTemplate* shape = object ? object->objectTemplate() : nullptr;
  const CSlotTemplateList* slots = shape ? shape->slots() : nullptr;
  return place && slots && slots->indexOf(place) >= 0;
}

// The game combines two items (request 29); true when it did.
bool combine(CWorldObject* actor, CWorldObject* target) {
  auto* request = createGameRequest<CGameInteractRequest>();
  if (!request) return false;
  *request->actorId() = actor->id();
  *request->targetId() = target->id();
  *request->actorKind() = CGameInteractRequest::ikItem;
  *request->targetKind() = CGameInteractRequest::ikItem;
  // The result counts only if the request was carried out, and it is kept in a local because the
  // request is deleted before the return.
  bool combined = request->execute() && request->result();
  delete request;
  return combined;
}

}  // namespace

// ---- CObjectSlot ----

bool CObjectSlot::hold(const CPoint& /*point*/) {
  if (!mEquipmentPlace && !mObject) return false;
  prepareMenu();
  if (mEquipmentPlace) {
    if (!gEquipmentMenu) return false;
    gEquipmentMenu->openFor(this);
    return true;
  }
  if (!gInventoryMenu) return false;
  gInventoryMenu->openFor(this);
  return true;
}

CEquipmentLink* CObjectSlot::placeLink() const {
  return mCharacter && mEquipmentPlace ? mCharacter->equipment().findBySlot(mEquipmentPlace) : nullptr;
}

bool CObjectSlot::canAccept(const CItemSlot& source) const {
  if (!source.object()) return false;
  // A true answer promises only that the object suits the place. Whether the place is occupied,
  // whose it is and which collection it belongs to are tested later, in acceptDrop.
  return !mEquipmentPlace || fits(source.object(), mEquipmentPlace);
}

bool CObjectSlot::activate() {
  if (!mCharacter) return false;
  if (mEquipmentPlace) return activateEquipment();
  CCharacter* player = controlled();
  if (!mObject || !player) return false;
  // Another character's item can be used only within the controlled character's party. The null
  // test comes first because two characters without a party would otherwise compare as equal.
  if (mCharacter != player && (!mCharacter->party() || mCharacter->party() != player->party())) return false;
  CWorldObject* used = mObject;
  if (!used->interact(mCharacter, 1)) return false;
  emitDefault(this);
  // Only the pointer is compared: the game may have used the object up.
  if (mCharacter->inventory().indexOf(used) < 0) clear();
  return true;
}

// Works as a toggle. A filled place is taken off; an empty one tries the inventory in order and
// keeps the first fitting, unworn object that the character manages to equip. With fitting objects
// at 1 and 4 and a refusal for 1, the search goes on and the slot shows the object at 4.
bool CObjectSlot::activateEquipment() {
  CEquipmentLink* link = placeLink();
  if (!link) return false;
  if (mObject) {
    if (!mCharacter->unequipObject(link, mObject, true)) return false;
    setObject(nullptr);
    return true;
  }
  CObjectCollection& inventory = mCharacter->inventory();
  for (int i = 0; i < inventory.getCount(); ++i) {
    CWorldObject* candidate = inventory.at(i);
    if (!fits(candidate, mEquipmentPlace) || mCharacter->equipment().containsObject(candidate)) continue;
    if (mCharacter->equipObject(link, candidate, true)) {
      setObject(candidate);
      return true;
    }
  }
  return false;
}

bool CObjectSlot::acceptDrop(CItemSlot& source) {
  if (&source == this || !source.object()) return false;
  // An equipment place takes an object from a slot of any kind, a shortcut included. The other
  // places need another object slot, and the kind test below is what makes the static_cast valid.
  if (mEquipmentPlace) return acceptOnEquipment(source);
  if (source.kind() != skObject) return false;
  auto& from = static_cast<CObjectSlot&>(source);
  // Two different characters mean a trade, which needs no collections, so this is decided before
  // the collection tests.
  if (mCharacter && from.character() && mCharacter != from.character()) return acceptTrade(from);
  // Unequipping is done by double tap or by dropping another item on the place.
  if (from.equipmentPlace() || !mCollection || !from.collection()) return false;
  // The same collection means a rearrangement within it, which may combine or swap; different
  // collections mean that the object changes its holder.
  return mCollection == from.collection() ? acceptInCollection(from) : acceptFromCollection(from);
}

bool CObjectSlot::acceptOnEquipment(CItemSlot& source) {
  CEquipmentLink* link = placeLink();
  if (!link) return false;
  // Read before anything is taken off, because the source slot may be emptied before the object is
  // equipped here.
  CWorldObject* worn = source.object();
  if (link->object() && !mCharacter->unequipObject(link, nullptr, true)) return false;
  // It may be worn elsewhere, or not at all.
  if (mCharacter->unequipObject(nullptr, worn, true) && source.equipmentPlace()) source.setObject(nullptr);
  // By now the former item is off, so after a refusal the slot is emptied to agree with its link.
  if (!mCharacter->equipObject(link, worn, true)) {
    setObject(nullptr);
    return false;
  }
  setObject(worn);
  select();
  return true;
}

bool CObjectSlot::acceptTrade(CObjectSlot& source) {
  // A trade needs an empty place; nothing is combined or exchanged between two characters.
  if (mObject) return false;
  CWorldObject* traded = source.object();
  bool delivered = false;
  if (!source.character()->sellObject(mCharacter, traded, mPlaceNumber, delivered)) return false;
  source.setObject(nullptr);
  // The source is emptied either way, but this slot shows the object only when sellObject did not
  // report it as delivered.
  if (!delivered) {
    setObject(traded);
    select();
  }
  emitDefault(this);
  return true;
}

bool CObjectSlot::acceptInCollection(CObjectSlot& source) {
  CWorldObject* moved = source.object();
  select();
  // Three outcomes are tried in order: an empty place takes the object, an occupied one tries to
  // combine the two items, and if the game declines they change places.
  if (!mObject) {
    mCollection->setSlot(moved, mPlaceNumber);
    setObject(moved);
    setCount(source.count());
    source.setObject(nullptr);
    return true;
  }
  // The dropped item is the actor and the one lying here the target. After a success neither
  // slot's content is changed here; only the default event goes out.
  if (combine(moved, mObject)) {
    emitDefault(this);
    return true;
  }
  // This slot's content is saved because both slots are overwritten before the collection is told.
  // If the source is place 2 and this one place 5, the moved object ends at 5 and the other at 2.
  CWorldObject* other = mObject;
  CCharacter* otherCharacter = mCharacter;
  uint16_t otherCount = mCount;
  CCharacter* movedCharacter = source.character();
  uint16_t movedCount = source.count();
  source.setCharacter(otherCharacter);
  source.setObject(other);
  source.setSkill(mSkill);
  source.setCount(otherCount);
  setCharacter(movedCharacter);
  setObject(moved);
  setCount(movedCount);
  mCollection->setSlot(moved, mPlaceNumber);
  mCollection->setSlot(other, source.placeNumber());
  return true;
}

bool CObjectSlot::acceptFromCollection(CObjectSlot& source) {
  // Between collections only an empty place accepts; there is no combining or swapping as within
  // one collection.
  if (mObject) return false;
  CWorldObject* moved = source.object();
  CWorldObject* shown = moved;
  if (mCharacter) {
    CObjectCollection* from = source.collection();
    // The old place must be read before the removal, as a refused take puts the object back there.
    uint8_t oldPlace = from->slotOf(moved);
    from->remove(moved);
    if (!mCharacter->takeObject(moved, true)) {
      from->add(moved, oldPlace);
      select();
      return true;
    }
    // Only the pointer is compared: the game may have used the object up.
    if (mCharacter->inventory().indexOf(moved) >= 0)
      mCollection->setSlot(moved, mPlaceNumber);
    else
      shown = nullptr;
  } else {
    // Without a character here the object goes from a character into a container. The collection
    // adds it only after the character's removal succeeded, so a refusal changes neither slot. A
    // source without a character is refused too.
    if (!source.character() || !source.character()->removeFromInventory(moved, true)) return false;
    mCollection->add(moved, mPlaceNumber);
  }
  setObject(shown);
  // An object used up in the taking leaves the place empty with the count a new slot has, while
  // the source is emptied all the same.
  setCount(shown ? source.count() : 1);
  source.setObject(nullptr);
  select();
  emitDefault(this);
  return true;
}

bool CObjectSlot::discard() {
  if (!mObject || !mCharacter) return false;
  // A worn object has to come off before it can leave the inventory; if that is refused, the
  // discard ends with nothing removed.
  if (mEquipmentPlace && mCharacter->equipment().containsObject(mObject) &&
      !mCharacter->unequipObject(nullptr, mObject, true))
    return false;
  if (mCharacter->removeFromInventory(mObject, true)) clear();
  return true;
}

// ---- CSkillSlot ----

bool CSkillSlot::canDrag() const { return mSkill && skillUsability(mSkill) != -1; }

// The area form chooses the target, when the skill needs one, and starts it.
bool CSkillSlot::activate() {
  if (!mSkill || !gAreaForm) return false;
  gAreaForm->startSkill(mSkill);
  return true;
}

// ---- CShortcutSlot ----

bool CShortcutSlot::canAccept(const CItemSlot& source) const {
  // An object decides alone, even if the source also holds a skill: only a template of kind 1
  // passes.
  if (CWorldObject* object = source.object())
    return object->objectTemplate() && object->objectTemplate()->kind() == 1;
  // A skill that is always in effect gives -1 and is refused, since there is nothing to start. One
  // that is merely not usable now gives 0 and is accepted.
  return source.skill() && skillUsability(source.skill()) != -1;
}

bool CShortcutSlot::activate() {
  CCharacter* player = controlled();
  if (!player) return false;
  // An object takes precedence over a skill. An empty shortcut does nothing but still answers
  // true.
  if (mObject) player->useItem(mObject);
  else if (mSkill && gAreaForm) gAreaForm->startSkill(mSkill);
  return true;
}

bool CShortcutSlot::acceptDrop(CItemSlot& source) {
  if (&source == this || !canAccept(source)) return false;
  select();
  // Two shortcuts exchange object, skill and count, so dropping onto an empty one moves the
  // shortcut and leaves the source empty. From any other kind of slot the content is copied and
  // the source keeps its own.
  if (source.kind() == skShortcut) {
    CWorldObject* object = mObject;
    CSkillTemplate* skill = mSkill;
    uint16_t count = mCount;
    setObject(source.object());
    setSkill(source.skill());
    setCount(source.count());
    source.setObject(object);
    source.setSkill(skill);
    source.setCount(count);
  } else {
    copyFrom(source);
  }
  // The bar is stored as a whole after either change, and only while there is a controlled
  // character to hold the shortcuts.
  CShortcutBar* bar = CShortcutBar::ofAreaForm();
  if (bar && controlled()) bar->storeTo(controlled()->shortcuts());
  return true;
}

bool CShortcutSlot::discard() {
  // Only the reference is dropped; the object stays in its inventory, unlike with an object slot's
  // discard.
  clear();
  return true;
}

bool CShortcutSlot::useOnCharacter(CCharacter* target) {
  CCharacter* player = controlled();
  if (!player || !target) return false;
  // Interaction with the character is tried first, and its success means the skill is not used. A
  // shortcut without a skill has no second attempt and answers false.
  if (player->interactCharacter(target, 0)) return true;
  return mSkill && player->useSkill(mSkill, target);
}

bool CShortcutSlot::useOnObject(CWorldObject* target) {
  CCharacter* player = controlled();
  if (!player || !target) return false;
  // True means that the task was set, not that the interaction has taken place.
  player->setTask(new CInteractTask(player, target, 1));
  return true;
}
