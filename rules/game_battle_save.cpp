// The "GBFD" chunk of a battle record. Every count read is checked against the
// bytes left before anything is made of it; a chunk the data cannot hold is refused
// whole with its line, and no record comes of it.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/stream.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"

namespace {

// int16 version, int16 alias length, route, step, leader id.
constexpr uint32_t kLeastWalkerBytes = 2 + 2 + 1 + 1 + 8;

bool writeByte(uint8_t v, COutputStream& out) { return writeSaveData(&v, 1, 1, out); }
bool readByte(uint8_t* v, CInputStream& in) { return readSaveData(v, 1, 1, in); }

// Writes the one log line that the refusals in load share. The caller still has to return null
// itself.
bool refuse() {
  gameLog("ERROR gamebat");
  return false;
}

}  // namespace

// The order of the fields is the format, and load reads them in the same order. Once a write
// fails, ok stays false and nothing more is written.
bool CGameBattle::save(COutputStream& out) const {
  CRulesGameHooks* game = rulesGameHooks();
  bool ok = writeSaveData("GBFD", 1, 4, out) && writeSaveInt16(kSaveVersion, out) && mAffects.save(out) &&
            writeSaveId(mAreaId, out) && writeSaveInt32(mReserved, out) && writeByte(mIsCopy, out) &&
            writeSaveInt32(mLastSkillId, out) && writeCountedString(mAlias, out) && writeByte(mReservedFlag, out) &&
            writeSaveInt32(mRounds, out) && writeSaveInt32(mIdleRounds, out) && writeSaveInt32(mState, out) &&
            writeByte(mPopulated, out);
  for (const CUniqueId& id : mTrophies) ok = ok && writeSaveId(id, out);
  // Saved so that load can work out how long the area lay idle.
  ok = ok && writeSaveInt32(game ? game->gameTime() : 0, out);
  ok = ok && writeSaveInt16(int16_t(mGroups.getCount()), out);
  // Only ids are stored for groups and characters. load looks them up in the game, so the game
  // must know them before this record is read.
  for (int32_t i = 0; i < mGroups.getCount(); ++i) ok = ok && writeSaveId(mGroups.at(i)->mId, out);
  ok = ok && writeSaveInt16(int16_t(mCharacters.getCount()), out);
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) ok = ok && writeSaveId(mCharacters.at(i)->mId, out);
  ok = ok && writeSaveInt32(mWalkers.getCount(), out);
  for (int32_t i = 0; i < mWalkers.getCount(); ++i) ok = ok && writeWalkingProgress(*mWalkers.at(i), out);
  return ok && writeByte(mWalkingEnabled, out);
}

CGameBattle* CGameBattle::load(CInputStream& in) {
  char tag[4] = {};
  if (!readSaveData(tag, 1, 4, in) || std::memcmp(tag, "GBFD", 4) != 0) {
    refuse();
    return nullptr;
  }
  int16_t version = 0;
  // Versions from 1 up to the current one are read. Version 1 has three trophies, walkers come
  // with version 3 and the walking flag with version 4.
  if (!readSaveInt16(&version, in) || version < 1 || version > kSaveVersion) {
    refuse();
    return nullptr;
  }
  // Held by a unique_ptr so that each early return frees the half-read record. The id is a
  // placeholder that the stored area id replaces.
  auto battle = std::make_unique<CGameBattle>(CUniqueId(1, 0));
  CGameBattle& b = *battle;
  if (!b.mAffects.load(in) || !readSaveId(&b.mAreaId, in) || !readSaveInt32(&b.mReserved, in) ||
      !readByte(&b.mIsCopy, in) || !readSaveInt32(&b.mLastSkillId, in)) {
    refuse();
    return nullptr;
  }
  // A copy is never saved; one read back is a real record.
  b.mIsCopy = 0;
  // The length of the alias takes two bytes. They are checked beforehand because a null alias is
  // accepted and so cannot signal a short stream.
  if (bytesLeft(in) < 2) {
    refuse();
    return nullptr;
  }
  char* alias = readCountedString(in);
  b.mAlias = alias;
  // The descriptor index is not in the chunk; it is found again from the alias.
  if (alias) b.mDescriptorIndex = findAreaDescriptor(alias);
  if (!readByte(&b.mReservedFlag, in) || !readSaveInt32(&b.mRounds, in) || !readSaveInt32(&b.mIdleRounds, in) ||
      !readSaveInt32(&b.mState, in) || !readByte(&b.mPopulated, in)) {
    refuse();
    return nullptr;
  }
  int trophies = version == 1 ? 3 : kTrophySlots;
  for (int i = 0; i < trophies; ++i)
    if (!readSaveId(&b.mTrophies[i], in)) {
      refuse();
      return nullptr;
    }
  int32_t savedTime = 0;
  int16_t groups = 0;
  // An id takes 8 bytes, so 5 groups need at least 40 bytes left. This check is why the reads in
  // the loop need no test of their own.
  if (!readSaveInt32(&savedTime, in) || !readSaveInt16(&groups, in) || groups < 0 ||
      uint32_t(groups) * 8 > bytesLeft(in)) {
    refuse();
    return nullptr;
  }
  CRulesGameHooks* game = rulesGameHooks();
  for (int16_t i = 0; i < groups; ++i) {
    CUniqueId id;
    readSaveId(&id, in);
    CGameGroup* group = game ? game->findGroup(id) : nullptr;
    // A group the game does not know is left out with a log line, and the rest of the record still
    // loads. Characters are treated the same way below.
    if (group) b.mGroups.add(group);
    else gameLog("ERROR grbat");
  }
  int16_t characters = 0;
  if (!readSaveInt16(&characters, in) || characters < 0 || uint32_t(characters) * 8 > bytesLeft(in)) {
    refuse();
    return nullptr;
  }
  for (int16_t i = 0; i < characters; ++i) {
    CUniqueId id;
    readSaveId(&id, in);
    CGameCharacter* c = game ? game->gameCharacter(id) : nullptr;
    if (c) b.mCharacters.add(c);
    else gameLog("ERROR chbat");
  }
  if (version >= 3) {
    int32_t walkers = 0;
    // The product is taken in 64 bits: 400,000,000 walkers of 14 bytes would wrap in 32 bits and
    // could pass the check.
    if (!readSaveInt32(&walkers, in) || walkers < 0 || uint64_t(walkers) * kLeastWalkerBytes > bytesLeft(in)) {
      refuse();
      return nullptr;
    }
    for (int32_t i = 0; i < walkers; ++i) {
      auto w = std::make_unique<CWalkingProgress>();
      if (!readWalkingProgress(w.get(), in)) {
        refuse();
        return nullptr;
      }
      // The list takes the record over only after it was read in full; a failed read leaves it to
      // the unique_ptr.
      b.mWalkers.add(w.release());
    }
  } else {
    // Before version 3 no walkers were stored, so each traveller becomes the leader of a record of
    // its own, with route and step left at their initial values. The inner search keeps a
    // character listed twice from getting two records.
    for (int32_t i = 0; i < b.mCharacters.getCount(); ++i) {
      const CGameCharacter* c = b.mCharacters.at(i);
      if (c->mCharacterType != ctTraveller) continue;
      bool has = false;
      for (int32_t k = 0; k < b.mWalkers.getCount() && !has; ++k) has = b.mWalkers.at(k)->leaderId.equals(c->mId);
      if (has) continue;
      auto* w = new CWalkingProgress;
      w->descriptorIndex = b.mDescriptorIndex;
      w->leaderId = c->mId;
      b.mWalkers.add(w);
    }
  }
  if (version >= 4 && !readByte(&b.mWalkingEnabled, in)) {
    refuse();
    return nullptr;
  }
  // clone and resetCopy use mNearby without testing it, so a loaded record must have one.
  if (!b.mNearby) b.mNearby = new CNearbyList;
  // A clock behind the saved time counts as no time passed.
  int64_t elapsed = int64_t(game ? game->gameTime() : 0) - savedTime;
  // The difference is taken in 64 bits and clamped to 0 up to INT32_MAX. A saved time of 100 with
  // a clock at 40 gives -60, which counts as 0.
  b.addIdleTime(int32_t(elapsed < 0 ? 0 : elapsed > INT32_MAX ? INT32_MAX : elapsed));
  return battle.release();
}
