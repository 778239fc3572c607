// Sections: ---- helpers ----, ---- setup ----, ---- texts ----, ---- time ----,
// ---- reward ----, ---- list ----, ---- areas ----, ---- save ----,
// ---- progress ----
#include "game/quests.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/host/host.h"
#include "core/stream.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/score_board.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/description_lines.h"
#include "rules/dialogs.h"
#include "rules/game_character.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// Holds the quests in the order they were added, so the searches below return the oldest match.
// The list owns its quests; the pointers those searches return are borrowed and must not be kept
// past a removal by checkQuestTimes.
COwningPtrList<CQuest> gQuests(true);

// ---- helpers ----

namespace {

constexpr char kListTag[4] = {'Q', 'L', 'S', 'T'};
constexpr char kRecordTag[3] = {'Q', 'S', 'T'};
// Used both to choose the area and to choose the item in it, so an area picked for a fetch quest
// has at least one item that qualifies.
constexpr int32_t kFetchMask = ibWeapon | ibArmour;
constexpr int32_t kNoDistance = 100000;

// Widened to 64 bits so that adding a duration to a late game time cannot wrap before
// deadlineAfter compares it.
int64_t now() { return gGameManager ? int64_t(gGameManager->mGameTime) : 0; }

// Deadlines are int32 in the save; a later one is cut to the greatest.
int32_t deadlineAfter(int64_t ms) {
  // At 2,147,000,000 ms a day more gives 2,233,400,000, above the int32 limit of 2,147,483,647, so
  // the limit is returned.
  int64_t at = now() + ms;
  return at > INT32_MAX ? INT32_MAX : int32_t(at);
}

const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The area's display name; its alias when the World cannot tell.
std::string areaTitle(const std::string& alias) {
  const char* title = alias.empty() ? nullptr : areaDisplayNameByName(alias.c_str());
  return title ? title : alias;
}

const CItemTemplate* itemTemplateNamed(const std::string& name) {
  int16_t position = -1;
  return name.empty() ? nullptr : findItemTemplate(name.c_str(), &position);
}

const CAreaDesc* descriptorOf(const std::string& alias) {
  return alias.empty() ? nullptr : areaDescriptor(findAreaDescriptor(alias.c_str()));
}

bool isVisited(const CScoreBoard* visited, const char* alias) { return visited && visited->isVisited(alias); }

// An empty list gives an empty string, which setup turns into a failure through descriptorOf. The
// unsigned cast keeps the index from going negative when the random number is.
std::string pickOne(const std::vector<std::string>& aliases) {
  if (aliases.empty()) return std::string();
  return aliases[size_t(uint32_t(host::random()) % aliases.size())];
}

// Both strings are passed even when the pattern uses one, so a pattern may hold at most two %s. A
// result longer than the buffer is cut.
std::string format(const char* pattern, const std::string& a, const std::string& b = std::string()) {
  char text[kGameLogBuffer];
  std::snprintf(text, sizeof text, pattern, a.c_str(), b.c_str());
  return text;
}

void show(const std::string& caption, const std::string& text) { showMessageDialog(caption.c_str(), text.c_str()); }

}  // namespace

// ---- setup ----

bool CQuest::setup(const CUniqueId& giverId, const CScoreBoard* visited, CGameCharacter& taker, int32_t type) {
  // Fields are filled while the choices are made, so a false return can leave the giver, area and
  // deadline set on an unusable quest. The reward fields are not touched and the quest is not
  // added to gQuests.
  mGiver = giverId;
  mType = type;
  mTaker = taker.mId;
  const CGameCharacter* giver = gGameManager ? gGameManager->findCharacter(giverId) : nullptr;
  const char* area = giver ? areaDisplayName(giver->mBattleId) : nullptr;
  mGiverText = format("%s (at %s)", giver ? giver->mName : "", area ? area : "");

  if (type == qtKill) {
    // A taker of level 10 gets areas averaging 9 to 12. At level 1 the lower bound is 0, which the
    // picker reads as no bound.
    mArea = pickKillQuestArea(visited, taker.mLevel - 1, taker.mLevel + 2);
    const CAreaDesc* desc = descriptorOf(mArea);
    if (!desc) return false;
    mHasArea = 1;
    mDeadline = deadlineAfter(kDayMs);
    std::vector<const CNpcEntry*> entries = collectNpcEntries(*desc, true);
    if (entries.empty()) return false;
    // Draws among the entries with equal chance, whatever their level ranges.
    const CNpcEntry* entry = entries[size_t(uint32_t(host::random()) % entries.size())];
    const CCharacterTemplate* t = gCharacterTemplates.at(entry->templateIndex);
    if (!t) return false;
    // The minimum also selects the level entry that goalText names the monster by, so it has to
    // come from the same entry as the target.
    mMinimumLevel = entry->minimumLevel;
    mMaximumLevel = entry->maximumLevel;
    mTarget = t->mAlias;
  } else if (type == qtFetch) {
    mArea = pickFetchQuestArea(visited, kFetchMask);
    const CAreaDesc* desc = descriptorOf(mArea);
    if (!desc) return false;
    mHasArea = 1;
    mDeadline = deadlineAfter(kDayMs);
    // Lets findQuestToReturn recognise the giver by id when the item is brought back; a kill quest
    // leaves this unset.
    mReturnTo = giverId;
    mReturnToName = mGiverText;
    std::vector<const CContainerItem*> items = collectFixedContainerItems(*desc, true, kFetchMask);
    if (items.empty()) return false;
    const CContainerItem* item = items[size_t(uint32_t(host::random()) % items.size())];
    const CItemTemplate* t = gItemTemplates.at(item->itemTemplate);
    if (!t) return false;
    mTarget = t->mAlias;
  } else if (type == qtObelisk) {
    // The nearest area on the world map whose obelisk still waits: it has walking
    // groups that do not walk yet.
    int16_t takerX = 0, takerY = 0;
    uint32_t level = 0;
    // Looks the place up by battle id, while the loop below does so by alias. No deadline is set
    // on this path, so a new quest keeps 0 and has no time limit.
    areaMapInfo(nullptr, taker.mBattleId, &takerX, &takerY, &level);
    const CAreaDesc* nearest = nullptr;
    int32_t best = kNoDistance;
    for (int32_t i = 0; i < gAreaDescriptors.getCount(); ++i) {
      const CAreaDesc* desc = gAreaDescriptors.at(i);
      if (desc->walking.getCount() == 0 || desc->startWalk != 0) continue;
      // A zero id skips the purified check below, so an area without an id stays a candidate.
      CUniqueId id = gGameManager ? gGameManager->areaIdOf(desc->alias) : CUniqueId();
      bool purified = false;
      for (size_t p = 0; gScoreBoard && !id.equalsInt(0) && p < gScoreBoard->mPurified.size(); ++p)
        purified = purified || gScoreBoard->mPurified[p].equals(id);
      if (purified) continue;
      int16_t x = 0, y = 0;
      areaMapInfo(desc->alias, CUniqueId(), &x, &y, &level);
      // Distance is the sum of both axis differences: from (10, 20) to (13, 16) it is 3 + 4 = 7.
      // The strict comparison below keeps the earlier descriptor on a tie.
      int32_t distance = std::abs(int32_t(x) - takerX) + std::abs(int32_t(y) - takerY);
      if (distance < best) {
        best = distance;
        nearest = desc;
      }
    }
    if (!nearest) return false;
    mArea = nearest->alias;
    mHasArea = 1;
  }
  mState = qsActive;
  return true;
}

// ---- texts ----

// A kill target is named by its template's level entry for the minimum level, else
// by its ALIAS; an item by its template's display name, else its NAME, else the
// target text. A quest of another kind has no goal.
const char* CQuest::goalText() {
  switch (mType) {
    case qtKill: {
      // Starts with the raw target and is replaced only when both the template and a named level
      // entry are found, so the text never lacks a subject through a missing template.
      std::string name = mTarget;
      const CCharacterTemplate* t = nullptr;
      for (int32_t i = 0; !t && !mTarget.empty() && i < gCharacterTemplates.getCount(); ++i)
        if (mTarget == gCharacterTemplates.at(i)->mAlias) t = gCharacterTemplates.at(i);
      const CLevelInfo* level = t ? t->levelInfoFor(mMinimumLevel) : nullptr;
      if (level && level->name) name = level->name;
      mGoalText = format("Kill a #000077%s## situated in #770044%s##", name, areaTitle(mArea));
      break;
    }
    case qtFetch:
    case qtFind: {
      const CItemTemplate* t = itemTemplateNamed(mTarget);
      std::string name = t ? (t->mDisplayName ? t->mDisplayName : t->mAlias) : mTarget;
      // The area is named only if the flag is set and the alias is not empty; otherwise the text
      // says that the location is unknown.
      if (mHasArea && !mArea.empty())
        mGoalText = format("Find and bring me #000077%s##. Probably, it can be found somewhere in #770044%s##", name,
                           areaTitle(mArea));
      else
        mGoalText = format("You should find #000077%s##, which location is unknown.", name);
      break;
    }
    case qtObelisk:
      mGoalText = format(
          "You should activate obelisk being situated in #000077%s##. Be ready to encounter some enemies.",
          areaTitle(mArea));
      break;
    default:
      mGoalText.clear();
  }
  return mGoalText.c_str();
}

// Unlike goalText, this does not fall back to the stored name, so callers must handle null, also
// for a quest without a reward item.
const char* CQuest::rewardItemName() const {
  const CItemTemplate* t = itemTemplateNamed(mRewardItem);
  if (!t) return nullptr;
  return t->mDisplayName ? t->mDisplayName : t->mAlias;
}

// ---- time ----

bool CQuest::checkTime() {
  int64_t at = now();
  switch (mState) {
    case qsActive:
      // A quest checked exactly at its deadline is still in time.
      if (mDeadline > 0 && mDeadline < at) {
        mState = qsFailed;
        if (gScoreBoard) gScoreBoard->recordQuest(0, 0, false);
        // The failed quest gets a new deadline one day after this check, not after the missed one,
        // and stays in the list until then.
        mDeadline = deadlineAfter(kDayMs);
        show(mGiverText, std::string("Quest is failed by time:\n\n") + goalText());
        return false;
      }
      break;
    case qsOffered:
    case qsFailed:
    case qsRejected:
    case qsRewarded:
      // There is no test for a positive deadline here, unlike in the active state: a deadline of 0
      // runs out as soon as the game time is above 0.
      if (mDeadline < at) {
        // Only an offer that lapses is announced; failed, rejected and rewarded quests go
        // silently.
        if (mState == qsOffered) show(mGiverText, std::string("Quest is no more available:\n\n") + goalText());
        mState = qsGone;
        return false;
      }
      break;
    // Reached by done and gone quests. A done quest keeps waiting for its reward however late it
    // is; one of type qtOther has its deadline moved to the present at each check.
    default:
      if (mType == qtOther) mDeadline = deadlineAfter(0);
  }
  return true;
}

bool CQuest::matches(int32_t type, const char* targetName, const CUniqueId& targetId, const char* areaAlias) {
  if (type != mType) return false;
  // Runs after the type test, so quests of other types are not checked. It may change the state
  // and show a box, and its result is ignored: a quest that has just failed can still match, so
  // callers must look at mState.
  checkTime();
  // A quest bound to an area needs the exact alias, case included, and a null alias fails it.
  // Without the flag any area will do.
  if (mHasArea && (!areaAlias || mArea != areaAlias)) return false;
  bool name = mTarget.empty() || !targetName || mTarget == targetName;
  // A zero id on either side matches, so the ids decide only when both are known. Name and id must
  // both agree.
  bool item = mTargetItem.equalsInt(0) || targetId.equalsInt(0) || mTargetItem.equals(targetId);
  return name && item;
}

// ---- reward ----

void CQuest::accomplish(CGameCharacter& taker) {
  // Has to come before the state test: an active quest past its deadline becomes failed here and
  // is then refused instead of paid.
  checkTime();
  if (mState != qsDone && mState != qsActive) {
    show(mGiverText, "Quest cannot be accomplished.");
    return;
  }
  show(mGiverText, "Congratulations! The quest is accomplished.");
  taker.addMoney(mGold, mGems);
  // Counts a gem as 100 gold, in 64 bits to avoid overflow. With 50 gold and 2 gems the sum is 250
  // and the message appears; with a sum of 0 it is left out.
  if (int64_t(mGold) + 100 * int64_t(mGems) != 0) {
    char money[128];
    formatMoney(mGold, mGems, 0, money, sizeof money);
    show(taker.mName, std::string("Gained ") + money);
  }
  // The quest stays in the list as rewarded for 14,400,000 ms, four hours of game time, before
  // checkTime lets it go.
  mState = qsRewarded;
  mDeadline = deadlineAfter(kRewardPauseMs);
  if (gScoreBoard) {
    // Find quests count as found items, without the money; the other types are recorded with gold
    // and gems.
    if (mType == qtFind) gScoreBoard->recordFoundItem(true);
    else gScoreBoard->recordQuest(mGold, mGems, true);
  }

  // The level range of the reward's template holds the level, so a strong taker
  // still gets the item.
  if (!mRewardItem.empty()) {
    // The resolved level is stored in the quest, so it no longer follows the taker's level
    // afterwards.
    if (mRewardItemLevel == -1) mRewardItemLevel = taker.mLevel;
    const CItemTemplate* t = itemTemplateNamed(mRewardItem);
    CGameItem* item = t && gGameManager ? gGameManager->createItem(t, mRewardItemLevel, true) : nullptr;
    if (item) {
      show(item->mName ? item->mName : "", "Item is gained");
      taker.pickItem(item, true);
    }
  }

  // "#name#value": leading "#" skipped, the name up to the next "#", the value the
  // rest. Without that "#" there is no value and nothing is set.
  CGameCharacter* giver = gGameManager ? gGameManager->findCharacter(mGiver) : nullptr;
  // The money and the item are already given by now, so a missing giver or dialog state costs only
  // the variable.
  if (!giver || !giver->mDialogState || mAssignments.empty()) return;
  // For "#met#1" start is 1 and separator is 4, giving the name "met" and the value "1". A text of
  // "#" alone has no start, and npos is carried on to the return below.
  size_t start = mAssignments.find_first_not_of('#');
  size_t separator = start == std::string::npos ? start : mAssignments.find('#', start);
  if (separator == std::string::npos) return;
  std::string name = mAssignments.substr(start, separator - start);
  giver->mDialogState->mGlobals.set(name.c_str(), mAssignments.c_str() + separator + 1);
}

// ---- list ----

CQuest* findMatchingQuest(int32_t type, const char* targetName, const CUniqueId& targetId, const char* areaAlias) {
  // Each call to matches may run the time check, so this search can change states and show boxes.
  // It stops at the first match and leaves later quests unchecked.
  for (int32_t i = 0; i < gQuests.getCount(); ++i)
    if (gQuests.at(i)->matches(type, targetName, targetId, areaAlias)) return gQuests.at(i);
  return nullptr;
}

CQuest* findQuestByGiver(const CUniqueId& giver) {
  for (int32_t i = 0; i < gQuests.getCount(); ++i)
    if (gQuests.at(i)->mGiver.equals(giver)) return gQuests.at(i);
  return nullptr;
}

// Apart from rewarded quests no state is filtered, so the result may be offered, failed or
// rejected and the caller must check.
CQuest* findQuestToReturn(const CGameCharacter& character, bool includeRewarded) {
  const CCharacterTemplate* t = character.characterTemplate();
  for (int32_t i = 0; i < gQuests.getCount(); ++i) {
    CQuest* quest = gQuests.at(i);
    // Skipping these lets a later quest with the same receiver be found while the rewarded one
    // waits out its pause.
    if (quest->mState == CQuest::qsRewarded && !includeRewarded) continue;
    if (quest->mReturnTo.equals(character.mId)) return quest;
    if (t && !quest->mReturnToName.empty() && equalsIgnoreCase(quest->mReturnToName.c_str(), t->mAlias)) return quest;
  }
  return nullptr;
}

// Counts the states as stored. An active quest past its deadline is still counted until something
// calls checkTime on it.
int32_t countQuestsInState(int32_t state) {
  int32_t n = 0;
  for (int32_t i = 0; i < gQuests.getCount(); ++i) n += gQuests.at(i)->mState == state;
  return n;
}

CQuest* findQuestByArea(const char* alias, int32_t type) {
  // A null alias ends the loop before it starts and gives null.
  for (int32_t i = 0; alias && i < gQuests.getCount(); ++i) {
    CQuest* quest = gQuests.at(i);
    if ((type < 0 || quest->mType == type) && equalsIgnoreCase(quest->mArea.c_str(), alias)) return quest;
  }
  return nullptr;
}

// ---- areas ----

std::string pickKillQuestArea(const CScoreBoard* visited, int32_t minimumAverage, int32_t maximumAverage) {
  std::vector<std::string> found;
  for (int32_t i = 0; i < gAreaDescriptors.getCount(); ++i) {
    const CAreaDesc* desc = gAreaDescriptors.at(i);
    std::vector<const CNpcEntry*> entries = collectNpcEntries(*desc, true);
    if (entries.empty()) continue;
    int64_t sum = 0;
    // Each entry weighs the same and halves are dropped: levels 3 to 6 give 4 and 8 to 8 give 8,
    // so the area averages 12 / 2 = 6.
    for (const CNpcEntry* entry : entries) sum += (entry->minimumLevel + entry->maximumLevel) / 2;
    int64_t average = sum / int64_t(entries.size());
    // Both bounds are inclusive.
    if (minimumAverage > 0 && average < minimumAverage) continue;
    if (maximumAverage > 0 && average > maximumAverage) continue;
    if (isVisited(visited, desc->alias)) continue;
    found.push_back(desc->alias);
  }
  return pickOne(found);
}

std::string pickFetchQuestArea(const CScoreBoard* visited, int32_t typeMask) {
  std::vector<std::string> found;
  for (int32_t i = 0; i < gAreaDescriptors.getCount(); ++i) {
    const CAreaDesc* desc = gAreaDescriptors.at(i);
    if (collectFixedContainerItems(*desc, true, typeMask).empty() || isVisited(visited, desc->alias)) continue;
    found.push_back(desc->alias);
  }
  return pickOne(found);
}

// ---- save ----

namespace {

// The fixed bytes of a record of the version, strings empty.
uint32_t leastRecordSize(int16_t version) { return 68 + (version >= 2 ? 6 : 0) + (version >= 3 ? 2 : 0); }

// Empty text is passed as null, and readText turns null back into an empty string, so the two
// survive a save unchanged.
bool writeText(const std::string& text, COutputStream& out) { return writeCountedString(orNull(text), out); }

bool readText(std::string* text, CInputStream& in) {
  char* read = nullptr;
  if (!readBoundedString(in, &read)) return false;
  *text = read ? read : "";
  std::free(read);
  return true;
}

bool readByte(uint8_t* value, CInputStream& in) { return readSaveData(value, 1, 1, in); }

// Returns false so that a caller can log and leave in one statement.
bool refuse() {
  gameLog("Error in quest save");
  return false;
}

}  // namespace

// The order of the calls is the file format and must match read. The chain stops at the first
// failed write, leaving a partial record in the stream.
bool CQuest::write(COutputStream& out) const {
  return writeSaveData(kRecordTag, 1, 3, out) && writeSaveInt32(mDeadline, out) && writeText(mTarget, out) &&
         writeSaveId(mTargetItem, out) && writeSaveInt16(mMinimumLevel, out) && writeSaveInt16(mMaximumLevel, out) &&
         writeText(mArea, out) && writeSaveData(&mHasArea, 1, 1, out) && writeSaveId(mGiver, out) &&
         writeSaveId(mTaker, out) && writeText(mGiverText, out) && writeSaveId(mReturnTo, out) &&
         writeText(mReturnToName, out) && writeSaveInt32(mType, out) && writeSaveInt32(mState, out) &&
         writeSaveInt32(mGold, out) && writeSaveInt32(mGems, out) && writeText(mRewardItem, out) &&
         writeSaveInt32(mRewardItemLevel, out) && writeText(mAssignments, out);
}

bool CQuest::read(CInputStream& in, int16_t version) {
  char tag[3];
  if (!readSaveData(tag, 1, 3, in) || std::memcmp(tag, kRecordTag, 3) != 0) return false;
  bool ok = readSaveInt32(&mDeadline, in) && readText(&mTarget, in) && readSaveId(&mTargetItem, in) &&
            readSaveInt16(&mMinimumLevel, in) && readSaveInt16(&mMaximumLevel, in) && readText(&mArea, in) &&
            readByte(&mHasArea, in) && readSaveId(&mGiver, in) && readSaveId(&mTaker, in) && readText(&mGiverText, in) &&
            readSaveId(&mReturnTo, in) && readText(&mReturnToName, in) && readSaveInt32(&mType, in) &&
            readSaveInt32(&mState, in) && readSaveInt32(&mGold, in) && readSaveInt32(&mGems, in);
  // Fields an older version lacks keep their defaults: no reward item, level -1 and no
  // assignments. A new field belongs at the end, behind its own version test, with kSaveVersion
  // and leastRecordSize adjusted.
  if (ok && version >= 2) ok = readText(&mRewardItem, in) && readSaveInt32(&mRewardItemLevel, in);
  if (ok && version >= 3) ok = readText(&mAssignments, in);
  return ok;
}

// The count goes out before the records, so the list must not change while it is being written.
bool writeQuestList(COutputStream& out) {
  bool ok = writeSaveData(kListTag, 1, 4, out) && writeSaveInt16(CQuest::kSaveVersion, out) &&
            writeSaveInt32(gQuests.getCount(), out);
  for (int32_t i = 0; ok && i < gQuests.getCount(); ++i) ok = gQuests.at(i)->write(out);
  return ok;
}

// Every record is read before the list changes.
bool readQuestList(CInputStream& in) {
  char tag[4];
  int16_t version = 0;
  int32_t count = 0;
  // The size test stops a damaged count from causing a long read: a version 3 record takes at
  // least 76 bytes, so a count of 10 needs 760 bytes left. The product is formed in 64 bits so it
  // cannot wrap.
  if (!readSaveData(tag, 1, 4, in) || std::memcmp(tag, kListTag, 4) != 0 || !readSaveInt16(&version, in) ||
      version < 1 || version > CQuest::kSaveVersion || !readSaveInt32(&count, in) || count < 0 ||
      uint64_t(count) * leastRecordSize(version) > bytesLeft(in))
    return refuse();
  // Owns the records until the whole chunk is read, so a refusal halfway frees them.
  std::vector<std::unique_ptr<CQuest>> read;
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<CQuest>());
    if (!read.back()->read(in, version)) return refuse();
  }
  for (std::unique_ptr<CQuest>& quest : read) gQuests.add(quest.release());
  return true;
}

// ---- progress ----

void CGameProgress::checkQuestTimes() {
  for (int32_t i = 0; i < gQuests.getCount();) {
    CQuest* quest = gQuests.at(i);
    // A false result alone is not enough, since a quest that has just failed also gives false and
    // must stay for another day.
    if (!quest->checkTime() && quest->mState == CQuest::qsGone) {
      gameLog("quest is in history");
      gQuests.remove(quest);
      // The index stays put because the next quest moves into the freed place; advancing here
      // would skip it.
      continue;
    }
    ++i;
  }
}

int32_t CGameProgress::questCount() { return gQuests.getCount(); }

int32_t CGameProgress::activeQuestCount() { return countQuestsInState(CQuest::qsActive); }

const CItemTemplate* CGameProgress::questItemWanted(int32_t index, const char* areaAlias) {
  const CQuest* quest = gQuests.at(index);
  // Once setQuestItem has stored an id the quest no longer asks for an item, so one is not
  // supplied twice.
  if (!quest || quest->mType != CQuest::qtFind || !quest->mTargetItem.equalsInt(0) || !areaAlias ||
      !equalsIgnoreCase(quest->mArea.c_str(), areaAlias))
    return nullptr;
  return itemTemplateNamed(quest->mTarget);
}

// From here on matches compares this id whenever the caller passes one, so another item of the
// same template no longer counts.
void CGameProgress::setQuestItem(int32_t index, const CUniqueId& item) {
  if (CQuest* quest = gQuests.at(index)) quest->mTargetItem = item;
}

int32_t CGameProgress::killQuest(const char* alias, const CUniqueId& victim, const char* areaName) {
  CQuest* quest = findMatchingQuest(CQuest::qtKill, alias, victim, areaName);
  if (!quest) return -1;
  // Read after the search, whose time check may have just failed the quest. The caller gets 0 when
  // this kill completed it, another state when the kill changed nothing, and -1 when no quest
  // matched.
  int32_t before = quest->mState;
  if (before == CQuest::qsActive) quest->mState = CQuest::qsDone;
  return before;
}
