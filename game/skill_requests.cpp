// The executes of the skill, action and affect requests, and the skill list's
// values. Skills are looked up by NAME in the catalogue, which logs a name it does
// not know; area affects are those of the battle record of the character's current
// area, found without loading the area.
//
// Sections: ---- actions ----, ---- usable skills ----, ---- skill list ----, ---- area affects ----,
// ---- descriptions ----, ---- affect information ----, ---- usability ----
#include <cstdio>
#include <cstdlib>

#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/game_requests_p.h"
#include "rules/affect_set.h"
#include "rules/affects.h"
#include "rules/description_lines.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/service_calls.h"
#include "rules/skills.h"
#include "rules/token_reader.h"

namespace {

int16_t activeCount(const CAffectSet& set) {
  int16_t active = 0;
  for (int32_t i = 0; i < set.count(); ++i)
    if (set.duration(i) != 0) ++active;
  return active;
}

// The position of the name in the table ignoring case; -1 for none.
int32_t affectPosition(const char* const* table, int32_t count, const char* name) {
  for (int32_t i = 0; i < count; ++i)
    if (equalsIgnoreCase(table[i], name)) return i;
  return -1;
}

}  // namespace

// ---- actions ----

// By name, the skill is the actor's first entry of the catalogue skill of that name.
bool CGamePerformActionRequestImpl::execute() {
  CGameCharacter* actor = requestedCharacter(mActorId);
  if (!actor) return false;
  int32_t position = mSkillPosition;
  if (position == -1) {
    if (!mSkillName) return false;
    int32_t kind = skNone;
    int16_t index = -1;
    if (!gSkillCatalog.findByName(mSkillName, &kind, &index)) return false;
    for (int32_t i = 0; i < actor->mSkills.count() && position < 0; ++i)
      if (actor->mSkills.kindAt(i) == kind && actor->mSkills.indexAt(i) == index) position = i;
  }
  // A place outside the actor's skills names no skill to perform.
  if (position < 0 || position >= actor->mSkills.count()) return false;
  return gGameManager->performAction(mActorId, mTargetId, int16_t(position)) != 0;
}

// ---- usable skills ----

bool CGameUsableSkillsRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character || character->mBattleId.equalsInt(0)) return false;
  delete mList;
  mList = nullptr;
  if (CGameBattle* battle = loadedBattleOf(character->mBattleId))
    mList = character->usableActions(&battle->mAffects);
  else
    character->updateUsableSkills(nullptr, true);
  return true;
}

// ---- skill list ----

bool CGameSkillListRequestImpl::execute() {
  mCharacter = nullptr;
  if (mCharacterId.equalsInt(0)) return true;
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  mCharacter = character;
  CGameBattle* battle = loadedBattleOf(character->mBattleId);
  character->updateUsableSkills(battle ? &battle->mAffects : nullptr, mRecompute != 0);
  return true;
}

// Without a character the places run over the catalogue's five lists in kind order.
const CSkill* CGameSkillListRequestImpl::skillAt(int32_t index) const {
  return mCharacter ? mCharacter->mSkills.skillAt(index) : gSkillCatalog.skillAtPosition(index);
}

int16_t CGameSkillListRequestImpl::skillCount() {
  if (mCharacter) return int16_t(mCharacter->mSkills.count());
  int32_t count = 0;
  for (int32_t kind = 0; kind < kSkillKindCount; ++kind) count += gSkillCatalog.count(kind);
  return int16_t(count);
}

const char* CGameSkillListRequestImpl::skillName(int32_t index) {
  const CSkill* skill = skillAt(index);
  return skill ? skill->name() : nullptr;
}

int16_t CGameSkillListRequestImpl::skillLevel(int32_t index) {
  return mCharacter ? mCharacter->mSkills.level(index) : int16_t(0);
}

int16_t CGameSkillListRequestImpl::levelAfterPractice(int32_t index) {
  return mCharacter ? mCharacter->practiceGain(index) : int16_t(0);
}

const char* CGameSkillListRequestImpl::school(int32_t index) {
  const CSkill* skill = skillAt(index);
  return skill ? skill->mSchool : nullptr;
}

int16_t CGameSkillListRequestImpl::skillKind(int32_t index) {
  const CSkill* skill = skillAt(index);
  return skill ? int16_t(skill->kind()) : int16_t(0);
}

int16_t CGameSkillListRequestImpl::practicePoints() { return mCharacter ? mCharacter->mPracticePoints : 0; }

uint8_t CGameSkillListRequestImpl::usable(int32_t index) {
  return mCharacter ? uint8_t(mCharacter->mSkills.isUsable(index)) : uint8_t(0);
}

int16_t CGameSkillListRequestImpl::targetType(int32_t index) {
  const CSkill* skill = skillAt(index);
  return skill ? int16_t(skill->mTargetType) : int16_t(0);
}

// Summonings and weapon techniques (the odd kinds) show what they take of the TIME
// gauge; the others show nothing.
int16_t CGameSkillListRequestImpl::averageTimeCost(int32_t index) {
  auto* action = dynamic_cast<const CActionSkill*>(skillAt(index));
  if (!action || action->kind() % 2 == 0) return 0;
  return int16_t((int64_t(action->mCostMin[vtTime]) + action->mCostMax[vtTime]) / 2);
}

// ---- area affects ----

bool CGameAreaAffectsRequestImpl::execute() {
  CGameBattle* battle = loadedBattleOf(mAreaId);
  if (!battle) return false;
  mBattle = battle;
  mActiveCount = activeCount(battle->mAffects);
  return true;
}

// ---- descriptions ----

bool CGameSkillDescriptionRequestImpl::execute() {
  if (!mSkillName) return false;
  int32_t kind = skNone;
  int16_t index = -1;
  const CSkill* skill = gSkillCatalog.findByName(mSkillName, &kind, &index);
  if (!skill) return false;
  delete mDescription;
  mDescription = skill->describe();
  return true;
}

// ---- affect information ----

const char* influenceText(float factor, int8_t flag) {
  static const char* const kHelpful[] = {"Invert to strong negative influence", "Invert to weak negative influence",
                                         "Reduce positive influence", "Increase positive influence",
                                         "Greatly increase positive influence"};
  static const char* const kHarmful[] = {"Invert to strong positive influence", "Invert to weak positive influence",
                                         "Reduce negative influence", "Increase negative influence",
                                         "Greatly increase negative influence"};
  if (flag == 0) return nullptr;
  const char* const* texts = flag > 0 ? kHelpful : kHarmful;
  double m = factor;
  if (m < -1.49) return texts[0];
  if (m < -0.95) return texts[1];
  if (m < 0) return texts[2];
  if (m < 0.7) return texts[3];
  return texts[4];
}

namespace {

// "Races" or "Classes" with a line per modifier: its name, a colon and the text.
void appendModifiers(const CNativeFactorList& modifiers, int8_t flag, const char* heading, const char* intro,
                     CStringList& list) {
  list.appendHeading(heading);
  list.append(intro, true, '\n');
  char line[kGameLogBuffer];
  for (int32_t i = 0; i < modifiers.count; ++i) {
    const char* text = influenceText(modifiers.factors[i], flag);
    std::snprintf(line, sizeof line, "%s: %s", modifiers.names[i] ? modifiers.names[i] : "", text ? text : "");
    list.append(line, true, '\n');
  }
}

}  // namespace

bool CGameAffectInfoRequestImpl::execute() {
  if (!mAffectName) return false;
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  auto* list = new CStringList;
  delete mInformation;
  mInformation = list;
  list->appendHeading("Info");

  const CAffectSet* set = &character->mAffects;
  int32_t index = affectPosition(kCharacterAffectNames, kCharacterAffectCount, mAffectName);
  const char* name = index >= 0 ? kCharacterAffectNames[index] : nullptr;
  if (index < 0) {
    index = affectPosition(kAreaAffectNames, kAreaAffectCount, mAffectName);
    if (index < 0) {
      list->append("Unknown affect", true, '\n');
      return true;
    }
    name = kAreaAffectNames[index];
    CGameBattle* battle = loadedBattleOf(character->mBattleId);
    if (!battle) {
      list->append("Active character is not influenced by this affect", true, '\n');
      return true;
    }
    set = &battle->mAffects;
  }

  char line[kGameLogBuffer];
  std::snprintf(line, sizeof line, "AffectNames.%s", name);
  list->append(lookupText(line), true, '\n');
  int32_t duration = set->duration(index);
  int32_t power = set->power(index);
  if (duration < CAffectSet::kInnateDuration)
    appendTime(duration, *list);
  else if (duration == CAffectSet::kInnateDuration)
    list->append("Inherent affect", true, '\n');
  else if (duration == CAffectSet::kItemDuration)
    list->append("Affect is added by item", true, '\n');
  std::snprintf(line, sizeof line, "Power: %d", int(power));
  list->append(line, true, '\n');

  // Area affects work on the characters standing in the area, so the character's
  // own set tells what they do to it.
  const CAffectDefinition* affect = set->templateAt(index);
  if (!affect) return true;
  character->mAffects.onAffectChanged(affect, 0, power, true, list);
  int8_t flag = affect->negative();
  if (flag != 0 && affect->nativeRaces().count > 0)
    appendModifiers(affect->nativeRaces(), flag, "Races", "Modificators for all races:", *list);
  if (flag != 0 && affect->nativeClasses().count > 0)
    appendModifiers(affect->nativeClasses(), flag, "Classes", "Modificators for all classes:", *list);
  return true;
}

// ---- usability ----

bool CGameSkillUsabilityRequestImpl::execute() {
  if (!mSkillName) return false;
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  std::free(mFailureText);
  mFailureText = nullptr;
  CGameBattle* battle = loadedBattleOf(character->mBattleId);
  if (!battle) {
    mUsable = 0;
    mFailureText = duplicateString("Skills are unavailable in the Void.");
    return true;
  }
  mUsable = character->canUseSkill(mSkillName, &battle->mAffects, false, &mFailureText) ? 1 : 0;
  return true;
}
