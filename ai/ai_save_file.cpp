// aiinfo.sav: the minds, groups and AI battle of one area's save folder, or at the
// world level (the null area id) the minds in no battle, their groups and the
// manager's tail. Little-endian, tags without terminator, counts int16:
//
//   "CHARS"  count, the mind records (AICD and what each kind adds)
//   "GROUPS" count, AIGR records: "AIGR", group id, int16 n, n member ids
//   "AREAS"  count, AIBF records: "AIBF", battle id, int16 n, n group ids,
//                                 int16 m, m character ids
//   only at the world level: u8 talking flag, int32 clock time
//
// Ids are 8 bytes, the random word then the serial word. No version field: the mind
// records carry their own.
//
// A read is whole or not at all. Every count is checked against the bytes left
// before anything is made (a negative count reads none); a wrong section, record or
// inner tag, a record that gives no mind, or a read that ends early refuses the
// file. The file's objects are read into a set of their own, each id resolving
// against what was read before it and against what the manager keeps (what the old
// set does not name); an id that resolves to nothing is logged and passed over. Only
// a clean read drops the old set and takes the new objects in its place. A group
// spanning two areas stands in both files, so a battle outside the set that listed
// a dropped group lists the group read under that id instead.
//
// Sections: ---- helpers ----, ---- collecting and dropping ----, ---- writing ----,
// ---- reading ----.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ai/ai_character.h"
#include "ai/ai_lists_p.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "ai/talk_statistics.h"
#include "core/stream.h"
#include "rules/save_data.h"

namespace {

// ---- helpers ----

constexpr uint32_t kIdBytes = 8;
constexpr uint32_t kLeastAIGR = 4 + kIdBytes + 2;
constexpr uint32_t kLeastAIBF = 4 + kIdBytes + 2 + 2;
constexpr int32_t kMostListed = 65535;

bool writeCount(int32_t count, COutputStream& out) { return count <= INT16_MAX && writeSaveInt16(int16_t(count), out); }

// A count of entries of at least `leastBytes` each that the bytes left can hold; a
// negative one reads none.
bool readCount(int32_t* count, uint32_t leastBytes, CInputStream& in) {
  int16_t read = 0;
  if (!readSaveInt16(&read, in)) return false;
  *count = read < 0 ? 0 : read;
  return uint64_t(*count) * leastBytes <= bytesLeft(in);
}

bool readTag(const char* tag, uint32_t length, CInputStream& in) {
  char read[8] = {};
  return CAIService::readSaveData(read, 1, length, in) && std::memcmp(read, tag, length) == 0;
}

template <class T>
void deleteAll(COwningPtrList<T>& list) {
  for (int i = 0; i < list.getCount(); ++i) delete list.at(i);
  list.removeAll();
}

}  // namespace

// ---- collecting and dropping ----

void CAIManager::collectAll(CAISaveSet* set) const {
  for (int i = 0; i < mCharacters.getCount(); ++i) set->mCharacters.add(mCharacters.at(i));
  for (int i = 0; i < mGroups.getCount(); ++i) set->mGroups.add(mGroups.at(i));
  for (int i = 0; i < mBattles.getCount(); ++i) set->mBattles.add(mBattles.at(i));
  set->mWorldLevel = 0;
}

void CAIManager::collectForArea(const CUniqueId& areaId, CAISaveSet* set) const {
  bool world = areaId.equalsInt(0);
  set->mWorldLevel = world ? 1 : 0;
  if (!world)
    if (CAIBattle* battle = findBattle(areaId)) set->mBattles.add(battle);
  for (int i = 0; i < mCharacters.getCount(); ++i) {
    CAICharacter* mind = mCharacters.at(i);
    if (world ? !mind->mBattleId.equalsInt(0) : mind->mBattleId.differs(areaId)) continue;
    addOnce(set->mCharacters, mind);
    if (CAIGroup* group = mind->mGroupId.equalsInt(0) ? nullptr : findGroup(mind->mGroupId))
      addOnce(set->mGroups, group);
  }
}

void CAIManager::dropSaveSet(const CAISaveSet& set) {
  for (int i = 0; i < set.mCharacters.getCount(); ++i)
    if (mCharacters.contains(set.mCharacters.at(i))) deleteCharacter(set.mCharacters.at(i));
  for (int i = 0; i < set.mGroups.getCount(); ++i) {
    CAIGroup* group = set.mGroups.at(i);
    if (!mGroups.contains(group)) continue;
    for (int b = 0; b < mBattles.getCount(); ++b) removeEvery(mBattles.at(b)->mGroups, group);
    mGroups.remove(group);
  }
  for (int i = 0; i < set.mBattles.getCount(); ++i)
    if (mBattles.contains(set.mBattles.at(i))) mBattles.remove(set.mBattles.at(i));
}

// ---- writing ----

bool CAIManager::writeSaveSet(COutputStream& out, const CAISaveSet& set) {
  if (!CAIService::writeSaveData("CHARS", 1, 5, out) || !writeCount(set.mCharacters.getCount(), out)) return false;
  for (int i = 0; i < set.mCharacters.getCount(); ++i)
    if (!set.mCharacters.at(i)->save(out)) return false;

  if (!CAIService::writeSaveData("GROUPS", 1, 6, out) || !writeCount(set.mGroups.getCount(), out)) return false;
  for (int i = 0; i < set.mGroups.getCount(); ++i) {
    const CAIGroup* group = set.mGroups.at(i);
    if (!CAIService::writeSaveData("AIGR", 1, 4, out) || !writeSaveId(group->mId, out) ||
        !writeCount(group->mMembers.getCount(), out))
      return false;
    for (int m = 0; m < group->mMembers.getCount(); ++m)
      if (!writeSaveId(group->mMembers.at(m)->mCharacterId, out)) return false;
  }

  if (!CAIService::writeSaveData("AREAS", 1, 5, out) || !writeCount(set.mBattles.getCount(), out)) return false;
  for (int i = 0; i < set.mBattles.getCount(); ++i) {
    const CAIBattle* battle = set.mBattles.at(i);
    if (!CAIService::writeSaveData("AIBF", 1, 4, out) || !writeSaveId(battle->mId, out) ||
        !writeCount(battle->mGroups.getCount(), out))
      return false;
    for (int g = 0; g < battle->mGroups.getCount(); ++g)
      if (!writeSaveId(battle->mGroups.at(g)->mId, out)) return false;
    if (!writeCount(battle->mCharacters.getCount(), out)) return false;
    for (int c = 0; c < battle->mCharacters.getCount(); ++c)
      if (!writeSaveId(battle->mCharacters.at(c)->mCharacterId, out)) return false;
  }

  if (!set.mWorldLevel) return true;
  return CAIService::writeSaveData(&mTalking, 1, 1, out) && writeSaveInt32(mClockTime, out);
}

// ---- reading ----

namespace {

// The objects of one file while it is read; they belong to the reader until a clean
// read hands them to the manager.
class CSaveFileReader {
 public:
  CSaveFileReader(CAIManager& manager, const CAISaveSet& old) : mManager(manager), mOld(old) {}
  ~CSaveFileReader() {
    deleteAll(mRead.mBattles);
    deleteAll(mRead.mGroups);
    deleteAll(mRead.mCharacters);
  }
  CSaveFileReader(const CSaveFileReader&) = delete;
  CSaveFileReader& operator=(const CSaveFileReader&) = delete;

  // False, with the message of what was wrong, when the file is refused.
  bool read(CInputStream& in);
  // Whether the manager's lists can take what was read once the old set is gone.
  bool fits() const {
    return mManager.mCharacters.getCount() - mOld.mCharacters.getCount() + mRead.mCharacters.getCount() <=
               kMostListed &&
           mManager.mGroups.getCount() - mOld.mGroups.getCount() + mRead.mGroups.getCount() <= kMostListed &&
           mManager.mBattles.getCount() - mOld.mBattles.getCount() + mRead.mBattles.getCount() <= kMostListed;
  }
  // Drops the old set and gives the manager what was read.
  void take();

 private:
  bool readMinds(CInputStream& in);
  bool readGroups(CInputStream& in);
  bool readBattles(CInputStream& in);
  bool readGroup(CAIGroup* group, CInputStream& in);
  bool readBattle(CAIBattle* battle, CInputStream& in);

  // What was read comes first, then what the manager keeps.
  CAICharacter* findMind(const CUniqueId& id) const {
    for (int i = 0; i < mRead.mCharacters.getCount(); ++i)
      if (mRead.mCharacters.at(i)->mCharacterId.equals(id)) return mRead.mCharacters.at(i);
    for (int i = 0; i < mManager.mCharacters.getCount(); ++i) {
      CAICharacter* mind = mManager.mCharacters.at(i);
      if (mind->mCharacterId.equals(id) && !mOld.mCharacters.contains(mind)) return mind;
    }
    return nullptr;
  }
  CAIGroup* findReadGroup(const CUniqueId& id) const {
    for (int i = 0; i < mRead.mGroups.getCount(); ++i)
      if (mRead.mGroups.at(i)->mId.equals(id)) return mRead.mGroups.at(i);
    return nullptr;
  }
  CAIGroup* findGroup(const CUniqueId& id) const {
    if (CAIGroup* read = findReadGroup(id)) return read;
    for (int i = 0; i < mManager.mGroups.getCount(); ++i) {
      CAIGroup* group = mManager.mGroups.at(i);
      if (group->mId.equals(id) && !mOld.mGroups.contains(group)) return group;
    }
    return nullptr;
  }

  CAIManager& mManager;
  const CAISaveSet& mOld;
  CAISaveSet mRead;
  uint8_t mTalking = 0;
  int32_t mClockTime = 0;
};

bool CSaveFileReader::read(CInputStream& in) {
  if (!readMinds(in) || !readGroups(in) || !readBattles(in)) return false;
  if (!mOld.mWorldLevel) return true;
  return CAIService::readSaveData(&mTalking, 1, 1, in) && readSaveInt32(&mClockTime, in);
}

bool CSaveFileReader::readMinds(CInputStream& in) {
  int32_t count = 0;
  if (!readTag("CHARS", 5, in) || !readCount(&count, CAICharacter::kRecordSize, in)) {
    CAIService::log("ERROR in aichars");
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    CAIService::sInnerTagFault = false;
    CAICharacter* mind = CAICharacter::readFromSave(in);
    if (mind && !CAIService::sInnerTagFault && mRead.mCharacters.add(mind)) continue;
    delete mind;
    return false;
  }
  return true;
}

bool CSaveFileReader::readGroups(CInputStream& in) {
  int32_t count = 0;
  if (!readTag("GROUPS", 6, in) || !readCount(&count, kLeastAIGR, in)) {
    CAIService::log("ERROR in aigroups");
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    auto* group = new CAIGroup(CAICharacter::kPlaceholderId);
    if (!mRead.mGroups.add(group)) {
      delete group;
      return false;
    }
    if (!readGroup(group, in)) {
      CAIService::log("ERROR aigr");
      return false;
    }
  }
  return true;
}

bool CSaveFileReader::readGroup(CAIGroup* group, CInputStream& in) {
  int32_t count = 0;
  if (!readTag("AIGR", 4, in) || !readSaveId(&group->mId, in) || !readCount(&count, kIdBytes, in)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CUniqueId id;
    if (!readSaveId(&id, in)) return false;
    if (CAICharacter* mind = findMind(id))
      addOnce(group->mMembers, mind);
    else
      CAIService::log("ERROR aigrch");
  }
  return true;
}

bool CSaveFileReader::readBattles(CInputStream& in) {
  int32_t count = 0;
  if (!readTag("AREAS", 5, in) || !readCount(&count, kLeastAIBF, in)) {
    CAIService::log("ERROR in aiareas");
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    auto* battle = new CAIBattle(CAICharacter::kPlaceholderId);
    if (!mRead.mBattles.add(battle)) {
      delete battle;
      return false;
    }
    if (!readBattle(battle, in)) {
      CAIService::log("ERROR aibat");
      return false;
    }
  }
  return true;
}

bool CSaveFileReader::readBattle(CAIBattle* battle, CInputStream& in) {
  int32_t count = 0;
  if (!readTag("AIBF", 4, in) || !readSaveId(&battle->mId, in) || !readCount(&count, kIdBytes, in)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CUniqueId id;
    if (!readSaveId(&id, in)) return false;
    if (CAIGroup* group = findGroup(id))
      addOnce(battle->mGroups, group);
    else
      CAIService::log("ERROR aigr");
  }
  if (!readCount(&count, kIdBytes, in)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CUniqueId id;
    if (!readSaveId(&id, in)) return false;
    if (CAICharacter* mind = findMind(id))
      addOnce(battle->mCharacters, mind);
    else
      CAIService::log("ERROR aichbat");
  }
  return true;
}

void CSaveFileReader::take() {
  // A group read under the id of a group the manager keeps is that group: an area
  // loaded after another one that shares a party with it adds to the party.
  CAIGroup** twins = static_cast<CAIGroup**>(std::calloc(size_t(mRead.mGroups.getCount()) + 1, sizeof(CAIGroup*)));
  for (int i = 0; twins && i < mRead.mGroups.getCount(); ++i) {
    const CUniqueId& id = mRead.mGroups.at(i)->mId;
    for (int k = 0; k < mManager.mGroups.getCount() && !twins[i]; ++k) {
      CAIGroup* kept = mManager.mGroups.at(k);
      if (kept->mId.equals(id) && !mOld.mGroups.contains(kept)) twins[i] = kept;
    }
  }
  auto finalGroup = [&](CAIGroup* read) {
    int i = mRead.mGroups.indexOf(read);
    return twins && i >= 0 && twins[i] ? twins[i] : read;
  };
  // Every battle then lists, in place of a group read or dropped, the group that
  // stands under its id; a dropped group with none under its id leaves the list.
  auto relist = [&](CAIBattle* battle, bool kept) {
    for (int g = battle->mGroups.getCount() - 1; g >= 0; --g) {
      CAIGroup* group = battle->mGroups.at(g);
      CAIGroup* target = group;
      if (!kept) {
        target = finalGroup(group);
      } else if (mOld.mGroups.contains(group)) {
        CAIGroup* read = findReadGroup(group->mId);
        target = read ? finalGroup(read) : nullptr;
      }
      if (target == group) continue;
      bool listed = false;
      for (int o = 0; o < battle->mGroups.getCount(); ++o)
        listed = listed || (o != g && battle->mGroups.at(o) == target);
      if (target && !listed)
        battle->mGroups.items()[g] = target;
      else
        battle->mGroups.removeAt(g);
    }
  };
  for (int b = 0; b < mRead.mBattles.getCount(); ++b) relist(mRead.mBattles.at(b), false);
  for (int b = 0; b < mManager.mBattles.getCount(); ++b)
    if (!mOld.mBattles.contains(mManager.mBattles.at(b))) relist(mManager.mBattles.at(b), true);

  mManager.dropSaveSet(mOld);
  for (int i = mRead.mGroups.getCount() - 1; twins && i >= 0; --i) {
    CAIGroup* read = mRead.mGroups.at(i);
    if (!twins[i]) continue;
    for (int m = 0; m < read->mMembers.getCount(); ++m) addOnce(twins[i]->mMembers, read->mMembers.at(m));
    mRead.mGroups.removeAt(i);
    delete read;
  }
  std::free(twins);
  for (int i = 0; i < mRead.mCharacters.getCount(); ++i) mManager.mCharacters.add(mRead.mCharacters.at(i));
  for (int i = 0; i < mRead.mGroups.getCount(); ++i) mManager.mGroups.add(mRead.mGroups.at(i));
  for (int i = 0; i < mRead.mBattles.getCount(); ++i) mManager.mBattles.add(mRead.mBattles.at(i));
  mRead.mCharacters.removeAll();
  mRead.mGroups.removeAll();
  mRead.mBattles.removeAll();
  if (mOld.mWorldLevel) {
    mManager.mTalking = mTalking;
    mManager.mClockTime = mClockTime;
  }
  if (gTalkStatistics) gTalkStatistics->reset();
}

}  // namespace

bool CAIManager::readSaveSet(CInputStream& in, const CAISaveSet& set) {
  CSaveFileReader reader(*this, set);
  bool clean = reader.read(in) && reader.fits();
  CAIService::sInnerTagFault = false;
  if (!clean) {
    CAIService::log("aiinfo.sav is damaged and was not loaded");
    return false;
  }
  reader.take();
  return true;
}
