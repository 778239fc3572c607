// The character's side of items: picking up and dropping, money, equipping with its
// ordered checks, what worn items do to the character, load penalties, using
// potions and scrolls, item sets, traders and work. The game manager owns every
// item; the inventory and the equipment only point at them. Worn items stay in the
// inventory list. Every World request failure makes its operation answer false
// before the character changes.
//
// Sections: ---- inventory ----, ---- money ----, ---- equipment ----,
// ---- modifiers and loads ----, ---- using items ----, ---- item sets ----,
// ---- traders and work ----
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/host/host.h"
#include "rules/body_slots.h"
#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/game_battle.h"
#include "rules/game_events.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

namespace {

// 24 * 60 * 60 * 1000, a day in milliseconds.
constexpr int32_t kDayMs = 86400000;

void showBox(const char* caption, const char* text) {
  if (CRulesGameHooks* game = rulesGameHooks()) game->showMessage(caption, text);
}

// Without a game manager the answer is false, so a scroll that asks first is neither applied nor
// used up.
bool ask(const char* caption, const char* text) {
  CRulesGameHooks* game = rulesGameHooks();
  return game && game->askQuestion(caption, text, "OK", "Cancel");
}

// Gives null for a missing template or game manager as well as for a failed creation, so callers
// test the result once.
CGameItem* makeItem(const CItemTemplate* itemTemplate, int32_t level) {
  CRulesGameHooks* game = rulesGameHooks();
  return game && itemTemplate ? game->createItem(itemTemplate->mAlias, level, true) : nullptr;
}

// A zero group id means no group. The member lookup may give null, and such an entry is skipped.
bool hasPlayer(const CUniqueId& group) {
  CRulesGameHooks* game = rulesGameHooks();
  if (!game || group.equalsInt(0)) return false;
  for (int32_t i = 0; i < game->groupMemberCount(group); ++i) {
    CGameCharacter* member = game->groupMember(group, i);
    if (member && (member->mCharacterType == ctMaster || member->mCharacterType == ctApprentice)) return true;
  }
  return false;
}

}  // namespace

// ---- inventory ----

CGameItem* CGameCharacter::findInInventory(const CUniqueId& id) const {
  if (!mInventory) return nullptr;
  for (int i = 0; i < mInventory->getCount(); ++i)
    if (mInventory->at(i)->mId.equals(id)) return mInventory->at(i);
  return nullptr;
}

// Returns -1 when the item is not worn. The limit of 127 keeps the index within int8_t, so a real
// slot can't turn into a negative answer.
int8_t CGameCharacter::findEquippedSlot(const CUniqueId& id) const {
  for (int16_t i = 0; i < mSlotCount && i < 127; ++i)
    if (mEquipment[i] && mEquipment[i]->mId.equals(id)) return int8_t(i);
  return -1;
}

bool CGameCharacter::pickItem(CGameItem* item, bool tell) {
  // An item already in the list is refused; a second entry would count its weight twice in the
  // carry load.
  if (!item || findInInventory(item->mId)) return false;
  bool gold = item->is(ibGold);
  // The request comes before any change, so a refusal leaves both the item and the character as
  // they were. Gold skips it, and so does a detached character.
  if (tell && !mDetached && !gold && !sendPickObject(mId, item->mId)) return false;
  if (gold) {
    auto* coins = dynamic_cast<CGoldItem*>(item);
    int32_t held = coins ? coins->mHeldGold : 0;
    int32_t gems = coins ? coins->mHeldGems : 0;
    addMoney(held, gems);
    // The coins are emptied once their content is credited, so the same money can't be counted
    // again from the item.
    if (coins) coins->mHeldGold = coins->mHeldGems = 0;
    item->mWeight = 0;
    // The item pointer must not be used after this. Callers that need to know whether it was gold
    // have to ask before pickItem, as giveItemSet does.
    if (CRulesGameHooks* game = rulesGameHooks()) game->deleteItem(item->mId, 1);
  } else {
    // Only a running countdown is reset to a full day. Zero and negative times stay, so the -1
    // that dropItem sets at home survives a later pick up.
    if (!item->is(ibSoulAsylum) && item->mRemainingTime > 0) item->mRemainingTime = kDayMs;
    mInventory->add(item);
    item->mOwner = mId;
    // The penalty is not stored but worked out from the current load. The old one must therefore
    // be taken back before mCarryLoad changes, and the new one applied after; any other order
    // leaves a wrong agility behind.
    applyCarryPenalty(-1);
    mCarryLoad = int16_t(mCarryLoad + item->mWeight);
    applyCarryPenalty(1);
  }
  postChanged(etGameInventoryChanged);
  return true;
}

// Compares pointers and takes out the first match only. Load, penalty and owner are left to the
// caller; dropItem settles all three.
void CGameCharacter::removeFromInventory(CGameItem* item) {
  for (int i = 0; i < mInventory->getCount(); ++i)
    if (mInventory->at(i) == item) {
      mInventory->removeAt(i);
      return;
    }
}

bool CGameCharacter::dropItem(const CUniqueId& id, bool tell, uint8_t flag) {
  // A worn item has to be unequipped first. Otherwise its slot would point at an item that is no
  // longer in the inventory, with its modifiers still applied.
  if (findEquippedSlot(id) >= 0) return false;
  CGameItem* item = findInInventory(id);
  if (!item) return false;
  if (tell && !mDetached && !sendDropObject(mId, id, flag)) return false;
  CRulesGameHooks* game = rulesGameHooks();
  CUniqueId current;
  // Something dropped in the character's own home area gets -1 as its remaining time. A zero home
  // id means no home and never matches.
  if (game && game->currentAreaId(&current) && !mHomeId.equalsInt(0) && current.equals(mHomeId))
    item->mRemainingTime = -1;
  removeFromInventory(item);
  // Same bracket as in pickItem: old penalty off, load changed, new penalty on.
  applyCarryPenalty(-1);
  mCarryLoad = int16_t(mCarryLoad - item->mWeight);
  applyCarryPenalty(1);
  item->mOwner.initNull();
  postChanged(etGameInventoryChanged);
  return true;
}

void CGameCharacter::clearInventory() {
  // Owners are cleared while the list can still reach the items. The items themselves live on, as
  // the game manager owns them.
  for (int i = 0; i < mInventory->getCount(); ++i) mInventory->at(i)->mOwner.initNull();
  mInventory->removeAll();
  mCarryLoad = 0;
}

// ---- money ----

void CGameCharacter::addMoney(int32_t gold, int32_t gems) {
  mGold += gold;
  mGems += gems;
  postChanged(etGameInventoryChanged);
}

void CGameCharacter::collectGroupMoney() {
  CRulesGameHooks* game = rulesGameHooks();
  if (!game || mGroupId.equalsInt(0)) return;
  int32_t gold = 0;
  int32_t gems = 0;
  // A collecting character who belongs to the group is emptied in this loop too and gets the sum
  // back through addMoney. Members with 30 and 20 gold leave 50 with the collector and 0 with the
  // others.
  for (int32_t i = 0; i < game->groupMemberCount(mGroupId); ++i) {
    CGameCharacter* member = game->groupMember(mGroupId, i);
    if (!member) continue;
    gold += member->mGold;
    gems += member->mGems;
    member->mGold = member->mGems = 0;
  }
  addMoney(gold, gems);
}

void CGameCharacter::moneyToCoins() {
  if ((mGold == 0 && mGems == 0) || mDetached) return;
  CRulesGameHooks* game = rulesGameHooks();
  // Without a "Coins" template the money stays money.
  CGameItem* item = game ? game->createItem("Coins", mGold, true) : nullptr;
  if (!item) return;
  // The gold amount went in as the level argument of createItem; gems have no argument there and
  // are set on the coin item here.
  if (auto* coins = dynamic_cast<CGoldItem*>(item)) coins->mHeldGems = mGems;
  // With no weight the coins can join the list below without any change to mCarryLoad or the
  // agility penalty.
  item->mWeight = 0;
  mGold = mGems = 0;
  sendPickObject(mId, item->mId);
  mInventory->add(item);
}

// ---- equipment ----

bool CGameCharacter::equip(const CUniqueId& id, int8_t slot, const char** message, bool showDialogs, bool tell,
                           bool ignoreRequirements) {
  // The checks below run in a fixed order and the first that fails sets the message. Nothing on
  // the character changes until all have passed and the request has been accepted.
  if (mDetached) showDialogs = false;
  CGameItem* found = findInInventory(id);
  if (!found) {
    *message = "@GameItemNotInInventory";
    return false;
  }
  auto* item = dynamic_cast<CWearableItem*>(found);
  if (!item || !found->is(ibWearable)) {
    *message = "@GameItemIsNotWearable";
    return false;
  }
  if (!mEquipment || mSlotCount <= 0) {
    *message = "@GameNoEquipment";
    return false;
  }
  // The range test comes first so that mEquipment is not indexed outside its slots. A slot out of
  // range falls through to the message about the race.
  bool place = slot >= 0 && slot < mSlotCount;
  if (place && mEquipment[slot]) {
    *message = "@GameSlotIsTaken";
    return false;
  }
  const CRaceDefinition* r = race();
  if (!place || !r || !r->mBodySlots.contains(slot)) {
    *message = "@GameRaceHasNoSlot";
    return false;
  }
  if (!item->hasSlot(slot)) {
    *message = "@ItemCannotBeEquippedHere";
    return false;
  }
  char text[kGameLogBuffer];
  // With ignoreRequirements set, neither the stats nor a refused material stop the item; the slot
  // checks above still do.
  if (!ignoreRequirements) {
    for (int i = 0; i < kStatCount; ++i) {
      if (effectiveStat(i) >= item->mStatRequirements[i]) continue;
      if (showDialogs) {
        std::snprintf(text, sizeof text, "%s %d required", kStatNames[i], item->mStatRequirements[i]);
        showBox(lookupText("Cap.Failed"), text);
      }
      *message = "@GameItemLevelExceed";
      return false;
    }
  }
  const CClassDefinition* c = characterClass();
  // A negative value means the race or class refuses the material. Values from zero up are
  // accepted and count towards the bonus; a character without a class adds 0.
  int8_t raceValue = r->mMaterials.valueOf(item->mMaterial);
  int8_t classValue = c ? c->mMaterials.valueOf(item->mMaterial) : 0;
  if (!ignoreRequirements && (raceValue < 0 || classValue < 0)) {
    if (showDialogs) {
      // Names whoever refused: the race if its value is negative, otherwise the class.
      const char* refusing = raceValue >= 0 && c ? c->displayName() : r->displayName();
      const CMaterial* material = gMaterials.at(item->mMaterial);
      std::snprintf(text, sizeof text, "%s %s this %s item", refusing, lookupText("Str.Use1"),
                    material ? material->name() : "");
      showBox(lookupText("Cap.Failed"), text);
    }
    *message = "@GameItemMaterialRefused";
    return false;
  }
  // The last step that can fail. Everything below changes the character and must not be left half
  // done.
  if (tell && !sendEquipObject(mId, id, gBodySlots.name(slot))) return false;
  // Must be set before applyItemModifiers, which scales the defence values with it. A race value
  // of 10 and a class value of 5 give 15.
  item->mKindredMaterialBonus = int16_t(raceValue + classValue);
  mEquipment[slot] = item;
  applyItemModifiers(item, true);
  // Reads the equipment slots, so the item has to be in its slot already.
  chooseDominantMaterial();
  if (auto* weapon = dynamic_cast<CWeaponItem*>(item); weapon && item->is(ibWeapon)) {
    mWeaponType = weapon->mWeaponType;
    std::memcpy(mWeaponMin, weapon->mDamageMinimum, sizeof mWeaponMin);
    std::memcpy(mWeaponMax, weapon->mDamageMaximum, sizeof mWeaponMax);
  }
  return true;
}

bool CGameCharacter::equipInFreeSlot(CGameItem* item, const char** message, uint8_t* slot, bool showDialogs,
                                     bool tell, bool ignoreRequirements) {
  // For a wearable item, slot ends as 255 if no body slot of the race fits, otherwise as the last
  // fitting slot looked at, even a taken one. If all fitting slots are taken, message is not
  // written, so callers should start it at null.
  auto* wearable = dynamic_cast<CWearableItem*>(item);
  if (!wearable || !item->is(ibWearable)) return false;
  *slot = 255;
  const CRaceDefinition* r = race();
  if (!r) return false;
  for (int i = 0; i < r->mBodySlots.count(); ++i) {
    int8_t s = r->mBodySlots.at(i);
    if (!wearable->hasSlot(s)) continue;
    *slot = uint8_t(s);
    // Only the first free fitting slot is tried; if equip refuses the item there, that is the
    // answer.
    if (s >= 0 && s < mSlotCount && mEquipment && !mEquipment[s])
      return equip(item->mId, s, message, showDialogs, tell, ignoreRequirements);
  }
  return false;
}

// Returns the item that was replaced. Null covers both a free slot found and a failure, so for a
// wearable item the caller tells them apart by slot: 255 means it was not put on.
CGameItem* CGameCharacter::equipReplacing(CGameItem* item, const char** message, uint8_t* slot, bool showDialogs,
                                          bool tell) {
  auto* wearable = dynamic_cast<CWearableItem*>(item);
  if (!wearable || !item->is(ibWearable)) return nullptr;
  if (equipInFreeSlot(item, message, slot, showDialogs, tell, false)) return nullptr;
  const CRaceDefinition* r = race();
  for (int i = 0; r && i < r->mBodySlots.count(); ++i) {
    int8_t s = r->mBodySlots.at(i);
    CGameItem* worn = equipped(s);
    if (!wearable->hasSlot(s) || !worn) continue;
    // The old item must come off first because equip refuses a taken slot.
    unequipItem(worn->mId, tell);
    if (equip(item->mId, s, message, showDialogs, tell, false)) {
      *slot = uint8_t(s);
      return worn;
    }
    // The new item was refused, so the old one goes back on before the next slot is tried.
    equip(worn->mId, s, message, showDialogs, tell, false);
  }
  *slot = 255;
  return nullptr;
}

void CGameCharacter::equipAllFromInventory(bool tell) {
  // Worn items stay in the list, so equipping doesn't shift the indexes. Where two items want the
  // same slot, the earlier one in the list gets it.
  for (int i = 0; i < mInventory->getCount(); ++i) {
    const char* message = nullptr;
    uint8_t slot = 255;
    equipInFreeSlot(mInventory->at(i), &message, &slot, false, tell, false);
  }
}

bool CGameCharacter::unequipItem(const CUniqueId& id, bool tell) {
  int8_t slot = findEquippedSlot(id);
  if (slot < 0) return false;
  if (tell && !sendUnequipObject(mId, id)) return false;
  CGameItem* item = mEquipment[slot];
  // The modifiers come off while the material bonus still has the value they were applied with.
  // Clearing the bonus first would take away a different amount of defence than was added.
  applyItemModifiers(item, false);
  if (auto* wearable = dynamic_cast<CWearableItem*>(item)) wearable->mKindredMaterialBonus = 0;
  mEquipment[slot] = nullptr;
  chooseDominantMaterial();
  if (item->is(ibWeapon)) {
    mWeaponType = 0;
    updateWeaponValues();
  }
  return true;
}

void CGameCharacter::unequipAll(bool tell) {
  for (int16_t i = 0; i < mSlotCount; ++i) {
    CGameItem* item = mEquipment[i];
    if (!item) continue;
    applyItemModifiers(item, false);
    mEquipment[i] = nullptr;
    if (auto* wearable = dynamic_cast<CWearableItem*>(item)) wearable->mKindredMaterialBonus = 0;
    if (tell) sendUnequipObject(mId, item->mId);
  }
  // Once is enough after the loop: with each slot empty all material totals are zero and the
  // choice falls on material 0.
  chooseDominantMaterial();
  mWeaponType = 0;
  updateWeaponValues();
}

// ---- modifiers and loads ----

void CGameCharacter::applyItemModifiers(CGameItem* item, bool on) {
  if (!item) return;
  int32_t s = on ? 1 : -1;
  postChanged(etGameInventoryChanged);
  bool defence = false;
  if (auto* wearable = dynamic_cast<CWearableItem*>(item)) {
    int16_t a = wearable->mKindredMaterialBonus;
    for (int i = 0; i < kStatCount; ++i)
      if (wearable->mStatModifiers[i]) modifyStat(int8_t(i), int8_t(s * wearable->mStatModifiers[i]), false);
    for (int i = 0; i < kVitalCount; ++i)
      if (wearable->mVitalModifiers[i]) changeVital(i, int16_t(s * wearable->mVitalModifiers[i]), true);
    for (int i = 0; i < kSpecialCount; ++i) mSpecials[i] = int16_t(mSpecials[i] + s * wearable->mSpecialFlags[i]);
    for (int i = 0; i < kCombatValueCount; ++i) {
      int16_t value = wearable->mDefenceModifiers[i];
      if (value == 0) continue;
      defence = true;
      // The sign is applied after the percentage, so any rounding is the same in both directions.
      int16_t change = int16_t(s * percentModifier(value, a));
      // mItemDef and mItemMdef keep the share that comes from items, next to the combat value that
      // holds the whole.
      if (i == cvDef) mItemDef = int16_t(mItemDef + change);
      if (i == cvMdef) mItemMdef = int16_t(mItemMdef + change);
      modifyCombatValue(i, change, false);
    }
    applyItemAffects(item, on);
  }
  // The penalty for the old load goes before mEquipLoad changes, and the new one follows, as with
  // the carry load.
  applyEquipPenalty(-1);
  mEquipLoad = int16_t(mEquipLoad + s * item->mWeight);
  applyEquipPenalty(1);
  if (defence) postChanged(etGameVitalsChanged);
}

void CGameCharacter::applyItemAffects(CGameItem* item, bool on) {
  auto* wearable = dynamic_cast<CWearableItem*>(item);
  if (!wearable) return;
  for (int i = 0; i < wearable->mAffectCount; ++i) {
    int32_t affect = wearable->mAffects[i];
    // An affect at or above the innate duration is left alone; a shorter one is replaced by the
    // item's, with ten times the item level, so 30 for level 3.
    if (on && mAffects.duration(affect) < CAffectSet::kInnateDuration)
      mAffects.set(affect, CAffectSet::kItemDuration, item->mLevel * 10);
    else if (!on && mAffects.duration(affect) == CAffectSet::kItemDuration)
      mAffects.set(affect, 0, 0);
  }
}

// Each worn item adds the weight of its body slot to its material, and the highest total wins. On
// a tie the lower index stays, and with nothing worn the result is material 0.
int16_t CGameCharacter::chooseDominantMaterial() {
  int32_t materials = gMaterials.getCount();
  int16_t best = 0;
  if (materials > 0) {
    auto* totals = static_cast<int32_t*>(std::calloc(size_t(materials), sizeof(int32_t)));
    if (totals) {
      for (int16_t i = 0; i < mSlotCount; ++i)
        if (mEquipment[i] && mEquipment[i]->mMaterial >= 0 && mEquipment[i]->mMaterial < materials)
          totals[mEquipment[i]->mMaterial] += gBodySlots.weight(i);
      for (int32_t m = 1; m < materials; ++m)
        if (totals[m] > totals[best]) best = int16_t(m);
      std::free(totals);
    }
  }
  if (best != mDominantMaterial) {
    const CMaterial* old = gMaterials.at(mDominantMaterial);
    const CMaterial* now = gMaterials.at(best);
    // Only the difference between the two materials is added, so resistance from elsewhere, such
    // as a scroll's 20 points, is kept. Going from 10 to 25 adds 15.
    for (int i = 0; i < kDamageTypeCount; ++i)
      mResists[i] += (now ? now->resists()[i] : 0) - (old ? old->resists()[i] : 0);
    mDominantMaterial = best;
  }
  return mDominantMaterial;
}

// Rebuilds the load from the slots but leaves the dexterity penalty alone. A penalty applied for
// the old load has to be taken back before the call, since afterwards its size can't be worked
// out.
int16_t CGameCharacter::recountEquipLoad() {
  int32_t load = 0;
  for (int16_t i = 0; i < mSlotCount; ++i)
    if (mEquipment[i]) load += mEquipment[i]->mWeight;
  mEquipLoad = int16_t(load);
  return mEquipLoad;
}

int16_t CGameCharacter::recountCarryLoad() {
  int32_t load = 0;
  for (int i = 0; i < mInventory->getCount(); ++i) load += mInventory->at(i)->mWeight;
  mCarryLoad = int16_t(load);
  return mCarryLoad;
}

// A sign of 1 lowers agility and -1 gives it back. With capacity 99 and load 109 the penalty is 10
// * 20 / 100 + 1 = 3; a single unit too much already costs 1. The + 1 in the divisor allows a
// capacity of zero.
void CGameCharacter::applyCarryPenalty(int32_t sign) {
  int32_t capacity = carryCapacity(*this);
  if (mCarryLoad > capacity)
    modifyStat(stAgi, int8_t(-sign * ((mCarryLoad - capacity) * 20 / (capacity + 1) + 1)), false);
}

// The same formula for worn weight, taken from dexterity: capacity 49 and load 74 give 25 * 20 /
// 50 + 1 = 11.
void CGameCharacter::applyEquipPenalty(int32_t sign) {
  int32_t capacity = equipCapacity(*this);
  if (mEquipLoad > capacity)
    modifyStat(stDex, int8_t(-sign * ((mEquipLoad - capacity) * 20 / (capacity + 1) + 1)), false);
}

// ---- using items ----

bool CGameCharacter::dropAndDelete(CGameItem* item) {
  // The id is copied because the item holding the original is about to be deleted. If the first
  // drop is refused by the World, the second does it without a request.
  CUniqueId id = item->mId;
  // The item goes either way: the inventory must not keep a deleted item.
  bool dropped = dropItem(id, true, 0) || dropItem(id, false, 0);
  if (CRulesGameHooks* game = rulesGameHooks()) game->deleteItem(id, 1);
  return dropped;
}

// handled stays false only when the item can't be found; result then tells how the use went.
void CGameCharacter::useItem(const CUniqueId& id, bool* handled, bool* result) {
  *handled = false;
  *result = false;
  CRulesGameHooks* game = rulesGameHooks();
  CGameItem* item = game ? game->findItem(id) : nullptr;
  if (!item) return;
  *handled = true;
  if (item->is(ibPotion)) {
    *result = usePotion(item);
  } else if (item->is(ibScroll)) {
    *result = useScroll(item);
  } else {
    // The outcome counts only if runItemInteraction answers true; otherwise the use is reported as
    // successful.
    bool outcome = true;
    *result = game->runItemInteraction(*this, *item, &outcome) ? outcome : true;
  }
}

bool CGameCharacter::usePotion(CGameItem* item) {
  auto* potion = dynamic_cast<CPotionItem*>(item);
  // A potion that is still refilling can't be used.
  if (!potion || potion->mRefillCountdown > 0) return false;
  const char* name = nullptr;
  if (const CItemTemplate* t = item->itemTemplate()) name = t->mWorldAlias ? t->mWorldAlias : t->mAlias;
  for (int i = 0; i < potion->mAffectCount; ++i)
    mAffects.add(potion->mAffects[i], potion->mAffectDurations[i] * 60000, potion->mAffectLevels[i]);
  int32_t applied[kVitalCount];
  applyVitalsDamage(potion->mRestoreMinimum, potion->mRestoreMaximum, applied);
  // A negative refill period marks a potion for one use. With others the charges count down: 2
  // charges allow two uses and the second deletes the potion, while 0 charges never run out.
  bool usedUp = potion->mRefillPeriod < 0;
  if (!usedUp) {
    potion->mRefillCountdown += potion->mRefillPeriod * 60000;
    if (potion->mCharges > 0 && --potion->mCharges == 0) usedUp = true;
  }
  // Neither item nor potion may be touched after this; the event below uses the name fetched
  // earlier.
  if (usedUp) dropAndDelete(item);
  if (!mDetached) postGameEvent(new CItemUsedEvent(name));
  return true;
}

bool CGameCharacter::useScroll(CGameItem* item) {
  auto* scroll = dynamic_cast<CScrollItem*>(item);
  const char* kind = scroll ? scroll->mScrollKind : nullptr;
  if (!kind) return true;
  CRulesGameHooks* game = rulesGameHooks();
  const char* name = nullptr;
  if (const CItemTemplate* t = item->itemTemplate()) name = t->mWorldAlias ? t->mWorldAlias : t->mAlias;
  char text[kGameLogBuffer];
  // These two only show the instruction here, and the scroll is kept.
  if (equalsIgnoreCase(kind, "MakeRune") || equalsIgnoreCase(kind, "Resurrect")) {
    showBox("Using scroll", "Place this item over animal remains");
  } else if (equalsIgnoreCase(kind, "HomePortal")) {
    if (game && !mGroupId.equalsInt(0) && game->isGroupInBattle(mGroupId)) {
      showBox(mName, "You cannot use this scroll during battle");
      return true;
    }
    // The home must still be found before the scroll is spent; without one the player keeps it.
    if (!game || mHomeId.equalsInt(0) || !game->findBattle(mHomeId, true)) {
      showBox(mName, "You have no home to teleport to!");
      return true;
    }
    CUniqueId home = mHomeId;
    dropAndDelete(item);
    if (CGameBattle* battle = game->battleRecord(home)) moveToRegion(*this, *battle, "MasterPlace");
  } else if (equalsIgnoreCase(kind, "Practice")) {
    if (ask("Scroll", "By using this item you will gain 1 practice")) {
      ++mPracticePoints;
      dropAndDelete(item);
    }
  } else if (equalsIgnoreCase(kind, "Experience")) {
    // Worked out before the scroll is deleted, as it needs the item's level: 200 points at level
    // 1, 470 at level 10.
    int32_t amount = item->mLevel * 30 + 170;
    std::snprintf(text, sizeof text, "By using this item you will gain %d expirience points", amount);
    if (ask("Scroll", text)) {
      dropAndDelete(item);
      addExperience(amount);
    }
  } else if (equalsIgnoreCase(kind, "Resistance")) {
    if (ask("Scroll", "By using this item your worse resistance will raise on 20 points")) {
      int lowest = 0;
      // On a tie the first damage type in order is raised.
      for (int i = 1; i < kDamageTypeCount; ++i)
        if (mResists[i] < mResists[lowest]) lowest = i;
      mResists[lowest] += 20;
      dropAndDelete(item);
      std::snprintf(text, sizeof text, "Your resistance to %s is now %d", kDamageTypeNames[lowest], mResists[lowest]);
      showBox("Resistance", text);
    }
  } else if (equalsIgnoreCase(kind, "Purification")) {
    int32_t distance = 0;
    if (!game || !game->purifyQuestArea(mBattleId, mHomeId, &distance)) {
      showBox("Failed", "You should activate this item in area mentioned in your quest.");
      return true;
    }
    dropItem(item->mId, true, 0);
    // Set only after dropItem, which subtracts the weight from the carry load; with -1 set earlier
    // the load would go up by one.
    item->mWeight = -1;
    showBox("Congratulations!",
            "This area is now purified and available for travelling. You just need to return for reward.");
    // One spirit below 120, one or two from 120 to 149, one to three from 150.
    int32_t spirits = distance < 120 ? 1 : distance < 150 ? host::random() % 2 + 1 : host::random() % 3 + 1;
    static const char* const kSpirits[] = {"Genie", "Efrit", "AstralSpirit", "DivineSpirit"};
    CGameCharacter* first = nullptr;
    for (int32_t i = 0; i < spirits; ++i) {
      int16_t index = findCharacterTemplate(gCharacterTemplates, kSpirits[host::random() % 4]);
      const CCharacterTemplate* t = gCharacterTemplates.at(index);
      CGameCharacter* spirit = t ? game->createCharacter(t->mRace, t->mClass, mLevel, index) : nullptr;
      if (!spirit) continue;
      // The first spirit created opens the group and stands near the character; later ones join
      // its group and stand near it. A failed creation is skipped, so the first may come from a
      // later round.
      if (!first) {
        first = spirit;
        sendPlaceCharacterNear(spirit->mId, mId);
        CUniqueId group;
        if (game->createGroup(spirit->mId, &group) && spirit->mGroupId.equalsInt(0)) spirit->mGroupId = group;
      } else {
        game->changeGroupMembership(first->mGroupId, spirit->mId, true);
        sendPlaceCharacterNear(spirit->mId, first->mId);
      }
    }
  } else if (std::strstr(kind, "Summon")) {
    // The kind text names the character templates to summon, separated by blanks.
    char names[kGameLogBuffer];
    // Works on a copy because the splitting below writes zeros into the text.
    std::snprintf(names, sizeof names, "%s", kind);
    for (char* word = names; *word;) {
      char* end = word + std::strcspn(word, " \t,;");
      // Noted before the separator is overwritten, since afterwards the end of a word and the end
      // of the text look the same.
      bool last = *end == 0;
      *end = 0;
      // Empty words and those containing "Summon" name no template. "Summon Wolf, Bear" gives Wolf
      // and Bear; the blank after the comma makes an empty word that is passed over.
      int16_t index = *word && !std::strstr(word, "Summon") ? findCharacterTemplate(gCharacterTemplates, word) : -1;
      const CCharacterTemplate* t = gCharacterTemplates.at(index);
      CGameCharacter* creature = t && game ? game->createCharacter(t->mRace, t->mClass, 30, index) : nullptr;
      if (creature) {
        sendPlaceCharacterNear(creature->mId, mId);
        showBox(item->mName ? item->mName : "", "Something has happened");
        game->say(creature->mId, "What is it?");
      }
      if (last) break;
      word = end + 1;
    }
    // Comes after the loop because each summoned creature's message still reads the item's name.
    dropAndDelete(item);
  }
  if (!mDetached) postGameEvent(new CItemUsedEvent(name));
  return true;
}

// ---- item sets ----

int32_t giveItemSet(const CItemSet& set, CGameCharacter& character) {
  for (int16_t i = 0; i < set.mCount; ++i) {
    const CItemTemplate* t = itemTemplateAt(set.mTemplates[i]);
    bool gold = t && t->mItemType == itGold;
    // Gold is given whatever the character's level; other entries need the minimum level.
    if (set.mMinimumLevels[i] > character.mLevel && !gold) continue;
    if (!rollChance(set.mChances[i])) continue;
    CGameItem* item = makeItem(t, character.mLevel + set.mLevelOffsets[i]);
    if (!item) {
      gameLog("Cannot create item");
      continue;
    }
    // Picked coins become money and their item is deleted.
    bool coins = item->is(ibGold);
    if (!character.pickItem(item, true)) {
      gameLog("Cannot pick item");
      continue;
    }
    if (coins) continue;
    // Set for an NPC even where pickItem left a zero or negative time.
    if (character.mCharacterType == ctNPC) item->mRemainingTime = kDayMs;
    if (!item->is(ibWearable)) continue;
    const char* message = nullptr;
    uint8_t slot = 255;
    if (!character.equipInFreeSlot(item, &message, &slot, false, false, false)) {
      // The message is null when no free slot fitted, which is not worth a log line; only a
      // refusal by equip is logged.
      if (message) gameLog(message);
      continue;
    }
    if (!character.mDetached) sendEquipObject(character.mId, item->mId, gBodySlots.name(slot));
    // Fills the three vitals up to their maximum, which the new item may have raised: 90 of 120
    // gets 30.
    for (int v : {vtHP, vtMana, vtStamina})
      character.changeVital(v, int16_t(character.mMaxVitals[v] - character.mVitals[v]), false);
  }
  // The size of the set, not the number of items handed over.
  return set.mCount;
}

// ---- traders and work ----

bool CGameCharacter::isTrader() const {
  const CCharacterTemplate* t = characterTemplate();
  return t && t->mStoreSize > 0 && t->mTradeItemCount > 0;
}

void CGameCharacter::restockTrader(int16_t level) {
  const CCharacterTemplate* t = characterTemplate();
  if (!t || !isTrader()) return;
  int32_t worn = 0;
  for (int16_t i = 0; i < mSlotCount; ++i)
    if (mEquipment[i]) ++worn;
  // Worn items are in the inventory list too but take no store space. With 3 worn, a store size of
  // 10 and 8 items in the list, 5 are made.
  int32_t n = worn + t->mStoreSize - mInventory->getCount();
  auto* counts = static_cast<int32_t*>(std::calloc(size_t(t->mTradeItemCount), sizeof(int32_t)));
  if (!counts) return;
  for (int i = 0; i < mInventory->getCount(); ++i)
    for (int16_t j = 0; j < t->mTradeItemCount; ++j)
      if (mInventory->at(i)->mTemplate == int16_t(t->mTradeItems[j])) ++counts[j];
  while (n > 0) {
    // Each round adds one item of the template with the fewest pieces, picked at random among
    // equals, which keeps the stock even.
    int32_t r1 = host::random();
    int32_t fewest = INT32_MAX;
    for (int16_t j = 0; j < t->mTradeItemCount; ++j)
      if (counts[j] < fewest) fewest = counts[j];
    // Every template has a hundred items or more: nothing to restock with.
    if (fewest >= 100) break;
    int32_t candidates = 0;
    for (int16_t j = 0; j < t->mTradeItemCount; ++j)
      if (counts[j] == fewest) ++candidates;
    int32_t pick = host::random() % candidates;
    int16_t chosen = 0;
    // Counts pick down over the tied templates only. With templates 0 and 2 tied and pick 1,
    // template 0 uses up the 1 and template 2 is chosen.
    for (int16_t j = 0; j < t->mTradeItemCount; ++j)
      if (counts[j] == fewest && pick-- == 0) {
        chosen = j;
        break;
      }
    // Spreads from 5 below to 2 above the given level, so 5 to 12 for level 10, and the call below
    // raises anything under 1 to 1.
    int32_t itemLevel = level + r1 % 8 - 5;
    CGameItem* item = makeItem(itemTemplateAt(t->mTradeItems[chosen]), itemLevel > 1 ? itemLevel : 1);
    if (!item) break;
    if (!pickItem(item, true)) gameLog("Cannot pick item");
    // Counted even if the pick up failed, so the loop is sure to end.
    ++counts[chosen];
    --n;
  }
  std::free(counts);
}

void CGameCharacter::sellOffStock() {
  const CCharacterTemplate* t = characterTemplate();
  for (int i = 0; i < mInventory->getCount(); ++i) {
    CGameItem* item = mInventory->at(i);
    // Worn items are passed over, as dropItem would refuse them.
    if (findEquippedSlot(item->mId) >= 0) continue;
    // The trader is paid only while its gold is below the template's amount; the item goes in
    // either case. The price is read before the item is deleted.
    if (t && mGold < t->mMoney) addMoney(item->mGold, item->mGems);
    dropAndDelete(item);
    // One item per call. The list has changed by now, so the loop must not go on.
    return;
  }
}

void CGameCharacter::tradePriceModifier(const CGameItem& item, bool selling, int32_t price[2], bool* accepted) const {
  *accepted = true;
  if (const CCharacterTemplate* t = characterTemplate()) {
    int32_t bits = item.typeBits();
    for (int16_t i = 0; i < t->mPriceModifierCount; ++i) {
      const CPriceModifier& m = t->mPriceModifiers[i];
      // Matches equal types, or a modifier bit that is the highest one set in the item. Modifier 4
      // fits item bits 6, since 6 < 8, but not 12. The first match in the list decides and the
      // trade stays accepted.
      if (m.itemType != bits && !((m.itemType & bits) && bits < 2 * m.itemType)) continue;
      int16_t percent = selling ? m.sellPercent : m.buyPercent;
      price[0] = percentModifier(price[0], percent);
      price[1] = percentModifier(price[1], percent);
      return;
    }
  }
  // No modifier matched: a master or apprentice still trades, any other character only if its
  // group has one of them.
  if (mCharacterType == ctMaster || mCharacterType == ctApprentice) return;
  *accepted = hasPlayer(mGroupId);
}

void CGameCharacter::tradePrice(const CGameCharacter& buyer, const CGameItem& item, int32_t price[2],
                                bool* accepted) const {
  price[0] = item.mGold;
  price[1] = item.mGems;
  bool seller = true;
  bool buying = true;
  // The seller's change comes first and the buyer's works on its result. Both have to accept.
  tradePriceModifier(item, true, price, &seller);
  buyer.tradePriceModifier(item, false, price, &buying);
  *accepted = seller && buying;
}

bool CGameCharacter::canAttackAtRange(int16_t distance) const {
  const CCharacterTemplate* t = characterTemplate();
  // The radius itself is still in range; a negative distance never is.
  return t && distance >= 0 && t->mAttackRadius >= distance;
}

void CGameCharacter::doWork(int32_t money[2], const int8_t* stats, int32_t count) {
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    int8_t stat = stats[i];
    // Read anew in each round, because raiseStat below may have raised luck itself.
    int32_t luck = effectiveStat(stLck);
    // Without luck there is no random part.
    int32_t random = luck > 0 ? host::random() % luck : 0;
    // A stat of 10 with luck 10 earns between 100 and 145 gold, and exactly 100 without luck.
    sum += (random + 2 * effectiveStat(stat)) * 5;
    // Whole-number division: luck 21 at level 10 gives 21 / 7 = 3, and luck below the divisor
    // gives 0.
    if (rollChance(luck / (mLevel / 5 + 5))) raiseStat(stat, false);
  }
  addMoney(sum, 0);
  // Reports what addMoney has already paid out, so the caller must not add it again.
  money[0] = sum;
  money[1] = 0;
}
