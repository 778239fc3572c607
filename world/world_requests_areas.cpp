// The area, clock, journal and query requests.
#include <algorithm>

#include "core/game_clock.h"
#include "core/journal.h"
#include "core/object_list.h"
#include "core/strings.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/character_actions.h"
#include "world/character_tasks.h"
#include "world/game_interface.h"
#include "world/world_object.h"
#include "world/world_requests.h"
#include "world/world_requests_p.h"

namespace {

// ---- 4114 ----

class CLocateCharacter final : public CWorldLocateCharacterRequest {
 public:
  bool execute() override {
    // A null id fails without a search. The assignment also replaces the result of an earlier
    // execute, so a failed second run leaves no stale character for the accessors.
    mCharacter = mId.equalsInt(0) ? nullptr : findWorldCharacter(mId);
    return mCharacter != nullptr;
  }
  CUniqueId* characterId() override { return &mId; }
  CUniqueId locationAreaId() override {
    // Area, cell and exit are read from the character at each call, not saved by execute: if it
    // moves in between, the accessors give its new place.
    CArea* area = placedArea(mCharacter);
    return area ? area->id() : CUniqueId();
  }
  // location() is followed only once placedArea has given an area; an unplaced character answers
  // 0, which is also a valid column, so locationAreaId tells the two apart.
  uint8_t column() override { return placedArea(mCharacter) ? mCharacter->location()->cell().column() : 0; }
  uint8_t row() override { return placedArea(mCharacter) ? mCharacter->location()->cell().row() : 0; }
  const char* exitName() override {
    CArea* area = placedArea(mCharacter);
    if (!area) return nullptr;
    // Exits are tried in list order, so where rectangles overlap the earlier exit gives the name.
    // A placed character outside all of them gets null, as an unplaced one does.
    for (int i = 0; i < area->exits().getCount(); ++i)
      if (area->exits().at(i)->cellRect().contains(mCharacter->location()->cell()))
        return area->exits().at(i)->name().c_str();
    return nullptr;
  }

 private:
  CUniqueId mId;
  // Not owned, and null until execute finds the character. Read the accessors before anything
  // deletes it from the world.
  CCharacter* mCharacter = nullptr;
};

// ---- 4119 ----

class CListNearby final : public CWorldListNearbyRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  uint8_t* range() override { return &mRange; }
  uint8_t* wantCharacters() override { return &mWantCharacters; }
  uint8_t* wantObjects() override { return &mWantObjects; }
  uint16_t characterCount() override { return uint16_t(mCharacters.getCount()); }
  uint16_t objectCount() override { return uint16_t(mObjects.getCount()); }
  CUniqueId characterIdAt(int32_t index) override {
    const Entry* entry = entryAt(mCharacters, index);
    return entry ? static_cast<CCharacter*>(entry->found)->id() : CUniqueId();
  }
  CUniqueId objectIdAt(int32_t index) override {
    const Entry* entry = entryAt(mObjects, index);
    return entry ? static_cast<CWorldObject*>(entry->found)->id() : CUniqueId();
  }
  int32_t characterPathLength(int32_t index) override {
    const Entry* entry = entryAt(mCharacters, index);
    return entry ? entry->length : -1;
  }
  int32_t objectPathLength(int32_t index) override {
    const Entry* entry = entryAt(mObjects, index);
    return entry ? entry->length : -1;
  }

 private:
  // One struct serves both lists, so the pointer's type is known only from the list holding it:
  // CCharacter in mCharacters, CWorldObject in mObjects. The casts in characterIdAt and objectIdAt
  // rely on that.
  struct Entry {
    void* found;
    int32_t length;
  };
  // The one bounds check behind the four indexed accessors; a negative index gives null too.
  static const Entry* entryAt(const CObjectList<Entry>& list, int32_t index) {
    return index >= 0 && index < list.getCount() ? list.at(index) : nullptr;
  }
  // The entry belongs to the list only after add succeeds, so until then it is deleted here. False
  // means memory ran out, and execute then fails.
  static bool append(CObjectList<Entry>& list, void* found, int32_t length) {
    auto* entry = new (std::nothrow) Entry{found, length};
    if (entry && list.add(entry)) return true;
    delete entry;
    return false;
  }

  CUniqueId mId;
  uint8_t mRange = 1;
  uint8_t mWantCharacters = 0;
  uint8_t mWantObjects = 0;
  CObjectList<Entry> mCharacters{true};
  CObjectList<Entry> mObjects{true};
};

// Clips the square to the area, then walks it column by column and adds up to one character and
// one object per cell. An object covering two cells of the square therefore gets two entries, each
// with its own path length.
bool CListNearby::execute() {
  // Emptied before any check, so a repeated execute doesn't add to old results and a refused one
  // leaves both counts at 0.
  mCharacters.deleteItems();
  mObjects.deleteItems();
  // Both want flags start at 0, so a sender must set at least one or the request fails.
  if (mId.equalsInt(0) || (!mWantCharacters && !mWantObjects)) return false;
  CCharacter* centre = findWorldCharacter(mId);
  CArea* area = placedArea(centre);
  if (!area) return false;
  const int c = centre->location()->cell().column();
  const int r = centre->location()->cell().row();
  // The sums are made in int and cannot wrap at 255. With column 5, range 2 and 7 columns, min(7,
  // 6) ends the walk at column 6.
  const int columnEnd = std::min(c + mRange, area->columns() - 1);
  const int rowEnd = std::min(r + mRange, area->rows() - 1);
  // The start is clipped at 0 before subtracting: column 1 with range 2 starts at 0, column 5 with
  // range 2 at 3.
  for (int x = c < mRange ? 0 : c - mRange; x <= columnEnd; ++x)
    for (int y = r < mRange ? 0 : r - mRange; y <= rowEnd; ++y) {
      const CAreaCell* cell = area->cellAt(uint8_t(x), uint8_t(y));
      if (!cell) continue;
      CCharacter* character = mWantCharacters ? cell->character() : nullptr;
      CWorldObject* object = mWantObjects ? cell->object() : nullptr;
      // Leaves before the path search, so cells without a wanted entry cost no search.
      if (!character && !object) continue;
      // One search for both entries of the cell.
      const int32_t length = centre->pathLength(CCellPos(uint8_t(x), uint8_t(y)), false, false);
      if (character && !append(mCharacters, character, length)) return false;
      if (object && !append(mObjects, object, length)) return false;
    }
  return true;
}

// ---- 4132 ----

class CLoadArea final : public CWorldLoadAreaRequest {
 public:
  bool execute() override {
    // Only the name is looked up; the id is never read. Success means the area was found, as
    // loadContents gives no result that is checked here.
    CArea* area = mName ? gWorldService->findAreaByName(mName) : nullptr;
    if (!area) return false;
    CString line;
    line.format("Loading %s...", mName);
    // Sent before loadContents, so the message goes out ahead of the work it announces.
    CGameInterface::current().showMessage(line.c_str());
    area->loadContents();
    return true;
  }
  CUniqueId* areaId() override { return &mId; }
  const char** areaName() override { return &mName; }

 private:
  CUniqueId mId;
  const char* mName = nullptr;
};

// ---- 4133 ----

class CControlClock final : public CWorldControlClockRequest {
 public:
  bool execute() override {
    // Checked before the clock is touched, so a refused request changes nothing, not even by its
    // advance.
    if ((mStop && mStart) || !gGameClock) return false;
    if (mStop)
      gGameClock->stop();
    else if (mStart)
      gGameClock->start();
    // Comes after stop or start and doesn't depend on either: stop with advance 500 stops the
    // clock, then calls advance(500). With all three inputs 0 the request succeeds and changes
    // nothing.
    if (mAdvance) gGameClock->advance(mAdvance);
    return true;
  }
  uint8_t* stop() override { return &mStop; }
  uint8_t* start() override { return &mStart; }
  uint32_t* advance() override { return &mAdvance; }

 private:
  uint8_t mStop = 0;
  uint8_t mStart = 0;
  uint32_t mAdvance = 0;
};

// ---- 4136 ----

class CAreaInfo final : public CWorldAreaInfoRequest {
 public:
  // A name that finds nothing fails the request even when the id is valid; there is no second try
  // by id.
  bool execute() override {
    // A name, when given, is the only lookup.
    mArea = mName ? gWorldService->findAreaByName(mName) : gWorldService->findArea(mId);
    return mArea != nullptr;
  }
  CUniqueId* areaId() override { return &mId; }
  const char** areaName() override { return &mName; }
  const char* title() override { return mArea ? mArea->title().c_str() : nullptr; }
  uint8_t columns() override { return mArea ? mArea->columns() : 0; }
  uint8_t rows() override { return mArea ? mArea->rows() : 0; }
  int16_t mapX() override { return mArea ? int16_t(mArea->mapPosition().x) : 0; }
  int16_t mapY() override { return mArea ? int16_t(mArea->mapPosition().y) : 0; }
  uint32_t mapLevel() override { return mArea ? mArea->mapLevel() : 0; }
  // Reads the cell at call time, so one executed request can be asked about many cells and shows
  // later changes in them.
  CUniqueId objectAt(uint8_t column, uint8_t row) override {
    const CAreaCell* cell = mArea ? mArea->cellAt(column, row) : nullptr;
    return cell && cell->object() ? cell->object()->id() : CUniqueId();
  }
  CUniqueId characterAt(uint8_t column, uint8_t row) override {
    const CAreaCell* cell = mArea ? mArea->cellAt(column, row) : nullptr;
    return cell && cell->character() ? cell->character()->id() : CUniqueId();
  }
  uint16_t exitCount() override { return mArea ? uint16_t(mArea->exits().getCount()) : 0; }
  const char* exitName(int32_t index) override {
    CAreaExit* exit = exitAt(index);
    return exit ? exit->name().c_str() : nullptr;
  }
  CUniqueId exitTargetArea(int32_t index) override {
    CAreaExit* exit = exitAt(index);
    return exit && exit->targetArea() ? exit->targetArea()->id() : CUniqueId();
  }
  const char* exitTargetExit(int32_t index) override {
    CAreaExit* exit = exitAt(index);
    return exit && exit->targetExit() ? exit->targetExit()->name().c_str() : nullptr;
  }

 private:
  // Shared guard of the three exit accessors: null before a successful execute and for an index
  // outside 0 to count - 1.
  CAreaExit* exitAt(int32_t index) const {
    return mArea && index >= 0 && index < mArea->exits().getCount() ? mArea->exits().at(index) : nullptr;
  }

  CUniqueId mId;
  const char* mName = nullptr;
  CArea* mArea = nullptr;
};

// ---- 4140 ----

class CCharacterActivity final : public CWorldCharacterActivityRequest {
 public:
  bool execute() override {
    // Unlike CLocateCharacter, this doesn't require a placed character for its answers: action and
    // task are read from the character itself, at each call.
    mCharacter = findWorldCharacter(mId);
    return mCharacter != nullptr;
  }
  CUniqueId* characterId() override { return &mId; }
  const char* actionName() override {
    return mCharacter && mCharacter->action() ? mCharacter->action()->name() : nullptr;
  }
  const char* taskName() override { return mCharacter && mCharacter->task() ? mCharacter->task()->name() : nullptr; }

 private:
  CUniqueId mId;
  CCharacter* mCharacter = nullptr;
};

// ---- 4141 ----

class CAddJournalEntry final : public CWorldAddJournalEntryRequest {
 public:
  bool execute() override { return true; }
  // Reaches the journal at once, without waiting for execute, so one request can add several
  // entries. Without a journal the call does nothing, and execute still returns true.
  void addEntry(const char* topic, const char* title, const char* text, uint8_t kind) override {
    if (gJournal) gJournal->addEntry(topic, title, text, kind);
  }
};

// Gives null when memory runs out instead of throwing.
template <class R>
CRequestFactory* factory() {
  return new (std::nothrow) CWorldRequestFactory<R>;
}

}  // namespace

// Each case must pair a code with the class derived from the interface whose kType is that code:
// createWorldRequest casts the result to that interface, and a wrong pair would make it delete the
// request and return null. Each call makes a new factory that nothing here keeps. Null means
// either a code not handled here or no memory.
CRequestFactory* areaRequestFactory(uint32_t type) {
  switch (type) {
    case rtWorldLocateCharacter: return factory<CLocateCharacter>();
    case rtWorldListNearby: return factory<CListNearby>();
    case rtWorldLoadArea: return factory<CLoadArea>();
    case rtWorldControlClock: return factory<CControlClock>();
    case rtWorldAreaInfo: return factory<CAreaInfo>();
    case rtWorldCharacterActivity: return factory<CCharacterActivity>();
    case rtWorldAddJournalEntry: return factory<CAddJournalEntry>();
    default: return nullptr;
  }
}
