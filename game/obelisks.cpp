/*
 * Applying an accepted item to an obelisk uses the item up, calls guardians and stores a state in
 * the game manager. The final battle counts those states to decide how strong its own guardians
 * are, and Morvathel wounds the other side of a running battle. Both sets of guardians come from
 * makeGuardian and are grouped by gather, which relies on a leader pointer that its caller starts
 * at null. An obelisk state above 0 means deactivated.
 */
#include "game/obelisks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "game/item_interactions.h"
#include "game/knowledge.h"
#include "game/portals.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// Sections: ---- guardians ----, ---- obelisks ----, ---- the final battle ----,
// ---- Morvathel ----

namespace {

// Bounds the choice dialog: at most five items, then Cancel.
constexpr int32_t kMostCandidates = 5;
// Once this name is in the knowledge list, whatever its kind, Morvathel no longer strikes.
const char* const kObsolete = "$MorvathelObsolete";

// Gives an empty text for a missing name, because a std::string must not be made from null.
const char* nameOf(const CGameItem& item) { return item.mName ? item.mName : ""; }

// Takes one or two texts: a pattern with a single %s leaves b unused. A result longer than the
// buffer is cut off.
std::string formatted(const char* pattern, const char* a, const char* b = "") {
  char text[kGameLogBuffer];
  std::snprintf(text, sizeof text, pattern, a ? a : "", b ? b : "");
  return text;
}

// ---- guardians ----

// A guardian of the template at the level, in the game and the World; null when the
// template is unknown or the World refused it.
CGameCharacter* makeGuardian(CGameManager& game, const char* alias, int16_t level) {
  // The index is tested before the lookup and also goes into the record, so the new character
  // stays tied to its template.
  int16_t index = findCharacterTemplate(gCharacterTemplates, alias);
  const CCharacterTemplate* t = index >= 0 ? gCharacterTemplates.at(index) : nullptr;
  if (!t) return nullptr;
  CCreationRecord record;
  record.characterType = ctNPC;
  record.level = level;
  record.model = t->mModel;
  record.templateIndex = index;
  record.world = 1;
  return game.createCharacter(t->mRace, t->mClass, record);
}

// The first guardian stands by the character and leads a new group; later ones
// join it and stand by the leader.
void gather(CGameManager& game, CGameCharacter& near, CGameCharacter*& leader, CGameCharacter& guardian) {
  // The caller's leader is set here, so the next call takes the other branch. The group has to
  // exist before anyone joins it, since later guardians join by the leader's mGroupId.
  if (!leader) {
    sendPlaceCharacterNear(guardian.mId, near.mId);
    game.createGroup(guardian.mId, CUniqueId());
    leader = &guardian;
    return;
  }
  game.changeGroupMembership(leader->mGroupId, guardian.mId, true);
  sendPlaceCharacterNear(guardian.mId, leader->mId);
}

int32_t deactivatedObelisks(const CGameManager& game) {
  int32_t k = 0;
  for (int16_t i = 0; i < game.mObeliskCount; ++i)
    if (game.obeliskState(i) > 0) ++k;
  return k;
}

}  // namespace

// ---- obelisks ----

bool useObelisk(CGameManager& game, CGameCharacter& actor, CGameItem& item) {
  const CItemTemplate* own = item.itemTemplate();
  const char* templateName = own ? own->mAlias : nullptr;
  const CObeliskDesc* record = templateName ? findObelisk(templateName) : nullptr;
  // An item without an obelisk record is no error: the answer is true and nothing happens. False
  // is kept for one result of the choice dialog below.
  if (!record) return true;
  if (game.obeliskState(game.obeliskIndex(templateName)) > 0) {
    showMessageDialog(nameOf(item), "This obelisk is deactivated");
    return true;
  }
  std::vector<CGameItem*> candidates;
  std::vector<int32_t> positions;
  // Collects the held items this obelisk accepts. The two vectors grow together, so one index
  // gives both the item and its place in the obelisk's own list.
  for (int32_t i = 0; actor.mInventory && i < actor.mInventory->getCount(); ++i) {
    if (int32_t(candidates.size()) >= kMostCandidates) break;
    CGameItem* held = actor.mInventory->at(i);
    const CItemTemplate* t = held->itemTemplate();
    if (!t || record->mActTemplateCount <= 0) continue;
    int32_t position = indexOfName(t->mAlias, record->mActTemplates, record->mActTemplateCount);
    if (position < 0 || position >= record->mActTemplateCount) continue;
    candidates.push_back(held);
    positions.push_back(position);
  }
  if (record->mText) showMessageDialog(nameOf(item), record->mText);

  // Stays 0 when nothing is applied, which is still recorded below as a visit to the obelisk.
  int16_t value = 0;
  if (!candidates.empty()) {
    std::vector<std::string> options;
    for (CGameItem* candidate : candidates) options.push_back(nameOf(*candidate));
    options.push_back("Cancel");
    std::string text = formatted("What do you want to apply to %s?", nameOf(item));
    int32_t chosen = chooseAmong(nameOf(item), actor.mId, CUniqueId(), text.c_str(), options);
    // Leaves before an item, a guardian or the obelisk's state has been touched.
    if (chosen == -2) return false;
    // Cancel comes after the candidates, so its index equals their number and fails this test.
    // With two items, 0 and 1 pass and 2 does not.
    if (chosen >= 0 && size_t(chosen) < candidates.size()) {
      // The id is copied because the item is gone after deleteItem. It has to come off the body
      // before it is dropped, and leave the inventory before it is deleted.
      const CUniqueId used = candidates[size_t(chosen)]->mId;
      if (actor.findEquippedSlot(used) >= 0) actor.unequipItem(used, true);
      actor.dropItem(used, true, 0);
      game.deleteItem(used, true);
      // Counted from 1 so that 0 can mean nothing applied: the first accepted item stores 1, the
      // third stores 3.
      value = int16_t(1 + positions[size_t(chosen)]);
    }
  }

  if (value > 0) {
    CGameCharacter* leader = nullptr;
    for (int8_t i = 0; i < record->mSummonCount; ++i) {
      CGameCharacter* guardian = makeGuardian(game, record->mSummon[i], actor.mLevel);
      // A guardian that could not be made is skipped, and the next one made becomes the leader.
      if (!guardian) continue;
      // The old maximum is kept because both values grow by it: 80 of 80 HP becomes 160 of 160.
      int32_t old = guardian->mMaxVitals[vtHP];
      guardian->mMaxVitals[vtHP] = old * 2;
      guardian->mVitals[vtHP] += old;
      gather(game, actor, leader, *guardian);
    }
  }

  // When the manager does not take the state, no journal entry is written.
  if (!game.setObeliskState(templateName, value)) return true;
  const char* area = areaDisplayName(game.areaOfCharacter(actor.mId));
  if (value > 0) {
    std::string title = formatted("%s (obelisk)", nameOf(item));
    std::string text = "Obelisk \"" + std::string(nameOf(item)) + "\"" +
                       formatted(" was deactivated at area %s.", area ? area : "");
    addJournalEntry("Event", title.c_str(), text.c_str(), 0);
  } else {
    std::string title = formatted("%s (at %s)", nameOf(item), area ? area : "");
    addJournalEntry("Event", title.c_str(), record->mText ? record->mText : "", 1);
  }
  return true;
}

// ---- the final battle ----

void startEssenceFight(CGameManager& game, CGameCharacter& player) {
  CGameBattle* battle = game.findBattle(game.areaOfCharacter(player.mId), false);
  if (!battle) return;
  // Taken once, so the message and the strength of the guardians agree.
  int32_t k = deactivatedObelisks(game);
  const char* text =
      k == 0 ? "Guardians of Essence of Creation are supported by all\t\t\tfive obelisks built by acolytes of Nameless "
               "Cult. Their power is great.\t\t\tThis battle will be really tough."
      : k < 5 ? "You feel strong power flows feeding guardians of Nameless Cult.\t\t\tHowever, these flows are "
                "interwoven. Apparently, this is the result of\t\t\tdeactivation of some obelisks."
              : "Guardians of Nameless Cult are deprived of support from\t\t\tobelisks. So, they are almost ordinary "
                "enemies.";
  showMessageDialog("Essence of Creation", text);
  // More than five obelisks would leave the guardians without life: never below
  // their plain vitals.
  int32_t factor = k < 5 ? 6 - k : 1;
  CGameCharacter* leader = nullptr;
  for (const char* alias : {"ElfSpeller", "DarkElfShaman", "Knight"}) {
    CGameCharacter* guardian = makeGuardian(game, alias, 40);
    if (!guardian) continue;
    for (int32_t vital : {vtHP, vtMana, vtStamina}) {
      // With two obelisks deactivated the factor is 4, so a maximum of 200 becomes 800. The
      // product is formed in 64 bits and capped, so it cannot wrap to a negative value.
      int64_t raised = int64_t(guardian->mMaxVitals[vital]) * factor;
      guardian->mMaxVitals[vital] = raised > INT32_MAX ? INT32_MAX : int32_t(raised);
      // Copied after the maximum was raised, so the guardians start full.
      guardian->mVitals[vital] = guardian->mMaxVitals[vital];
    }
    gather(game, player, leader, *guardian);
  }
  // With no guardian made there is nobody to fight, and no battle starts although the message was
  // shown.
  if (!leader) return;
  game.startBattle(battle, &player, leader);
  // Set in both directions: the player and the leader each take the other as opponent.
  player.setOpponent(leader);
  leader->setOpponent(&player);
}

// ---- Morvathel ----

void strikeWithMorvathel(CGameManager& game, CGameCharacter& speaker, CGameItem& item, CConversation& conversation) {
  bool struck = false;
  if (gKnowledge.contains(kObsolete)) {
    showMessageDialog("Failed", "Morvathel's power is unreachable.");
  } else if (CGameBattle* battle = game.findBattle(game.areaOfCharacter(speaker.mId), true)) {
    for (int32_t g = 0; g < battle->mGroups.getCount(); ++g) {
      CGameGroup* group = battle->mGroups.at(g);
      // The speaker's own group is spared; all other groups in the battle are hit, whichever side
      // they are on.
      if (!group || group->mId.equals(speaker.mGroupId)) continue;
      for (int32_t m = 0; m < group->count(); ++m) {
        CGameCharacter* member = group->member(m);
        if (!member) continue;
        // Taken from the maximum, not from what is left: a maximum of 100 loses 66, the fraction
        // being dropped. The doubling is done in 64 bits.
        member->changeVital(vtHP, int16_t(-(2 * int64_t(member->mMaxVitals[vtHP])) / 3), false);
        // A member counts as struck even when the loss rounds down to 0, as with a maximum of 1.
        struck = true;
      }
    }
  }
  if (struck) return;
  // The counter is text in the conversation: "3" becomes "2", and a missing value counts as 0 and
  // becomes "-1". It falls on both failures, obsolete power and nobody to strike.
  const char* left = conversation.value("$0");
  std::string lower = std::to_string((left ? std::atoi(left) : 0) - 1);
  conversation.setVariable("$0", lower.c_str());
  // The obsolete case has already shown its own message.
  if (!gKnowledge.contains(kObsolete))
    showMessageDialog(nameOf(item), "Nothing has happened. You should use this item during fight.");
}
