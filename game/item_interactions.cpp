/*
 * Carries out what a character does with an item: using, wearing, taking, selling, training with
 * it, or travelling by it. interactWithItem picks one action from the item's kind, weight, owner
 * and conversation, while the command functions start from an action already chosen. Most paths
 * ask their questions first and only then change the character, the item or the game clock.
 * Potions and training apparatus share chooseSecondPersonItem, which finds a partner and a second
 * item so that two people can act in the same stretch of game time.
 */
#include "game/item_interactions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/dialog_talk.h"
#include "game/game_manager.h"
#include "game/portals.h"
#include "game/score_board.h"
#include "rules/character_templates.h"
#include "rules/description_lines.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/rule_names.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/ui_requests.h"
#include "rules/world_senders.h"

// Sections: ---- dialogs ----, ---- interaction ----, ---- portals ----,
// ---- item commands ----, ---- selling and training ----, ---- the rest ----

namespace {

// Keeps the second-item dialog at 20 options at most, counting its Cancel.
constexpr int32_t kMaxSecondItems = 19;
// Template take times are in minutes and the game clock in milliseconds, so a take time of 30
// advances it by 1,800,000.
constexpr uint32_t kMinuteMs = 60000;
constexpr uint32_t kDayMs = 86400000;

// The C++ type, the type bit and a non-null kind must all agree before the names are compared.
// Case is ignored, so "purification" also matches a scroll marked "Purification".
bool kindIs(const CGameItem& item, const char* kind) {
  const auto* scroll = dynamic_cast<const CScrollItem*>(&item);
  return scroll && item.is(ibScroll) && scroll->mScrollKind && equalsIgnoreCase(scroll->mScrollKind, kind);
}

// The world alias wins over the plain alias; an item without a template gives null.
const char* objectTemplateName(const CGameItem& item) {
  const CItemTemplate* t = item.itemTemplate();
  return t ? (t->mWorldAlias ? t->mWorldAlias : t->mAlias) : nullptr;
}

// Accepts null and answers 0, so callers can pass an absent second item without a check.
int32_t takeTime(const CGameItem* item) {
  const CItemTemplate* t = item ? item->itemTemplate() : nullptr;
  return t ? t->mTakeTime : 0;
}

bool refilling(const CGameItem& item) {
  const auto* potion = dynamic_cast<const CPotionItem*>(&item);
  return potion && item.is(ibPotion) && potion->mRefillCountdown > 0;
}

// A single non-zero modifier is enough, a negative one included; raiseStats later applies only the
// positive ones.
bool hasStatGains(const CGameItem* item) {
  const auto* train = dynamic_cast<const CTrainItem*>(item);
  if (!train) return false;
  for (int8_t gain : train->mStatModifiers)
    if (gain != 0) return true;
  return false;
}

// ---- dialogs ----

// An option dialog over the names and "Cancel": the chosen position, -1 for Cancel,
// a dialog closed without choice, or one that could not be made (-2).
int32_t chooseOption(const char* caption, const CUniqueId& asking, const char* text,
                     const std::vector<const char*>& names) {
  // Cancel is added after the names, so its position equals names.size(). With three names, 0 to 2
  // are choices and 3 becomes -1.
  std::vector<std::string> options;
  for (const char* name : names) options.push_back(name ? name : "");
  options.push_back("Cancel");
  int32_t chosen = chooseAmong(caption, asking, CUniqueId(), text, options);
  return chosen >= 0 && size_t(chosen) < names.size() ? chosen : chosen == -2 ? -2 : -1;
}

}  // namespace

void showNotice(const char* caption, const char* text, const char* option) {
  std::unique_ptr<CUIDialogRequest> request(createUIRequest<CUIDialogRequest>());
  // Without a request the notice is only logged, and the caller goes on as if it had been shown.
  if (!request) {
    gameLog("Cannot create UIDialog request");
    return;
  }
  *request->caption() = caption;
  *request->text() = text;
  request->addOption(option);
  request->execute();
}

int32_t chooseAmong(const char* caption, const CUniqueId& asking, const CUniqueId& answering, const char* text,
                    const std::vector<std::string>& options) {
  std::unique_ptr<CUIDialogRequest> request(createUIRequest<CUIDialogRequest>());
  if (!request) {
    gameLog("Cannot create UIDialog request");
    return -2;
  }
  *request->caption() = caption;
  *request->askingId() = asking;
  *request->answeringId() = answering;
  *request->text() = text;
  for (const std::string& option : options) request->addOption(option.c_str());
  // A dialog that was made but not completed gives -1, which callers can tell from the -2 above.
  if (!request->execute()) return -1;
  int32_t chosen = *request->chosen();
  return chosen >= 0 && size_t(chosen) < options.size() ? chosen : -1;
}

// Builds the list of qualifying members and asks only when there are at least two. A character
// without a group is the sole candidate, and must still pass the restriction.
CGameCharacter* chooseGroupCharacter(CGameManager& game, CGameCharacter& character, bool restricted) {
  auto qualifies = [restricted](const CGameCharacter* c) {
    return c && (!restricted || c->mCharacterType == ctMaster || c->mCharacterType == ctApprentice);
  };
  std::vector<CGameCharacter*> candidates;
  if (CGameGroup* group = game.findGroup(character.mGroupId)) {
    for (int32_t i = 0; i < group->count(); ++i)
      if (qualifies(group->member(i))) candidates.push_back(group->member(i));
  } else if (qualifies(&character)) {
    candidates.push_back(&character);
  }
  if (candidates.empty()) {
    showNotice(lookupText("Cap.Failed"), "No available characters", "OK");
    return nullptr;
  }
  if (candidates.size() == 1) return candidates[0];
  std::vector<const char*> names;
  for (CGameCharacter* c : candidates) names.push_back(c->mName);
  int32_t chosen = chooseOption(character.mName, character.mId, "Choose character", names);
  // Both negative answers, cancelled and not made, end as null here.
  return chosen >= 0 ? candidates[size_t(chosen)] : nullptr;
}

// Works in three steps: pick the first person, find the partner, then collect usable items from
// the area and let the player choose. The outputs are cleared first, so on true a null second item
// means that the use goes ahead for one person.
bool chooseSecondPersonItem(CGameManager& game, CGameCharacter& user, CGameItem& item, int32_t typeBit,
                            CGameCharacter** first, CGameCharacter** second, CGameItem** secondItem) {
  *first = nullptr;
  *second = nullptr;
  *secondItem = nullptr;
  *first = chooseGroupCharacter(game, user, true);
  if (!*first) return false;
  CGameGroup* group = game.findGroup(user.mGroupId);
  CGameCharacter* master = group ? group->memberOfType(ctMaster) : nullptr;
  CGameCharacter* apprentice = group ? group->memberOfType(ctApprentice) : nullptr;
  // Without both the Master and the Apprentice there is no partner to equip, so the use goes on
  // with one person.
  if (!master || !apprentice) return true;
  *second = user.mCharacterType != ctMaster ? master : apprentice;

  std::vector<CGameItem*> candidates;
  CUniqueId* ids = nullptr;
  int32_t count = 0;
  // The call fills an id array that this function must free; delete[] below also copes with the
  // null it starts as.
  if (sendListItems(user.mBattleId, &ids, &count)) {
    bool gains = hasStatGains(&item);
    for (int32_t i = 0; i < count && int32_t(candidates.size()) < kMaxSecondItems; ++i) {
      CGameItem* found = game.findItem(ids[i]);
      // Skips ids the game does not know, the item already in use, and items of another type.
      if (!found || found == &item || !found->is(typeBit)) continue;
      if (found->is(ibPotion) && refilling(*found)) continue;
      // When the first apparatus raises nothing, no other apparatus is offered beside it.
      if (found->is(ibTrain) && !gains) continue;
      candidates.push_back(found);
    }
  }
  delete[] ids;

  // A yes continues with no second item; a no cancels the whole use, the first person's part
  // included.
  if (candidates.empty()) return showChoiceDialog("Notice", "No item for the second person! Continue?", "Yes", "No");
  if (candidates.size() == 1) {
    char text[256];
    std::snprintf(text, sizeof text, "Only one usable item (%s) is available for the second person. Continue?",
                  candidates[0]->mName ? candidates[0]->mName : "");
    if (!showChoiceDialog("Notice", text, "Yes", "No")) return false;
    *secondItem = candidates[0];
    return true;
  }
  std::vector<const char*> names;
  for (CGameItem* c : candidates) names.push_back(c->mName ? c->mName : "");
  // The dialog is built here rather than through chooseOption because closing it and choosing
  // Cancel have different results: closing continues without a second item, Cancel stops the use.
  std::unique_ptr<CUIDialogRequest> request(createUIRequest<CUIDialogRequest>());
  if (!request) {
    gameLog("Cannot create UIDialog request");
    return false;
  }
  *request->caption() = "Train";
  *request->askingId() = user.mId;
  *request->text() = "Choose item for the second person";
  for (const char* name : names) request->addOption(name);
  request->addOption("Cancel");
  if (!request->execute()) return true;
  int32_t chosen = *request->chosen();
  if (chosen < 0) return true;
  // With four candidates, 0 to 3 select an item and 4 is Cancel, which answers false.
  if (size_t(chosen) >= candidates.size()) return false;
  *secondItem = candidates[size_t(chosen)];
  return true;
}

// ---- portals ----

namespace {

// Indexes past the stored flags count as not activated, so a short or absent flag array can be
// queried without growing it.
bool portalActivated(const CGameManager& game, int16_t index) {
  return index >= 0 && index < game.mPortalFlagCount && game.mPortalFlags && game.mPortalFlags[index] != 0;
}

// A save without flags keeps none: the flags grow with zeros to the portal count
// before the first one is set. False when memory runs out.
bool activatePortal(CGameManager& game, int16_t index) {
  // With no flags stored, 12 portals and index 3, the array grows to 12, all 12 bytes are cleared
  // and then flag 3 is set. Should the index lie beyond the portal list, the size is index + 1
  // instead.
  if (index >= game.mPortalFlagCount) {
    int32_t wanted = gPortals.getCount() > index ? gPortals.getCount() : index + 1;
    // The count is kept in 16 bits, so a larger array could not be recorded.
    if (wanted > INT16_MAX) return false;
    auto* grown = static_cast<uint8_t*>(std::realloc(game.mPortalFlags, size_t(wanted)));
    // A failed realloc leaves the old block valid, and the game still points to it with its old
    // count.
    if (!grown) return false;
    std::memset(grown + game.mPortalFlagCount, 0, size_t(wanted - game.mPortalFlagCount));
    game.mPortalFlags = grown;
    game.mPortalFlagCount = int16_t(wanted);
  }
  game.mPortalFlags[index] = 1;
  return true;
}

// The first use of a portal only activates it; travel is offered from the next use on. False means
// that the actor's area has no portal, while a cancelled or impossible journey still counts as
// handled.
bool travelByPortal(CGameManager& game, CGameCharacter& actor, const CGameItem& portalItem) {
  int16_t index = findPortal(game.areaNameOf(game.areaOfCharacter(actor.mId)));
  if (index < 0) return false;
  if (!portalActivated(game, index)) {
    if (activatePortal(game, index)) showMessageDialog("Portal", "Portal is activated");
    return true;
  }
  int32_t activated = 0;
  for (int16_t i = 0; i < gPortals.getCount(); ++i)
    if (portalActivated(game, i)) ++activated;
  // The portal here is already activated and counts as one, so fewer than two means there is no
  // destination.
  if (activated < 2) {
    showMessageDialog("Portal", "You should activate more portals to be able to transport between them.");
    return true;
  }
  std::unique_ptr<CUIAreaListRequest> request(createUIRequest<CUIAreaListRequest>());
  if (!request) return true;
  request->setCaption("Portal");
  request->setMessage("Choose destination");
  for (int16_t i = 0; i < gPortals.getCount(); ++i) {
    // The current portal and those not yet activated are left out of the list.
    if (i == index || !portalActivated(game, i)) continue;
    const CPortalDesc* portal = gPortals.at(i);
    request->addArea(game.areaIdOf(portal->mArea), portal->mArrivalRegion);
  }
  if (!request->execute()) return true;
  CUniqueId chosen;
  request->chosenArea(&chosen);
  const char* region = request->chosenRegion();
  // A zero id means that no area was chosen; the used event is posted only when an area and a
  // region are both known and the move is made.
  CGameBattle* battle = chosen.equalsInt(0) ? nullptr : game.findBattle(chosen, true);
  if (battle && region) {
    moveToRegion(actor, *battle, region);
    postGameEvent(new CItemUsedEvent(objectTemplateName(portalItem)));
  }
  return true;
}

// ---- interaction ----

void wearOrTakeOff(CGameCharacter& actor, CGameItem& item) {
  // An item already worn is taken off, so repeating the same action toggles it.
  if (actor.findEquippedSlot(item.mId) >= 0) {
    actor.unequipItem(item.mId, true);
    return;
  }
  const char* message = nullptr;
  // 255 marks that no slot was reported. Any other value after a failed attempt is used to find
  // the item in the way.
  uint8_t slot = 255;
  if (actor.equipInFreeSlot(&item, &message, &slot, true, true, false)) return;
  CGameItem* worn = slot != 255 ? actor.equipped(slot) : nullptr;
  if (!worn || worn == &item) return;
  char text[256];
  std::snprintf(text, sizeof text, "You already wear %s. Do you want to remove it?", worn->mName ? worn->mName : "");
  if (!showChoiceDialog(worn->mName, text, "Yes", "No")) return;
  // The new item is tried again only once the old one has really come off.
  if (actor.unequipItem(worn->mId, true)) actor.equipInFreeSlot(&item, &message, &slot, true, true, false);
}

}  // namespace

bool interactWithItem(CGameManager& game, CGameCharacter& actor, CGameItem& item, bool automatic) {
  // Items without type bits or with a negative weight never take the automatic path, whatever the
  // caller asked for.
  if (item.typeBits() == 0 || item.mWeight < 0) automatic = false;
  bool held = !item.mOwner.equalsInt(0);
  if (held && kindIs(item, "purification")) {
    bool handled = false, result = false;
    actor.useItem(item.mId, &handled, &result);
    return true;
  }
  // Must come before the pickup below, or a loose obelisk scroll with a positive weight would be
  // taken instead of opened.
  if (kindIs(item, "obelisk")) return useObelisk(game, actor, item);
  // A failed pickup does not end the interaction: the item may still talk or act as a portal.
  if (item.mWeight > 0 && !held && actor.pickItem(&item, true)) return true;
  if (item.mDialogState && item.mDialogState->firstConversation())
    return holdItemConversation(game, &actor, item, automatic);
  if (automatic && actor.findInInventory(item.mId)) {
    if (item.is(ibWearable) || item.is(ibWeapon)) {
      wearOrTakeOff(actor, item);
    } else {
      bool handled = false, result = false;
      actor.useItem(item.mId, &handled, &result);
    }
    return true;
  }
  if (kindIs(item, "Portal")) return travelByPortal(game, actor, item);
  if (item.mWeight < 0) return false;
  actor.pickItem(&item, true);
  return true;
}

// ---- item commands ----

void useItemByCommand(CGameManager& game, CGameCharacter& speaker, CGameItem& item) {
  bool handled = false, result = false;
  // Items that take no time are used at once by the speaker, without choosing people or a second
  // item.
  if (takeTime(&item) == 0) {
    speaker.useItem(item.mId, &handled, &result);
    return;
  }
  if (refilling(item)) {
    showMessageDialog(lookupText("Cap.Failed"), "This item has just been used.");
    return;
  }
  CGameCharacter* first = nullptr;
  CGameCharacter* second = nullptr;
  CGameItem* secondItem = nullptr;
  if (!chooseSecondPersonItem(game, speaker, item, ibPotion, &first, &second, &secondItem)) return;
  // Both people act at the same time, so the longer duration counts: 10 and 25 minutes advance the
  // clock by 25.
  int32_t minutes = takeTime(&item);
  int32_t other = takeTime(secondItem);
  if (other > minutes) minutes = other;
  // The id and both durations are taken before the first use, so nothing below reads the items
  // after useItem has run.
  const CUniqueId secondId = secondItem ? secondItem->mId : CUniqueId();
  first->useItem(item.mId, &handled, &result);
  if (second && !secondId.equalsInt(0)) second->useItem(secondId, &handled, &result);
  if (minutes > 0) game.advanceTime(uint32_t(minutes) * kMinuteMs, true);
}

bool examineItemByCommand(const CGameItem& item) {
  char text[2048];
  describeItemDetails(item, text, sizeof text);
  // "Back" is the first answer, hence the negation: "Finish" gives true, and so does a box that
  // could not be shown.
  return !showChoiceDialog(item.mName, text, "Back", "Finish");
}

// ---- selling and training ----

bool sellItemAtHome(CGameManager& game, CGameCharacter& seller, CGameItem& item) {
  // The seller needs a home, and it must be the area the game is in now.
  if (seller.mHomeId.equalsInt(0) || seller.mHomeId.differs(game.mCurrentArea)) {
    showMessageDialog("Failed", "You cannot sell an item that you do not own");
    return false;
  }
  char price[96];
  formatMoney(item.mGold, item.mGems, -100, price, sizeof price);
  char text[192];
  std::snprintf(text, sizeof text, "Do you want to sell this item for %s?", price);
  if (!showChoiceDialog(item.mName, text, "Yes", "No")) return false;
  // The home's value drops only once the sale is agreed.
  if (gScoreBoard) gScoreBoard->recordHomeItem(item, false);
  // The item's own values are halved after the score board has seen them in full, and the seller
  // is paid from the result. Integer division rounds down: 75 gold pays 37.
  item.mGold /= 2;
  item.mGems /= 2;
  seller.addMoney(item.mGold, item.mGems);
  // The id is copied because the item no longer exists after deleteItem, and the trophy entry is
  // removed by id before that.
  const CUniqueId id = item.mId;
  game.removeTrophy(game.mCurrentArea, id);
  game.deleteItem(id, true);
  return true;
}

namespace {

// Appends a heading with the person's name, then one line for each stat raised. A null apparatus
// or one without gains leaves just the heading.
void raiseStats(CGameCharacter& person, const CGameItem* apparatus, std::string& text) {
  char line[96];
  std::snprintf(line, sizeof line, "%s:\n", person.mName);
  text += line;
  const auto* train = dynamic_cast<const CTrainItem*>(apparatus);
  for (int8_t stat = 0; train && stat < kStatCount; ++stat) {
    int8_t gain = train->mStatModifiers[stat];
    if (gain <= 0) continue;
    // Stats go up one point per call, so a gain of 3 calls raiseStat three times.
    for (int8_t n = 0; n < gain; ++n) person.raiseStat(stat, false);
    std::snprintf(line, sizeof line, "%s: +%d\n", kStatNames[stat], gain);
    text += line;
  }
}

}  // namespace

void useTrainingApparatus(CGameManager& game, CGameCharacter& user, CGameItem& apparatus) {
  // Whole days since the clock's start: 200,000,000 ms is day 2.
  int16_t today = int16_t(game.mGameTime / kDayMs);
  if (game.mLastTrainingDay == today) {
    showMessageDialog("Failed", "You've already trained today. Use apparatus tomorrow.");
    return;
  }
  CGameCharacter* first = nullptr;
  CGameCharacter* second = nullptr;
  CGameItem* secondItem = nullptr;
  // A cancelled choice returns before any stat changes and leaves today's training still
  // available.
  if (!chooseSecondPersonItem(game, user, apparatus, ibTrain, &first, &second, &secondItem)) return;
  std::string text;
  raiseStats(user, &apparatus, text);
  if (second && secondItem) raiseStats(*second, secondItem, text);
  showMessageDialog(lookupText("Cap.Done"), text.c_str());
  // The day was worked out before the clock moves, so an hour that runs past midnight is charged
  // to the day it began.
  game.mLastTrainingDay = today;
  game.advanceTime(CGameManager::kHourMs, true);
}

// ---- the rest ----

void describeItemDetails(const CGameItem& item, char* text, size_t capacity) {
  // With no room even for the terminator the buffer is left untouched.
  if (capacity == 0) return;
  text[0] = 0;
  // The caller owns the returned list; a null list gives an empty text.
  std::unique_ptr<CStringList> lines(item.describeDetails(false));
  std::string all;
  for (int32_t i = 0; lines && i < lines->count(); ++i) {
    all += '\n';
    all += lines->line(i) ? lines->line(i) : "";
  }
  // Text that does not fit is cut to capacity - 1 characters. Going through "%s" keeps percent
  // signs in the details from being read as formats.
  std::snprintf(text, capacity, "%s", all.c_str());
}

bool examineCharacter(CGameManager&, CGameCharacter&, CGameCharacter& target) {
  // Class and race are checked against their tables first; an index outside them shows as an empty
  // name.
  const CClassDefinition* c = target.mClass >= 0 && target.mClass < gClasses.getCount() ? gClasses.at(target.mClass)
                                                                                        : nullptr;
  const CRaceDefinition* r = target.mRace >= 0 && target.mRace < gRaces.getCount() ? gRaces.at(target.mRace) : nullptr;
  char text[256];
  std::snprintf(text, sizeof text, "You are looking at %s (%s,%s) of %d level.", target.mName,
                c && c->displayName() ? c->displayName() : "", r && r->displayName() ? r->displayName() : "",
                target.mLevel);
  showMessageDialog("Examine", text);
  return true;
}

// Does not check the home itself, so callers must first make sure that the buyer has one.
void deliverToHome(CGameCharacter& buyer, CGameItem& item, const char* region) {
  sendPlaceObjectInRegion(item.mId, buyer.mHomeId, region);
  if ((buyer.mCharacterType == ctMaster || buyer.mCharacterType == ctApprentice) && gScoreBoard)
    gScoreBoard->recordHomeItem(item, true);
}
