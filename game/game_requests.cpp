/*
 * Answers value questions from what a request already holds (a character, an item, a battle record
 * or a list) and registers a factory for each request type with a service. For most requests
 * execute has to fill those pointers first; without them the accessors give 0, null, false or -1,
 * or leave an out-argument alone. Characters and equip previews share the same lookups by name,
 * and characters and areas the same walk over affects, so names, defaults and counting agree
 * between them. Destructors delete what a request made and leave the game's own objects alone.
 */
#include "game/game_requests.h"

#include <cstdlib>

#include "core/service_bus.h"
#include "rules/affect_set.h"
#include "rules/candidate_actions.h"
#include "rules/description_lines.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/rule_names.h"
#include "rules/token_reader.h"

// ---- helpers ----

namespace {

// The position of the name in the table, compared ignoring case; -1.
int32_t nameIndex(const char* const* table, int32_t count, const char* name) {
  // A null name counts as an unknown one, so an unset name ends in the caller's default.
  if (!name) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (equalsIgnoreCase(table[i], name)) return i;
  return -1;
}

int32_t vitalOf(const CGameCharacter* character, const char* name, bool maximum) {
  int32_t vital = nameIndex(kVitalNames, kVitalCount, name);
  // The -1 of an unknown name has to be caught here, before it indexes the arrays. A 0 can also be
  // a real value, so it does not prove that the name was wrong.
  if (!character || vital < 0) return 0;
  return maximum ? character->mMaxVitals[vital] : character->mVitals[vital];
}

void statOf(const CGameCharacter* character, const char* name, int16_t* base, int16_t* bonus) {
  int32_t stat = nameIndex(kStatNames, kStatCount, name);
  // One test serves both outputs: with no character or an unknown stat name each given output is
  // set to 0, so it never keeps an old value. Either pointer may be null when the caller wants
  // just the other part.
  bool known = character && stat >= 0;
  if (base) *base = known ? character->boundedStatPart(stat, true) : 0;
  if (bonus) *bonus = known ? character->boundedStatPart(stat, false) : 0;
}

int16_t combatValueOf(const CGameCharacter* character, const char* name) {
  int32_t value = nameIndex(kCombatValueNames, kCombatValueCount, name);
  return character && value >= 0 ? character->mCombatValues[value] : 0;
}

template <class List>
bool isIndexOf(const List* list, int32_t index) {
  // Accepts a null list, so accessors can pass their pointer unchecked and call at() only after
  // this is true.
  return list && index >= 0 && index < list->getCount();
}

template <class T>
void deleteOwned(T*& owned) {
  // The reference makes the null land in the owner's own field. The type must be complete here for
  // its destructor to run, so callers belong where the rules headers are included, not in
  // game_requests.h with its forward declarations.
  delete owned;
  owned = nullptr;
}

template <class T>
class CFactory : public CRequestFactory {
 public:
  // kType comes from the request's base class, so each registered type needs a base with a code of
  // its own.
  CFactory() : CRequestFactory(T::kType) {}
  // A fresh object each time, with the defaults of its class, so no field carries over from an
  // earlier request.
  CBusRequest* create() override { return new T(); }
};

template <class T>
void registerFactory(CService& service) {
  service.addRequestFactory(new CFactory<T>());
}

}  // namespace

bool activeAffectOf(const CAffectSet* set, int32_t index, const char** name, int16_t* power, int16_t* minutes) {
  // The index counts active affects, not places in the set; the set is walked from the start on
  // each call.
  if (!set || index < 0) return false;
  int32_t seen = 0;
  for (int32_t i = 0; i < set->count(); ++i) {
    int32_t duration = set->duration(i);
    if (duration == 0) continue;
    // With durations 0, 120000, 0, 60000 and index 1, the second entry is passed over as active
    // number 0 and the fourth matches as number 1, giving 1 minute. The increment must come after
    // the skip of the zero durations, or inactive entries would be counted.
    if (seen++ != index) continue;
    // Whole minutes are cut, not rounded: 90000 ms gives 1 and 59999 ms gives 0, so 0 minutes can
    // still belong to an active affect.
    int32_t whole = duration / 60000;
    // The test uses the milliseconds, before any cutting to minutes; the sign is what tells the
    // caller that this is no ordinary countdown.
    if (duration >= CAffectSet::kInnateDuration) whole = -whole;
    if (name) *name = set->nameAt(i);
    if (power) *power = int16_t(set->power(i));
    if (minutes) *minutes = int16_t(whole);
    return true;
  }
  return false;
}

// ---- characters ----

int32_t CGameCharacterVitalsRequestImpl::vital(const char* name, bool maximum) {
  return vitalOf(mCharacter, name, maximum);
}

int16_t CGameExperienceRequestImpl::progress() {
  int32_t span = mNextLevel - mLevelStart;
  // Before execute all the figures are 0, so this also keeps an unfilled request from dividing by
  // zero.
  if (span == 0) return 0;
  // From level start 1000 to next level 3000, an experience of 1500 gives 500 * 100 / 2000 = 25.
  // The product is taken in 64 bits because 21474837 points times 100 no longer fit into 32.
  return int16_t(int64_t(mExperience - mLevelStart) * 100 / span);
}

void CGameCharacterStatsRequestImpl::stat(const char* name, int16_t* base, int16_t* bonus) {
  statOf(mCharacter, name, base, bonus);
}

int16_t CGameCharacterStatsRequestImpl::combatValue(const char* name) { return combatValueOf(mCharacter, name); }

int32_t CGameCharacterStatsRequestImpl::unspentStatPoints() { return mCharacter ? mCharacter->mStatPoints : 0; }

int16_t CGameCharacterResistsRequestImpl::resist(int32_t index) {
  if (!mCharacter || index < 0 || index >= kDamageTypeCount) return 0;
  return int16_t(mCharacter->mResists[index]);
}

const char* CGameCharacterResistsRequestImpl::damageTypeName(int32_t index) {
  // Tests the character as resist does, although the name table does not need one, so name and
  // value are missing together.
  if (!mCharacter || index < 0 || index >= kDamageTypeCount) return nullptr;
  return kDamageTypeNames[index];
}

bool CGameCharacterAffectsRequestImpl::activeAffect(int32_t index, const char** name, int16_t* power,
                                                    int16_t* minutes) {
  // The affect set lies inside the character, so the null test must come before its address is
  // taken.
  return activeAffectOf(mCharacter ? &mCharacter->mAffects : nullptr, index, name, power, minutes);
}

// ---- items ----

int32_t CGameInventoryRequestImpl::itemCount() { return mInventory ? mInventory->getCount() : 0; }

void CGameInventoryRequestImpl::itemId(int32_t index, CUniqueId* id) {
  if (!id) return;
  if (!isIndexOf(mInventory, index)) {
    // Past the end the null id; before the start the out-argument stays.
    if (index >= 0) id->initNull();
    return;
  }
  const CGameItem* item = mInventory->at(index);
  // An empty place within the list also answers the null id, so a loop up to itemCount has to
  // expect one.
  if (item)
    *id = item->mId;
  else
    id->initNull();
}

CGamePreviewEquipRequestImpl::~CGamePreviewEquipRequestImpl() { deleteOwned(mPreview); }

void CGamePreviewEquipRequestImpl::stat(const char* name, int16_t* base, int16_t* bonus) {
  statOf(mPreview, name, base, bonus);
}

int16_t CGamePreviewEquipRequestImpl::combatValue(const char* name) { return combatValueOf(mPreview, name); }

int32_t CGamePreviewEquipRequestImpl::vital(const char* name, bool maximum) {
  return vitalOf(mPreview, name, maximum);
}

CGameItemInfoRequestImpl::~CGameItemInfoRequestImpl() {
  deleteOwned(mDetails);
  deleteOwned(mComments);
}

bool CGameItemInfoRequestImpl::runeSocket() { return false; }

const char* CGameItemInfoRequestImpl::details() {
  if (!mItem) return nullptr;
  // Made at the first call and kept: later calls give the same text even if the item has changed
  // since, and the pointer lasts as long as the request. A null list is asked for again next time.
  if (!mDetails) mDetails = mItem->describeDetails(false);
  return mDetails ? mDetails->line(0) : nullptr;
}

const char* CGameItemInfoRequestImpl::itemName() { return mItem ? mItem->mName : nullptr; }

const char* CGameItemInfoRequestImpl::comments() {
  if (!mItem) return nullptr;
  if (!mComments) mComments = mItem->describeComments();
  return mComments ? mComments->line(0) : nullptr;
}

// ---- skills and affects ----

CGameUsableSkillsRequestImpl::~CGameUsableSkillsRequestImpl() { deleteOwned(mList); }

int32_t CGameUsableSkillsRequestImpl::entryCount() { return mList ? mList->getCount() : 0; }

const char* CGameUsableSkillsRequestImpl::skillName(int32_t index) {
  // Entries are dereferenced unchecked here and in the three accessors below, so the list must
  // hold no null ones.
  return isIndexOf(mList, index) ? mList->at(index)->skillName : nullptr;
}

bool CGameUsableSkillsRequestImpl::usable(int32_t index) {
  return isIndexOf(mList, index) && mList->at(index)->usable != 0;
}

int16_t CGameUsableSkillsRequestImpl::skillPosition(int32_t index) {
  return isIndexOf(mList, index) ? mList->at(index)->skillPosition : int16_t(-1);
}

int16_t CGameUsableSkillsRequestImpl::targetType(int32_t index) {
  return isIndexOf(mList, index) ? mList->at(index)->targetType : int16_t(-1);
}

bool CGameAreaAffectsRequestImpl::activeAffect(int32_t index, const char** name, int16_t* power, int16_t* minutes) {
  return activeAffectOf(mBattle ? &mBattle->mAffects : nullptr, index, name, power, minutes);
}

CGameSkillDescriptionRequestImpl::~CGameSkillDescriptionRequestImpl() { deleteOwned(mDescription); }

const char* CGameSkillDescriptionRequestImpl::descriptionText() {
  return mDescription ? mDescription->line(0) : nullptr;
}

CGameAffectInfoRequestImpl::~CGameAffectInfoRequestImpl() { deleteOwned(mInformation); }

const char* CGameAffectInfoRequestImpl::informationText() { return mInformation ? mInformation->line(0) : nullptr; }

// The rules make the failure text in C runtime memory.
CGameSkillUsabilityRequestImpl::~CGameSkillUsabilityRequestImpl() {
  std::free(mFailureText);
  mFailureText = nullptr;
}

// ---- groups and flow ----

void CGameFleeRequestImpl::setArea(const CUniqueId& id) {
  mAreaId = id;
  CRulesGameHooks* hooks = rulesGameHooks();
  // The record is looked up at once, not in execute, so groupCount and groupId can answer straight
  // after this call. Without hooks or a record the count is 0.
  mBattle = hooks ? hooks->battleRecord(id) : nullptr;
}

int32_t CGameFleeRequestImpl::groupCount() { return mBattle ? mBattle->mGroups.getCount() : 0; }

void CGameFleeRequestImpl::groupId(int32_t index, CUniqueId* id) {
  // A miss leaves the id as it was, unlike the inventory's itemId, which gives the null id past
  // the end; the caller should preset it.
  if (!id || !mBattle || !isIndexOf(&mBattle->mGroups, index)) return;
  const CGameGroup* group = mBattle->mGroups.at(index);
  if (group) *id = group->mId;
}

// ---- registering ----

void registerGameRequests(CService& service) {
  // A new request class needs its own line here, or this service gets no factory for its code.
  registerFactory<CGameCreateCharacterRequestImpl>(service);
  registerFactory<CGameDeleteCharacterRequestImpl>(service);
  registerFactory<CGameRaiseStatRequestImpl>(service);
  registerFactory<CGameInventoryRequestImpl>(service);
  registerFactory<CGameCreateItemRequestImpl>(service);
  registerFactory<CGameCharacterVitalsRequestImpl>(service);
  registerFactory<CGameExperienceRequestImpl>(service);
  registerFactory<CGameCharacterStatsRequestImpl>(service);
  registerFactory<CGameCharacterResistsRequestImpl>(service);
  registerFactory<CGamePreviewEquipRequestImpl>(service);
  registerFactory<CGameSkillListRequestImpl>(service);
  registerFactory<CGameCharacterAffectsRequestImpl>(service);
  registerFactory<CGameUsableSkillsRequestImpl>(service);
  registerFactory<CGameEquipItemRequestImpl>(service);
  registerFactory<CGameUnequipItemRequestImpl>(service);
  registerFactory<CGamePickItemRequestImpl>(service);
  registerFactory<CGameDropItemRequestImpl>(service);
  registerFactory<CGameUseItemRequestImpl>(service);
  registerFactory<CGameItemInfoRequestImpl>(service);
  registerFactory<CGamePerformActionRequestImpl>(service);
  registerFactory<CGameCharacterBattleRequestImpl>(service);
  registerFactory<CGameCreateGroupRequestImpl>(service);
  registerFactory<CGameModifyGroupRequestImpl>(service);
  registerFactory<CGameDeleteGroupRequestImpl>(service);
  registerFactory<CGameAreaAffectsRequestImpl>(service);
  registerFactory<CGameInteractRequestImpl>(service);
  registerFactory<CGameTradeRequestImpl>(service);
  registerFactory<CGameCharacterCreatedNoticeRequestImpl>(service);
  registerFactory<CGameSaveRequestImpl>(service);
  registerFactory<CGameLoadRequestImpl>(service);
  registerFactory<CGameCampingRequestImpl>(service);
  registerFactory<CGameFleeRequestImpl>(service);
  registerFactory<CGameApprenticeListRequestImpl>(service);
  registerFactory<CGameScoreInfoRequestImpl>(service);
  registerFactory<CGameRaceInfoRequestImpl>(service);
  registerFactory<CGameSkillDescriptionRequestImpl>(service);
  registerFactory<CGameAffectInfoRequestImpl>(service);
  registerFactory<CGameQuestListRequestImpl>(service);
  registerFactory<CGameAutoControlRequestImpl>(service);
  registerFactory<CGameEnsureLoadedRequestImpl>(service);
  registerFactory<CGameSkillUsabilityRequestImpl>(service);
}
