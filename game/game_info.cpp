// gameinfo.sav, its snapshots and the dropping of what a save unloads.
//
// Sections: ---- bytes ----, ---- the load in progress ----, ---- tail ----,
// ---- snapshots ----, ---- writing ----, ---- reading ----
#include "game/game_info.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/stream.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/game_service.h"
#include "game/knowledge.h"
#include "game/portals.h"
#include "game/quests.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/world_senders.h"

namespace {

constexpr int16_t kTailVersion = 10;

// ---- bytes ----

bool writeTag(const char* tag, COutputStream& out) {
  return writeSaveData(tag, 1, uint32_t(std::strlen(tag)), out);
}

// The tag's bytes exactly.
bool readTag(const char* tag, CInputStream& in) {
  char read[8] = {};
  uint32_t n = uint32_t(std::strlen(tag));
  return readSaveData(read, 1, n, in) && std::memcmp(read, tag, n) == 0;
}

// A count that the bytes left can hold, each entry taking at least `least` bytes.
bool readCount(int16_t* count, uint32_t least, CInputStream& in) {
  return readSaveInt16(count, in) && *count >= 0 && uint64_t(*count) * least <= bytesLeft(in);
}

// The entries of a list by id, the first of an id winning as a search in list order
// finds it, so a load finds what it read and what the game holds without a scan per
// lookup. A list that only grows is indexed as far as it has grown at each lookup:
// the new entries wait in a short tail that is searched as it is, and sorted into
// the rest once it grows long.
template <class T>
class CIdIndex {
 public:
  T* find(const COwningPtrList<T>& list, const CUniqueId& id) {
    for (; mIndexed < list.getCount(); ++mIndexed) mEntries.push_back({keyOf(list.at(mIndexed)->mId), mIndexed});
    if (mEntries.size() - mSorted > kTail) {
      std::sort(mEntries.begin() + std::ptrdiff_t(mSorted), mEntries.end());
      std::inplace_merge(mEntries.begin(), mEntries.begin() + std::ptrdiff_t(mSorted), mEntries.end());
      mSorted = mEntries.size();
    }
    const uint64_t key = keyOf(id);
    const auto sortedEnd = mEntries.begin() + std::ptrdiff_t(mSorted);
    auto sorted = std::lower_bound(mEntries.begin(), sortedEnd, CEntry{key, -1});
    if (sorted != sortedEnd && sorted->key == key) return list.at(sorted->position);
    // The tail holds only later entries, in list order.
    for (size_t i = mSorted; i < mEntries.size(); ++i)
      if (mEntries[i].key == key) return list.at(mEntries[i].position);
    return nullptr;
  }

 private:
  static constexpr size_t kTail = 16;

  struct CEntry {
    uint64_t key;
    int32_t position;
    bool operator<(const CEntry& other) const {
      return key != other.key ? key < other.key : position < other.position;
    }
  };
  static uint64_t keyOf(const CUniqueId& id) { return uint64_t(id.getRandom()) << 32 | id.getSerial(); }

  std::vector<CEntry> mEntries;
  size_t mSorted = 0;
  int32_t mIndexed = 0;
};

// The objects of a list, sorted, for asking whether one is among them.
class CPointerSet {
 public:
  template <class T>
  explicit CPointerSet(const COwningPtrList<T>& list) {
    mPointers.reserve(size_t(list.getCount()));
    for (int32_t i = 0; i < list.getCount(); ++i) mPointers.push_back(list.at(i));
    std::sort(mPointers.begin(), mPointers.end());
  }
  bool empty() const { return mPointers.empty(); }
  bool contains(const void* pointer) const {
    return std::binary_search(mPointers.begin(), mPointers.end(), pointer, std::less<const void*>());
  }

 private:
  std::vector<const void*> mPointers;
};

// ---- the load in progress ----

// What a load has read and not yet taken: the objects (owned until they join the
// game) and the calls the readers made on the game, done once the load is taken.
struct CStagedObjects {
  COwningPtrList<CGameItem> items{true};
  COwningPtrList<CGameCharacter> characters{true};
  COwningPtrList<CGameGroup> groups{true};
  COwningPtrList<CGameBattle> battles{true};

  enum EKind { kSecondDeath, kRemove, kDeleteGroup, kLeaveGroup };
  struct CCall {
    EKind kind;
    CUniqueId id;
    CUniqueId other;
    int32_t flag;
  };
  std::vector<CCall> calls;

  // Battle records first: they point at groups and characters.
  void clear() {
    battles.clear();
    groups.clear();
    characters.clear();
    items.clear();
  }
  ~CStagedObjects() { clear(); }
};

// The rules' view of the game while a load reads: lookups find what was read so
// far, then the game's objects outside the snapshot being replaced; what a reader
// would change in the game waits for the load to be taken.
class CLoadHooks final : public CRulesGameHooks {
 public:
  // The game's lists stay as they are while the load reads; the staged ones grow.
  CLoadHooks(CGameManager& game, const CGameSnapshot& replaced, CStagedObjects& staged)
      : mGame(game),
        mReplaced(replaced),
        mStaged(staged),
        mReplacedCharacters(replaced.characters),
        mReplacedItems(replaced.items),
        mReplacedGroups(replaced.groups) {}

  CGameCharacter* character(const CUniqueId& id) {
    return find(id, mStaged.characters, mStagedCharacters, mGame.mCharacters, mGameCharacters, mReplacedCharacters);
  }
  CGameItem* item(const CUniqueId& id) {
    return find(id, mStaged.items, mStagedItems, mGame.mItems, mGameItems, mReplacedItems);
  }
  CGameGroup* group(const CUniqueId& id) {
    return find(id, mStaged.groups, mStagedGroups, mGame.mGroups, mGameGroups, mReplacedGroups);
  }
  bool hasBattle(const CUniqueId& area) const {
    for (int32_t i = 0; i < mStaged.battles.getCount(); ++i)
      if (mStaged.battles.at(i)->mAreaId.equals(area)) return true;
    CGameBattle* b = mGame.findBattle(area, false);
    return b && !mReplaced.battles.contains(b);
  }

  bool findCharacter(const CUniqueId& id, const char** name, int16_t* level, int32_t* type) override {
    CGameCharacter* c = character(id);
    if (!c) return false;
    if (name) *name = c->mName;
    if (level) *level = c->mLevel;
    if (type) *type = c->mCharacterType;
    return true;
  }
  CGameCharacter* gameCharacter(const CUniqueId& id) override { return character(id); }
  CGameItem* findItem(const CUniqueId& id) override { return item(id); }
  CGameGroup* findGroup(const CUniqueId& id) override { return group(id); }
  int32_t gameTime() override { return int32_t(mGame.mGameTime); }
  // A record read with idle time ages the items of its area as the game would have
  // them: those its characters carry and those the World lists there.
  int32_t areaItemCount(const CUniqueId& area) override {
    mAreaItems.clear();
    auto note = [this](CGameItem* it) {
      if (it && std::find(mAreaItems.begin(), mAreaItems.end(), it) == mAreaItems.end()) mAreaItems.push_back(it);
    };
    for (int32_t i = 0; i < mStaged.characters.getCount(); ++i) {
      const CGameCharacter* c = mStaged.characters.at(i);
      for (int32_t k = 0; c->mBattleId.equals(area) && c->mInventory && k < c->mInventory->getCount(); ++k)
        note(c->mInventory->at(k));
    }
    CUniqueId* ids = nullptr;
    int32_t n = 0;
    sendListItems(area, &ids, &n);
    for (int32_t i = 0; i < n; ++i) note(item(ids[i]));
    delete[] ids;
    return int32_t(mAreaItems.size());
  }
  CGameItem* areaItem(const CUniqueId&, int32_t index) override {
    return index >= 0 && size_t(index) < mAreaItems.size() ? mAreaItems[size_t(index)] : nullptr;
  }
  bool isPlaying() override { return gGameService && gGameService->mPlayMode != 0; }

  void applySecondDeath(const CUniqueId& id) override { defer(CStagedObjects::kSecondDeath, id, CUniqueId(), 0); }
  void removeCharacter(const CUniqueId& id, int32_t flag) override {
    defer(CStagedObjects::kRemove, id, CUniqueId(), flag);
  }
  void deleteGroup(const CUniqueId& id) override { defer(CStagedObjects::kDeleteGroup, id, CUniqueId(), 0); }
  bool changeGroupMembership(const CUniqueId& group, const CUniqueId& character, bool join) override {
    if (join) return false;
    defer(CStagedObjects::kLeaveGroup, group, character, 0);
    return true;
  }
  CGameItem* createItem(const char*, int32_t, bool) override { return nullptr; }
  void showMessage(const char*, const char*) override {}

 private:
  void defer(CStagedObjects::EKind kind, const CUniqueId& id, const CUniqueId& other, int32_t flag) {
    mStaged.calls.push_back({kind, id, other, flag});
  }

  // What was read so far, then the game's own objects but those being replaced.
  template <class T>
  static T* find(const CUniqueId& id, const COwningPtrList<T>& staged, CIdIndex<T>& stagedIndex,
                 const COwningPtrList<T>& held, CIdIndex<T>& heldIndex,
                 const CPointerSet& replaced) {
    if (id.equalsInt(0)) return nullptr;
    if (T* read = stagedIndex.find(staged, id)) return read;
    T* found = heldIndex.find(held, id);
    return found && !replaced.contains(found) ? found : nullptr;
  }

  CGameManager& mGame;
  const CGameSnapshot& mReplaced;
  CStagedObjects& mStaged;
  const CPointerSet mReplacedCharacters, mReplacedItems, mReplacedGroups;
  CIdIndex<CGameCharacter> mStagedCharacters, mGameCharacters;
  CIdIndex<CGameItem> mStagedItems, mGameItems;
  CIdIndex<CGameGroup> mStagedGroups, mGameGroups;
  std::vector<CGameItem*> mAreaItems;
};

// Puts the load's hooks in place for as long as it lives.
class CHooksScope {
 public:
  explicit CHooksScope(CRulesGameHooks* hooks) : mBefore(rulesGameHooks()) { setRulesGameHooks(hooks); }
  ~CHooksScope() { setRulesGameHooks(mBefore); }
  CHooksScope(const CHooksScope&) = delete;
  CHooksScope& operator=(const CHooksScope&) = delete;

 private:
  CRulesGameHooks* mBefore;
};

// ---- tail ----

// A table of names with an int16 value each, in the manager's C runtime form.
struct CNamedValues {
  char** names = nullptr;
  int16_t* values = nullptr;
  int16_t count = 0;

  void release() {
    for (int16_t i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
    std::free(values);
    names = nullptr;
    values = nullptr;
    count = 0;
  }
};

bool writeNamedValues(char* const* names, const int16_t* values, int16_t count, COutputStream& out) {
  bool ok = writeSaveInt16(count, out);
  for (int16_t i = 0; ok && i < count; ++i) ok = writeSaveInt16(values[i], out);
  for (int16_t i = 0; ok && i < count; ++i) ok = writeCountedString(names[i], out);
  return ok;
}

// Counted names of length 0 read as empty texts, so every entry has one.
bool readNamedValues(CNamedValues& table, CInputStream& in) {
  int16_t n = 0;
  // Each entry takes at least its value and its name's length.
  if (!readCount(&n, 4, in)) return false;
  size_t slots = size_t(n > 0 ? n : 1);
  table.names = static_cast<char**>(std::calloc(slots, sizeof(char*)));
  table.values = static_cast<int16_t*>(std::calloc(slots, sizeof(int16_t)));
  if (!table.names || !table.values) return false;
  table.count = n;
  for (int16_t i = 0; i < n; ++i)
    if (!readSaveInt16(&table.values[i], in)) return false;
  for (int16_t i = 0; i < n; ++i) {
    if (!readBoundedString(in, &table.names[i])) return false;
    if (!table.names[i]) table.names[i] = static_cast<char*>(std::calloc(1, 1));
    if (!table.names[i]) return false;
  }
  return true;
}

// The game-wide state of a tail as read, before it is taken.
struct CTail {
  ~CTail() {
    delete dialogs;
    delete tournament;
    delete board;
    std::free(portalFlags);
    rumours.release();
    obelisks.release();
  }

  int16_t version = 0;
  CUniqueId currentArea;
  int32_t roundRemainder = 0;
  int32_t roundLength = 0;
  int32_t gameTime = 0;
  COwningPtrList<CAreaName> names{true};
  int32_t storyState = 0;
  CDialogState* dialogs = nullptr;
  CTournament* tournament = nullptr;
  CScoreBoard* board = nullptr;
  uint8_t* portalFlags = nullptr;
  int16_t portalFlagCount = 0;
  // Where the quest and knowledge lists start in the stream: taken by reading them
  // again.
  uint32_t questsAt = 0;
  uint32_t knowledgeAt = 0;
  int16_t lastTrainingDay = -1;
  CNamedValues rumours;
  CNamedValues obelisks;
  int16_t intelligence = 0;
};

bool writeTail(const CGameManager& game, COutputStream& out) {
  bool ok = writeSaveInt16(kTailVersion, out) && writeSaveId(game.mCurrentArea, out) &&
            writeSaveInt32(game.mRoundRemainder, out) && writeSaveInt32(int32_t(game.mRoundLength), out) &&
            writeSaveInt32(int32_t(game.mGameTime), out);
  ok = ok && writeSaveInt16(int16_t(game.mAreaNames.getCount()), out);
  for (int32_t i = 0; ok && i < game.mAreaNames.getCount(); ++i)
    ok = writeSaveId(game.mAreaNames.at(i)->id, out) && writeCountedString(game.mAreaNames.at(i)->name, out);
  ok = ok && writeSaveInt32(game.mStoryState, out);
  CDialogState none;
  ok = ok && (game.mDialogState ? game.mDialogState : &none)->save(out);
  if (ok) {
    std::unique_ptr<CTournament> fresh(gTournament ? nullptr : new CTournament(CUniqueId()));
    ok = (gTournament ? gTournament : fresh.get())->write(out);
  }
  if (ok) {
    std::unique_ptr<CScoreBoard> fresh(gScoreBoard ? nullptr : new CScoreBoard(nullptr));
    ok = (gScoreBoard ? gScoreBoard : fresh.get())->write(out);
  }
  ok = ok && writeSaveInt16(game.mPortalFlagCount, out);
  ok = ok && (game.mPortalFlagCount <= 0 || writeSaveData(game.mPortalFlags, 1, uint32_t(game.mPortalFlagCount), out));
  ok = ok && writeQuestList(out);
  ok = ok && gKnowledge.write(out);
  ok = ok && writeSaveInt16(game.mLastTrainingDay, out);
  ok = ok && writeNamedValues(game.mRumourNames, game.mRumourHours, game.mRumourCount, out);
  ok = ok && writeNamedValues(game.mObeliskNames, game.mObeliskValues, game.mObeliskCount, out);
  ok = ok && writeSaveInt16(game.mIntelligence, out);
  return ok;
}

// Reads the whole tail; false at the first block the data cannot hold.
bool readTail(CTail& tail, CInputStream& in) {
  if (!readSaveInt16(&tail.version, in) || tail.version < 1 || !readSaveId(&tail.currentArea, in) ||
      !readSaveInt32(&tail.roundRemainder, in) || !readSaveInt32(&tail.roundLength, in) ||
      !readSaveInt32(&tail.gameTime, in))
    return false;
  int16_t names = 0;
  if (!readCount(&names, 10, in)) return false;
  for (int16_t i = 0; i < names; ++i) {
    CUniqueId id;
    char* name = nullptr;
    if (!readSaveId(&id, in) || !readBoundedString(in, &name)) return false;
    tail.names.add(new CAreaName(id, name));
    std::free(name);
  }
  const int16_t v = tail.version;
  if (v >= 2) {
    if (!readSaveInt32(&tail.storyState, in)) return false;
    tail.dialogs = new CDialogState;
    if (!tail.dialogs->load(in)) return false;
  }
  if (v >= 3) {
    tail.tournament = new CTournament(CUniqueId());
    if (!tail.tournament->read(in)) return false;
  }
  if (v >= 4) {
    tail.board = new CScoreBoard(nullptr);
    if (!tail.board->read(in)) return false;
  }
  if (v >= 5) {
    if (!readCount(&tail.portalFlagCount, 1, in)) return false;
    if (tail.portalFlagCount > 0) {
      tail.portalFlags = static_cast<uint8_t*>(std::malloc(size_t(tail.portalFlagCount)));
      if (!tail.portalFlags || !readSaveData(tail.portalFlags, 1, uint32_t(tail.portalFlagCount), in)) return false;
    }
  }
  if (v >= 6) {
    tail.questsAt = in.getPosition();
    // Read beside the game's quests, which stay.
    std::vector<CQuest*> kept;
    while (gQuests.getCount() > 0) kept.push_back(gQuests.removeAt(0));
    bool read = readQuestList(in);
    gQuests.clear();
    for (CQuest* quest : kept) gQuests.add(quest);
    if (!read) return false;
  }
  if (v >= 7) {
    tail.knowledgeAt = in.getPosition();
    CKnowledgeList check;
    if (!check.read(in)) return false;
  }
  if (v >= 8 && !readSaveInt16(&tail.lastTrainingDay, in)) return false;
  if (v >= 9 && (!readNamedValues(tail.rumours, in) || !readNamedValues(tail.obelisks, in))) return false;
  if (v >= 10 && !readSaveInt16(&tail.intelligence, in)) return false;
  return true;
}

// The tail read becomes the game's.
void takeTail(CGameManager& game, CTail& tail, CInputStream& in) {
  game.mCurrentArea = tail.currentArea;
  game.mRoundRemainder = tail.roundRemainder;
  game.mRoundLength = uint32_t(tail.roundLength);
  game.mGameTime = uint32_t(tail.gameTime);
  game.mAreaNames.clear();
  bool playing = gGameService && gGameService->mPlayMode != 0;
  for (int32_t i = 0; playing && i < tail.names.getCount(); ++i)
    game.rememberAreaName(tail.names.at(i)->id, tail.names.at(i)->name);
  game.mCampingCharacter.initNull();
  if (tail.version >= 2) {
    game.mStoryState = tail.storyState;
    delete game.mDialogState;
    game.mDialogState = tail.dialogs;
    tail.dialogs = nullptr;
  }
  if (tail.tournament) {
    CTournament::install(tail.tournament);
    tail.tournament = nullptr;
  } else if (gTournament) {
    gTournament->reset();
  }
  if (tail.board) {
    CScoreBoard::install(tail.board);
    tail.board = nullptr;
  }
  int16_t portals = int16_t(gPortals.getCount());
  std::free(game.mPortalFlags);
  game.mPortalFlags = nullptr;
  game.mPortalFlagCount = 0;
  if (tail.version <= 4) {
    if (portals > 0) game.mPortalFlags = static_cast<uint8_t*>(std::calloc(size_t(portals), 1));
    if (game.mPortalFlags) game.mPortalFlagCount = portals;
  } else if (tail.portalFlagCount > 0) {
    int16_t count = tail.portalFlagCount < portals ? portals : tail.portalFlagCount;
    game.mPortalFlags = static_cast<uint8_t*>(std::calloc(size_t(count), 1));
    if (game.mPortalFlags) {
      std::memcpy(game.mPortalFlags, tail.portalFlags, size_t(tail.portalFlagCount));
      game.mPortalFlagCount = count;
    }
  }
  gQuests.clear();
  if (tail.version >= 6) {
    in.seek(int32_t(tail.questsAt), CStreamBase::kFromStart);
    readQuestList(in);
  }
  gKnowledge.clear();
  if (tail.version >= 7) {
    in.seek(int32_t(tail.knowledgeAt), CStreamBase::kFromStart);
    gKnowledge.read(in);
  }
  game.mLastTrainingDay = tail.version >= 8 ? tail.lastTrainingDay : int16_t(-1);
  if (tail.version >= 9) {
    auto take = [](CNamedValues& from, char**& names, int16_t*& values, int16_t& count) {
      for (int16_t i = 0; i < count; ++i) std::free(names[i]);
      std::free(names);
      std::free(values);
      names = from.names;
      values = from.values;
      count = from.count;
      from = CNamedValues();
    };
    take(tail.rumours, game.mRumourNames, game.mRumourHours, game.mRumourCount);
    take(tail.obelisks, game.mObeliskNames, game.mObeliskValues, game.mObeliskCount);
  }
  game.mIntelligence = tail.version >= 10 ? tail.intelligence : int16_t(0);
  game.mRequestedApprentice = nullptr;
  game.mTutorialFlag = 0;
  game.mHomeArea.initNull();
}

}  // namespace

// ---- snapshots ----

CGameSnapshot* CGameManager::snapshotOf(const CUniqueId& area) {
  auto* snapshot = new CGameSnapshot;
  snapshot->withTail = area.equalsInt(0) ? 1 : 0;
  if (CGameBattle* battle = findBattle(area, false)) snapshot->battles.add(battle);
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
    CGameCharacter* c = mCharacters.at(i);
    if (!c->mBattleId.equals(area)) continue;
    snapshot->characters.add(c);
    CGameGroup* group = findGroup(c->mGroupId);
    if (group && !snapshot->groups.contains(group)) snapshot->groups.add(group);
    for (int32_t k = 0; c->mInventory && k < c->mInventory->getCount(); ++k) {
      CGameItem* item = c->mInventory->at(k);
      if (item && !snapshot->items.contains(item)) snapshot->items.add(item);
    }
  }
  // A listed item already in is not taken twice: dropping the snapshot would
  // delete it twice.
  CUniqueId* ids = nullptr;
  int32_t n = 0;
  sendListItems(area, &ids, &n);
  for (int32_t i = 0; i < n; ++i) {
    CGameItem* item = findItem(ids[i]);
    if (item && !snapshot->items.contains(item)) snapshot->items.add(item);
  }
  delete[] ids;
  return snapshot;
}

namespace {

// Every entry of the list that goes leaves it in one pass, the others keeping their
// order; an owning list deletes what left it.
template <class T>
void removeDropped(COwningPtrList<T>& list, const CPointerSet& dropped) {
  if (dropped.empty() || list.getCount() == 0) return;
  std::vector<T*> kept, gone;
  kept.reserve(size_t(list.getCount()));
  for (int32_t i = 0; i < list.getCount(); ++i) (dropped.contains(list.at(i)) ? gone : kept).push_back(list.at(i));
  if (gone.empty()) return;
  // The slots stay: adding the kept entries back cannot fail.
  list.removeAll();
  for (T* item : kept) list.add(item);
  if (!list.ownsItems()) return;
  // Each once, however often the list held it.
  std::sort(gone.begin(), gone.end(), std::less<T*>());
  gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
  for (T* item : gone) delete item;
}

}  // namespace

void CGameManager::dropSnapshot(CGameSnapshot& snapshot) {
  // What stays must not keep a pointer at what goes: records and groups of other
  // areas, and inventories. Each list is passed once, so an area's drop costs what
  // the game holds, not that times what the area holds.
  const CPointerSet battles(snapshot.battles);
  const CPointerSet groups(snapshot.groups);
  const CPointerSet characters(snapshot.characters);
  const CPointerSet items(snapshot.items);
  removeDropped(mBattles, battles);
  for (int32_t b = 0; b < mBattles.getCount(); ++b) removeDropped(mBattles.at(b)->mGroups, groups);
  removeDropped(mGroups, groups);
  for (int32_t b = 0; b < mBattles.getCount(); ++b) removeDropped(mBattles.at(b)->mCharacters, characters);
  for (int32_t g = 0; g < mGroups.getCount(); ++g) removeDropped(mGroups.at(g)->mMembers, characters);
  removeDropped(mCharacters, characters);
  for (int32_t c = 0; c < mCharacters.getCount(); ++c)
    if (mCharacters.at(c)->mInventory) removeDropped(*mCharacters.at(c)->mInventory, items);
  removeDropped(mItems, items);
  snapshot.battles.removeAll();
  snapshot.groups.removeAll();
  snapshot.characters.removeAll();
  snapshot.items.removeAll();
}

// ---- writing ----

bool writeGameInfo(COutputStream& out, const CGameSnapshot& snapshot) {
  bool ok = writeTag("ITEMS", out) && writeSaveInt16(int16_t(snapshot.items.getCount()), out);
  for (int32_t i = 0; ok && i < snapshot.items.getCount(); ++i) ok = snapshot.items.at(i)->save(out);
  ok = ok && writeTag("CHARS", out) && writeSaveInt16(int16_t(snapshot.characters.getCount()), out);
  for (int32_t i = 0; ok && i < snapshot.characters.getCount(); ++i) ok = snapshot.characters.at(i)->save(out);
  ok = ok && writeTag("GROUPS", out) && writeSaveInt16(int16_t(snapshot.groups.getCount()), out);
  for (int32_t i = 0; ok && i < snapshot.groups.getCount(); ++i) ok = snapshot.groups.at(i)->save(out);
  ok = ok && writeTag("AREAS", out) && writeSaveInt16(int16_t(snapshot.battles.getCount()), out);
  for (int32_t i = 0; ok && i < snapshot.battles.getCount(); ++i) ok = snapshot.battles.at(i)->save(out);
  if (ok && snapshot.withTail && gGameManager) ok = writeTail(*gGameManager, out);
  return ok;
}

// ---- reading ----

namespace {

// Reads every chunk into `staged`; false, after the reader's line, at the first
// one that is damaged.
bool readObjects(CLoadHooks& view, CStagedObjects& staged, CInputStream& in) {
  int16_t n = 0;
  // Every chunk takes at least its 4-byte tag.
  if (!readTag("ITEMS", in) || !readCount(&n, 4, in)) {
    gameLog("ERROR in items");
    return false;
  }
  for (int16_t i = 0; i < n; ++i) {
    CGameItem* item = loadItem(in);
    if (!item) return false;
    if (view.item(item->mId)) {
      gameLog("Dublicating item id while loading");
      delete item;
      continue;
    }
    staged.items.add(item);
  }
  if (!readTag("CHARS", in) || !readCount(&n, 4, in)) {
    gameLog("ERROR in characters");
    return false;
  }
  for (int16_t i = 0; i < n; ++i) {
    auto c = std::make_unique<CGameCharacter>();
    if (!c->load(in)) return false;
    if (view.character(c->mId)) {
      gameLog("Dublicating character id while loading");
      continue;
    }
    staged.characters.add(c.release());
  }
  if (!readTag("GROUPS", in) || !readCount(&n, 4, in)) {
    gameLog("ERROR in groups");
    return false;
  }
  for (int16_t i = 0; i < n; ++i) {
    auto group = std::make_unique<CGameGroup>(CUniqueId(1, 0));
    if (!group->load(in)) return false;
    if (view.group(group->mId)) {
      gameLog("Dublicating group id while loading");
      continue;
    }
    staged.groups.add(group.release());
  }
  if (!readTag("AREAS", in) || !readCount(&n, 4, in)) {
    gameLog("ERROR in areas");
    return false;
  }
  for (int16_t i = 0; i < n; ++i) {
    CGameBattle* battle = CGameBattle::load(in);
    if (!battle) return false;
    if (view.hasBattle(battle->mAreaId)) {
      gameLog("Dublicating area id while loading");
      delete battle;
      continue;
    }
    staged.battles.add(battle);
  }
  return true;
}

template <class T>
void takeAll(COwningPtrList<T>& from, COwningPtrList<T>& into) {
  while (from.getCount() > 0) into.add(from.removeAt(0));
}

void replayCalls(CGameManager& game, const CStagedObjects& staged) {
  for (const CStagedObjects::CCall& call : staged.calls) {
    switch (call.kind) {
      case CStagedObjects::kSecondDeath: game.applySecondDeath(call.id); break;
      case CStagedObjects::kRemove: game.removeCharacter(game.findCharacter(call.id), call.flag != 0); break;
      case CStagedObjects::kDeleteGroup: game.deleteGroup(call.id); break;
      case CStagedObjects::kLeaveGroup: game.changeGroupMembership(call.id, call.other, false); break;
    }
  }
}

}  // namespace

void followGameInfoIds(CInputStream& in) {
  CGameManager* game = gGameManager;
  if (!game) return;
  // Lookups see none of the game's own objects: an id it holds is no duplicate here.
  std::unique_ptr<CGameSnapshot> all(game->snapshotAll());
  CStagedObjects staged;
  CLoadHooks view(*game, *all, staged);
  CHooksScope scope(&view);
  CQuietGameLog quiet;
  readObjects(view, staged, in);
}

bool readGameInfo(CInputStream& in, CGameSnapshot& snapshot) {
  CGameManager* game = gGameManager;
  if (!game) return false;
  CStagedObjects staged;
  CTail tail;
  bool good = false;
  {
    CLoadHooks view(*game, snapshot, staged);
    CHooksScope scope(&view);
    good = readObjects(view, staged, in);
    if (good && snapshot.withTail) {
      good = readTail(tail, in);
      if (!good) gameLog("ERROR in the game-wide state");
    }
  }
  if (!good) {
    gameLog("gameinfo.sav is damaged and was not loaded");
    return false;
  }
  game->dropSnapshot(snapshot);
  for (int32_t i = 0; i < staged.battles.getCount(); ++i) {
    const CGameBattle* battle = staged.battles.at(i);
    if (battle->mAlias) game->rememberAreaName(battle->mAreaId, battle->mAlias);
  }
  // Items first: the lists keep the order the game frees them in.
  takeAll(staged.items, game->mItems);
  takeAll(staged.characters, game->mCharacters);
  takeAll(staged.groups, game->mGroups);
  takeAll(staged.battles, game->mBattles);
  if (snapshot.withTail) takeTail(*game, tail, in);
  CGameCharacter* apprentice = game->firstApprentice();
  if (gTournament && gTournament->mApprentice.equalsInt(0) && apprentice) gTournament->setApprentice(apprentice->mId);
  replayCalls(*game, staged);
  return true;
}
