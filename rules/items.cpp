/*
 * Gives the item classes their running behaviour: binary saving and loading, ageing, merging,
 * ordering and the text shown for an item. A saved item starts with a four-byte tag, a version and
 * its type bits; loadItem reads these, picks the class from the bits and passes the rest to load,
 * while save writes all of it. saveBody and loadBody run from the base class down, and the field
 * order on both sides is the format, so a change to one needs the same change in the other. Read
 * failures collect in a CItemReader and load checks for them at its end. Descriptions are built in
 * a CStringList, with appendDetails for the long form and appendComments for the short one.
 */
#include "rules/items.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/stream.h"
#include "rules/affects.h"
#include "rules/description_lines.h"
#include "rules/dialogs.h"
#include "rules/game_hooks.h"
#include "rules/materials.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"

// ---- chunk reading and writing ----

// Reads the fields of one chunk and remembers the first failure, so a class's
// reader reads on and the caller asks once at the end. A string longer than the
// data left fails before anything is allocated.
class CItemReader {
 public:
  CItemReader(CInputStream& in, int16_t version) : mIn(in), mVersion(version) {}

  int16_t version() const { return mVersion; }
  bool good() const { return mGood; }
  void fail() { mGood = false; }
  // A failure whose reader has logged its own line.
  void failReported() { mGood = false, mReported = true; }
  bool reported() const { return mReported; }
  CInputStream& stream() { return mIn; }

  // Clears the target after a failure, this one or an earlier one, so a caller gets zeros and not
  // half-read or uninitialised memory.
  void bytes(void* target, uint32_t length) {
    if (mGood && !readSaveData(target, 1, length, mIn)) mGood = false;
    if (!mGood) std::memset(target, 0, length);
  }
  int8_t i8() {
    int8_t value;
    bytes(&value, 1);
    return value;
  }
  // After a failure this returns 0 without touching the stream, so the fields that follow a
  // damaged one simply become 0.
  int16_t i16() {
    int16_t value = 0;
    if (mGood && !readSaveInt16(&value, mIn)) mGood = false;
    return value;
  }
  int32_t i32() {
    int32_t value = 0;
    if (mGood && !readSaveInt32(&value, mIn)) mGood = false;
    return value;
  }
  template <int N>
  void i8s(int8_t (&values)[N]) {
    bytes(values, N);
  }
  template <int N>
  void i16s(int16_t (&values)[N]) {
    for (auto& value : values) value = i16();
  }
  template <int N>
  void i32s(int32_t (&values)[N]) {
    for (auto& value : values) value = i32();
  }
  CUniqueId id() {
    // The halves are read in separate statements, because C++ does not fix the order in which
    // function arguments are evaluated and the random half must come first, as CItemWriter::id
    // writes it.
    uint32_t random = uint32_t(i32());
    uint32_t serial = uint32_t(i32());
    CUniqueId id(random, serial);
    CUniqueId::followStored(id);
    return id;
  }
  // Length bytes as a C runtime text; "" for length 0.
  char* text(int32_t length) {
    // A refused length or a failed allocation gives null. A read that fails after the allocation
    // gives a zero-filled text instead, so callers must ask good() and not rely on the pointer.
    // The caller frees the result with std::free.
    if (!mGood || length < 0 || uint32_t(length) > bytesLeft(mIn)) {
      mGood = false;
      return nullptr;
    }
    auto* result = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (!result) {
      mGood = false;
      return nullptr;
    }
    bytes(result, uint32_t(length));
    result[length] = 0;
    return result;
  }
  char* string() { return text(i16()); }
  // A counted string into a fixed buffer, cut to it; the bytes past it are read.
  void stringInto(char* buffer, size_t capacity) {
    // Null after a refused length, which leaves an empty text in the buffer.
    char* value = string();
    copyName(buffer, capacity, value ? value : "");
    std::free(value);
  }
  // Tests a total size ahead of allocation, for a reader whose count is not directly followed by
  // its entries.
  bool fits(uint32_t length) {
    if (mGood && length > bytesLeft(mIn)) mGood = false;
    return mGood;
  }
  // A count that the signed byte holds and the data left can hold at `each` bytes
  // an entry.
  int8_t count(uint32_t each) {
    int8_t n = i8();
    // The size given must be the least an entry can take. At 2 bytes each, a count of 100 is
    // refused unless 200 bytes are left, so a damaged count fails before its array is allocated.
    if (n < 0 || uint32_t(n) * each > bytesLeft(mIn)) {
      mGood = false;
      return 0;
    }
    return n;
  }

 private:
  CInputStream& mIn;
  int16_t mVersion;
  // Goes from true to false once and is not set back, so a single check at the end covers all the
  // reads before it.
  bool mGood = true;
  bool mReported = false;
};

// Counterpart of CItemReader: after the first failed write the later ones are skipped, and save
// returns good() as its result.
class CItemWriter {
 public:
  explicit CItemWriter(COutputStream& out) : mOut(out) {}
  bool good() const { return mGood; }
  void fail() { mGood = false; }
  COutputStream& stream() { return mOut; }

  // A length of 0 writes nothing and is not a failure.
  void bytes(const void* data, uint32_t length) {
    if (mGood && length > 0 && !writeSaveData(data, 1, length, mOut)) mGood = false;
  }
  void i8(int8_t value) { bytes(&value, 1); }
  void i16(int16_t value) {
    if (mGood && !writeSaveInt16(value, mOut)) mGood = false;
  }
  void i32(int32_t value) {
    if (mGood && !writeSaveInt32(value, mOut)) mGood = false;
  }
  template <int N>
  void i8s(const int8_t (&values)[N]) {
    bytes(values, N);
  }
  template <int N>
  void i16s(const int16_t (&values)[N]) {
    for (auto value : values) i16(value);
  }
  template <int N>
  void i32s(const int32_t (&values)[N]) {
    for (auto value : values) i32(value);
  }
  void id(const CUniqueId& id) {
    i32(int32_t(id.getRandom()));
    i32(int32_t(id.getSerial()));
  }
  void string(const char* text) {
    if (mGood && !writeCountedString(text, mOut)) mGood = false;
  }

 private:
  COutputStream& mOut;
  bool mGood = true;
};

namespace {

int32_t clampToInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// Affects are saved by name, so their table positions may differ when the item is loaded again. A
// position outside the table, such as the one readAffectNames stores for an unknown name, is
// written as an empty name.
const char* affectName(int16_t affect) {
  return affect >= 0 && affect < kCharacterAffectCount ? kCharacterAffectNames[affect] : "";
}

// The names as character affect positions (the table size for an unknown one).
void readAffectNames(CItemReader& in, int16_t* affects, int8_t count) {
  for (int i = 0; i < count; ++i) {
    char name[kTokenBufferSize];
    in.stringInto(name, sizeof name);
    affects[i] = in.good() ? int16_t(indexOfName(name, kCharacterAffectNames, kCharacterAffectCount)) : 0;
  }
}

// Null for a count of 0 is not a failure, while a failed allocation is recorded in the reader;
// callers therefore test good() and not the pointer. The entries start at zero.
template <class T>
T* allocateArray(CItemReader& in, int8_t count) {
  if (!in.good() || count <= 0) return nullptr;
  auto* array = static_cast<T*>(std::calloc(size_t(count), sizeof(T)));
  if (!array) in.fail();
  return array;
}

// A missing id and an id with both halves 0 are treated alike: each gets a new one.
CUniqueId idOrNew(const CUniqueId* id) {
  return id && (id->getRandom() != 0 || id->getSerial() != 0) ? *id : CUniqueId::makeNew();
}

}  // namespace

// ---- CGameItem ----

CGameItem::CGameItem(const CUniqueId* id) : mId(idOrNew(id)) { mName = duplicateString("noname"); }

// The item owns its name and its dialog state. Names are freed with std::free because
// CItemReader::text allocates them with malloc.
CGameItem::~CGameItem() {
  std::free(mName);
  delete mDialogState;
}

CConversation* CGameItem::firstConversation() const {
  return mDialogState ? mDialogState->firstConversation() : nullptr;
}

// The copy is made before the old name is freed, so the argument may point into the current name,
// and a failed allocation leaves that name in place.
bool CGameItem::setName(const char* name) {
  char* copy = duplicateString(name ? name : "");
  if (!copy) return false;
  std::free(mName);
  mName = copy;
  return true;
}

// Time runs only while the item has no owner. A negative time means no limit and is left alone, so
// the countdown has to stop at 0 exactly: with 500 left and 800 elapsed the result is 0, not -300.
void CGameItem::age(int32_t elapsed) {
  if (mOwner.getRandom() != 0 || mOwner.getSerial() != 0) return;
  if (mRemainingTime > 0) mRemainingTime = mRemainingTime > elapsed ? mRemainingTime - elapsed : 0;
}

bool CGameItem::save(COutputStream& stream) const {
  CItemWriter out(stream);
  out.bytes("ITMS", 4);
  out.i16(kSaveVersion);
  out.i32(mTypeBits);
  const CItemTemplate* itemTemplate = this->itemTemplate();
  // Template and material are written by name and not by registry position, so a saved item finds
  // them again after the registries have been reordered.
  out.string(itemTemplate ? itemTemplate->mAlias : nullptr);
  out.string(mName);
  const CMaterial* material = mMaterial >= 0 ? gMaterials.at(mMaterial) : nullptr;
  out.string(material ? material->name() : nullptr);
  out.i32(mGold);
  out.i32(mGems);
  out.i8(mWeight);
  out.i16(mLevel);
  out.id(mId);
  out.id(mOwner);
  out.i32(mRemainingTime);
  // A state whose first conversation has no block is not saved.
  const CConversation* first = firstConversation();
  // The byte after this test tells loadBody whether a dialog state follows, so it is written in
  // both cases.
  bool dialogs = first && first->block();
  out.i8(dialogs ? 1 : 0);
  // The state writes straight to the stream, past the writer, so its failure has to be handed to
  // the writer here.
  if (dialogs && out.good() && !mDialogState->save(out.stream())) out.fail();
  saveBody(out);
  return out.good();
}

// The stream must stand just behind the type bits, which loadItem has read. After a false result
// the item is only partly filled and is fit for deletion alone.
bool CGameItem::load(CInputStream& stream, int16_t version) {
  CItemReader in(stream, version);
  loadBody(in);
  if (!in.good()) {
    if (!in.reported()) gameLog("Cannot read items: the data ends early or is damaged");
    return false;
  }
  return true;
}

// Empty because save writes the base fields itself; derived classes still call it first, matching
// the chain of loadBody.
void CGameItem::saveBody(CItemWriter& /*out*/) const {}

// Reads what save writes after the type bits, and the layouts of older versions, which differ in
// the places tested by version.
void CGameItem::loadBody(CItemReader& in) {
  int16_t version = in.version();
  char* name = nullptr;
  if (version == 1) {
    // Version 1 puts the template position between the length of the name and its characters, so
    // the length has to be kept until the position has been read.
    int16_t length = in.i16();
    int16_t position = in.i16();
    name = in.text(length);
    // A raw position outside the registry keeps no template, as an unknown alias.
    mTemplate = position >= 0 && position < gItemTemplates.getCount() ? position : -1;
  } else {
    char alias[kTokenBufferSize];
    in.stringInto(alias, sizeof alias);
    name = in.string();
    // An unknown or empty alias leaves -1 in mTemplate and the item still loads, without a
    // template.
    if (in.good()) findItemTemplate(alias, &mTemplate);
  }
  // The text was allocated for this item, so it is taken over without a copy. If it could not be
  // read, the name from the constructor stays.
  if (name) {
    std::free(mName);
    mName = name;
  }
  char material[kTokenBufferSize];
  in.stringInto(material, sizeof material);
  if (in.good()) mMaterial = material[0] ? findMaterial(material) : -1;
  // Below version 4 gold takes two bytes and there are no gems; reading the newer layout there
  // would shift all the fields behind it.
  if (version < 4) {
    mGold = in.i16();
    mGems = 0;
  } else {
    mGold = in.i32();
    mGems = in.i32();
  }
  mWeight = in.i8();
  mLevel = in.i16();
  mId = in.id();
  mOwner = in.id();
  // Older items get -1, which age treats as no time limit. CSoulAsylumItem::loadBody replaces it,
  // since in those versions the time stands at the end of its own data.
  mRemainingTime = version < 3 ? -1 : in.i32();
  if (in.i8() != 0 && in.good()) {
    auto* state = new CDialogState;
    // A state replaces the item's own one only after it has loaded completely. A failed one is
    // deleted, and failReported keeps load from logging a second line.
    if (!state || !state->load(in.stream())) {
      delete state;
      in.failReported();
    } else {
      delete mDialogState;
      mDialogState = state;
    }
  }
}

// ---- CWearableItem ----

CWearableItem::CWearableItem(const CUniqueId* id) : CGameItem(id) { mTypeBits |= ibWearable; }

CWearableItem::~CWearableItem() { freeFields(mAffects, mSlots); }

bool CWearableItem::hasSlot(int8_t slot) const {
  for (int i = 0; i < mSlotCount; ++i)
    if (mSlots[i] == slot) return true;
  return false;
}

// Merges the other item into this one and leaves the other unchanged; this item keeps its own
// level, weight, slots and id. A "Sword" combined with "Fire" is then named Sword "Fire".
void CWearableItem::combine(const CWearableItem& other) {
  char name[kGameLogBuffer];
  std::snprintf(name, sizeof name, "%s \"%s\"", mName ? mName : "", other.mName ? other.mName : "");
  setName(name);
  for (int i = 0; i < kStatCount; ++i) mStatModifiers[i] = int8_t(mStatModifiers[i] + other.mStatModifiers[i]);
  for (int i = 0; i < kCombatValueCount; ++i)
    mDefenceModifiers[i] = int16_t(mDefenceModifiers[i] + other.mDefenceModifiers[i]);
  for (int i = 0; i < kVitalCount; ++i) mVitalModifiers[i] = int16_t(mVitalModifiers[i] + other.mVitalModifiers[i]);
  for (int i = 0; i < kSpecialFlagCount; ++i) mSpecialFlags[i] = int16_t(mSpecialFlags[i] + other.mSpecialFlags[i]);
  mRuneCovered = 1;
  // Affects are appended without looking for duplicates, until the list is full or cannot grow;
  // those copied by then stay.
  for (int i = 0; i < other.mAffectCount && mAffectCount < kMaxListEntries; ++i) {
    if (!growArray(&mAffects, mAffectCount)) break;
    mAffects[mAffectCount++] = other.mAffects[i];
  }
  // The value becomes this item's own plus a tenth of it, plus the other's: 1000 and 250 give 1000
  // + 100 + 250 = 1350. The sum is taken in 64 bits and clamped, so large values do not wrap.
  mGold = clampToInt32(int64_t(mGold) + mGold / 10 + other.mGold);
  mGems = clampToInt32(int64_t(mGems) + mGems / 10 + other.mGems);
}

void CWearableItem::saveBody(CItemWriter& out) const {
  CGameItem::saveBody(out);
  out.i8s(mStatModifiers);
  out.i16s(mDefenceModifiers);
  out.i16s(mVitalModifiers);
  out.i8(mAffectCount);
  for (int i = 0; i < mAffectCount; ++i) out.string(affectName(mAffects[i]));
  out.i16(mRequiredLevel);
  out.i8(mSlotCount);
  if (mSlotCount > 0) out.bytes(mSlots, uint32_t(mSlotCount));
  out.i16(mKindredMaterialBonus);
  out.i8(int8_t(mRuneCovered));
  out.i16s(mSpecialFlags);
  out.i8s(mStatRequirements);
}

void CWearableItem::loadBody(CItemReader& in) {
  CGameItem::loadBody(in);
  in.i8s(mStatModifiers);
  in.i16s(mDefenceModifiers);
  in.i16s(mVitalModifiers);
  freeFields(mAffects, mSlots);
  // Both counts are 0 before anything new is read and are set only once their array exists, so a
  // failure halfway leaves no count that promises missing entries.
  mAffectCount = mSlotCount = 0;
  // An affect takes at least 2 bytes, the length in front of its name.
  int8_t affects = in.count(2);
  mAffects = allocateArray<int16_t>(in, affects);
  if (in.good()) {
    mAffectCount = affects;
    readAffectNames(in, mAffects, affects);
  }
  mRequiredLevel = in.i16();
  int8_t slots = in.count(1);
  mSlots = allocateArray<int8_t>(in, slots);
  if (in.good()) {
    mSlotCount = slots;
    if (slots > 0) in.bytes(mSlots, uint32_t(slots));
  }
  mKindredMaterialBonus = in.i16();
  mRuneCovered = uint8_t(in.i8());
  // Special flags came with version 5 and stat requirements with version 6; for older data they
  // keep the values the new object had. A weapon's own fields follow directly, so reading these
  // unconditionally would consume them.
  if (in.version() >= 5) in.i16s(mSpecialFlags);
  if (in.version() >= 6) in.i8s(mStatRequirements);
}

// ---- CWeaponItem, CRuneItem, CArmourItem ----

CWeaponItem::CWeaponItem(const CUniqueId* id) : CWearableItem(id) { mTypeBits |= ibWeapon; }

void CWeaponItem::combine(const CWearableItem& other) {
  CWearableItem::combine(other);
  // The bit test makes the cast below valid. Runes pass it too, being weapons by class, so a rune
  // adds its damage to the weapon as well; for other wearables the base merge is all.
  if (!other.is(ibWeapon)) return;
  const auto& weapon = static_cast<const CWeaponItem&>(other);
  for (int i = 0; i < kVitalCount; ++i) {
    mDamageMinimum[i] = int16_t(mDamageMinimum[i] + weapon.mDamageMinimum[i]);
    mDamageMaximum[i] = int16_t(mDamageMaximum[i] + weapon.mDamageMaximum[i]);
  }
}

void CWeaponItem::saveBody(CItemWriter& out) const {
  CWearableItem::saveBody(out);
  out.i16(mWeaponType);
  out.i16s(mDamageMinimum);
  out.i16s(mDamageMaximum);
}

void CWeaponItem::loadBody(CItemReader& in) {
  CWearableItem::loadBody(in);
  mWeaponType = in.i16();
  in.i16s(mDamageMinimum);
  in.i16s(mDamageMaximum);
}

// A rune carries the wearable, weapon and rune bits together, and code that tells the classes
// apart must test for the rune first.
CRuneItem::CRuneItem(const CUniqueId* id) : CWeaponItem(id) { mTypeBits |= ibRune; }

CArmourItem::CArmourItem(const CUniqueId* id) : CWearableItem(id) { mTypeBits |= ibArmour; }

// ---- CTrainItem ----

CTrainItem::CTrainItem(const CUniqueId* id) : CGameItem(id) { mTypeBits |= ibTrain; }

bool CTrainItem::hasStatModifiers() const {
  for (int8_t value : mStatModifiers)
    if (value != 0) return true;
  return false;
}

void CTrainItem::saveBody(CItemWriter& out) const {
  CGameItem::saveBody(out);
  out.i8s(mStatModifiers);
}

void CTrainItem::loadBody(CItemReader& in) {
  CGameItem::loadBody(in);
  in.i8s(mStatModifiers);
}

// ---- CPotionItem ----

CPotionItem::CPotionItem(const CUniqueId* id) : CGameItem(id) { mTypeBits |= ibPotion; }

CPotionItem::~CPotionItem() { freeFields(mAffects, mAffectLevels, mAffectDurations); }

// The refill countdown runs whether or not the potion has an owner, unlike the remaining time in
// the base. It stops at 0, and a period of 0 or less keeps it still.
void CPotionItem::age(int32_t elapsed) {
  CGameItem::age(elapsed);
  if (mRefillPeriod > 0 && mRefillCountdown > 0)
    mRefillCountdown = mRefillCountdown > elapsed ? mRefillCountdown - elapsed : 0;
}

void CPotionItem::saveBody(CItemWriter& out) const {
  CGameItem::saveBody(out);
  out.i32s(mRestoreMinimum);
  out.i32s(mRestoreMaximum);
  out.i32(mRefillPeriod);
  out.i32(mRefillCountdown);
  out.i16(mCharges);
  out.i8(mAffectCount);
  // Filler that loadBody reads and drops; leaving it out on one side would shift everything behind
  // it.
  out.i8(0);
  if (mAffectCount <= 0) return;
  // Names, levels and durations are written as three separate runs, not as one group per affect,
  // and loadBody reads them in that order.
  for (int i = 0; i < mAffectCount; ++i) out.string(affectName(mAffects[i]));
  for (int i = 0; i < mAffectCount; ++i) out.i16(mAffectLevels[i]);
  for (int i = 0; i < mAffectCount; ++i) out.i16(mAffectDurations[i]);
}

void CPotionItem::loadBody(CItemReader& in) {
  CGameItem::loadBody(in);
  in.i32s(mRestoreMinimum);
  in.i32s(mRestoreMaximum);
  mRefillPeriod = in.i32();
  mRefillCountdown = in.i32();
  mCharges = in.i16();
  freeFields(mAffects, mAffectLevels, mAffectDurations);
  mAffectCount = 0;
  // Read with i8 and not with count(), because the filler byte stands between the count and the
  // entries; the size is checked after it, by fits. Ten affects then need 60 bytes left.
  int8_t count = in.i8();
  in.i8();
  // A name, a level and a duration take at least 6 bytes.
  if (count < 0) in.fail();
  int8_t affects = count > 0 ? count : 0;
  in.fits(uint32_t(affects) * 6);
  mAffects = allocateArray<int16_t>(in, affects);
  mAffectLevels = allocateArray<int16_t>(in, affects);
  mAffectDurations = allocateArray<int16_t>(in, affects);
  // Leaves the count at 0 when any of the arrays failed; whatever was allocated is still held in
  // the fields and goes with the destructor.
  if (!in.good()) return;
  mAffectCount = affects;
  readAffectNames(in, mAffects, affects);
  for (int i = 0; i < affects; ++i) mAffectLevels[i] = in.i16();
  for (int i = 0; i < affects; ++i) mAffectDurations[i] = in.i16();
}

// ---- CSoulAsylumItem, CGoldItem, CScrollItem ----

CSoulAsylumItem::CSoulAsylumItem(const CUniqueId* id) : CGameItem(id) { mTypeBits |= ibSoulAsylum; }

void CSoulAsylumItem::saveBody(CItemWriter& out) const {
  CGameItem::saveBody(out);
  out.id(mSoul);
}

void CSoulAsylumItem::loadBody(CItemReader& in) {
  CGameItem::loadBody(in);
  mSoul = in.id();
  // Overwrites the -1 that the base set for these versions.
  if (in.version() < 3) mRemainingTime = in.i32();
}

// Does not call the base, so an owner does not stop the clock. Time runs only while the soul's
// character exists with a type other than 0 and 1; if the character is gone or the time is up, the
// second death is applied. A negative time switches all of this off.
void CSoulAsylumItem::age(int32_t elapsed) {
  CRulesGameHooks* game = rulesGameHooks();
  if (mRemainingTime < 0 || !game) return;
  const char* name = nullptr;
  int16_t level = 0;
  int32_t type = 0;
  bool exists = game->findCharacter(mSoul, &name, &level, &type);
  if (exists && type != 0 && type != 1) mRemainingTime = mRemainingTime > elapsed ? mRemainingTime - elapsed : 0;
  if (!exists || mRemainingTime <= 0) {
    mRemainingTime = 0;
    game->applySecondDeath(mSoul);
  }
}

CGameItem* CSoulAsylumItem::makeTrophy() { return makeFromRemains(false); }
CGameItem* CSoulAsylumItem::makeRune() { return makeFromRemains(true); }

// Uses up the remains and gives the item named by the template's rune or convert alias. Without a
// template, a game service or any time left it returns null silently; without an alias it shows a
// message and changes nothing.
CGameItem* CSoulAsylumItem::makeFromRemains(bool rune) {
  const CItemTemplate* itemTemplate = this->itemTemplate();
  CRulesGameHooks* game = rulesGameHooks();
  if (!itemTemplate || mRemainingTime == 0 || !game) return nullptr;
  const char* name = nullptr;
  int16_t level = 0;
  int32_t type = 0;
  // The name is needed for the message below, and the character must be looked up before it is
  // removed.
  if (!game->findCharacter(mSoul, &name, &level, &type)) name = "";
  const char* alias = rune ? itemTemplate->mRuneAlias : itemTemplate->mConvertAlias;
  if (!alias) {
    char text[kGameLogBuffer];
    std::snprintf(text, sizeof text,
                  rune ? "You cannot make a rune from remains of %s" : "You cannot make a trophy from remains of %s",
                  name ? name : "");
    game->showMessage(lookupText("Cap.Failed"), text);
    return nullptr;
  }
  // From here the remains are spent, even if no item can be created: the time of 0 makes another
  // call return null.
  mRemainingTime = 0;
  game->removeCharacter(mSoul, 1);
  mSoul = CUniqueId();
  return game->createItem(alias, mLevel, true);
}

CGoldItem::CGoldItem(const CUniqueId* id) : CGameItem(id) { mTypeBits |= ibGold; }

// The money held is separate from mGold and mGems of the base, and both pairs are saved.
void CGoldItem::saveBody(CItemWriter& out) const {
  CGameItem::saveBody(out);
  out.i32(mHeldGold);
  out.i32(mHeldGems);
}

void CGoldItem::loadBody(CItemReader& in) {
  CGameItem::loadBody(in);
  mHeldGold = in.i32();
  // As in the base, gems exist from version 4 on, but the held gold had four bytes before that
  // too.
  mHeldGems = in.version() < 4 ? 0 : in.i32();
}

CScrollItem::CScrollItem(const CUniqueId* id) : CGameItem(id) { mTypeBits |= ibScroll; }

CScrollItem::~CScrollItem() { std::free(mScrollKind); }

void CScrollItem::saveBody(CItemWriter& out) const {
  CGameItem::saveBody(out);
  out.string(mScrollKind);
}

void CScrollItem::loadBody(CItemReader& in) {
  CGameItem::loadBody(in);
  std::free(mScrollKind);
  mScrollKind = in.string();
  // An empty kind counts as none.
  if (mScrollKind && !mScrollKind[0]) freeFields(mScrollKind);
}

// ---- loading and order ----

CGameItem* loadItem(CInputStream& in) {
  char tag[4] = {};
  // Data tagged "ITMD" has no version number and is read as version 1; "ITMS" is followed by one.
  int16_t version = 1;
  bool tagRead = readSaveData(tag, 1, 4, in);
  if (tagRead && std::memcmp(tag, "ITMS", 4) == 0) {
    // Version 0 fails the range check below, so a number that cannot be read is refused there.
    if (!readSaveInt16(&version, in)) version = 0;
  } else if (!tagRead || std::memcmp(tag, "ITMD", 4) != 0) {
    gameLog("Wrong format for saving items");
    return nullptr;
  }
  int32_t bits = 0;
  if (version < 1 || version > CGameItem::kSaveVersion || !readSaveInt32(&bits, in)) {
    gameLog("Wrong format for saving items");
    return nullptr;
  }
  CUniqueId none;
  // The most derived class is tested first. A rune also has the weapon and wearable bits, so
  // testing for wearable first would build the wrong class and leave the weapon fields unread.
  // With none of the bits a plain item is made. The object's own bits come from its constructor,
  // not from the stored number.
  CGameItem* item;
  if (bits & ibRune)
    item = new CRuneItem(&none);
  else if (bits & ibWeapon)
    item = new CWeaponItem(&none);
  else if (bits & ibArmour)
    item = new CArmourItem(&none);
  else if (bits & ibWearable)
    item = new CWearableItem(&none);
  else if (bits & ibPotion)
    item = new CPotionItem(&none);
  else if (bits & ibSoulAsylum)
    item = new CSoulAsylumItem(&none);
  else if (bits & ibTrain)
    item = new CTrainItem(&none);
  else if (bits & ibGold)
    item = new CGoldItem(&none);
  else if (bits & ibScroll)
    item = new CScrollItem(&none);
  else
    item = new CGameItem(&none);
  if (!item) return nullptr;
  // load replaces the id given to the constructor with the stored one.
  if (!item->load(in, version)) {
    delete item;
    return nullptr;
  }
  return item;
}

// Orders by type bits, then, for wearables of different templates, by first slot, then by money
// with a gem counting as 100 gold. An item of 2 gems and 50 gold against one of 3 gems gives -100
// + 50 = -50 and comes first.
int32_t compareItems(const CGameItem* a, const CGameItem* b) {
  // Saved values can be anything: the differences are taken wide and clamped.
  if (a->typeBits() != b->typeBits()) return clampToInt32(int64_t(a->typeBits()) - b->typeBits());
  if (a->mTemplate != b->mTemplate && a->is(ibWearable)) {
    // The type bits are equal at this point, so testing the first item is enough to make both
    // casts valid.
    const auto* wa = static_cast<const CWearableItem*>(a);
    const auto* wb = static_cast<const CWearableItem*>(b);
    if (wa->mSlotCount <= 0) return -1;
    if (wb->mSlotCount <= 0) return 1;
    if (wa->mSlots[0] != wb->mSlots[0]) return wa->mSlots[0] - wb->mSlots[0];
  }
  return clampToInt32((int64_t(a->mGems) - b->mGems) * 100 + (int64_t(a->mGold) - b->mGold));
}

void sortItems(COwningPtrList<CGameItem>& items) {
  if (items.getCount() < 2) return;
  // Only the pointers in the list are moved, so the comparison receives pointers to them. qsort is
  // not stable, and items that compare equal may change places.
  std::qsort(items.items(), size_t(items.getCount()), sizeof(void*), [](const void* a, const void* b) {
    return compareItems(*static_cast<const CGameItem* const*>(a), *static_cast<const CGameItem* const*>(b));
  });
}

// Level 1 gives 200 and level 10 gives 470.
int32_t experienceOfScroll(const CGameItem* item) { return item->mLevel * 30 + 170; }

// ---- descriptions ----

namespace {

// The attribute has the compiler check the values, which start at parameter 4, against the format
// in parameter 3. The text itself is cut to the line buffer.
void appendLine(CStringList& list, char separator, const char* format, ...) __attribute__((format(printf, 3, 4)));
void appendLine(CStringList& list, char separator, const char* format, ...) {
  char line[kGameLogBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  list.append(line, true, separator);
}

size_t firstLineLength(const CStringList& list) { return list.count() ? std::strlen(list.line(0)) : 0; }

// Taken before and after a call, this shows whether the call added any text.
size_t totalLength(const CStringList& list) {
  size_t length = 0;
  for (int i = 0; i < list.count(); ++i) length += std::strlen(list.line(i));
  return length;
}

// Whole minutes, the rest dropped: 5430000 ms gives 1 h 30 m.
void appendTimeLeft(CStringList& list, int32_t ms) {
  appendLine(list, '\n', "Time left: %d h %d m", ms / 3600000, ms % 3600000 / 60000);
}

// The comments of an "Experience" scroll hold one "%d" for the experience. The text
// comes from a data file, so it is filled here and never used as a printf format:
// the first "%d" takes the number, "%%" is a percent sign, anything else stands.
void fillExperience(const char* text, int32_t experience, char* buffer, size_t capacity) {
  // "Gives %d (100%%)" with 470 becomes "Gives 470 (100%)", and a second "%d" is copied as it
  // stands. The loop keeps one byte back for the closing zero, so the capacity must be at least 1.
  size_t at = 0;
  bool filled = false;
  for (const char* c = text; *c && at + 1 < capacity; ++c) {
    if (c[0] == '%' && c[1] == 'd' && !filled) {
      at += size_t(std::snprintf(buffer + at, capacity - at, "%d", experience));
      // snprintf returns the length the full number would need, which can lie past the end; the
      // position is drawn back to the last byte for the closing zero.
      if (at >= capacity) at = capacity - 1;
      filled = true;
      ++c;
    } else if (c[0] == '%' && c[1] == '%') {
      buffer[at++] = '%';
      ++c;
    } else {
      buffer[at++] = *c;
    }
  }
  buffer[at] = 0;
}

}  // namespace

// The sign of the overall sum chooses the heading, and the amounts are multiplied by it so that
// those agreeing with the heading appear positive. For a vital other than time, 5 and 10 give
// "Damages:" with 5-10, while -10 and -5 give "Restores:" with 5-10.
void describeVitalAmounts(const int32_t minimum[kVitalCount], const int32_t maximum[kVitalCount],
                          CStringList& list, char separator) {
  int64_t magnitude = 0;
  int64_t sum = 0;
  for (int v = 0; v < kVitalCount; ++v) {
    magnitude += std::llabs(int64_t(minimum[v])) + std::llabs(int64_t(maximum[v]));
    // Time counts the other way round: a positive amount of it pulls the sum towards "Restores:".
    sum += (v == vtTime ? -1 : 1) * (int64_t(minimum[v]) + maximum[v]);
  }
  // A sum of 0 gives no heading to show the numbers under.
  if (magnitude == 0 || sum == 0) return;
  int64_t sign = sum > 0 ? 1 : -1;
  list.append(sign < 0 ? "Restores:" : "Damages:", true, separator);
  for (int v = 0; v < kVitalCount; ++v) {
    if (minimum[v] == 0 && maximum[v] == 0) continue;
    int64_t a = minimum[v] * sign;
    int64_t b = maximum[v] * sign;
    // Time is shown without a sign, since its direction is opposite to that of the other vitals.
    if (v == vtTime) {
      a = std::llabs(a);
      b = std::llabs(b);
    }
    // Turning the sign reverses the order: -10 and -5 become 10 and 5, which would print as 10-5.
    if (a > b) std::swap(a, b);
    if (a == b)
      appendLine(list, ' ', "%s: %lld", kVitalNames[v], static_cast<long long>(a));
    else
      appendLine(list, ' ', "%s: %lld-%lld", kVitalNames[v], static_cast<long long>(a), static_cast<long long>(b));
  }
}

CStringList* CGameItem::describeDetails(bool plain) const {
  auto* list = new CStringList;
  if (list) appendDetails(*list, plain);
  return list;
}

CStringList* CGameItem::describeComments() const {
  auto* list = new CStringList;
  if (!list) return nullptr;
  appendComments(*list);
  // A single space keeps the list from being empty, so the caller has at least one line.
  if (list->count() == 0) list->append(" ", false, 0);
  return list;
}

// Plain output leaves out the headings but keeps the lines below them. A negative weight is not
// shown.
void CGameItem::appendDetails(CStringList& list, bool plain) const {
  if (!plain) list.appendHeading("General");
  list.append(mName, true, '\n');
  if (mWeight >= 0) appendLine(list, '\n', "Weight: %d", mWeight);
  const CMaterial* material = mMaterial >= 0 ? gMaterials.at(mMaterial) : nullptr;
  appendLine(list, '\n', "Material: %s", material ? material->name() : "");
  char money[kGameLogBuffer];
  if (formatMoney(mGold, mGems, 0, money, sizeof money)) list.append(money, true, '\n');
  const CItemTemplate* itemTemplate = this->itemTemplate();
  if (itemTemplate && itemTemplate->mComments) {
    if (!plain) list.appendHeading("Desc");
    list.append(itemTemplate->mComments, true, '\n');
  }
}

void CGameItem::appendComments(CStringList& list) const {
  const CItemTemplate* itemTemplate = this->itemTemplate();
  if (itemTemplate && itemTemplate->mComments) list.append(itemTemplate->mComments, true, '\n');
}

void CWearableItem::appendDetails(CStringList& list, bool plain) const {
  CGameItem::appendDetails(list, plain);
  if (!plain) list.appendHeading("Params");
  if (!is(ibRune) && !is(ibPotion)) {
    // The required level is named only when it tells something more: level 10 with 8 required
    // gives "Level: 10 (Level 8 required)", but with 10 or 1 required just "Level: 10".
    if (mRequiredLevel == mLevel || mRequiredLevel == 1)
      appendLine(list, '\n', "Level: %d", mLevel);
    else
      appendLine(list, '\n', "Level: %d (Level %d required)", mLevel, mRequiredLevel);
    char required[kGameLogBuffer];
    if (formatStatModifiers(mStatRequirements, required, sizeof required))
      appendLine(list, '\n', "Required: %s", required);
  }
  if (mAffectCount > 0) {
    list.append("Set affects:", true, '\n');
    appendAffectNames(mAffects, mAffectCount, false, list);
  }
  appendStatModifiers(mStatModifiers, list, '\n');
  appendCombatModifiers(mDefenceModifiers, list, '\n');
  appendVitalModifiers(mVitalModifiers, list, '\n');
  if (mKindredMaterialBonus > 0) appendLine(list, '\n', "Kindred material bonus: +%d%%", mKindredMaterialBonus);
  if (mSpecialFlags[sfItemVampiric] > 0) appendLine(list, '\n', "Stealing attack: +%d%%", mSpecialFlags[sfItemVampiric]);
  if (mSpecialFlags[sfItemVorpal] > 0) appendLine(list, '\n', "Mortal attack: +%d%%", mSpecialFlags[sfItemVorpal]);
  if (mSpecialFlags[sfItemResurrect] > 0)
    appendLine(list, '\n', "Resurrection chance: +%d%%", mSpecialFlags[sfItemResurrect]);
  if (mSpecialFlags[sfItemAttackSpeed] > 0)
    appendLine(list, '\n', "Weapon attack speed +%d%%", mSpecialFlags[sfItemAttackSpeed]);
}

void CWearableItem::appendComments(CStringList& list) const {
  CGameItem::appendComments(list);
  // A first line of more than three characters counts as a real comment and is left alone.
  // Otherwise armour describes itself by its modifiers; weapons do so in their own override.
  if (firstLineLength(list) > 3 || !is(ibArmour)) return;
  size_t before = totalLength(list);
  appendCombatModifiers(mDefenceModifiers, list, ' ');
  // The first group that yields any text is the one shown: defence, then vitals, then stats.
  if (totalLength(list) == before) appendVitalModifiers(mVitalModifiers, list, ' ');
  if (totalLength(list) == before) appendStatModifiers(mStatModifiers, list, ' ');
}

namespace {

// Widens the 16-bit damage to the 32-bit amounts describeVitalAmounts takes, which potions hold
// already.
void damageAmounts(const CWeaponItem& weapon, int32_t minimum[kVitalCount], int32_t maximum[kVitalCount]) {
  for (int v = 0; v < kVitalCount; ++v) {
    minimum[v] = weapon.mDamageMinimum[v];
    maximum[v] = weapon.mDamageMaximum[v];
  }
}

}  // namespace

void CWeaponItem::appendDetails(CStringList& list, bool plain) const {
  CWearableItem::appendDetails(list, plain);
  if (!is(ibRune) && !is(ibPotion)) {
    const char* name = weaponTypeName(mWeaponType);
    appendLine(list, '\n', "Weapon type: %s", name ? name : "");
  }
  int32_t minimum[kVitalCount], maximum[kVitalCount];
  damageAmounts(*this, minimum, maximum);
  describeVitalAmounts(minimum, maximum, list, '\n');
}

void CWeaponItem::appendComments(CStringList& list) const {
  CWearableItem::appendComments(list);
  // For a rune or weapon without the armour bit the base has added no modifiers by now, so this
  // length is that of the template's comment, if there is one.
  if (firstLineLength(list) > 3) return;
  int32_t minimum[kVitalCount], maximum[kVitalCount];
  damageAmounts(*this, minimum, maximum);
  if (is(ibRune)) {
    appendCombatModifiers(mDefenceModifiers, list, ' ');
    appendVitalModifiers(mVitalModifiers, list, ' ');
    appendStatModifiers(mStatModifiers, list, ' ');
    describeVitalAmounts(minimum, maximum, list, ' ');
  } else {
    const char* name = weaponTypeName(mWeaponType);
    list.append(name ? name : "", true, ' ');
    describeVitalAmounts(minimum, maximum, list, '/');
  }
}

void CTrainItem::appendDetails(CStringList& list, bool plain) const {
  CGameItem::appendDetails(list, plain);
  appendStatModifiers(mStatModifiers, list, '\n');
}

void CPotionItem::appendDetails(CStringList& list, bool plain) const {
  CGameItem::appendDetails(list, plain);
  if (mAffectCount > 0) {
    list.append("Set affects:", true, '\n');
    appendAffectNames(mAffects, mAffectCount, false, list);
  }
  describeVitalAmounts(mRestoreMinimum, mRestoreMaximum, list, '\n');
  if (mRefillCountdown > 0) appendTimeLeft(list, mRefillCountdown);
  const CItemTemplate* itemTemplate = this->itemTemplate();
  if (itemTemplate && itemTemplate->mTakeTime != 0) {
    char time[64];
    // The product passes the 32-bit range from a take time of 35792 on, so it is formed in 64 bits
    // and clamped.
    formatTime(clampToInt32(int64_t(itemTemplate->mTakeTime) * 60000), time, sizeof time);
    appendLine(list, '\n', "Takes %s", time);
  }
  // A negative number of charges, or a refill period of -1, hides the line.
  if (mCharges >= 0 && mRefillPeriod != -1) appendLine(list, '\n', "Charges left: %d", mCharges);
}

// Amounts and affects are added however long the template's comment is, unlike for armour and
// weapons.
void CPotionItem::appendComments(CStringList& list) const {
  CGameItem::appendComments(list);
  describeVitalAmounts(mRestoreMinimum, mRestoreMaximum, list, ' ');
  appendAffectNames(mAffects, mAffectCount, false, list);
}

void CSoulAsylumItem::appendDetails(CStringList& list, bool plain) const {
  CGameItem::appendDetails(list, plain);
  CRulesGameHooks* game = rulesGameHooks();
  const char* name = nullptr;
  int16_t level = 0;
  int32_t type = 0;
  if (game && game->findCharacter(mSoul, &name, &level, &type))
    appendLine(list, '\n', "Soul: %s of %d level", name ? name : "", level);
  else
    list.append("Soul has left this asylum", true, '\n');
  // Shown whether or not the soul was found.
  appendTimeLeft(list, mRemainingTime);
}

// The base is not called, so the template's comment does not appear in the short form.
void CSoulAsylumItem::appendComments(CStringList& list) const {
  CRulesGameHooks* game = rulesGameHooks();
  const char* name = nullptr;
  int16_t level = 0;
  int32_t type = 0;
  if (game && game->findCharacter(mSoul, &name, &level, &type))
    appendLine(list, ' ', "Soul: %s of %d level", name ? name : "", level);
  else
    list.append("Soul has left this asylum", true, ' ');
}

// Replaces the base text altogether: the held money is the whole description, and appendComments
// gives the same.
void CGoldItem::appendDetails(CStringList& list, bool /*plain*/) const {
  char money[kGameLogBuffer];
  formatMoney(mHeldGold, mHeldGems, 0, money, sizeof money);
  list.append(money, false, 0);
}

void CGoldItem::appendComments(CStringList& list) const { appendDetails(list, true); }

void CScrollItem::appendDetails(CStringList& list, bool /*plain*/) const {
  list.append(mName, true, '\n');
  // The comments are built in a list of their own because just the first line is taken, with the
  // experience already filled in.
  CStringList comments;
  appendComments(comments);
  if (comments.count() > 0) list.append(comments.line(0), true, '\n');
}

void CScrollItem::appendComments(CStringList& list) const {
  const CItemTemplate* itemTemplate = this->itemTemplate();
  if (!itemTemplate || !itemTemplate->mComments) return;
  // Only this kind, in any letter case, has its text filled in; for other scrolls percent signs
  // stay as they are in the template.
  if (mScrollKind && equalsIgnoreCase(mScrollKind, "Experience")) {
    char text[kGameLogBuffer];
    fillExperience(itemTemplate->mComments, experienceOfScroll(this), text, sizeof text);
    list.append(text, true, '\n');
  } else {
    list.append(itemTemplate->mComments, true, '\n');
  }
}
