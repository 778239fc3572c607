// The executes of the item and trade requests. The World changes its own side of an
// item (its object, its inventories) itself, so most of these change only the game
// side; the few that tell the World say so.
//
// Sections: ---- creating and listing ----, ---- preview ----, ---- equipment ----,
// ---- pick, drop, use ----, ---- trade ----
#include <algorithm>

#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/game_requests_p.h"
#include "game/game_service.h"
#include "game/item_interactions.h"
#include "game/quests.h"
#include "game/score_board.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/body_slots.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

namespace {

// A zero id means no item and is never looked up; a missing manager also gives null.
CGameItem* requestedItem(const CUniqueId& id) {
  return gGameManager && !id.equalsInt(0) ? gGameManager->findItem(id) : nullptr;
}

// Training fights lock the inventory for taking off, dropping and using.
bool refusedInTraining(const CGameCharacter& character) {
  if (character.mTrainingRole == 0) return false;
  showMessageDialog("Failed", "You cannot manipulate items during training fights");
  return true;
}

// Empty slots give null and add nothing.
int16_t equippedWeight(const CGameCharacter& character) {
  int32_t load = 0;
  for (int16_t i = 0; i < character.mSlotCount; ++i)
    if (const CGameItem* item = character.equipped(i)) load += item->mWeight;
  return int16_t(load);
}

// A character without an inventory list carries 0.
int16_t carriedWeight(const CGameCharacter& character) {
  int32_t load = 0;
  for (int32_t i = 0; character.mInventory && i < character.mInventory->getCount(); ++i)
    load += character.mInventory->at(i)->mWeight;
  return int16_t(load);
}

}  // namespace

// ---- creating and listing ----

bool CGameCreateItemRequestImpl::execute() {
  gameLogFormat("OnRequest CreateItem (%d)", int(mLevel));
  if (!gGameManager) return false;
  CUniqueId id = mId;
  // A caller's id is kept; a zero one is replaced by a new id from the service, or by one made
  // locally when no service runs.
  if (id.equalsInt(0)) id = gGameService ? gGameService->newId() : CUniqueId::makeNew();
  int16_t position = -1;
  const CItemTemplate* itemTemplate = findItemTemplate(mTemplateName, &position);
  CGameItem* item = nullptr;
  if (itemTemplate) {
    // The upper bound is raised to the minimum when it lies below it, because std::clamp needs
    // ordered bounds. With minimum 5 and maximum 0, a level of 9 becomes 5.
    int32_t level = std::clamp<int32_t>(mLevel, itemTemplate->mMinimumLevel,
                                        std::max(itemTemplate->mMinimumLevel, itemTemplate->mMaximumLevel));
    item = itemTemplate->createItem(level, &id, false);
  } else {
    // An unknown template name is not a failure: a plain item with the id is made.
    item = new CGameItem(&id);
  }
  if (!item) return false;
  // The manager's list keeps the item once it is added; if adding fails, the item is still owned
  // here and must be deleted.
  if (!gGameManager->mItems.add(item)) {
    delete item;
    return false;
  }
  mId = item->mId;
  return true;
}

bool CGameInventoryRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  // This is the character's own list, not a copy, so the sort below reorders what the character
  // really holds.
  mInventory = character->mInventory;
  if (mSort && mInventory) sortItems(*mInventory);
  // Must run before the gold and gems are read, so that the totals include what was collected.
  if (mCollectGroupMoney && !character->mGroupId.equalsInt(0)) character->collectGroupMoney();
  mGold = character->mGold;
  mGems = character->mGems;
  mEquippedLoad = equippedWeight(*character);
  // The leading :: names the function at global scope, not a member of the request.
  mEquipCapacity = ::equipCapacity(*character);
  mCarriedLoad = carriedWeight(*character);
  mCarryCapacity = ::carryCapacity(*character);
  mHomeAreaId = character->mHomeId;
  return true;
}

bool CGameItemInfoRequestImpl::execute() {
  if (mItemId.equalsInt(0)) return false;
  mItem = requestedItem(mItemId);
  return mItem != nullptr;
}

// ---- preview ----

// The character really wears the item for a moment, muted so that no event of the
// change leaves the game, and is put back as it was: the item's holder, its place
// among the holder's items and its remaining time included.
bool CGamePreviewEquipRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character || !gGameService) return false;
  gGameService->mute();
  // The destructor lifts the mute on every return below, the early ones included.
  struct Unmute {
    ~Unmute() { gGameService->unmute(); }
  } unmute;
  CGameItem* item = requestedItem(mItemId);
  if (!item) return false;
  // Gold cannot be worn, so the preview is simply the character as it is.
  if (item->is(ibGold)) {
    mPreview = character->clone();
    return true;
  }
  CGameCharacter* holder = item->mOwner.equalsInt(0) ? nullptr : gGameManager->findCharacter(item->mOwner);
  // An item somebody already wears is left where it is. The failure text is set only if the wearer
  // is the character itself.
  if (holder && holder->findEquippedSlot(item->mId) >= 0) {
    if (holder == character) mFailureText = "Item is already equipped";
    mPreview = character->clone();
    return true;
  }
  int32_t remainingTime = item->mRemainingTime;
  CUniqueId owner = item->mOwner;
  bool moved = holder != character;
  // If the holder will not give the item up, nothing has moved and there is nothing to undo.
  if (moved && holder && !holder->dropItem(item->mId, false, 0)) {
    mPreview = character->clone();
    return true;
  }
  if (moved) character->pickItem(item, false);
  const char* message = nullptr;
  uint8_t slot = 255;
  CGameItem* displaced = character->equipReplacing(item, &message, &slot, false, false);
  // Success is read from the slots, since the return value tells which item was displaced and not
  // whether the new one is on.
  bool worn = character->findEquippedSlot(item->mId) >= 0;
  if (!worn) mFailureText = message ? message : "@GameItemIsNotWearable";
  // The copy has to be taken while the item is worn; everything after it undoes the change.
  mPreview = character->clone();

  // The steps are undone in reverse: take the item off, give it back to its holder, then put the
  // displaced item on again. The displaced item comes last because it needs the slot that was just
  // freed.
  if (worn) character->unequipItem(item->mId, false);
  if (moved) {
    character->dropItem(item->mId, false, 0);
    if (holder) holder->pickItem(item, false);
  }
  if (displaced) {
    const char* again = nullptr;
    character->equipInFreeSlot(displaced, &again, &slot, false, false, false);
  }
  // Dropping and picking may touch these two fields, so the saved values go back after the last
  // move. An item that lay loose gets its zero owner again.
  item->mRemainingTime = remainingTime;
  item->mOwner = owner;
  return true;
}

// ---- equipment ----

bool CGameEquipItemRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  // Equipping everything ignores the item id and the slot name.
  if (mEquipAll) {
    character->equipAllFromInventory(true);
    return true;
  }
  if (mItemId.equalsInt(0)) return false;
  int32_t slot = indexOfName(mBodySlotName, gBodySlots.names(), gBodySlots.count());
  // Only an index at or past the slot count is refused here; a negative one is passed on to equip.
  if (slot >= gBodySlots.count()) return false;
  return character->equip(mItemId, int8_t(slot), &mFailureText, false, true, false);
}

bool CGameUnequipItemRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  // The training check comes second, so its message appears only for a character that exists.
  if (!character || refusedInTraining(*character)) return false;
  if (mUnequipAll) {
    character->unequipAll(true);
    return true;
  }
  return !mItemId.equalsInt(0) && character->unequipItem(mItemId, false);
}

// ---- pick, drop, use ----

template <>
bool CGamePickItemRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(*characterId());
  CGameItem* item = requestedItem(*itemId());
  if (!character || !item) return false;
  const CItemTemplate* itemTemplate = item->itemTemplate();
  const char* templateName = itemTemplate ? itemTemplate->mAlias : nullptr;
  const char* area = gGameManager->areaNameOf(gGameManager->areaOfCharacter(character->mId));
  // A fetch quest has priority; a find quest is looked for only when no fetch quest matches.
  CQuest* quest = findMatchingQuest(CQuest::qtFetch, templateName, item->mId, area);
  if (!quest) quest = findMatchingQuest(CQuest::qtFind, templateName, item->mId, area);
  if (quest) {
    // A quest without a target takes this very item as its target, so from now on it is tied to
    // this id and not just to the template.
    if (quest->mTargetItem.equalsInt(0)) {
      quest->mTargetItem = item->mId;
      showMessageDialog(item->mName,
                        "Here is a quest object. You should bring it to questor to be able to accomplish the quest.");
    } else if (quest->mType == CQuest::qtFind) {
      showMessageDialog(item->mName, "You picked the quest item. Don't forget to bring it to the questor.");
    }
  }
  // The quest part only informs and binds; the answer depends on the pickup alone.
  return character->pickItem(item, false);
}

template <>
bool CGameDropItemRequestImpl::execute() {
  if (itemId()->equalsInt(0)) return false;
  CGameCharacter* character = requestedCharacter(*characterId());
  if (!character || refusedInTraining(*character)) return false;
  // An unknown item or one of another class gives null here and goes on to the ordinary drop.
  auto* scroll = dynamic_cast<CScrollItem*>(requestedItem(*itemId()));
  if (scroll && scroll->is(ibScroll) && equalsIgnoreCase(scroll->mScrollKind, "Purification")) {
    showMessageDialog("Failed", "You cannot drop this item. Use it when you are in destination area of your quest.");
    return false;
  }
  return character->dropItem(*itemId(), false, 0);
}

template <>
bool CGameUseItemRequestImpl::execute() {
  if (itemId()->equalsInt(0)) return false;
  CGameCharacter* character = requestedCharacter(*characterId());
  if (!character || refusedInTraining(*character)) return false;
  bool handled = false;
  bool result = false;
  character->useItem(*itemId(), &handled, &result);
  // An item that nobody handled counts as a failure, as does one whose handling failed.
  return handled && result;
}

// ---- trade ----

namespace {

// A side of the player: its group holds the Master or the Apprentice, or, without a
// group, it is one of them.
bool isPlayerSide(const CGameCharacter& character) {
  // Within a group the character's own type does not matter: any companion of the Master trades
  // for the player's side.
  if (const CGameGroup* group = gGameManager->findGroup(character.mGroupId)) return group->hasMasterOrApprentice();
  return character.mCharacterType == ctMaster || character.mCharacterType == ctApprentice;
}

}  // namespace

// Everything that can stop the trade is looked at before the item leaves the seller,
// the buyer's home for a delivery included: a home that cannot be found moves
// nothing, and one without a place for the item hands it to the buyer.
bool CGameTradeRequestImpl::execute() {
  CGameCharacter* seller = requestedCharacter(mSellerId);
  CGameCharacter* buyer = requestedCharacter(mBuyerId);
  if (!seller || !buyer) {
    gameLog("Cannot find character");
    return false;
  }
  CGameItem* item = mItemId.equalsInt(0) ? nullptr : seller->findInInventory(mItemId);
  if (!item) {
    gameLog("Cannot find item");
    return false;
  }
  int32_t price[2] = {0, 0};
  bool accepted = false;
  // The price is filled in before the refusals below, so a caller sees it even when the trade is
  // turned down.
  seller->tradePrice(*buyer, *item, price, &accepted);
  mPriceInCoins = price[0];
  mPriceInGems = price[1];
  // A worn item cannot be sold and gives the same outcome as an item the buyer does not want.
  if (seller->findEquippedSlot(item->mId) >= 0) {
    mOutcome = 1;
    return true;
  }
  if (!accepted) {
    if (!mPriceOnly) showMessageDialog(seller->mName, "I don't want to buy this type of items");
    mOutcome = 1;
    return true;
  }
  // Coins and gems are checked separately and do not make up for each other: 80 gold and no gems
  // cannot pay 50 coins and 1 gem.
  if (!mIgnoreMoney && (buyer->mGold < mPriceInCoins || buyer->mGems < mPriceInGems)) {
    mOutcome = 2;
    return true;
  }
  mOutcome = 0;
  // A price query ends here with outcome 0, before anything has moved.
  if (mPriceOnly) return true;

  const char* region = nullptr;
  bool train = item->is(ibTrain);
  // Training apparatus and items of weight -1 are delivered to the buyer's home instead of being
  // carried.
  if (train || item->mWeight == -1) {
    CGameBattle* home = buyer->mHomeId.equalsInt(0) ? nullptr : gGameManager->findBattle(buyer->mHomeId, true);
    if (!home) return false;
    const CAreaDesc* desc = areaDescriptor(home->mDescriptorIndex);
    // Apparatus goes to the gymnasium, other deliveries to the master place. An empty name leaves
    // region null, and the buyer then picks the item up.
    const char* place = desc ? (train ? desc->gymnasium : desc->masterPlace) : nullptr;
    if (place && place[0]) region = place;
  }
  // The last step that can fail; no money has changed hands yet, so a refused drop costs nobody
  // anything.
  if (!seller->dropItem(item->mId, true, 0)) return false;
  if (region) {
    deliverToHome(*buyer, *item, region);
    showNotice(lookupText("Cap.Done"), "Item has just been delivered to your home", "OK");
    mOutcome = 3;
  } else {
    buyer->pickItem(item, false);
  }
  // Only wearables and weapons count for the trade score. Each side is tested on its own, as a
  // sale for the seller and a purchase for the buyer.
  if (item->is(ibWearable) || item->is(ibWeapon)) {
    if (gScoreBoard && isPlayerSide(*seller)) gScoreBoard->recordTrade(*item, false);
    if (gScoreBoard && isPlayerSide(*buyer)) gScoreBoard->recordTrade(*item, true);
  }
  // The same amounts move both ways: at 50 coins and 2 gems the seller gains exactly what the
  // buyer loses.
  seller->addMoney(mPriceInCoins, mPriceInGems);
  buyer->addMoney(-mPriceInCoins, -mPriceInGems);
  return true;
}
