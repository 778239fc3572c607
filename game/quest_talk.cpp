/*
 * Runs the conversations in which characters give, cancel and take back quests, tell rumours,
 * point the way to areas and greet the party. Quests live in the shared gQuests list: offerQuest
 * and addScriptedQuest put them there, and their state decides what a later talk with the giver
 * does, whether handInQuest accepts an item and which areas showLocationMenu lists first.
 * Deadlines are points in game time, in milliseconds, held in 32 bits. The walking talk picks a
 * score category that stands out, and walkingTalkText turns it into a remark.
 */
#include "game/quest_talk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/host/host.h"
#include "game/dialog_commands.h"
#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/game_story.h"
#include "game/game_vocabulary.h"
#include "game/item_interactions.h"
#include "game/knowledge.h"
#include "game/quests.h"
#include "game/rumours.h"
#include "game/score_board.h"
#include "rules/description_lines.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// Sections: ---- hand-in ----, ---- quests ----, ---- rumours ----, ---- locations ----,
// ---- walking talk ----

namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int32_t kThinkMs = 21600000;

// The pattern may use at most two %s. Null arguments print as empty text, and a result longer than
// the buffer is cut.
std::string formatted(const char* pattern, const char* a, const char* b = "") {
  char text[kGameLogBuffer];
  std::snprintf(text, sizeof text, pattern, a ? a : "", b ? b : "");
  return text;
}

std::string money(int32_t gold, int32_t gems) {
  char text[128] = "";
  formatMoney(gold, gems, 0, text, sizeof text);
  return text;
}

// Saturates instead of wrapping: INT32_MAX milliseconds is about 24.8 days of game time, so a
// later deadline stays at that limit rather than turning negative.
int32_t clampedDeadline(int64_t at) { return at > INT32_MAX ? INT32_MAX : at < INT32_MIN ? INT32_MIN : int32_t(at); }

}  // namespace

// ---- hand-in ----

namespace {

// A quest with an area is tied to one particular item, found by its id wherever it is. Without an
// area, the first item in the speaker's own inventory whose template alias equals the target will
// do.
CGameItem* questItem(CGameManager& game, const CQuest& quest, const CGameCharacter& speaker) {
  if (quest.mHasArea) return quest.mTargetItem.equalsInt(0) ? nullptr : game.findItem(quest.mTargetItem);
  for (int32_t i = 0; speaker.mInventory && i < speaker.mInventory->getCount(); ++i) {
    CGameItem* item = speaker.mInventory->at(i);
    const CItemTemplate* t = item->itemTemplate();
    if (t && quest.mTarget == t->mAlias) return item;
  }
  return nullptr;
}

// The listener picks the item up only after the holder's drop has succeeded, so a refused drop
// leaves it with the holder.
void handOver(CGameCharacter& holder, CGameCharacter& listener, CGameItem& item) {
  if (holder.dropItem(item.mId, true, 0)) listener.pickItem(&item, true);
}

}  // namespace

void handInQuest(CGameManager& game, CGameCharacter& speaker, CGameCharacter& listener) {
  CQuest* quest = findQuestToReturn(listener, false);
  if (!quest) return;
  // Runs before the state is tested, so that the test below sees the state the deadline leaves
  // behind.
  quest->checkTime();
  if ((quest->mType != CQuest::qtFetch && quest->mType != CQuest::qtFind) ||
      (quest->mState != CQuest::qsActive && quest->mState != CQuest::qsDone))
    return;
  CGameItem* item = questItem(game, *quest, speaker);
  CGameCharacter* holder = item && !item->mOwner.equalsInt(0) ? game.findCharacter(item->mOwner) : nullptr;
  if (!holder) return;
  // The item may be carried by another member of the speaker's group. A zero group id means no
  // group and must not match, or two ungrouped characters would count as companions.
  bool ours = holder == &speaker || (!speaker.mGroupId.equalsInt(0) && holder->mGroupId.equals(speaker.mGroupId));
  if (!ours) return;
  const char* itemName = item->mName ? item->mName : "";
  // A gem counts as 100 gold here, summed in 64 bits so that large rewards cannot overflow. A sum
  // below 1 means no money reward, and the item changes hands without a price or a question.
  if (int64_t(quest->mGold) + 100 * int64_t(quest->mGems) < 1) {
    showMessageDialog(listener.mName, formatted("You have found %s! Now, give it to me, please.", itemName).c_str());
    quest->accomplish(speaker);
    handOver(*holder, listener, *item);
    return;
  }
  std::string text = formatted("You have found %s! I'll buy it for %s", itemName, money(item->mGold, item->mGems).c_str());
  if (quest->mGems != 0 || !quest->mRewardItem.empty()) {
    const char* rewardName = quest->mRewardItem.empty() ? nullptr : quest->rewardItemName();
    std::string reward = rewardName ? rewardName : money(quest->mGold, quest->mGems);
    text += " in addition to " + reward + " for accomplishing the quest. Do you agree?";
  }
  if (!showChoiceDialog(listener.mName, text.c_str(), "Yes", "No")) {
    showMessageDialog(listener.mName, "If you don't want to give me this item, you should cancel the quest.");
    return;
  }
  // This pays the item's own price; the quest's gold and gems named in the question are not part
  // of this sum.
  speaker.addMoney(item->mGold, item->mGems);
  quest->accomplish(speaker);
  handOver(*holder, listener, *item);
}

// ---- quests ----

int32_t questKindOf(const char* text) {
  // The tests are case-sensitive and the first match wins, so their order matters: a command with
  // both "item" and "clear" becomes qtFetch.
  if (!text) return CQuest::qtOther;
  if (std::strstr(text, "monster")) return CQuest::qtKill;
  if (std::strstr(text, "item")) return CQuest::qtFetch;
  if (std::strstr(text, "clear")) return CQuest::qtObelisk;
  return CQuest::qtOther;
}

namespace {

// Expects offer to have set mDeadline to the current time. A first postponement gives six hours
// from now, while a repeated one restores the old deadline, so asking again gains no time. Offered
// at 1000000, the quest gets 22600000; postponed again at 10000000, it goes back to 22600000.
void thinkItOver(CQuest& quest, bool wasOffered, int32_t oldDeadline) {
  if (wasOffered) {
    quest.mDeadline = oldDeadline;
    return;
  }
  quest.mState = CQuest::qsOffered;
  quest.mDeadline = clampedDeadline(int64_t(quest.mDeadline) + kThinkMs);
}

// Adds the duration to mDeadline, which must already hold the current game time. Since ms is 64
// bits wide, the sum is clamped before it can overflow.
void takeOn(CQuest& quest, int64_t ms, int32_t gems) {
  quest.mState = CQuest::qsActive;
  quest.mDeadline = clampedDeadline(quest.mDeadline + ms);
  quest.mGems = gems;
}

// The purification item for an obelisk quest; false (the item gone) when the speaker
// cannot take it.
bool givePurification(CGameManager& game, CGameCharacter& speaker) {
  int16_t position = -1;
  CGameItem* item = game.createItem(findItemTemplate("Purification", &position), 1, false);
  if (!item) return false;
  const char* name = item->mName ? item->mName : "";
  if (speaker.pickItem(item, true)) {
    showMessageDialog(name, "Item is gained");
    return true;
  }
  // The message comes before deleteItem because name points to the item's own text.
  showMessageDialog(name, "You cannot pick this item. Is your inventory full?");
  game.deleteItem(item->mId, true);
  return false;
}

void offer(CGameManager& game, CGameCharacter& speaker, CGameCharacter& giver, CQuest& quest) {
  const bool wasOffered = quest.mState == CQuest::qsOffered;
  const int32_t oldDeadline = quest.mDeadline;
  // From here mDeadline temporarily holds the current time, the base to which the answers add
  // their durations. The old value is kept for thinkItOver.
  quest.mDeadline = clampedDeadline(game.mGameTime);
  std::string text = formatted("I have a quest for you:\n%s", quest.goalText());
  if (quest.mType == CQuest::qtKill || quest.mType == CQuest::qtFetch) {
    int32_t chosen = chooseAmong("Quest", speaker.mId, giver.mId, text.c_str(),
                                 {"Easy (2 Days, 3 Gems)", "Normal (20 Hours, 5 Gems)", "Difficult (6 Hours, 8 Gems)",
                                  "Reject", "Let me think"});
    // The case numbers are the positions in the option list above, so both must change together,
    // as must the durations in the labels: 172800000 ms is 48 hours, 72000000 is 20 and 21600000
    // is 6. A rejection is dated three hours ahead.
    switch (chosen) {
      case 0: takeOn(quest, 172800000, 3); break;
      case 1: takeOn(quest, 72000000, 5); break;
      case 2: takeOn(quest, 21600000, 8); break;
      case 3:
        quest.mState = CQuest::qsRejected;
        quest.mDeadline = clampedDeadline(int64_t(quest.mDeadline) + 10800000);
        break;
      case 4: thinkItOver(quest, wasOffered, oldDeadline); break;
      default: break;
    }
  } else if (quest.mType == CQuest::qtObelisk) {
    int32_t chosen = chooseAmong("Quest", speaker.mId, giver.mId, text.c_str(), {"I'll do it", "Let me think"});
    // The quest becomes active only once the item is in the speaker's hands. When it cannot be
    // taken, accepting counts as thinking it over, so the player can come back with room for it.
    if (chosen == 0 && givePurification(game, speaker)) {
      quest.mState = CQuest::qsActive;
      quest.mGems = 4;
      quest.mDeadline = 0;
    } else if (chosen == 0 || chosen == 1) {
      thinkItOver(quest, wasOffered, oldDeadline);
    }
  }
}

}  // namespace

void offerQuest(CGameManager& game, CGameCharacter& speaker, CGameCharacter& giver, const char* command) {
  // A giver whose quest is still in the list gets no second one; the state of the existing quest
  // picks the reply.
  if (CQuest* quest = findQuestByGiver(giver.mId)) {
    switch (quest->mState) {
      case CQuest::qsActive:
        if (!showChoiceDialog(giver.mName, "You already have got a quest!", "OK", "Cancel the quest") &&
            showChoiceDialog(giver.mName, "Do you really want to cancel the quest?", "Yes", "No")) {
          // Cancelling sets no state here: the deadline is moved to the first millisecond of game
          // time and checkTime deals with the quest from there.
          quest->mDeadline = 1;
          quest->checkTime();
        }
        return;
      case CQuest::qsOffered: offer(game, speaker, giver, *quest); return;
      case CQuest::qsFailed:
        showMessageDialog(giver.mName, "You have failed with your previous quest! I will not give you quests for a while.");
        return;
      case CQuest::qsRejected:
        showMessageDialog(giver.mName,
                          "You've rejected my quest. Another hero is busy with it. Come later for another one.");
        return;
      case CQuest::qsDone: quest->accomplish(speaker); return;
      case CQuest::qsRewarded:
        showMessageDialog(giver.mName, "I have no quests for you right now. Please come back later.");
        return;
      default: return;
    }
  }
  auto quest = std::make_unique<CQuest>();
  if (!quest->setup(giver.mId, gScoreBoard, speaker, questKindOf(command))) {
    showMessageDialog("Failed", speaker.mLevel > 4 ? "I have no quests for you right now."
                                                   : "I cannot find an area suitable for this quest.");
    return;
  }
  CQuest* added = quest.get();
  // The quest joins the list before the player is asked, so that a rejected or postponed one is
  // found at the next talk. The raw pointer is needed because release() empties the unique_ptr,
  // which until then deletes the quest on failure.
  if (!gQuests.add(added)) return;
  quest.release();
  offer(game, speaker, giver, *added);
}

void addScriptedQuest(CGameManager& game, CGameCharacter&, CGameCharacter& giver, const char* command) {
  // The arguments are, in order: kind, days, area or "null", target, reward item, its level, and
  // assignments. The quest starts active, without asking the player. The parsed strings are freed
  // on both ways out.
  char* arguments[kMaxCommandArguments] = {};
  int32_t count = 0;
  parseCommandArguments(command, arguments, &count);
  if (count < 7) {
    gameLogFormat("Dialog command %.64s: seven arguments wanted, %d given", command ? command : "", count);
    freeCommandArguments(arguments, count);
    return;
  }
  auto quest = std::make_unique<CQuest>();
  quest->mType = questKindOf(arguments[0]);
  if (quest->mType == CQuest::qtFetch) quest->mType = CQuest::qtFind;
  quest->mTarget = arguments[3];
  if (!equalsIgnoreCase(arguments[2], "null")) {
    quest->mHasArea = 1;
    quest->mArea = arguments[2];
  }
  double days = std::strtod(arguments[1], nullptr);
  // Fractions work: 0.5 days is 43200000 ms. Thirty days would be 2592000000, above INT32_MAX, so
  // the limit is taken while the value is still a double; converting a double that does not fit an
  // integer is undefined. The sum with the game time is clamped once more.
  double ahead = days * double(kDayMs);
  // A day count too large for the save's deadline keeps the latest one.
  int64_t ms = ahead >= double(INT32_MAX) ? INT32_MAX : ahead <= double(INT32_MIN) ? INT32_MIN : int64_t(ahead);
  quest->mDeadline = clampedDeadline(int64_t(game.mGameTime) + ms);
  quest->mState = CQuest::qsActive;
  quest->mGiver = giver.mId;
  const char* area = areaDisplayName(giver.mBattleId);
  quest->mGiverText = formatted("%s (at %s)", giver.mName, area ? area : "");
  quest->mReturnTo = giver.mId;
  quest->mReturnToName = giver.mName;
  quest->mRewardItem = arguments[4];
  quest->mRewardItemLevel = std::atoi(arguments[5]);
  quest->mAssignments = arguments[6];
  freeCommandArguments(arguments, count);
  if (!gQuests.add(quest.get())) return;
  quest.release();
  showMessageDialog("Info", "Quest is added");
}

// ---- rumours ----

void tellRumour(CGameManager& game, CGameCharacter&, CGameCharacter& teller) {
  // A new rumour is preferred, and it alone is marked as heard and entered in the journal. An old
  // one is merely repeated, so the journal gets no second entry.
  const CRumour* rumour = pickRumour(true);
  if (rumour) {
    game.hearRumour(rumour->mAlias);
    addJournalEntry("Rumor", rumour->mName, rumour->mText, 0);
  } else {
    if (!showChoiceDialog(teller.mName, "I don't know any new rumors. Do you want to hear an old one?", "Yes", "No"))
      return;
    rumour = pickRumour(false);
    if (!rumour) {
      showMessageDialog("Missed", "Missed");
      return;
    }
  }
  showMessageDialog(teller.mName, rumour->mText ? rumour->mText : "");
}

// ---- locations ----

int32_t showLocationMenu(CGameManager& game, CGameCharacter& speaker, CGameCharacter& teller) {
  constexpr size_t kMostLines = 8;
  constexpr size_t kMostOptions = 9;
  std::vector<std::string> lines;
  for (int32_t i = 0; i < gQuests.getCount(); ++i) {
    const CQuest* quest = gQuests.at(i);
    if (quest->mState == CQuest::qsActive && quest->mHasArea) lines.push_back(quest->mArea);
  }
  // Marks the end of the quest areas, which the random replacement below must not touch.
  const size_t questLines = lines.size();
  gKnowledge.purgeVisited();
  if (questLines < kMostLines) {
    for (int32_t i = 0; i < gKnowledge.count(); ++i) {
      const CKnowledgeEntry* entry = gKnowledge.at(i);
      if (entry->kind != CKnowledgeList::kLocation || !entry->name) continue;
      // Known locations fill the menu up to eight lines; after that, each further one overwrites a
      // random earlier location. With three quest areas the replaced index is 3 to 7. The divisor
      // is at least 1, because this loop runs only with fewer than eight quest areas.
      if (lines.size() < kMostLines)
        lines.push_back(entry->name);
      else
        lines[questLines + size_t(uint32_t(host::random()) % (lines.size() - questLines))] = entry->name;
    }
  }
  // Takes effect only when there are more than nine quest areas, since locations stop at eight
  // lines.
  if (lines.size() > kMostOptions) lines.resize(kMostOptions);
  std::vector<std::string> options;
  for (const std::string& line : lines) {
    // The player sees the display name, but lines keeps the area's own name at the same index for
    // the lookup after the choice.
    const char* shown = areaDisplayNameByName(line.c_str());
    options.push_back(shown ? shown : line);
  }
  options.push_back("Nothing");
  int32_t chosen = chooseAmong(teller.mName, speaker.mId, teller.mId, "What area are you interested in?", options);
  if (chosen < 0) return -1;
  // "Nothing" has the index lines.size(), so it shows no information yet still returns 1; a
  // negative choice has already returned -1.
  if (size_t(chosen) < lines.size()) showLocationInfo(game, speaker, lines[size_t(chosen)].c_str());
  return 1;
}

// y grows towards the south. A direction is straight when one distance is less than half the
// other: from (10,10) to (13,20), dx 3 is below 5, giving South, while dx 5 gives South-East.
const char* mapDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const char* north = "#006666North##";
  const char* south = "#006600South##";
  const char* west = "#660066West##";
  const char* east = "#664400East##";
  int32_t dx = std::abs(x2 - x1);
  int32_t dy = std::abs(y2 - y1);
  if (dx < dy / 2) return y2 < y1 ? north : south;
  if (dy < dx / 2) return x2 < x1 ? west : east;
  // Catches short straight steps that integer halving misses: with dx 0 and dy 1, neither test
  // above holds because 1 / 2 is 0.
  if (x2 == x1) return y2 < y1 ? north : south;
  if (y2 == y1) return x2 < x1 ? west : east;
  if (x2 > x1) return y2 > y1 ? "#336600South-East##" : "#666633North-East##";
  return y2 < y1 ? "#663366North-West##" : "#336633South-West##";
}

std::string formatDirection(const char* format, const char* area, const char* direction) {
  // The data's format is filled here rather than by printf, after it was checked.
  int32_t strings = 0;
  bool other = false;
  for (const char* c = format; c && *c; ++c) {
    if (*c != '%') continue;
    // A "%" at the very end also lands here, since c[1] is then the terminator; the fill loop can
    // therefore step past a "%" without leaving the string.
    if (c[1] != 's' && c[1] != '%') {
      other = true;
      break;
    }
    if (c[1] == 's') ++strings;
    ++c;
  }
  // Exactly two %s are required, area first and direction second, which keeps next within values.
  // Something like "%d %s" falls back to the plain form.
  const char* used = format && !other && strings == 2 ? format : "%s %s";
  const char* values[2] = {area ? area : "", direction ? direction : ""};
  std::string text;
  int32_t next = 0;
  for (const char* c = used; *c; ++c) {
    if (*c != '%') {
      text += *c;
      continue;
    }
    ++c;
    if (*c == '%') text += '%';
    else text += values[next++];
  }
  return text;
}

void showLocationInfo(CGameManager& game, CGameCharacter& speaker, const char* areaName) {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint32_t level1 = 0, level2 = 0;
  // The speaker's current area is looked up by id, the wanted one by name. Equal coordinates are
  // handled separately, as mapDirection would call them South; the levels then tell "here" from
  // "around".
  areaMapInfo(nullptr, game.areaOfCharacter(speaker.mId), &x1, &y1, &level1);
  areaMapInfo(areaName, CUniqueId(), &x2, &y2, &level2);
  std::string text;
  if (x1 == x2 && y1 == y2) {
    text = pickGameString(level1 == level2 ? "DirHere" : "DirAround");
  } else {
    const char* shown = areaDisplayNameByName(areaName);
    text = formatDirection(pickGameString("DirKnow"), shown ? shown : areaName, mapDirection(x1, y1, x2, y2));
  }
  showMessageDialog("Location", text.c_str());
}

// ---- walking talk ----

CTalkCategory pickTalkCategoryFrom(const std::vector<int32_t>& scores, int32_t level) {
  CTalkCategory none;
  // One call in seven picks no category, which leads to an ordinary greeting.
  if (host::random() % 7 == 0 || scores.empty()) return none;
  const int32_t n = int32_t(scores.size());
  int64_t sum = 0;
  for (int32_t s : scores) sum += s;
  int64_t average = sum / n;
  // One part level norm, capped at 250 from level 30, and four parts average score. Level 12 with
  // average 50 gives (100 + 200) / 5 = 60; a score of 72 then deviates by 1200 / 70 = 17 percent.
  int64_t expected = (int64_t(level < 30 ? level : 30) * 250 / 30 + 4 * average) / 5;
  for (int32_t c = 0; c < n; ++c) {
    int64_t s = scores[size_t(c)];
    // Landlord scores can be negative: a zero divisor counts as no deviation.
    int64_t deviation = expected + 10 == 0 ? 0 : (s - expected) * 100 / (expected + 10);
    // Zero scores and deviations of at least 5 percent qualify. The chance grows from 1/n to
    // certainty at the last category, so when all qualify they are equally likely: with four, 1/4,
    // 1/3, 1/2 and 1 in turn.
    if ((s == 0 || std::llabs(deviation) >= 5) && host::random() % (n - c) == 0) {
      CTalkCategory taken;
      taken.index = c;
      taken.deviation = int32_t(deviation > INT32_MAX ? INT32_MAX : deviation < INT32_MIN ? INT32_MIN : deviation);
      return taken;
    }
  }
  return none;
}

CTalkCategory pickTalkCategory(const CGameCharacter* master) {
  if (!master) return CTalkCategory();
  std::vector<int32_t> scores;
  // Scores are pushed in rubric order, so the chosen index also fits gRubrics. Without a score
  // board they are zero, and every category qualifies.
  for (int32_t i = 0; i < gRubrics.getCount(); ++i) scores.push_back(gScoreBoard ? gScoreBoard->categoryScore(i) : 0);
  return pickTalkCategoryFrom(scores, master->mLevel);
}

char* walkingTalkText(CGameManager& game) {
  // The text comes from strdup, here and at the end, so the caller must free it.
  CGameCharacter* master = game.firstMaster();
  if (!master) return strdup("Hello");
  CTalkCategory category = pickTalkCategory(master);
  std::string comment;
  const CRubric* rubric = category.index >= 0 ? gRubrics.at(category.index) : nullptr;
  if (!rubric) {
    comment = pickGameString(passerGreeting(*master));
  } else {
    int32_t score = gScoreBoard ? gScoreBoard->categoryScore(category.index) : 0;
    // The digit completes the string key: 0 for no score, 1 below expectation, 2 above it. A
    // nonzero score was picked for a deviation of at least 5, so a deviation of 0 does not reach
    // the last case.
    int32_t b = score == 0 ? 0 : category.deviation < 0 ? 1 : 2;
    char set[96];
    std::snprintf(set, sizeof set, "%s%d", rubric->mAlias ? rubric->mAlias : "", b);
    comment = pickGameString(set);
    // True from 172800000 ms on, after two full days. Digits 0 and 1 both cost experience, but
    // only when the master has more than the 5 taken.
    if (game.mGameTime / kDayMs > 1) {
      if (b == 2) master->addExperience(5);
      else if (master->mExperience > 5) master->addExperience(-5);
    }
  }
  return strdup((comment + "\nWhat do you want to ask about?").c_str());
}
