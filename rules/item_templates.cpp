/*
 * Reads item templates from text data into one global list and makes items of a given level from
 * them. loadItemTemplates looks for template markers, CItemTemplate::read fills one template
 * keyword by keyword, and the list keeps it. createItem then places the level within the
 * template's range, interpolates and draws the properties, and adds up points that become the
 * price. Names of materials, body slots and weapon types are turned into indexes while reading, so
 * those tables have to be filled first. Reading works through shared global token buffers, so two
 * reads must not overlap.
 */
#include "rules/item_templates.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host/host.h"
#include "rules/affects.h"
#include "rules/body_slots.h"
#include "rules/items.h"
#include "rules/materials.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"

// Items refer to their template by its position here, so removing or reordering entries would
// point existing items at other templates.
COwningPtrList<CItemTemplate> gItemTemplates(true);

const char* const kItemFiles[kItemFileCount] = {
    "world/items/amulets.lst",  "world/items/armour.lst",    "world/items/axes.lst",
    "world/items/belts.lst",    "world/items/boots.lst",     "world/items/bracers.lst",
    "world/items/cloaks.lst",   "world/items/daggers.lst",   "world/items/earrings.lst",
    "world/items/gloves.lst",   "world/items/helms.lst",     "world/items/leggings.lst",
    "world/items/maces.lst",    "world/items/masks.lst",     "world/items/rings.lst",
    "world/items/sleeves.lst",  "world/items/spears.lst",    "world/items/staves.lst",
    "world/items/swords.lst",   "world/items/shields.lst",   "world/items/souls.lst",
    "world/items/runes.lst",    "world/items/train.lst",     "world/items/potions.lst",
    "world/items/furniture.lst", "world/items/obeliskitem.lst"};

namespace {

// Added to the required level and the stat requirements when an item is made; a later change does
// not touch items already made.
int32_t gItemLevel = 0;

// Parallel to kItemTypeValues: a word and its type share one index, so both arrays must change
// together.
const char* const kItemTypeWords[] = {"BASIC", "WEARABLE", "WEAPON", "ARMOUR", "POTION",
                                      "SOULASYLUM", "RUNE", "TRAIN", "GOLD", "SCROLL"};
const int16_t kItemTypeValues[] = {itBasic, itWearable, itWeapon, itArmour, itPotion,
                                   itSoulAsylum, itRune, itTrain, itGold, itScroll};
// The position of a name is its index in mSpecialFlags.
const char* const kSpecialFlagNames[kSpecialFlagCount] = {"vampiric", "vorpal", "resurrect", "atkspd", "reserved"};

// Prices are worked out in 64 bits; this holds them at the int32 limits instead of letting them
// wrap.
int32_t clampToInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// Callers reduce the result with %, so their ranges rely on a number that is not negative.
int32_t draw() { return host::random(); }

// A "~"-list whose entries are appended to the array, at most 127 in all; entry()
// fills the new element from the token buffer and the tokens after it.
template <class T, class Entry>
void extendList(CTokenReader& reader, T** array, int8_t* count, Entry&& entry) {
  int8_t added = 0;
  // Entries go behind those already there, so a keyword given twice extends its list: with 3
  // entries present, the new ones start at index 3.
  int8_t base = *count;
  reader.readList(&added, [&] {
    int32_t at = base + added;
    if (at >= kMaxListEntries || !growArray(array, at)) return false;
    (*array)[at] = T{};
    // The count is raised only after the element has been cleared and filled, so it never covers a
    // half-read entry.
    entry((*array)[at]);
    *count = int8_t(at + 1);
    return true;
  });
}

// Each entry is a name and four numbers: minimum and maximum at the template's lowest level, then
// minimum and maximum at its highest. The numbers are stored in 8 bits, so they must lie within
// -128 to 127.
void readRanges(CTokenReader& reader, const char* const* names, int32_t size, CLevelRange** ranges,
                int8_t* count) {
  extendList(reader, ranges, count, [&](CLevelRange& range) {
    // The entry's name is already in gTokenBuffer at this point. An index outside the table stays
    // in the list, and createItem skips it.
    range.index = int8_t(indexOfName(gTokenBuffer, names, size));
    int32_t values[4];
    reader.readInt32Array(values, 4);
    range.firstMinimum = int8_t(values[0]);
    range.firstMaximum = int8_t(values[1]);
    range.lastMinimum = int8_t(values[2]);
    range.lastMaximum = int8_t(values[3]);
  });
}

// Each entry is a name, a chance and a minimum level. The chance is a weight for materials and a
// percentage for the affects of wearables, while potions use it as the base of the duration. The
// minimum level counts from the template's own lowest level: 3 in a template for levels 10 to 20
// means item level 12.
void readChances(CTokenReader& reader, bool materials, CChanceEntry** entries, int8_t* count) {
  extendList(reader, entries, count, [&](CChanceEntry& entry) {
    entry.index = materials ? findMaterial(gTokenBuffer)
                            : int16_t(indexOfName(gTokenBuffer, kCharacterAffectNames, kCharacterAffectCount));
    reader.readInt(&gLastInteger);
    entry.chance = int8_t(gLastInteger);
    reader.readInt(&gLastInteger);
    entry.minimumLevel = int8_t(gLastInteger);
  });
}

// Reads up to the closing "~", so the text may hold several words. The old string is freed first,
// so a repeated keyword replaces the field.
void readText(CTokenReader& reader, char** field) {
  int32_t length = 0;
  reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
  std::free(*field);
  *field = duplicateString(gTokenBuffer);
}

// Like readText, but for a single word.
void readCopy(CTokenReader& reader, char** field) {
  reader.readWord(gTokenBuffer);
  std::free(*field);
  *field = duplicateString(gTokenBuffer);
}

void readPair(CTokenReader& reader, int32_t* first, int32_t* second) {
  reader.readInt(first);
  reader.readInt(second);
}

}  // namespace

CItemTemplate::~CItemTemplate() {
  freeFields(mWorldAlias, mDisplayName, mConvertAlias, mRuneAlias, mComments, mCombinePartner, mCombineResult);
  freeFields(mMaterials, mAffects);
  freeFields(mStatModifiers, mStatRequirements, mDefenceModifiers, mVitalModifiers);
  std::free(mSlots);
}

// The comparison respects case, unlike that of the keywords, and the first of several equal
// aliases wins. An empty or null name fails silently, an unknown one is logged; both leave the
// position at -1, and position itself must not be null.
CItemTemplate* findItemTemplate(const char* name, int16_t* position) {
  *position = -1;
  if (!name || !name[0]) return nullptr;
  for (int i = 0; i < gItemTemplates.getCount(); ++i)
    if (std::strcmp(gItemTemplates.at(i)->mAlias, name) == 0) {
      *position = int16_t(i);
      return gItemTemplates.at(i);
    }
  gameLogFormat("Unknown item template %s", name);
  return nullptr;
}

// Turns the position stored in an item's mTemplate back into the template.
CItemTemplate* itemTemplateAt(int32_t position) {
  return position >= 0 && position < gItemTemplates.getCount() ? gItemTemplates.at(position) : nullptr;
}

void setDifficultyItemLevel(int32_t itemLevel) { gItemLevel = itemLevel; }
int32_t difficultyItemLevel() { return gItemLevel; }

// ---- reading ----

void CItemTemplate::read(CTokenReader& reader) {
  // Each branch consumes the arguments of its keyword. An unknown keyword is passed over as one
  // word, so its arguments are then tried as keywords themselves.
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    const char* key = gKeyBuffer;
    int32_t a = 0, b = 0;
    // The end of the data closes a template as well, so one without "#END" is still kept by the
    // loader.
    if (equalsIgnoreCase(key, "#END")) {
      break;
    } else if (equalsIgnoreCase(key, "ALIAS")) {
      reader.readWord(gTokenBuffer);
      copyName(mAlias, sizeof mAlias, gTokenBuffer);
    } else if (equalsIgnoreCase(key, "WAlias")) {
      readCopy(reader, &mWorldAlias);
    } else if (equalsIgnoreCase(key, "ConvertAlias")) {
      readCopy(reader, &mConvertAlias);
    } else if (equalsIgnoreCase(key, "RuneAlias")) {
      readCopy(reader, &mRuneAlias);
    } else if (equalsIgnoreCase(key, "NAME")) {
      readText(reader, &mDisplayName);
    } else if (equalsIgnoreCase(key, "Comments")) {
      readText(reader, &mComments);
    } else if (equalsIgnoreCase(key, "ITEMTYPE")) {
      reader.readWord(gTokenBuffer);
      // Set before the search, so an unknown word leaves a basic item and a log entry.
      mItemType = itBasic;
      bool known = false;
      for (size_t i = 0; i < sizeof kItemTypeValues / sizeof kItemTypeValues[0]; ++i)
        if (equalsIgnoreCase(gTokenBuffer, kItemTypeWords[i])) {
          mItemType = kItemTypeValues[i];
          known = true;
        }
      if (!known) {
        gameLog("Unknown item type:");
        gameLog(gTokenBuffer);
      }
    } else if (equalsIgnoreCase(key, "LEVELS")) {
      readPair(reader, &a, &b);
      mMinimumLevel = int16_t(a);
      mMaximumLevel = int16_t(b);
    } else if (equalsIgnoreCase(key, "MATERIAL")) {
      readChances(reader, true, &mMaterials, &mMaterialCount);
    } else if (equalsIgnoreCase(key, "STATMOD")) {
      readRanges(reader, kStatNames, kStatCount, &mStatModifiers, &mStatModifierCount);
    } else if (equalsIgnoreCase(key, "STATREQ")) {
      readRanges(reader, kStatNames, kStatCount, &mStatRequirements, &mStatRequirementCount);
    } else if (equalsIgnoreCase(key, "DFSMOD")) {
      readRanges(reader, kCombatValueNames, kCombatValueCount, &mDefenceModifiers, &mDefenceModifierCount);
    } else if (equalsIgnoreCase(key, "VITMOD")) {
      readRanges(reader, kVitalNames, kVitalCount, &mVitalModifiers, &mVitalModifierCount);
    } else if (equalsIgnoreCase(key, "AFFECTS")) {
      readChances(reader, false, &mAffects, &mAffectCount);
    } else if (equalsIgnoreCase(key, "LEVELUSE")) {
      reader.readInt(&a);
      mLevelUse = int16_t(a);
    } else if (equalsIgnoreCase(key, "SLOTS")) {
      extendList(reader, &mSlots, &mSlotCount, [](int8_t& slot) {
        slot = int8_t(indexOfName(gTokenBuffer, gBodySlots.names(), gBodySlots.count()));
      });
    } else if (equalsIgnoreCase(key, "WEAPONTYPE")) {
      reader.readWord(gTokenBuffer);
      mWeaponType = int8_t(findWeaponType(gWeaponTypes, gTokenBuffer));
    } else if (equalsIgnoreCase(key, "DAMAGEMIN1")) {
      // The arrays ending in 1 hold for the lowest level and those ending in 2 for the highest.
      // Potions use the same four arrays as the amounts they restore.
      reader.readInt16Array(mDamageMinimumFirst, kVitalCount);
    } else if (equalsIgnoreCase(key, "DAMAGEMAX1")) {
      reader.readInt16Array(mDamageMaximumFirst, kVitalCount);
    } else if (equalsIgnoreCase(key, "DAMAGEMIN2")) {
      reader.readInt16Array(mDamageMinimumLast, kVitalCount);
    } else if (equalsIgnoreCase(key, "DAMAGEMAX2")) {
      reader.readInt16Array(mDamageMaximumLast, kVitalCount);
    } else if (equalsIgnoreCase(key, "DmgRng")) {
      reader.readInt(&a);
      mDamageSpread = int16_t(a);
    } else if (equalsIgnoreCase(key, "CHARGES")) {
      readPair(reader, &a, &b);
      mChargesBase = int16_t(a);
      mChargesPerLevel = int16_t(b);
    } else if (equalsIgnoreCase(key, "TIMEREFILL")) {
      readPair(reader, &a, &b);
      mRefillBase = a;
      mRefillPerLevel = int16_t(b);
    } else if (equalsIgnoreCase(key, "AffBonus")) {
      readPair(reader, &a, &b);
      mAffectLevelBonus = int16_t(a);
      mAffectDurationBonus = int16_t(b);
    } else if (equalsIgnoreCase(key, "Globals")) {
      readVariableAssignments(reader, mGlobals);
    } else if (equalsIgnoreCase(key, "Dialog")) {
      readDialogLink(reader, mDialogs, "Error in dialog info for item template");
    } else if (equalsIgnoreCase(key, "Cost")) {
      readPair(reader, &mCostFirst, &mCostLast);
    } else if (equalsIgnoreCase(key, "Gems")) {
      readPair(reader, &mGemsFirst, &mGemsLast);
    } else if (equalsIgnoreCase(key, "TimeTake")) {
      reader.readInt(&mTakeTime);
    } else if (equalsIgnoreCase(key, "Weight")) {
      int32_t values[4];
      reader.readInt32Array(values, 4);
      // The weight is stored as a level range so that randomLevelRange can draw it; the index 0
      // has no meaning here.
      mWeight = {0, int8_t(values[0]), int8_t(values[1]), int8_t(values[2]), int8_t(values[3])};
    } else if (equalsIgnoreCase(key, "Combine")) {
      readCopy(reader, &mCombinePartner);
      readCopy(reader, &mCombineResult);
    } else if (equalsIgnoreCase(key, "Flags")) {
      // Each name picks a fixed element of mSpecialFlags, so the list's own count is not used and
      // a later value for the same name replaces the earlier one.
      int8_t count = 0;
      reader.readList(&count, [&] {
        int32_t flag = indexOfName(gTokenBuffer, kSpecialFlagNames, kSpecialFlagCount);
        reader.readInt(&gLastInteger);
        if (flag < kSpecialFlagCount) mSpecialFlags[flag] = int16_t(gLastInteger);
        return false;
      });
    }
  }
}

// Appends to the list, so the order in which files are loaded decides the positions of their
// templates. A file that cannot be read adds nothing.
void loadItemTemplates(const char* path) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    // A word beginning with "$" ends the file, whatever follows it.
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#ITEM_TEMPLATE")) continue;
    auto* itemTemplate = new CItemTemplate;
    if (!itemTemplate) break;
    itemTemplate->read(*reader);
    gItemTemplates.add(itemTemplate);
  }
  delete reader;
}

// ---- making items ----

int16_t interpolateLevel(int32_t first, int32_t last, int32_t level, int32_t levels) {
  // Levels count from 1: level 1 gives first and the last level gives last. From 10 to 20, level 3
  // of 5 gives 10 + 10 * 2 / 4 = 15. A single level returns first, which also avoids a division by
  // zero.
  if (levels <= 1) return int16_t(first);
  return int16_t(first + int64_t(last - first) * (level - 1) / (levels - 1));
}

// Both bounds are interpolated on their own and then one value is drawn between them, ends
// included. With 1 to 3 at the first level and 5 to 9 at the last, level 2 of 3 draws from 3 to 6.
int8_t randomLevelRange(const CLevelRange& range, int32_t level, int32_t levels) {
  int32_t low = range.firstMinimum;
  int32_t high = range.firstMaximum;
  if (levels > 1) {
    low = interpolateLevel(range.firstMinimum, range.lastMinimum, level, levels);
    high = interpolateLevel(range.firstMaximum, range.lastMaximum, level, levels);
  }
  // A maximum below the minimum leaves nothing to draw from.
  int32_t value = high >= low ? low + draw() % (high - low + 1) : low;
  // Values above 100 are cut to 100, which also keeps them within 8 bits.
  return int8_t(value < 100 ? value : 100);
}

// Adds delta without pushing a value of 0 or more below 0, and leaves in delta what was really
// added, which the caller prices. Value 3 with delta -5 ends as value 0 and delta -3. A value
// already negative can only rise: a negative delta becomes 0.
void addClamped(int16_t& value, int16_t& delta) {
  if (value < 0) {
    if (delta > 0)
      value = int16_t(value + delta);
    else
      delta = 0;
    return;
  }
  int32_t sum = value + delta;
  if (sum < 0) sum = 0;
  delta = int16_t(sum - value);
  value = int16_t(sum);
}

namespace {

// The class made here must agree with what is() answers, because createItem casts on that answer.
// Types without a case become plain items.
CGameItem* newItemOfType(int16_t type, const CUniqueId* id) {
  switch (type) {
    case itWearable: return new CWearableItem(id);
    case itWeapon: return new CWeaponItem(id);
    case itArmour: return new CArmourItem(id);
    case itPotion: return new CPotionItem(id);
    case itSoulAsylum: return new CSoulAsylumItem(id);
    case itRune: return new CRuneItem(id);
    case itTrain: return new CTrainItem(id);
    case itGold: return new CGoldItem(id);
    case itScroll: return new CScrollItem(id);
    default: return new CGameItem(id);
  }
}

// The first eligible entry, cyclically, whose chance exceeds its draw; 0 when no
// eligible entry with a chance names a known material.
int16_t drawMaterial(const CChanceEntry* entries, int8_t count, int32_t level) {
  int32_t sum = 0;
  // The loop below has no other exit than a hit, so there must be at least one eligible entry that
  // can win.
  bool drawable = false;
  for (int i = 0; i < count; ++i)
    if (entries[i].minimumLevel <= level) {
      sum += entries[i].chance;
      drawable = drawable || (entries[i].chance > 0 && entries[i].index >= 0);
    }
  if (sum <= 0 || !drawable) return 0;
  for (;;)
    for (int i = 0; i < count; ++i) {
      const CChanceEntry& entry = entries[i];
      if (entry.minimumLevel > level) continue;
      // Every entry gets a fresh draw, so earlier entries are favoured: two entries of 50 win
      // about two thirds and one third of the time. Entries with an unknown material add to the
      // sum but cannot win.
      int32_t r = draw() % sum;
      if (entry.chance > r && entry.index >= 0) return entry.index;
    }
}

}  // namespace

// Answers null for a level outside the range unless lenient, in which case the level is clamped.
// Three level figures are used below: n is the item's level, L its place in the template's range
// and N the length of that range.
CGameItem* CItemTemplate::createItem(int32_t level, const CUniqueId* id, bool lenient) const {
  int32_t n = level;
  // A template that ends at 30 also serves higher levels, even when not lenient: level 35 gives a
  // level 30 item. One that ends at 20 refuses it.
  if (n > 30 && mMaximumLevel == 30) n = 30;
  bool outside = n < mMinimumLevel || n > mMaximumLevel;
  // A template with the range 0 to 0 accepts every level, and the clamping below then makes the
  // item level 0.
  if (!lenient && outside && !(mMinimumLevel == 0 && mMaximumLevel == 0)) return nullptr;
  if (n < mMinimumLevel) n = mMinimumLevel;
  if (n > mMaximumLevel) n = mMaximumLevel;
  // For levels 10 to 20 and n = 12, L is 3 and N is 11.
  int32_t L = n - mMinimumLevel + 1;
  int32_t N = mMaximumLevel - mMinimumLevel + 1;
  CGameItem* item = newItemOfType(mItemType, id);
  if (!item) return nullptr;
  if (item->is(ibGold)) {
    // The held money is the level before clamping.
    int32_t held = level > 30 && mMaximumLevel == 30 ? 30 : level;
    // With a range of 0 to 0, level 500 gives an item of level 0 that holds 500.
    static_cast<CGoldItem*>(item)->mHeldGold = held;
    static_cast<CGoldItem*>(item)->mHeldGems = 0;
  }
  item->mTemplate = int16_t(gItemTemplates.indexOf(this));
  item->mLevel = int16_t(n);
  item->mWeight = randomLevelRange(mWeight, L, N);
  item->mMaterial = drawMaterial(mMaterials, mMaterialCount, L);

  // Collects the worth of the properties as they are drawn; the price at the end is built on its
  // square.
  int64_t points = 4;
  if (item->is(ibWearable)) {
    auto* wearable = static_cast<CWearableItem*>(item);
    int32_t required = mLevelUse + gItemLevel + n;
    // Never below 1: a LEVELUSE of -2 at level 1 with no difficulty offset would give -1. The
    // price below uses this level too.
    wearable->mRequiredLevel = int16_t(required < 1 ? 1 : required);
    for (int i = 0; i < mStatModifierCount; ++i) {
      const CLevelRange& range = mStatModifiers[i];
      if (range.index < 0 || range.index >= kStatCount) continue;
      int8_t value = randomLevelRange(range, L, N);
      wearable->mStatModifiers[range.index] = value;
      // A stat point is worth 4, a defence point 2 and a vital point 1; negative modifiers take
      // points away.
      points += 4 * value;
    }
    for (int i = 0; i < mStatRequirementCount; ++i) {
      const CLevelRange& range = mStatRequirements[i];
      if (range.index < 0 || range.index >= kStatCount) continue;
      // Requirements do not affect the price. A draw of 10 with a difficulty offset of 2 requires
      // 15.
      wearable->mStatRequirements[range.index] = int8_t(randomLevelRange(range, L, N) + gItemLevel + 3);
    }
    for (int i = 0; i < mDefenceModifierCount; ++i) {
      const CLevelRange& range = mDefenceModifiers[i];
      if (range.index < 0 || range.index >= kCombatValueCount) continue;
      // Halved before it is stored and priced, so a draw of 7 counts as 3.
      int16_t value = int16_t(randomLevelRange(range, L, N) / 2);
      wearable->mDefenceModifiers[range.index] = value;
      points += 2 * value;
    }
    for (int i = 0; i < mVitalModifierCount; ++i) {
      const CLevelRange& range = mVitalModifiers[i];
      if (range.index < 0 || range.index >= kVitalCount) continue;
      int8_t value = randomLevelRange(range, L, N);
      wearable->mVitalModifiers[range.index] = value;
      points += value;
    }
    for (int i = 0; i < mAffectCount; ++i) {
      const CChanceEntry& entry = mAffects[i];
      if (entry.minimumLevel > L || entry.index < 0 || entry.index >= kCharacterAffectCount) continue;
      // Each affect is drawn on its own, so one item can get several.
      if (draw() % 100 > entry.chance) continue;
      if (!growArray(&wearable->mAffects, wearable->mAffectCount)) break;
      wearable->mAffects[wearable->mAffectCount++] = entry.index;
      points += 10;
    }
    if (mSlotCount > 0) {
      // The item needs its own array, because the template frees its slots when it is deleted. If
      // the allocation fails, the item has no slots and gets no material bonus either.
      auto* slots = static_cast<int8_t*>(std::malloc(size_t(mSlotCount)));
      if (slots) {
        std::memcpy(slots, mSlots, size_t(mSlotCount));
        wearable->mSlots = slots;
        wearable->mSlotCount = mSlotCount;
      }
      const CMaterial* material = item->mMaterial >= 0 ? gMaterials.at(item->mMaterial) : nullptr;
      // Only the first slot decides: below a slot weight of 9 the material adds no defence.
      if (slots && gBodySlots.weight(slots[0]) >= 9 && material) {
        // The material's modifier counts once at level 1 and gains a tenth per level: a modifier
        // of 5 gives 5 at level 1 and 10 at level 11. This follows the item's level n, not L.
        int32_t U = n + 9;
        const int16_t* modifiers = material->defenceModifiers();
        int16_t first = 0, second = 0;
        // Armour takes the material's values 0 and 1, weapons 2 and 3, each added to the defence
        // modifier of the same index. Other wearables get none.
        int base = -1;
        if (item->is(ibArmour)) base = 0;
        if (item->is(ibWeapon)) base = 2;
        if (base >= 0) {
          first = int16_t(modifiers[base] * U / 10);
          second = int16_t(modifiers[base + 1] * U / 10);
          addClamped(wearable->mDefenceModifiers[base], first);
          addClamped(wearable->mDefenceModifiers[base + 1], second);
          // Both now hold what addClamped really applied, so a part that was cut off is not
          // priced.
          points += 2 * (first + second);
        }
      }
    }
    std::memcpy(wearable->mSpecialFlags, mSpecialFlags, sizeof mSpecialFlags);
  }
  // Training items keep stat modifiers in a member of their own, filled and priced like those of
  // wearables.
  if (item->is(ibTrain)) {
    auto* train = static_cast<CTrainItem*>(item);
    for (int i = 0; i < mStatModifierCount; ++i) {
      const CLevelRange& range = mStatModifiers[i];
      if (range.index < 0 || range.index >= kStatCount) continue;
      int8_t value = randomLevelRange(range, L, N);
      train->mStatModifiers[range.index] = value;
      points += 4 * value;
    }
  }
  if (item->is(ibWeapon)) {
    auto* weapon = static_cast<CWeaponItem*>(item);
    weapon->mWeaponType = mWeaponType;
    for (int v = 0; v < kVitalCount; ++v) {
      int32_t minimum = interpolateLevel(mDamageMinimumFirst[v], mDamageMinimumLast[v], L, N);
      int32_t maximum = interpolateLevel(mDamageMaximumFirst[v], mDamageMaximumLast[v], L, N);
      // The check keeps % from dividing by zero. A spread of 20 passes -19 to 0 percent for the
      // minimum and, from a separate draw, 0 to 19 for the maximum.
      if (mDamageSpread != 0) {
        minimum = percentModifier(minimum, int16_t(-(draw() % mDamageSpread)));
        maximum = percentModifier(maximum, int16_t(draw() % mDamageSpread));
      }
      weapon->mDamageMinimum[v] = int16_t(minimum);
      weapon->mDamageMaximum[v] = int16_t(maximum);
      int64_t sum = int64_t(minimum) + maximum;
      // The root of a restoring (negative) sum counts as 0.
      if (v != vtTime)
        points += sum * (sum > 0 ? int64_t(std::sqrt(double(sum))) : 0) / 10;
      else
        points -= 5 * sum;
    }
  }
  if (item->is(ibPotion)) {
    auto* potion = static_cast<CPotionItem*>(item);
    int64_t q = 0;
    for (int v = 0; v < kVitalCount; ++v) {
      int32_t minimum = interpolateLevel(mDamageMinimumFirst[v], mDamageMinimumLast[v], L, N);
      int32_t maximum = interpolateLevel(mDamageMaximumFirst[v], mDamageMaximumLast[v], L, N);
      // The absolute value makes an amount that drains count as much as one that restores.
      int64_t amount = std::llabs(int64_t(minimum) + maximum);
      q += amount;
      // Health counts one and a half times: 40 adds 60 to q.
      if (v == vtHP) q += amount / 2;
      // Done after the amount has gone into q, so the larger mana and stamina amounts do not raise
      // the price. 10 becomes 25, and 5 becomes 12.
      if (v == vtMana || v == vtStamina) {
        minimum = minimum * 5 / 2;
        maximum = maximum * 5 / 2;
      }
      potion->mRestoreMinimum[v] = minimum;
      potion->mRestoreMaximum[v] = maximum;
    }
    potion->mRefillPeriod = clampToInt32(int64_t(mRefillBase) + int64_t(mRefillPerLevel) * L);
    // With a base of 2 and 1 per level, L = 3 gives 5 charges; the refill period above grows with
    // L in the same way.
    potion->mCharges = int16_t(mChargesBase + mChargesPerLevel * L);
    for (int i = 0; i < mAffectCount; ++i) {
      const CChanceEntry& entry = mAffects[i];
      // Potions get every affect that is eligible, without a draw.
      if (entry.minimumLevel > L || entry.index < 0 || entry.index >= kCharacterAffectCount) continue;
      int c = potion->mAffectCount;
      // The three arrays share one count, which is raised last, so a failed allocation leaves no
      // affect with only some of its parts.
      if (!growArray(&potion->mAffects, c) || !growArray(&potion->mAffectLevels, c) ||
          !growArray(&potion->mAffectDurations, c))
        break;
      potion->mAffects[c] = entry.index;
      potion->mAffectLevels[c] = int16_t(percentModifier(10 * L, mAffectLevelBonus));
      potion->mAffectDurations[c] = int16_t(percentModifier(entry.chance, mAffectDurationBonus));
      potion->mAffectCount = int8_t(c + 1);
    }
    // Five charges with q = 60 and one affect add 5 * (6 + 10) - 2 = 78 points.
    points += int64_t(potion->mCharges) * (q / 10 + 10 * potion->mAffectCount) - 2;
  }

  // The price.
  int32_t w = item->mWeight;
  int32_t E = item->is(ibWearable) ? static_cast<CWearableItem*>(item)->mRequiredLevel : n;
  // A level that would make the divisor 0 or less counts as its least.
  int32_t divisor = E + 30 > 0 ? E + 30 : 1;
  // Weight measured against level: weight 20 at level 10 gives 600 / 40 = 15. The neutral figure
  // is 8, which a negative weight gets directly.
  int32_t G = w >= 0 ? 30 * w / divisor : 8;
  // The sign makes the squared distance from 8 raise the percentage for light items and lower it
  // for heavy ones.
  int32_t u = w >= 0 && G < 8 ? -1 : 1;
  int32_t X = interpolateLevel(mCostFirst, mCostLast, L, N);
  int32_t P = clampToInt32(points);
  // At E = 10, a G of 5 gives -50 - 200 + 36 = -214, and a G of 15 gives -250 - 196 = -446.
  int16_t percent = int16_t(-5 * E - 200 - 4 * u * (G - 8) * (G - 8));
  // Before the percentage, a cost of 100 and 50 points make 300 + 2500 = 2800.
  int32_t H = percentModifier(clampToInt32(3 * int64_t(X) + int64_t(P) * P), percent);
  // A negative result is replaced by a plain figure from points and weight, which may itself be
  // negative.
  if (H < 0) H = clampToInt32(2 * int64_t(P) - w);
  // Varies the price by a drawn percentage from -10 to 10, so equal items can differ in price.
  H = percentModifier(H, int16_t(draw() % 21 - 10));
  // Catches a replacement figure that was still negative; a price of 0 stays 0.
  if (H < 0) H = 1;
  item->mGold = H;
  item->mGems = interpolateLevel(mGemsFirst, mGemsLast, L, N);

  if (item->is(ibSoulAsylum)) item->mRemainingTime = 86400000;
  // For scrolls the ConvertAlias text becomes the scroll's kind, as a copy separate from the
  // template's string.
  if (item->is(ibScroll) && mConvertAlias) static_cast<CScrollItem*>(item)->mScrollKind = duplicateString(mConvertAlias);
  // The alias stands in when the template has no display name.
  item->setName(mDisplayName ? mDisplayName : mAlias);
  item->mDialogState = newDialogState(mDialogs, mGlobals);
  return item;
}
