// The save form of a character: the "GCHD" chunk, then the item record.
//
// "GCHD", little-endian, written always as version 4 (fields marked vN are read
// only from version N on):
//   tag "GCHD", int16 version, the affect set's form, "NMDR", "SKLS",
//   int32 character type, int16 name length (with its NUL) and the name with its NUL,
//   int32 x 4 maxima, int32 x 4 vitals, int16 level, counted race name, counted
//   class name, u16 state flags, int16 lifetime, u8 detached, int16 x 8 base stats,
//   int16 x 8 bonus stats, int16 x 4 combat values, int16 item DEF, int16 item MDEF,
//   id, int32 gold, int32 gems (v3; before it gold alone), int16 equip load,
//   int16 carry load, int16 slot count, counted dominant material name, int16
//   weapon type, int16 x 4 weapon minimum, int16 x 4 weapon maximum, u8 turn
//   pending, training return group id, u8 training role, int32 experience, int16
//   practice points, int16 stat points, int32 x 18 resists, ids of group, battle,
//   owner, home, opponent and opponent group, int32 last action, u8 route flag,
//   int16 route step, route target id, u8 has dialogs (1: "GDLG" follows), int32 talk
//   cooldown (v2), int16 x 5 specials (v4).
// An id is its random word, then its serial word.
//
// Reading refuses, with "ERROR in loadcommon" and nothing of the chunk kept, a
// wrong tag, an unknown version, a level below 1, a negative length or count, and
// data that ends inside the chunk. A name longer than its 32 bytes is cut with a log
// line; an unknown race or class takes position 0 and an unknown material 0, after
// the lookup's own line. Nothing is recomputed: loads, penalties, combat values and
// affects come back as saved, and no events are posted.
#include <cstring>
#include <initializer_list>

#include "core/stream.h"
#include "rules/dialogs.h"
#include "rules/game_character.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"

namespace {

constexpr size_t kSavedNameSize = 64;

bool writeBytes(const void* bytes, uint32_t size, COutputStream& out) { return writeSaveData(bytes, 1, size, out); }

template <class T>
bool writeArray(const T* values, int count, COutputStream& out) {
  for (int i = 0; i < count; ++i) {
    bool good = sizeof(T) == 4 ? writeSaveInt32(int32_t(values[i]), out) : writeSaveInt16(int16_t(values[i]), out);
    if (!good) return false;
  }
  return true;
}

template <class T>
bool readArray(T* values, int count, CInputStream& in) {
  for (int i = 0; i < count; ++i) {
    if constexpr (sizeof(T) == 4) {
      int32_t v = 0;
      if (!readSaveInt32(&v, in)) return false;
      values[i] = T(v);
    } else {
      int16_t v = 0;
      if (!readSaveInt16(&v, in)) return false;
      values[i] = T(v);
    }
  }
  return true;
}

template <class T>
bool writeValue(T value, COutputStream& out) {
  return writeArray(&value, 1, out);
}

bool writeByte(uint8_t value, COutputStream& out) { return writeBytes(&value, 1, out); }
bool readByte(uint8_t* value, CInputStream& in) { return readSaveData(value, 1, 1, in); }

bool skip(CInputStream& in, uint32_t length) {
  char scratch[256];
  while (length > 0) {
    uint32_t n = length < sizeof scratch ? length : uint32_t(sizeof scratch);
    if (!readSaveData(scratch, 1, n, in)) return false;
    length -= n;
  }
  return true;
}

}  // namespace

bool CGameCharacter::saveCommon(COutputStream& out) const {
  bool good = writeBytes("GCHD", 4, out) && writeSaveInt16(kSaveVersion, out) && mAffects.save(out) &&
              mMediator.write(out) && mSkills.save(out) && writeValue<int32_t>(mCharacterType, out);
  size_t length = strnlen(mName, sizeof mName - 1);
  char name[kCharacterNameSize] = {};
  std::memcpy(name, mName, length);
  good = good && writeSaveInt16(int16_t(length + 1), out) && writeBytes(name, uint32_t(length + 1), out);
  const CRaceDefinition* r = gRaces.at(mRace);
  const CClassDefinition* c = gClasses.at(mClass);
  good = good && writeArray(mMaxVitals, kVitalCount, out) && writeArray(mVitals, kVitalCount, out) &&
         writeSaveInt16(mLevel, out) && writeCountedString(r ? r->mName : nullptr, out) &&
         writeCountedString(c ? c->mName : nullptr, out) && writeValue<uint16_t>(mStateFlags, out) &&
         writeSaveInt16(mLifetime, out) && writeByte(mDetached, out) && writeArray(mBaseStats, kStatCount, out) &&
         writeArray(mBonusStats, kStatCount, out) && writeArray(mCombatValues, kCombatValueCount, out) &&
         writeSaveInt16(mItemDef, out) && writeSaveInt16(mItemMdef, out) && writeSaveId(mId, out) &&
         writeSaveInt32(mGold, out) && writeSaveInt32(mGems, out) && writeSaveInt16(mEquipLoad, out) &&
         writeSaveInt16(mCarryLoad, out) && writeSaveInt16(mSlotCount, out);
  const CMaterial* material = gMaterials.at(mDominantMaterial);
  good = good && writeCountedString(material ? material->name() : nullptr, out) && writeSaveInt16(mWeaponType, out) &&
         writeArray(mWeaponMin, kVitalCount, out) && writeArray(mWeaponMax, kVitalCount, out) &&
         writeByte(mTurnPending, out) && writeSaveId(mTrainingReturnGroup, out) && writeByte(mTrainingRole, out) &&
         writeSaveInt32(mExperience, out) && writeSaveInt16(mPracticePoints, out) &&
         writeSaveInt16(mStatPoints, out) && writeArray(mResists, kDamageTypeCount, out);
  for (const CUniqueId* id : {&mGroupId, &mBattleId, &mOwnerId, &mHomeId, &mOpponentId, &mOpponentGroupId})
    good = good && writeSaveId(*id, out);
  good = good && writeSaveInt32(mLastActionId, out) && writeByte(mRouteFlag, out) &&
         writeSaveInt16(mRouteStep, out) && writeSaveId(mRouteTarget, out);
  good = good && writeByte(mDialogState ? 1 : 0, out) && (!mDialogState || mDialogState->save(out));
  return good && writeSaveInt32(mTalkCooldown, out) && writeArray(mSpecials, kSpecialCount, out);
}

bool CGameCharacter::save(COutputStream& out) const {
  bool good = saveCommon(out);
  for (int16_t i = 0; good && i < mSlotCount; ++i)
    good = writeSaveId(mEquipment[i] ? mEquipment[i]->mId : CUniqueId(), out);
  int16_t count = int16_t(mInventory ? mInventory->getCount() : 0);
  good = good && writeSaveInt16(count, out);
  for (int16_t i = 0; good && i < count; ++i) good = writeSaveId(mInventory->at(i)->mId, out);
  return good;
}

bool CGameCharacter::loadCommon(CInputStream& in) {
  // Read into a scratch character so that a refused chunk changes nothing here.
  CGameCharacter read;
  auto refuse = [] {
    gameLog("ERROR in loadcommon");
    return false;
  };
  char tag[4] = {};
  int16_t version = 0;
  if (!readSaveData(tag, 1, 4, in) || std::memcmp(tag, "GCHD", 4) != 0) return refuse();
  if (!readSaveInt16(&version, in) || version < 1 || version > kSaveVersion) return refuse();
  if (!read.mAffects.load(in) || !read.mMediator.read(in) || !read.mSkills.load(in)) return refuse();
  int16_t nameLength = 0;
  if (!readArray(&read.mCharacterType, 1, in) || !readSaveInt16(&nameLength, in) || nameLength < 0) return refuse();
  uint32_t kept = uint32_t(nameLength) < sizeof read.mName ? uint32_t(nameLength) : uint32_t(sizeof read.mName);
  if (!readSaveData(read.mName, 1, kept, in) || !skip(in, uint32_t(nameLength) - kept)) return refuse();
  if (nameLength > int16_t(sizeof read.mName)) gameLog("Character name is too long");
  read.mName[sizeof read.mName - 1] = 0;

  char raceName[kSavedNameSize];
  char className[kSavedNameSize];
  if (!readArray(read.mMaxVitals, kVitalCount, in) || !readArray(read.mVitals, kVitalCount, in) ||
      !readSaveInt16(&read.mLevel, in) || !readCountedStringInto(in, raceName, sizeof raceName) ||
      !readCountedStringInto(in, className, sizeof className) || !readArray(&read.mStateFlags, 1, in) ||
      !readSaveInt16(&read.mLifetime, in) || !readByte(&read.mDetached, in) ||
      !readArray(read.mBaseStats, kStatCount, in) || !readArray(read.mBonusStats, kStatCount, in) ||
      !readArray(read.mCombatValues, kCombatValueCount, in) || !readSaveInt16(&read.mItemDef, in) ||
      !readSaveInt16(&read.mItemMdef, in) || !readSaveId(&read.mId, in) || !readSaveInt32(&read.mGold, in))
    return refuse();
  if (read.mLevel < 1) return refuse();
  if (version >= 3 && !readSaveInt32(&read.mGems, in)) return refuse();
  char materialName[kSavedNameSize];
  if (!readSaveInt16(&read.mEquipLoad, in) || !readSaveInt16(&read.mCarryLoad, in) ||
      !readSaveInt16(&read.mSlotCount, in) || read.mSlotCount < 0 ||
      !readCountedStringInto(in, materialName, sizeof materialName) || !readSaveInt16(&read.mWeaponType, in) ||
      !readArray(read.mWeaponMin, kVitalCount, in) || !readArray(read.mWeaponMax, kVitalCount, in) ||
      !readByte(&read.mTurnPending, in) || !readSaveId(&read.mTrainingReturnGroup, in) ||
      !readByte(&read.mTrainingRole, in) || !readSaveInt32(&read.mExperience, in) ||
      !readSaveInt16(&read.mPracticePoints, in) || !readSaveInt16(&read.mStatPoints, in) ||
      !readArray(read.mResists, kDamageTypeCount, in))
    return refuse();
  for (CUniqueId* id : {&read.mGroupId, &read.mBattleId, &read.mOwnerId, &read.mHomeId, &read.mOpponentId,
                        &read.mOpponentGroupId})
    if (!readSaveId(id, in)) return refuse();
  uint8_t hasDialogs = 0;
  if (!readSaveInt32(&read.mLastActionId, in) || !readByte(&read.mRouteFlag, in) ||
      !readSaveInt16(&read.mRouteStep, in) || !readSaveId(&read.mRouteTarget, in) || !readByte(&hasDialogs, in))
    return refuse();
  if (hasDialogs == 1) {
    read.mDialogState = new CDialogState;
    if (!read.mDialogState->load(in)) return refuse();
  }
  if (version >= 2 && !readSaveInt32(&read.mTalkCooldown, in)) return refuse();
  if (version >= 4 && !readArray(read.mSpecials, kSpecialCount, in)) return refuse();

  int16_t race = findRace(raceName);
  int16_t characterClass = findClass(className);
  int16_t material = findMaterial(materialName);

  mAffects.copyValuesFrom(read.mAffects);
  std::memcpy(mMediator.mAccumulated, read.mMediator.mAccumulated, sizeof mMediator.mAccumulated);
  std::memcpy(mMediator.mRecent, read.mMediator.mRecent, sizeof mMediator.mRecent);
  mMediator.mTemplate = read.mMediator.mTemplate;
  mMediator.mAutomaticControl = read.mMediator.mAutomaticControl;
  mSkills.copyFrom(read.mSkills);
  mCharacterType = read.mCharacterType;
  std::memcpy(mName, read.mName, sizeof mName);
  std::memcpy(mMaxVitals, read.mMaxVitals, sizeof mMaxVitals);
  std::memcpy(mVitals, read.mVitals, sizeof mVitals);
  mLevel = read.mLevel;
  mRace = race >= 0 ? race : 0;
  mClass = characterClass >= 0 ? characterClass : 0;
  mStateFlags = read.mStateFlags;
  mLifetime = read.mLifetime;
  mDetached = read.mDetached;
  std::memcpy(mBaseStats, read.mBaseStats, sizeof mBaseStats);
  std::memcpy(mBonusStats, read.mBonusStats, sizeof mBonusStats);
  std::memcpy(mCombatValues, read.mCombatValues, sizeof mCombatValues);
  mItemDef = read.mItemDef;
  mItemMdef = read.mItemMdef;
  mId = read.mId;
  mGold = read.mGold;
  mGems = read.mGems;
  mEquipLoad = read.mEquipLoad;
  mCarryLoad = read.mCarryLoad;
  if (read.mSlotCount != mSlotCount || !mEquipment) setEquipment(read.mSlotCount);
  mDominantMaterial = material >= 0 ? material : 0;
  mWeaponType = read.mWeaponType;
  std::memcpy(mWeaponMin, read.mWeaponMin, sizeof mWeaponMin);
  std::memcpy(mWeaponMax, read.mWeaponMax, sizeof mWeaponMax);
  mTurnPending = read.mTurnPending;
  mTrainingReturnGroup = read.mTrainingReturnGroup;
  mTrainingRole = read.mTrainingRole;
  mExperience = read.mExperience;
  mPracticePoints = read.mPracticePoints;
  mStatPoints = read.mStatPoints;
  std::memcpy(mResists, read.mResists, sizeof mResists);
  mGroupId = read.mGroupId;
  mBattleId = read.mBattleId;
  mOwnerId = read.mOwnerId;
  mHomeId = read.mHomeId;
  mOpponentId = read.mOpponentId;
  mOpponentGroupId = read.mOpponentGroupId;
  mLastActionId = read.mLastActionId;
  mRouteFlag = read.mRouteFlag;
  mRouteStep = read.mRouteStep;
  mRouteTarget = read.mRouteTarget;
  delete mDialogState;
  mDialogState = read.mDialogState;
  read.mDialogState = nullptr;
  mTalkCooldown = read.mTalkCooldown;
  std::memcpy(mSpecials, read.mSpecials, sizeof mSpecials);
  return true;
}

bool CGameCharacter::load(CInputStream& in) {
  if (!loadCommon(in)) return false;
  CRulesGameHooks* game = rulesGameHooks();
  // The ids are read whole first: a record the data cannot hold changes nothing.
  int32_t places = mSlotCount;
  auto* ids = new CUniqueId[size_t(places > 0 ? places : 1)];
  bool good = true;
  for (int32_t i = 0; good && i < places; ++i) good = readSaveId(&ids[i], in);
  int16_t count = 0;
  good = good && readSaveInt16(&count, in) && count >= 0;
  CUniqueId* carried = good ? new CUniqueId[size_t(count > 0 ? count : 1)] : nullptr;
  for (int16_t i = 0; good && i < count; ++i) good = readSaveId(&carried[i], in);
  if (!good) {
    delete[] ids;
    delete[] carried;
    gameLog("ERROR in item");
    return false;
  }
  for (int32_t i = 0; i < places && mEquipment; ++i)
    mEquipment[i] = ids[i].equalsInt(0) || !game ? nullptr : game->findItem(ids[i]);
  mInventory->removeAll();
  for (int16_t i = 0; i < count; ++i) {
    CGameItem* item = game ? game->findItem(carried[i]) : nullptr;
    if (item)
      mInventory->add(item);
    else
      gameLog("ERROR in item");
  }
  delete[] ids;
  delete[] carried;
  return true;
}
