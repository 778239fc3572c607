/*
 * Reads item sets and character templates from text records and answers lookups over the loaded
 * registries. loadRecords finds a section word, creates an entry and lets that entry's read take
 * the keys up to its own end word. Item, race, class, emotion and item set names become positions
 * while reading, so those catalogues must be loaded first, and gItemSets before the templates that
 * name its sets. The readers share gKeyBuffer, gTokenBuffer and gLastInteger, so a value has to be
 * used or copied before the next read replaces it.
 */
#include "rules/character_templates.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host/host.h"
#include "rules/description_lines.h"
#include "rules/emotions.h"
#include "rules/item_templates.h"
#include "rules/races_classes.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

const char* const kCharacterTypeNames[kCharacterTypeCount] = {"Master", "Apprentice", "NPC", "NPC", "Traveller"};

// The argument makes each registry own its entries, so a pointer obtained from one is valid only
// as long as the registry keeps that entry.
CItemSetRegistry gItemSets(true);
CCharacterTemplateRegistry gCharacterTemplates(true);
CCharacterTemplateRegistry gRivals(true);

namespace {

// Word i belongs to value i of kTradeTypeBits, so the two arrays and kTradeTypeCount must change
// together.
const char* const kTradeTypeWords[] = {"BASIC", "WEARABLE", "WEAPON", "ARMOUR", "POTION", "SOULASYLUM", "TRAIN", "SCROLL"};
// The values skip 32 and 128, so they cannot be computed from the position: TRAIN is at position 6
// and has 64.
const int16_t kTradeTypeBits[] = {0, 1, 2, 4, 8, 16, 64, 256};
constexpr int kTradeTypeCount = 8;

// Returns a copy of the shared gLastInteger, so several numbers can be read in a row and kept
// apart.
int32_t readInt(CTokenReader& reader) {
  reader.readInt(&gLastInteger);
  return gLastInteger;
}

// Each record's end word is consumed by the entry's own read, so a "#END" met in this loop stands
// outside a record and ends the whole load. Other words between records are skipped. Entries are
// added behind those the registry already holds; nothing is cleared first, and positions handed
// out earlier stay the same.
template <class Registry, class Make>
bool loadRecords(Registry& registry, const char* path, const char* section, Make&& make) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return false;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$' || equalsIgnoreCase(gTokenBuffer, "#END")) break;
    if (!equalsIgnoreCase(gTokenBuffer, section)) continue;
    auto* entry = make();
    if (!entry) break;
    entry->read(*reader);
    registry.add(entry);
  }
  delete reader;
  return true;
}

}  // namespace

// ---- CItemSet ----

CItemSet::~CItemSet() {
  freeFields(mTemplates);
  freeFields(mChances, mMinimumLevels);
  freeFields(mLevelOffsets);
  freeFields(mAlias);
}

void CItemSet::readEntry(CTokenReader& reader) {
  reader.readWord(gTokenBuffer);
  int16_t position = -1;
  findItemTemplate(gTokenBuffer, &position);
  // The three numbers are read even when the item is unknown, so that the reader stands at the
  // next key afterwards and not in the middle of this entry.
  int32_t minimum = readInt(reader);
  int32_t offset = readInt(reader);
  int32_t chance = readInt(reader);
  if (position < 0 || mCount >= INT16_MAX) return;
  // The four arrays run in parallel, and mCount rises only when all of them have room. After a
  // partial failure the longer arrays merely hold an element that is not counted.
  if (!growArray(&mTemplates, mCount) || !growArray(&mChances, mCount) || !growArray(&mMinimumLevels, mCount) ||
      !growArray(&mLevelOffsets, mCount))
    return;
  mTemplates[mCount] = uint16_t(position);
  mMinimumLevels[mCount] = int8_t(minimum);
  mLevelOffsets[mCount] = int16_t(offset);
  mChances[mCount] = int8_t(chance);
  ++mCount;
}

void CItemSet::read(CTokenReader& reader) {
  while (!reader.atEnd()) {
    // The key has a buffer of its own because the branches refill gTokenBuffer with the key's
    // argument.
    reader.readWord(gKeyBuffer);
    const char* key = gKeyBuffer;
    if (equalsIgnoreCase(key, "#End")) break;
    if (equalsIgnoreCase(key, "Race")) {
      reader.readWord(gTokenBuffer);
      mRace = findRace(gTokenBuffer);
    } else if (equalsIgnoreCase(key, "Class")) {
      reader.readWord(gTokenBuffer);
      mClass = findClass(gTokenBuffer);
    } else if (equalsIgnoreCase(key, "Alias")) {
      reader.readWord(gTokenBuffer);
      // A repeated Alias key replaces the earlier name, which has to be released first.
      std::free(mAlias);
      mAlias = duplicateString(gTokenBuffer);
    } else if (equalsIgnoreCase(key, "Item")) {
      readEntry(reader);
    }
  }
}

// ---- CCharacterTemplate ----

CLevelInfo::~CLevelInfo() { std::free(name); }

CCharacterTemplate::CCharacterTemplate() {
  // The member has no initializer in the class, so it is filled here, before the early returns
  // below.
  for (float& value : mPersonality) value = 1.0f;
  int32_t count = gEmotions.count();
  if (count <= 0) {
    gameLog("Emotions are not loaded");
    return;
  }
  // Zeroed memory matters here: a null text array and a count of 0 are the starting state from
  // which read grows each emotion's list, and the destructor frees every one of those pointers.
  mEmotionTexts = static_cast<int16_t**>(std::calloc(size_t(count), sizeof(int16_t*)));
  mEmotionTextCounts = static_cast<int16_t*>(std::calloc(size_t(count), sizeof(int16_t)));
  if (!mEmotionTexts || !mEmotionTextCounts) {
    freeFields(mEmotionTexts);
    freeFields(mEmotionTextCounts);
    return;
  }
  // Set last, once both arrays exist. On the early returns it stays 0, which keeps read,
  // emotionText and the destructor from indexing arrays that are not there. The size is fixed at
  // construction, so the emotions must be loaded before a template is created.
  mEmotionCount = int16_t(count < INT16_MAX ? count : INT16_MAX);
}

CCharacterTemplate::~CCharacterTemplate() {
  for (int i = 0; i < mEmotionCount; ++i) std::free(mEmotionTexts[i]);
  freeFields(mEmotionTexts);
  freeFields(mEmotionTextCounts);
  freeFields(mTradeItems);
  freeFields(mPriceModifiers);
}

// Each branch must take exactly the arguments of its key, because whatever it leaves is tried as a
// key on the next turn. Tokens that match no key are dropped one by one. For keys holding a single
// value the last occurrence wins, while list keys such as ITEM, SKILL or ItemTrade add to what is
// there.
void CCharacterTemplate::read(CTokenReader& reader) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    const char* key = gKeyBuffer;
    if (equalsIgnoreCase(key, "#END")) break;
    if (equalsIgnoreCase(key, "ALIAS")) {
      readName(reader, mAlias, sizeof mAlias);
    } else if (equalsIgnoreCase(key, "MODEL")) {
      readName(reader, mModel, sizeof mModel);
    } else if (equalsIgnoreCase(key, "ItemSet")) {
      reader.readWord(gTokenBuffer);
      mSharedItemSet = findItemSet(gItemSets, gTokenBuffer);
    } else if (equalsIgnoreCase(key, "PERS")) {
      reader.readFloatArray(mPersonality, kPersonalityCount);
    } else if (equalsIgnoreCase(key, "EMOTIONEXPRESS")) {
      reader.readWord(gTokenBuffer);
      int32_t emotion = gEmotions.indexOf(gTokenBuffer);
      // An unknown emotion leaves its numbers to be skipped as unknown tokens.
      if (emotion < 0 || emotion >= mEmotionCount) continue;
      // The list ends at the first negative number: "0 3 -1" stores the texts 0 and 3. A second
      // EMOTIONEXPRESS for the same emotion appends to its list.
      while (!reader.atEnd()) {
        int32_t text = readInt(reader);
        if (text < 0) break;
        int16_t& n = mEmotionTextCounts[emotion];
        // When there is no room the number is dropped but reading goes on, so that the rest of the
        // list is still consumed up to its negative end.
        if (n >= INT16_MAX || !growArray(&mEmotionTexts[emotion], n)) continue;
        mEmotionTexts[emotion][n++] = int16_t(text);
      }
    } else if (equalsIgnoreCase(key, "LEVELS")) {
      mMinimumLevel = int16_t(readInt(reader));
      mMaximumLevel = int16_t(readInt(reader));
    } else if (equalsIgnoreCase(key, "RACE")) {
      reader.readWord(gTokenBuffer);
      mRace = findRace(gTokenBuffer);
    } else if (equalsIgnoreCase(key, "CLASS")) {
      reader.readWord(gTokenBuffer);
      mClass = findClass(gTokenBuffer);
    } else if (equalsIgnoreCase(key, "ITEM")) {
      mItemSet.readEntry(reader);
    } else if (equalsIgnoreCase(key, "SKILL")) {
      char name[kTokenBufferSize];
      reader.readWord(name);
      int32_t level = readInt(reader);
      // The level is passed negated: 3 in the file reaches addByName as -3.
      mSkills.addByName(name, int16_t(-level));
    } else if (equalsIgnoreCase(key, "LevelInfo")) {
      int32_t length = 0;
      // The name runs up to "~" and so may contain blanks. The level and the three colour parts
      // follow in this fixed order.
      reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
      auto* info = new CLevelInfo;
      if (!info) continue;
      info->name = duplicateString(gTokenBuffer);
      info->level = int16_t(readInt(reader));
      info->red = uint8_t(readInt(reader));
      info->green = uint8_t(readInt(reader));
      info->blue = uint8_t(readInt(reader));
      // An entry the list did not accept still belongs to this function and is deleted here.
      if (!mLevelInfos.add(info)) delete info;
    } else if (equalsIgnoreCase(key, "CharType")) {
      reader.readWord(gTokenBuffer);
      mCharacterType = indexOfName(gTokenBuffer, kCharacterTypeNames, kCharacterTypeCount);
    } else if (equalsIgnoreCase(key, "SoulAsylum")) {
      readName(reader, mRemains, sizeof mRemains);
    } else if (equalsIgnoreCase(key, "Resurrect")) {
      mResurrect = readInt(reader) != 0 ? 1 : 0;
    } else if (equalsIgnoreCase(key, "Globals")) {
      readVariableAssignments(reader, mGlobals);
    } else if (equalsIgnoreCase(key, "Dialog")) {
      readDialogLink(reader, mDialogs, "Error in dialog info for character template");
    } else if (equalsIgnoreCase(key, "ItemTrade")) {
      reader.readWord(gTokenBuffer);
      int16_t position = -1;
      findItemTemplate(gTokenBuffer, &position);
      if (position < 0 || mTradeItemCount >= INT16_MAX || !growArray(&mTradeItems, mTradeItemCount)) continue;
      mTradeItems[mTradeItemCount++] = uint16_t(position);
    } else if (equalsIgnoreCase(key, "StoreSize")) {
      mStoreSize = int16_t(readInt(reader));
    } else if (equalsIgnoreCase(key, "ItemType")) {
      reader.readWord(gTokenBuffer);
      int32_t word = indexOfName(gTokenBuffer, kTradeTypeWords, kTradeTypeCount);
      // a applies when this character buys, b when it sells.
      int32_t a = readInt(reader);
      // The file gives the buying percent first, but CPriceModifier holds the selling percent
      // before it: "WEAPON 80 120" is stored as {2, 120, 80}.
      int32_t b = readInt(reader);
      if (mPriceModifierCount >= INT16_MAX || !growArray(&mPriceModifiers, mPriceModifierCount)) continue;
      // An unknown word names no item type: -1 matches none.
      mPriceModifiers[mPriceModifierCount++] = {int16_t(word < kTradeTypeCount ? kTradeTypeBits[word] : -1),
                                                int16_t(b), int16_t(a)};
    } else if (equalsIgnoreCase(key, "MoneyLevel")) {
      mMoney = readInt(reader);
    } else if (equalsIgnoreCase(key, "*Atk")) {
      // Sets in one key the same two fields that AttackRadius and AttackDLevel set singly, so the
      // later key in the file decides.
      mAttackRadius = int16_t(readInt(reader));
      mAttackLevelDifference = int16_t(readInt(reader));
    } else if (equalsIgnoreCase(key, "AttackRadius")) {
      mAttackRadius = int16_t(readInt(reader));
    } else if (equalsIgnoreCase(key, "AttackDLevel")) {
      mAttackLevelDifference = int16_t(readInt(reader));
    } else if (equalsIgnoreCase(key, "ExpAdd")) {
      reader.readInt16Array(mExperience, 2);
    } else if (equalsIgnoreCase(key, "AddDF")) {
      reader.readInt16Array(mDefenceAdditions, kCombatValueCount);
    } else if (equalsIgnoreCase(key, "LvlDF")) {
      reader.readInt16Array(mDefenceLevelRates, kCombatValueCount);
    } else if (equalsIgnoreCase(key, "VitPerc")) {
      reader.readInt16Array(mVitalPercents, kVitalCount);
    } else if (equalsIgnoreCase(key, "Transp")) {
      // The key stands alone and takes no argument; no other key sets the flag back to 0.
      mHidden = 1;
    }
  }
}

const CLevelInfo* CCharacterTemplate::levelInfoFor(int32_t level) const {
  const CLevelInfo* best = nullptr;
  // The entries need not be sorted. With levels 1, 10 and 5 and a wanted level of 7, 1 is taken
  // first, 10 is passed over and 5 replaces 1.
  for (int i = 0; i < mLevelInfos.getCount(); ++i) {
    const CLevelInfo* info = mLevelInfos.at(i);
    if (info->level < 0 || info->level > level) continue;
    if (!best || info->level > best->level) best = info;
  }
  return best;
}

const char* CCharacterTemplate::emotionText(int32_t emotion) const {
  // The count test also keeps the remainder below from dividing by zero for an emotion without
  // texts.
  if (emotion < 0 || emotion >= mEmotionCount || mEmotionTextCounts[emotion] <= 0) return nullptr;
  int16_t text = mEmotionTexts[emotion][host::random() % mEmotionTextCounts[emotion]];
  const CEmotion* entry = gEmotions.at(emotion);
  // Text numbers are stored unchecked by read, so they are compared with the catalogue here:
  // number 5 for an emotion with 3 texts is logged and gives null.
  if (!entry || text >= entry->mTextCount) {
    gameLog("Unknown emotion string");
    return nullptr;
  }
  return entry->mTexts[text];
}

// ---- registries ----

bool loadCharacterTemplates(CCharacterTemplateRegistry& registry, const char* path) {
  return loadRecords(registry, path, "#CHARACTER", [] { return new CCharacterTemplate; });
}

bool loadItemSets(CItemSetRegistry& registry, const char* path) {
  return loadRecords(registry, path, "#Itemset", [] { return new CItemSet; });
}

int16_t findCharacterTemplate(const CCharacterTemplateRegistry& registry, const char* alias) {
  if (!alias || !alias[0]) return -1;
  // The first match wins, so a later template with the same alias cannot be found by it.
  for (int i = 0; i < registry.getCount(); ++i)
    if (std::strcmp(registry.at(i)->mAlias, alias) == 0) return int16_t(i);
  gameLogFormat("Unknown character template : %s", alias);
  return -1;
}

int16_t findItemSet(const CItemSetRegistry& registry, const char* alias) {
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mAlias && equalsIgnoreCase(registry.at(i)->mAlias, alias)) return int16_t(i);
  gameLogFormat("Cannot find itemset %s\n", alias ? alias : "");
  return -1;
}

CItemSet* findItemSetFor(const CItemSetRegistry& registry, int16_t race, int16_t characterClass) {
  // Each rule gets a full pass of its own, so a weaker match early in the file cannot hide a
  // better one further on. With entries (race 1, class 3) and (race 2, class 4), asking for race 1
  // and class 4 returns the second, by class.
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mRace == race && registry.at(i)->mClass == characterClass) return registry.at(i);
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mClass == characterClass) return registry.at(i);
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mRace == race) return registry.at(i);
  return registry.at(0);
}

int16_t findTemplateForRaceAndClass(const CCharacterTemplateRegistry& registry, int16_t race,
                                    int16_t characterClass) {
  // Here race outranks class, the reverse of findItemSetFor: the same two entries and the same
  // question give position 0, by race.
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mRace == race && registry.at(i)->mClass == characterClass) return int16_t(i);
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mRace == race) return int16_t(i);
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mClass == characterClass) return int16_t(i);
  // This 0 is also the result for an empty registry, so it does not prove that a template exists.
  return 0;
}

int16_t randomTemplateOfType(const CCharacterTemplateRegistry& registry, int32_t type) {
  int count = 0;
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mCharacterType == type) ++count;
  if (count == 0) return -1;
  int k = host::random() % count;
  // Only matching templates count k down, because the type is tested first. With matches at 2, 5
  // and 7 and k = 1, position 2 lowers k to 0 and position 5 is returned.
  for (int i = 0; i < registry.getCount(); ++i)
    if (registry.at(i)->mCharacterType == type && k-- == 0) return int16_t(i);
  return -1;
}

// The caller receives a new list and has to delete it. Models keep the order of their first
// appearance.
CStringList* modelNamesOfRace(const CCharacterTemplateRegistry& registry, int16_t race) {
  auto* list = new CStringList;
  if (!list) return nullptr;
  for (int i = 0; i < registry.getCount(); ++i) {
    const CCharacterTemplate* t = registry.at(i);
    if (t->mRace != race || t->mHidden) continue;
    bool seen = false;
    // Compares with the models gathered so far, case included, and stops at the first equal one.
    for (int j = 0; j < list->count() && !seen; ++j) seen = std::strcmp(list->line(j), t->mModel) == 0;
    if (!seen) list->append(t->mModel, false, 0);
  }
  return list;
}
