// The character's operations through game requests: the rules live in the game
// service, so the World mirrors what it reports and asks before it changes what the
// rules care about. A request that cannot be made or fails changes nothing.
//
// Sections: ---- mirror ----, ---- inventory and equipment ----, ---- skills ----,
// ---- interaction and control ----
#include "core/game_clock.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/party.h"
#include "world/placement.h"
#include "world/skill_template.h"
#include "world/world_events.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// Only queueAction enforces this limit. useSkill can fill the list past it, so the test there is
// >= and not ==.
constexpr int kMaxPendingActions = 5;

// Executes and deletes the request; false for none.
template <class T>
bool run(T* request) {
  // Null is accepted so that the answer of itemRequest can be passed in directly: a request that
  // could not be made counts as one that failed.
  if (!request) return false;
  bool ok = request->execute();
  // The answers die with the request, so a caller that needs more than success, such as
  // sellObject, executes and deletes its request itself.
  delete request;
  return ok;
}

// Without a world service the name goes through unchanged. Callers pass null when the template or
// slot that would give the name is missing.
const char* toGame(const char* name) { return gWorldService ? gWorldService->toGameName(name) : name; }

// A game request about one item of a character, with both ids set; null for none.
template <class R>
R* itemRequest(const CUniqueId& character, const CUniqueId& item) {
  R* request = createGameRequest<R>();
  if (!request) return nullptr;
  *request->characterId() = character;
  *request->itemId() = item;
  return request;
}

}  // namespace

// ---- mirror ----

void CCharacter::refreshLevel() {
  auto* request = createGameRequest<CGameExperienceRequest>();
  if (!request) return;
  *request->characterId() = mId;
  if (request->execute()) {
    // Cut to eight bits: a level of 256 would be kept as 0.
    mLevel = uint8_t(*request->level());
    // Both figures count from the start of the level. With a level from 1000 to 1500 and 1200
    // points, mExperience is 200 and mExperienceToNext is 500, the whole span and not the 300
    // still to earn.
    mExperience = *request->experience() - *request->levelStart();
    mExperienceToNext = *request->nextLevel() - *request->levelStart();
    CGameInterface::current().refreshCharacterView(this);
  }
  delete request;
}

// Slots 0 to 3 hold HP, MANA, STAMINA and TIME, and slots 4 to 7 the second value of each under
// the same names. The first three must reach their counterparts and TIME must be exactly 0, so a
// character waiting for its turn is not rested.
bool CCharacter::isRested() const {
  for (int i = 0; i < 3; ++i)
    if (mVitals[i] < mVitals[i + 4]) return false;
  return mVitals[3] == 0;
}

void CCharacter::refreshVitals() {
  auto* request = createGameRequest<CGameCharacterVitalsRequest>();
  if (!request) return;
  *request->characterId() = mId;
  if (!request->execute()) {
    delete request;
    return;
  }
  static const char* const kNames[4] = {"HP", "MANA", "STAMINA", "TIME"};
  // Kept before the loop overwrites them, because the turn and the card react to the change and
  // not to the value.
  uint16_t oldHp = mVitals[0], oldTime = mVitals[3];
  // The low 16 bits: a TIME below 0 (waiting for the turn) stays non-zero.
  for (int i = 0; i < 8; ++i) mVitals[i] = uint16_t(request->vital(kNames[i % 4], i >= 4));
  delete request;

  // Fires on the step from non-zero to 0 only. Testing for 0 alone would spend a pending action at
  // each refresh while the turn lasts. By now all eight vitals are new, which matters because
  // useSkill reads TIME again.
  if (oldTime != 0 && mVitals[3] == 0) turnReady();
  CGameInterface& ui = CGameInterface::current();
  bool hasCard = ui.refreshCard(this);
  ui.refreshCharacterView(this);
  // The cast brings back the sign after the 16-bit storage: from 3 to -2, kept as 65534, the
  // difference 65531 becomes -5.
  if (hasCard && isInShownArea() && mVitals[0] != oldHp) ui.showCardChange(this, int16_t(mVitals[0] - oldHp));
  // Camping ends with the refresh of the last member to become rested. The others are judged by
  // their mirrored vitals, and isCamping is tested first because the call below is a toggle.
  if (mParty && ui.isCamping() && isRested()) {
    const CPtrList<CCharacter>& members = mParty->members();
    for (int i = 0; i < members.getCount(); ++i)
      if (members.at(i) != this && !members.at(i)->isRested()) return;
    ui.toggleCamping();
  }
}

void CCharacter::refreshSkills() {
  auto* request = createGameRequest<CGameSkillListRequest>();
  if (!request) return;
  *request->characterId() = mId;
  *request->recomputeUsability() = 0;
  if (request->execute()) {
    // Emptied only after the request succeeded, so a failure leaves the former skills in place.
    mSkills.deleteItems();
    for (int i = 0; i < request->skillCount(); ++i) {
      const char* name = request->skillName(i);
      CSkillTemplate* skill = gWorldService ? gWorldService->findSkill(gWorldService->fromGameName(name)) : nullptr;
      // A skill without a template is left out, so positions in mSkills can fall behind those in
      // the request.
      if (!skill) continue;
      auto* entry = new CSkillEntry;
      if (!entry) break;
      entry->skill = skill;
      // A signed byte: -1 for skills always in effect.
      entry->usability = int8_t(request->usable(i));
      entry->level = request->skillLevel(i);
      // The list does not own an entry it failed to add. Those added before it stay, which leaves
      // a shortened list.
      if (!mSkills.add(entry)) {
        delete entry;
        break;
      }
    }
  }
  delete request;
}

// The answer -1 also stands for a listed skill that is always in effect, so callers cannot tell
// the two apart by it.
int32_t CCharacter::skillData(const CSkillTemplate* skill) const {
  for (int i = 0; i < mSkills.getCount(); ++i)
    if (mSkills.at(i)->skill == skill) return mSkills.at(i)->usability;
  // Not the character's: nothing offers it for use.
  return -1;
}

void CCharacter::refreshInventorySlots() {
  auto* request = createGameRequest<CGameInventoryRequest>();
  if (!request) return;
  *request->characterId() = mId;
  // Sorting only: collecting the group's money would move it at every refresh.
  *request->sort() = 1;
  request->execute();
  int32_t count = request->itemCount();
  // Stops below kNoSlot, so no position is mistaken for the mark that means no slot.
  for (int32_t i = 0; i < count && i < CObjectCollection::kNoSlot; ++i) {
    CUniqueId id;
    request->itemId(i, &id);
    // Items the mirror does not hold are passed over but still use up their position: known,
    // unknown, known gives slots 0 and 2.
    if (CWorldObject* object = mInventory.findById(id)) mInventory.setSlot(object, uint8_t(i));
  }
  delete request;
}

// ---- inventory and equipment ----

bool CCharacter::takeObject(CWorldObject* object, bool check) {
  // A full inventory refuses before the game is asked, so nothing has to be undone there.
  if (!object || mInventory.isFull()) return false;
  CObjectCollection* contents = object->contents();
  // With check set, an object that has contents is emptied and does not itself enter the
  // inventory. Without check the same object skips this branch and is added whole, contents
  // included.
  if (check && contents) {
    // The contents come over whatever the game says of each.
    while (contents->getCount() > 0 && !mInventory.isFull()) {
      // Index 0 each time, because the removal below moves the rest up. Each pass takes one out,
      // so the loop ends when the container is empty or the inventory full.
      CWorldObject* content = contents->at(0);
      if (auto* request = createGameRequest<CGamePickItemRequest>()) {
        *request->characterId() = mId;
        *request->itemId() = content->id();
        run(request);
      }
      contents->remove(content);
      mInventory.add(content, CObjectCollection::kNoSlot);
    }
    // A container that lies in no area stays where it is, and taking its contents already counts
    // as success.
    CPlacement* place = object->areaPlacement();
    if (!place || !place->area()) return true;
    if (!mLocation) return false;
    object->invalidate();
    object->removeFromPlacement();
    return true;
  }
  if (check) {
    auto* request = createGameRequest<CGamePickItemRequest>();
    if (!request) return false;
    *request->characterId() = mId;
    // Copied before the request runs, since the object may no longer exist when the lookup needs
    // its id.
    CUniqueId id = object->id();
    *request->itemId() = id;
    if (!run(request)) return false;
    // The game may have used the object up (money) and deleted it: only the id is
    // safe to look at now.
    CArea* area = nullptr;
    CWorldObject* container = nullptr;
    CCharacter* carrier = nullptr;
    // An object that has ceased to exist counts as taken: the answer is true although nothing
    // joins the inventory.
    if (!gWorldService || !gWorldService->findObject(id, &area, &container, &carrier)) return true;
  }
  if (object->areaPlacement() && object->areaPlacement()->area()) {
    if (!mLocation) return false;
    object->removeFromPlacement();
  }
  return mInventory.add(object, CObjectCollection::kNoSlot);
}

// Detaches without deleting. The links and shortcut entries themselves remain with a null object,
// so their number and order do not change, and the caller can hand the object on.
void CCharacter::releaseObject(CWorldObject* object) {
  // Links and shortcuts would dangle once the object is deleted.
  for (int i = 0; i < mEquipment.getCount(); ++i)
    if (mEquipment.at(i)->object() == object) mEquipment.at(i)->setObject(nullptr);
  for (int i = 0; i < mShortcuts.getCount(); ++i)
    if (mShortcuts.at(i)->object == object) mShortcuts.at(i)->object = nullptr;
  mInventory.remove(object);
}

// Membership is tested before the game is asked, and the mirror changes only after it agreed. On
// true the object is in no inventory of this character, and the caller decides where it goes, as
// giveObject does.
bool CCharacter::removeFromInventory(CWorldObject* object, bool check) {
  if (!object || mInventory.indexOf(object) < 0) return false;
  if (check && !run(itemRequest<CGameDropItemRequest>(mId, object->id()))) return false;
  releaseObject(object);
  CWorldService::send(new CWorldObjectDroppedEvent(this, object));
  if (isControlled()) {
    CGameInterface::current().refreshCharacterView(this);
    CGameInterface::current().dropShortcutEntries(object);
  }
  return true;
}

// A drop by this character followed by a pick by the other, each its own request when check is
// set. If the other refuses, the object is taken back and the answer is false.
bool CCharacter::giveObject(CCharacter* other, CWorldObject* object, bool check) {
  if (!other || !removeFromInventory(object, check)) return false;
  if (other->takeObject(object, check)) return true;
  takeObject(object, check);
  return false;
}

// With check false only the link changes, which suits a caller that mirrors something the game has
// already done.
bool CCharacter::equipObject(CEquipmentLink* link, CWorldObject* object, bool check) {
  if (!link || !object) return false;
  if (check) {
    auto* request = itemRequest<CGameEquipItemRequest>(mId, object->id());
    if (!request) return false;
    *request->bodySlotName() = toGame(link->slotTemplate() ? link->slotTemplate()->name() : nullptr);
    if (!run(request)) return false;
  }
  link->setObject(object);
  return true;
}

bool CCharacter::unequipObject(CEquipmentLink* link, CWorldObject* object, bool check) {
  // Either argument can be left out: a missing link is found through the object, a missing object
  // is read from the link. The object has to be known before the request, which names it by id.
  if (!link) link = mEquipment.findByObject(object);
  if (!link) return false;
  if (!object) object = link->object();
  if (check && !run(itemRequest<CGameUnequipItemRequest>(mId, object ? object->id() : CUniqueId()))) return false;
  link->setObject(nullptr);
  return true;
}

// Tells the game only: unlike equipObject, this sets no link in mEquipment, and the result is
// dropped. unequipAll works the same way.
void CCharacter::equipAll() {
  if (auto* request = createGameRequest<CGameEquipItemRequest>()) {
    *request->characterId() = mId;
    *request->equipAll() = 1;
    run(request);
  }
}

void CCharacter::unequipAll() {
  if (auto* request = createGameRequest<CGameUnequipItemRequest>()) {
    *request->characterId() = mId;
    *request->unequipAll() = 1;
    run(request);
  }
}

// A null object sends a default id in place of an item's.
bool CCharacter::useItem(CWorldObject* object) {
  auto* request = createGameRequest<CGameUseItemRequest>();
  if (!request) return false;
  *request->characterId() = mId;
  *request->itemId() = object ? object->id() : CUniqueId();
  return run(request);
}

// The flag is cleared first, so it is true only when the sale succeeded by delivery, never after
// an early return.
bool CCharacter::sellObject(CCharacter* buyer, CWorldObject* object, uint8_t slot, bool& delivered) {
  delivered = false;
  if (!buyer || !object) return false;
  auto* request = createGameRequest<CGameTradeRequest>();
  if (!request) return false;
  *request->sellerId() = mId;
  *request->buyerId() = buyer->id();
  *request->itemId() = object->id();
  // The buyer must be able to pay.
  *request->ignoreMoney() = 0;
  bool ok = request->execute();
  // Read before the request is deleted. A failed request becomes -1, which matches neither outcome
  // below and so ends in false.
  int32_t outcome = ok ? request->outcome() : -1;
  delete request;
  if (outcome == 0) {
    releaseObject(object);
    buyer->mInventory.add(object, slot);
    return true;
  }
  if (outcome == 3) {
    // Delivered to the buyer's home: it leaves this inventory only.
    releaseObject(object);
    delivered = true;
    return true;
  }
  return false;
}

// ---- skills ----

bool CCharacter::queueAction(CSkillTemplate* skill, CCharacter* target) {
  // A null target is stored as it is; useSkill turns it into the character itself when the action
  // comes up.
  if (mPendingActions.getCount() >= kMaxPendingActions) return false;
  auto* entry = new CPendingAction;
  if (!entry) return false;
  entry->skill = skill;
  entry->target = target;
  if (!mPendingActions.add(entry)) {
    delete entry;
    return false;
  }
  return true;
}

void CCharacter::dropPendingAction(int index) {
  if (index >= 0 && index < mPendingActions.getCount()) delete mPendingActions.removeAt(index);
}

// True means accepted, not necessarily performed: while TIME is not 0 the use is only queued, and
// turnReady brings it back here later.
bool CCharacter::useSkill(CSkillTemplate* skill, CCharacter* target) {
  if (!target) target = this;
  if (mVitals[3] != 0) {
    // Not this character's turn yet: the use waits, without the limit of
    // queueAction.
    auto* entry = new CPendingAction;
    if (!entry) return false;
    entry->skill = skill;
    entry->target = target;
    if (!mPendingActions.add(entry)) {
      delete entry;
      return false;
    }
    if (isControlled()) CGameInterface::current().refreshSkillIcons();
    return true;
  }
  auto* request = createGameRequest<CGamePerformActionRequest>();
  if (!request) return false;
  *request->actorId() = mId;
  *request->targetId() = target->id();
  *request->skillName() = toGame(skill ? skill->name() : nullptr);
  if (!run(request)) return false;
  // Counterpart of the stop in turnReady: the clock runs again once the controlled character has
  // acted.
  if (isControlled() && gGameClock) gGameClock->start();
  return true;
}

bool CCharacter::turnReady() {
  CGameInterface& ui = CGameInterface::current();
  if (mPendingActions.getCount() > 0) {
    // Taken off the list before it is used, so an action the game refuses is lost and not tried
    // again. One entry is spent per turn, and the answer is true either way.
    CPendingAction* pending = mPendingActions.removeAt(0);
    CSkillTemplate* skill = pending->skill;
    CCharacter* target = pending->target;
    delete pending;
    useSkill(skill, target);
    if (isControlled()) ui.refreshSkillIcons();
    return true;
  }
  // isAutoControlled comes last because it costs a game request, which the cheaper tests often
  // spare.
  if (!mParty || mParty != ui.partyBarParty() || !ui.inBattle() || isAutoControlled()) return false;
  // Going through null makes the next call a change of control even when this character was
  // already the controlled one.
  ui.setControlledCharacter(nullptr);
  ui.setControlledCharacter(this);
  if (gGameClock) gGameClock->stop();
  ui.activateTurnTask();
  ui.showNotice(this, "Action is available");
  return true;
}

// Grows the list and never trims it, so entries beyond a smaller slot count are kept. Without
// memory it stops with those made so far.
void CCharacter::ensureShortcutEntries() {
  int slots = CGameInterface::current().shortcutSlotCount();
  while (mShortcuts.getCount() < slots) {
    auto* entry = new CShortcutEntry;
    if (!entry) return;
    if (!mShortcuts.add(entry)) {
      delete entry;
      return;
    }
  }
}

// ---- interaction and control ----

bool CCharacter::askInteract(const CUniqueId& target, int32_t targetKind, int32_t mode) {
  auto* request = createGameRequest<CGameInteractRequest>();
  if (!request) return false;
  *request->actorId() = mId;
  *request->actorKind() = CGameInteractRequest::ikCharacter;
  *request->targetId() = target;
  *request->targetKind() = targetKind;
  *request->mode() = mode;
  // Two conditions: the request must have run, and the game must report that it handled the
  // interaction. Both are read before the deletion.
  bool handled = request->execute() && request->result();
  delete request;
  return handled;
}

bool CCharacter::examineCharacter(CCharacter* other) {
  return other && askInteract(other->id(), CGameInteractRequest::ikCharacter, 2);
}

bool CCharacter::interactCharacter(CCharacter* other, uint8_t flag) {
  // Flag 0 asks with mode 1 and any other flag with mode 0; mode 2 belongs to examineCharacter.
  return other && askInteract(other->id(), CGameInteractRequest::ikCharacter, flag == 0 ? 1 : 0);
}

// Asked anew at each call and not mirrored. A failure answers false here and in
// canSwitchAutoControl, so it reads as neither automatic nor switchable.
bool CCharacter::isAutoControlled() {
  auto* request = createGameRequest<CGameAutoControlRequest>();
  if (!request) return false;
  *request->characterId() = mId;
  bool automatic = request->execute() && request->isAutomatic();
  delete request;
  return automatic;
}

bool CCharacter::canSwitchAutoControl() {
  auto* request = createGameRequest<CGameAutoControlRequest>();
  if (!request) return false;
  *request->characterId() = mId;
  bool switchable = request->execute() && !request->isFixed();
  delete request;
  return switchable;
}

// The outcome is not reported; isAutoControlled tells what the game made of it.
void CCharacter::setAutoControl(bool automatic) {
  if (auto* request = createGameRequest<CGameAutoControlRequest>()) {
    *request->characterId() = mId;
    request->setAutomatic(automatic);
    run(request);
  }
}
