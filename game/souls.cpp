/*
 * Turns a filled soul asylum into a rune, a trophy or the living creature again, and merges two
 * items into a new one. Using one item on another enters through combineItems, which tries the
 * item's own combination first and otherwise passes runes and scrolls to their handlers; a
 * trader's dialog enters through convertSoul. Both paths meet in makeRuneFromSoul and
 * resurrectFromSoul, whose result tells the caller whether to take its payment, the scroll or the
 * price. Questions to the player are asked before the step they guard, so a declined one leaves
 * the items alone.
 */
#include "game/souls.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "game/item_interactions.h"
#include "game/pets_training.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// Sections: ---- combining ----, ---- runes and scrolls ----, ---- souls ----,
// ---- the trader ----

namespace {

const char* nameOf(const CGameItem& item) { return item.mName ? item.mName : ""; }

// The pattern must hold exactly one %s; a null value prints as nothing, and text beyond the buffer
// is cut off.
std::string formatted(const char* pattern, const char* value) {
  char text[kGameLogBuffer];
  std::snprintf(text, sizeof text, pattern, value ? value : "");
  return text;
}

// Null for an item that nobody owns, so callers must be ready for an item without a holder.
CGameCharacter* holderOf(CGameManager& game, const CGameItem& item) {
  return item.mOwner.equalsInt(0) ? nullptr : game.findCharacter(item.mOwner);
}

}  // namespace

// ---- combining ----

bool combineItems(CGameManager& game, CGameItem& item, CGameItem& target, bool testOnly) {
  const CItemTemplate* own = item.itemTemplate();
  int16_t position = -1;
  const CItemTemplate* partner =
      own && own->mCombinePartner ? findItemTemplate(own->mCombinePartner, &position) : nullptr;
  if (partner && showChoiceDialog(nameOf(item), "Do you want to combine these items?", "Yes", "No")) {
    const CItemTemplate* productTemplate = own->mCombineResult ? findItemTemplate(own->mCombineResult, &position)
                                                               : nullptr;
    // The product gets the rounded-down mean of both levels: 5 and 8 give 6.
    CGameItem* product = game.createItem(productTemplate, (item.mLevel + target.mLevel) / 2, true);
    // A product that cannot be made leaves both items as they were.
    if (!product) return false;
    // The receiver is settled while both items still exist, the first item's holder before the
    // target's. With neither, the product is made but nobody picks it up.
    CGameCharacter* receiver = holderOf(game, item);
    if (!receiver) receiver = holderOf(game, target);
    // Copies of the ids, so that nothing is read from either item once the deletions begin.
    const CUniqueId itemId = item.mId;
    const CUniqueId targetId = target.mId;
    game.deleteItem(itemId, true);
    game.deleteItem(targetId, true);
    if (receiver) receiver->pickItem(product, true);
    return true;
  }
  if (item.is(ibRune)) return applyRuneToItem(game, item, target, testOnly);
  if (item.is(ibScroll)) return applyScrollToAsylum(game, item, target);
  return false;
}

// ---- runes and scrolls ----

bool applyRuneToItem(CGameManager& game, CGameItem& rune, CGameItem& target, bool testOnly) {
  auto* wearable = dynamic_cast<CWearableItem*>(&target);
  const auto* runeBody = dynamic_cast<const CWearableItem*>(&rune);
  // The rune must itself be a wearable item, since combine takes its body as one, and a rune
  // cannot go onto another rune.
  if (!wearable || !runeBody || !target.is(ibWearable) || target.is(ibRune)) return false;
  // The test is answered from the kinds of the two items alone; the check for existing runes and
  // the question belong to real use.
  if (testOnly) return true;
  if (wearable->mRuneCovered) {
    showMessageDialog(nameOf(target), "Item is already covered with runes");
    return false;
  }
  if (!showChoiceDialog("Rune", formatted("Do you want to use rune on %s?", nameOf(target)).c_str(), "Yes", "No"))
    return false;
  CGameCharacter* holder = holderOf(game, target);
  // A worn target is taken off before the rune changes it and put on again afterwards. If it was
  // not worn, or could not be taken off, worn is false and nothing is equipped again.
  bool worn = holder && holder->findEquippedSlot(target.mId) >= 0 && holder->unequipItem(target.mId, false);
  wearable->combine(*runeBody);
  if (worn) {
    const char* message = nullptr;
    uint8_t slot = 255;
    holder->equipInFreeSlot(&target, &message, &slot, false, false, true);
  }
  game.deleteItem(rune.mId, true);
  return true;
}

bool applyScrollToAsylum(CGameManager& game, CGameItem& scroll, CGameItem& asylum) {
  const auto* kind = dynamic_cast<const CScrollItem*>(&scroll);
  // False here means the pair does not fit. Further down, true does not promise a conversion: a
  // failed resurrection and an unknown scroll kind also return true, but leave before the scroll
  // is deleted.
  if (!asylum.is(ibSoulAsylum) || !kind || !kind->mScrollKind) return false;
  CGameCharacter* holder = holderOf(game, asylum);
  if (equalsIgnoreCase(kind->mScrollKind, "MakeRune")) {
    // A rune can be made without a holder, so null is passed on; resurrection needs one to bring
    // the creature to.
    if (!makeRuneFromSoul(game, asylum, holder)) return false;
  } else if (equalsIgnoreCase(kind->mScrollKind, "Resurrect")) {
    if (!holder || !resurrectFromSoul(game, asylum, *holder)) return true;
  } else {
    return true;
  }
  game.deleteItem(scroll.mId, true);
  return true;
}

// ---- souls ----

bool makeRuneFromSoul(CGameManager&, CGameItem& asylum, CGameCharacter* holder) {
  auto* soul = dynamic_cast<CSoulAsylumItem*>(&asylum);
  // An item that is no soul asylum and a soul that yields no rune both end here, before the notice
  // that reports success.
  CGameItem* rune = soul ? soul->makeRune() : nullptr;
  if (!rune) return false;
  if (holder) holder->pickItem(rune, true);
  showNotice("Rune creation", lookupText("Cap.Done"), "OK");
  return true;
}

bool resurrectFromSoul(CGameManager& game, CGameItem& asylum, CGameCharacter& resurrector) {
  auto* soul = dynamic_cast<CSoulAsylumItem*>(&asylum);
  if (!soul) return false;
  // The master and the apprentice skip the pet check; another resurrector must pass it before the
  // soul is even looked up.
  if (resurrector.mCharacterType != ctMaster && resurrector.mCharacterType != ctApprentice &&
      !checkPetReplacement(game, resurrector))
    return false;
  CGameCharacter* dead = soul->mSoul.equalsInt(0) ? nullptr : game.findCharacter(soul->mSoul);
  if (!dead) return false;
  const CCharacterTemplate* t = dead->characterTemplate();
  // Only a master may come back without a template; for others the template is needed to tell
  // whether resurrection is allowed.
  if (!t && dead->mCharacterType != ctMaster) return false;
  if (t && t->mResurrect == 0) {
    showMessageDialog(lookupText("Cap.Failed"),
                      "This creature cannot be resurrected.\t\t\t\tUse its soul asylum for making rune or trophy.");
    return false;
  }
  dead->revive(10);
  sendPlaceCharacterNear(dead->mId, resurrector.mId);
  // A resurrector without a group gets one first, because the next line reads its mGroupId again
  // to add the creature there.
  if (resurrector.mGroupId.equalsInt(0)) game.createGroup(resurrector.mId, CUniqueId());
  game.changeGroupMembership(resurrector.mGroupId, dead->mId, true);
  dead->setHome(resurrector.mHomeId);
  // A returning pet belongs to the resurrector, while a returning master takes over as leader of
  // the group it has just joined.
  if (dead->mCharacterType == ctNPC) {
    dead->mOwnerId = resurrector.mId;
  } else if (dead->mCharacterType == ctMaster) {
    if (CGameGroup* group = game.findGroup(resurrector.mGroupId)) group->setLeader(dead->mId, true);
  }
  dead->mAreaPopulation = 0;
  // Emptied first: deleting an asylum that still holds a soul takes its creature.
  soul->mRemainingTime = 0;
  soul->mSoul.initNull();
  game.deleteItem(asylum.mId, true);
  return true;
}

// ---- the trader ----

namespace {

// Null both when the speaker has no group and when the group has no NPC member.
CGameCharacter* petOfGroup(CGameManager& game, const CGameCharacter& speaker) {
  CGameGroup* group = game.findGroup(speaker.mGroupId);
  return group ? group->memberOfType(ctNPC) : nullptr;
}

// The asylum the player picks; null when the player declined or cancelled.
CGameItem* chooseSoul(CGameCharacter& speaker, CGameCharacter& trader, const std::vector<CGameItem*>& souls) {
  if (souls.size() == 1) {
    std::string text = formatted("You have only %s. Do you want to use it?", nameOf(*souls[0]));
    return showChoiceDialog("Choose a soul", text.c_str(), "Yes", "No") ? souls[0] : nullptr;
  }
  std::vector<std::string> names;
  for (CGameItem* soul : souls) names.push_back(nameOf(*soul));
  // "Cancel" goes last, so its place equals the number of souls: with three souls it is 3, which
  // the range test below turns into null, as it does a negative answer.
  names.push_back("Cancel");
  int32_t chosen = chooseAmong("Choose a soul", speaker.mId, trader.mId, "What soul do you want to use?", names);
  return chosen >= 0 && size_t(chosen) < souls.size() ? souls[size_t(chosen)] : nullptr;
}

bool makeTrophy(CGameManager& game, CGameCharacter& speaker, CGameItem& asylum) {
  CGameBattle* home = game.findBattle(speaker.mHomeId, true);
  const CAreaDesc* descriptor = home ? areaDescriptor(home->mDescriptorIndex) : nullptr;
  // A home whose area has no trophy region ends the attempt without a message.
  if (!descriptor || !descriptor->trophyRegion[0]) return false;
  // Called with an empty id, installTrophy only asks for room; this comes before makeTrophy, so a
  // full house does not cost the soul.
  if (!game.installTrophy(speaker.mHomeId, CUniqueId())) {
    showMessageDialog("Failed", "You have not enough room for trophies in your house");
    return false;
  }
  auto* soul = dynamic_cast<CSoulAsylumItem*>(&asylum);
  CGameItem* trophy = soul ? soul->makeTrophy() : nullptr;
  if (!trophy) return false;
  game.installTrophy(speaker.mHomeId, trophy->mId);
  showMessageDialog("Trophy creatrion", lookupText("Cap.Done"));
  return true;
}

}  // namespace

void convertSoul(CGameManager& game, CGameCharacter& speaker, CGameCharacter& trader, const char* kind,
                 int32_t costGold, int32_t costGems) {
  // The home is checked early only for the literal kind "trophy"; other unknown kinds also end in
  // makeTrophy, which looks up the home itself.
  if (equalsIgnoreCase(kind, "trophy") && speaker.mHomeId.equalsInt(0)) {
    showNotice("Convert a soul", "You have no home where to keep a trophy", "OK");
    return;
  }
  std::vector<CGameItem*> souls;
  // The null test in the loop condition makes a speaker without an inventory count as one without
  // asylums.
  for (int32_t i = 0; speaker.mInventory && i < speaker.mInventory->getCount(); ++i)
    if (speaker.mInventory->at(i)->is(ibSoulAsylum)) souls.push_back(speaker.mInventory->at(i));
  if (souls.empty()) {
    showNotice("Choose a soul", "You have no soul asylums", "OK");
    return;
  }
  if (equalsIgnoreCase(kind, "resurrect")) {
    // This holds for every speaker, including the master and the apprentice, whom
    // resurrectFromSoul lets past its own pet check.
    if (CGameCharacter* pet = petOfGroup(game, speaker)) {
      std::string text = formatted(
          "You already have %s in your party. You can leave this creature at your house\t\t\t\t\tor sell it to be "
          "able to resurrect another creature.",
          pet->mName);
      showMessageDialog("Failed", text.c_str());
      return;
    }
  }
  // The price is compared with the speaker's own purse, so the group's money has to be gathered
  // there first.
  speaker.collectGroupMoney();
  if (speaker.mGems < costGems || speaker.mGold < costGold) {
    showNotice(lookupText("Cap.Failed"), "You have not enough money", "OK");
    return;
  }
  CGameItem* asylum = chooseSoul(speaker, trader, souls);
  if (!asylum) return;
  bool done = false;
  if (equalsIgnoreCase(kind, "rune")) done = makeRuneFromSoul(game, *asylum, &speaker);
  else if (equalsIgnoreCase(kind, "resurrect")) done = resurrectFromSoul(game, *asylum, speaker);
  else done = makeTrophy(game, speaker, *asylum);
  // Costs arrive as positive amounts and are negated here: 300 gold and 5 gems become
  // addMoney(-300, -5). A declined choice or failed conversion never gets this far.
  if (done) speaker.addMoney(-costGold, -costGems);
}
