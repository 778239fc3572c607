/*
 * Gives a game character a mind that picks one of its candidate actions and can be written to a
 * save and read back. The simpler kinds draw at random or ask the planner; the learning kind
 * searches the planner's tree with its experience, learns from the pick and sometimes plays a less
 * familiar child instead. A context is built by the evaluator, registered with the mind's
 * experience and then entered, in that order, because registered ids and values serve as rows and
 * columns of the experience's tables. Saving nests: a derived mind writes its base's part first,
 * and loading follows the same order after readFromSave has taken the tag and kind.
 */
#include "ai/ai_character.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "ai/feature_table.h"
#include "ai/personality.h"
#include "ai/planner.h"
#include "core/host/host.h"
#include "rules/candidate_actions.h"
#include "rules/game_battle.h"
#include "rules/save_data.h"

// ---- CAICharacter ----

const CUniqueId CAICharacter::kPlaceholderId(1, 0);

CAICharacter::CAICharacter(const CUniqueId& characterId) : mCharacterId(characterId) {
  // A mind can be made before the AI service exists; the id then comes from makeNew.
  if (mCharacterId.equalsInt(0)) mCharacterId = gAIService ? gAIService->newId() : CUniqueId::makeNew();
}

int16_t CAICharacter::chooseAction(CGameBattle*, CCandidateList*, CUniqueId*) { return -1; }

bool CAICharacter::writeRecord(COutputStream& out) {
  // The sizes add up to kRecordSize: 4 for the tag, 4 for the kind, 1 for the flag, three ids of 8
  // and 4 for the type make 37. The chain stops at the first failed write, so a false result can
  // leave part of a record in the stream.
  return CAIService::writeSaveData("AICD", 1, 4, out) && writeSaveInt32(mKind, out) &&
         CAIService::writeSaveData(&mAutonomous, 1, 1, out) && writeSaveId(mCharacterId, out) &&
         writeSaveId(mGroupId, out) && writeSaveId(mBattleId, out) && writeSaveInt32(mCharacterType, out);
}

bool CAICharacter::save(COutputStream& out) { return writeRecord(out); }

bool CAICharacter::load(CInputStream& in) {
  // Everything is read into locals first, so a record that ends early leaves the mind's fields as
  // they were.
  uint8_t autonomous = 0;
  CUniqueId character, group, battle;
  int32_t type = 0;
  if (!CAIService::readSaveData(&autonomous, 1, 1, in) || !readSaveId(&character, in) || !readSaveId(&group, in) ||
      !readSaveId(&battle, in) || !readSaveInt32(&type, in))
    return false;
  mAutonomous = autonomous;
  mCharacterId = character;
  mGroupId = group;
  mBattleId = battle;
  mCharacterType = type;
  return true;
}

CAICharacter* CAICharacter::readFromSave(CInputStream& in) {
  char tag[4] = {};
  // The tag is stored without a terminator, so four bytes are compared and not a string.
  if (!CAIService::readSaveData(tag, 1, 4, in) || std::memcmp(tag, "AICD", 4) != 0) {
    CAIService::log("Incorrect AI character description format");
    return nullptr;
  }
  int32_t kind = -1;
  // A number that cannot be read becomes -1 and ends in the default case, with the same message as
  // an unknown kind.
  if (!readSaveInt32(&kind, in)) kind = -1;
  CAICharacter* mind = nullptr;
  // The kind decides which class is built, and that class's constructor sets mKind; load does not
  // read it again.
  switch (kind) {
    case 0: mind = new CAICharacter(kPlaceholderId); break;
    case 1: mind = new CRandomAICharacter(kPlaceholderId); break;
    case 2: mind = new CPlanningAICharacter(kPlaceholderId); break;
    case 3: mind = new CEmotionalAICharacter(kPlaceholderId); break;
    case 4: mind = new CLearningAICharacter(kPlaceholderId); break;
    default: CAIService::log("Error in saved game"); return nullptr;
  }
  if (!mind) return nullptr;
  if (kind == 1 || kind == 2) mind->mAutonomous = 1;
  // A virtual call, so the personality, experience and contexts are read by the class that owns
  // them. On failure the half-read mind is deleted with whatever it holds.
  if (!mind->load(in)) {
    CAIService::log("Error in saved game");
    delete mind;
    return nullptr;
  }
  return mind;
}

// ---- CRandomAICharacter ----

CRandomAICharacter::CRandomAICharacter(const CUniqueId& characterId) : CAICharacter(characterId) { mKind = 1; }

int16_t CRandomAICharacter::chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) {
  CUniqueId chosenTarget = mCharacterId;
  CAIBattle* battle = evaluator && gAIManager ? gAIManager->findBattle(evaluator->id()) : nullptr;
  if (battle) {
    // The loop does not stop at the first match, so a later group replaces an earlier one. With
    // own group A and others B and C the target is C's first member, or B's if C is empty.
    for (int i = 0; i < battle->mGroups.getCount(); ++i) {
      CAIGroup* group = battle->mGroups.at(i);
      if (group->mId.differs(mGroupId) && group->mMembers.getCount() > 0)
        chosenTarget = group->mMembers.at(0)->mCharacterId;
    }
  }
  // Guards the draw below, which would not end if no candidate were usable.
  if (!candidates || countUsableActions(*candidates) == 0) return -1;
  int count = candidates->getCount();
  int16_t chosen = 0;
  do {
    // Unusable positions are drawn again, which gives the usable ones equal chances. With five
    // candidates of which 1 and 4 are usable, a draw of 3 is repeated and a draw of 4 is taken.
    chosen = int16_t(host::random() % count);
  } while (!candidates->at(chosen)->usable);
  if (candidates->at(chosen)->targetType > 1) chosenTarget = mCharacterId;
  if (target) *target = chosenTarget;
  return chosen;
}

// ---- CPlanningAICharacter ----

CPlanningAICharacter::CPlanningAICharacter(const CUniqueId& characterId) : CAICharacter(characterId) { mKind = 2; }

int16_t CPlanningAICharacter::chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) {
  // The two nulls stand for personality and experience: this kind plans with neither.
  return choosePlannedAction(evaluator, candidates, mCharacterId, mGroupId, nullptr, nullptr, target);
}

// ---- CEmotionalAICharacter ----

CEmotionalAICharacter::CEmotionalAICharacter(const CUniqueId& characterId, CMediatorRecord* record)
    : CAICharacter(characterId), mPersonality(new CPersonality(record)) {
  mKind = 3;
  // Minds made for a running game choose by themselves. The constructor for saves leaves the flag
  // at 0, since load fills it from the record.
  mAutonomous = 1;
}

CEmotionalAICharacter::CEmotionalAICharacter(const CUniqueId& characterId)
    : CAICharacter(characterId), mPersonality(new CPersonality) {
  mKind = 3;
}

CEmotionalAICharacter::~CEmotionalAICharacter() { delete mPersonality; }

int16_t CEmotionalAICharacter::chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) {
  return choosePlannedAction(evaluator, candidates, mCharacterId, mGroupId, mPersonality, nullptr, target);
}

bool CEmotionalAICharacter::save(COutputStream& out) {
  // A mind without a personality cannot be saved whole: the result is false although its base
  // record has already been written.
  return writeRecord(out) && mPersonality && mPersonality->write(out);
}

bool CEmotionalAICharacter::load(CInputStream& in) {
  if (!CAICharacter::load(in) || !mPersonality || !mPersonality->read(in)) return false;
  // Has to follow the base load: until then the mind holds the placeholder id, and the personality
  // would be bound to the wrong character.
  mPersonality->bindCharacter(mCharacterId);
  return true;
}

// ---- CLearningAICharacter ----

CLearningAICharacter::CLearningAICharacter(const CUniqueId& characterId, CMediatorRecord* record)
    : CEmotionalAICharacter(characterId, record), mExperience(new CAIExperience) {
  // The base constructor has already set kind 3, so this assignment must come after it;
  // learningMind relies on the 4.
  mKind = 4;
}

CLearningAICharacter::CLearningAICharacter(const CUniqueId& characterId)
    : CEmotionalAICharacter(characterId), mExperience(new CAIExperience) {
  mKind = 4;
}

CLearningAICharacter::~CLearningAICharacter() {
  // The experience and both contexts belong to the mind. The personality is deleted by the base
  // destructor that runs next.
  delete mExperience;
  freeContextRecord(mPreviousContext);
  freeContextRecord(mCurrentContext);
}

namespace {

// Without a manager the time stays 0, so once a context has been entered with that stamp
// enterContext refuses another.
int32_t clockTime() { return gAIManager ? gAIManager->mClockTime : 0; }

// The evaluator's context of the character acting on itself, unregistered; null
// when memory runs out.
CContextRecord* buildOwnContext(CGameBattle* evaluator, const CUniqueId& id) {
  CBattleContext built;
  evaluator->buildContext(id, id, &built);
  auto* record = new CContextRecord;
  if (!record) {
    std::free(built.ids);
    std::free(built.values);
    return nullptr;
  }
  record->featureIds = built.ids;
  record->values = built.values;
  // If either array is missing the count becomes 0, so that loops over the record do not read a
  // null array.
  record->count = built.ids && built.values ? built.count : 0;
  return record;
}

// Count pairs come from saves: a number the catalogue does not know has no name.
const char* emotionName(int32_t number) {
  const CEmotion* emotion = gEmotions.emotionById(number);
  return emotion ? emotion->mName : "<<Undefined>>";
}

// The cell's count pairs without making the cell's records; null outside the table.
const CCountPairList* countPairs(const CActionStatistics* table, int32_t row, int32_t column) {
  return table && table->hasCell(row, column) ? table->mCountPairs[row][column] : nullptr;
}

// A null list or an id that is not in it counts as 0, so an emotion new to a cell shows its whole
// count as the change.
int32_t countOf(const CCountPairList* pairs, int32_t id) {
  for (int32_t i = 0; pairs && i < pairs->getCount(); ++i)
    if (pairs->at(i)->id == id) return pairs->at(i)->count;
  return 0;
}

// How often the value of a (row, column) has been current; 0 outside the table.
int32_t timesCurrent(const CContextTable& table, int32_t row, int32_t column) {
  const CContextRow* found = table.at(row);
  return found && column >= 0 && column < found->mValueCount ? found->mCounters[column] : 0;
}

}  // namespace

int16_t CLearningAICharacter::chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) {
  // The tree is owned here, and pick and learned point into it. Their target, index and context
  // must be read before root is deleted.
  CActionPlannerNode* root =
      searchPlannerTree(evaluator, candidates, mCharacterId, mGroupId, mPersonality, mExperience);
  bool matched = false;
  CActionPlannerNode* pick = plannerPick(root, &matched);
  if (!pick) {
    delete root;
    return -1;
  }
  // When the pick is not matched the caller's target is left as it was.
  if (matched && target) *target = pick->mTargetId;
  // A node without a context is given a shared empty record, so the experience calls need no null
  // test of their own.
  auto contextOf = [](const CActionPlannerNode* node) {
    static const CContextRecord kNone;
    return node->mContext ? node->mContext : &kNone;
  };
  auto actionAt = [candidates](int16_t index) {
    const CCandidateAction* candidate = candidates->at(index);
    return candidate ? candidate->skillId : 0;
  };
  if (mExperience) {
    const CContextRecord* context = contextOf(pick);
    // The planner's pick is learned even if another child is played in the end. It happens before
    // the children are scored, so their novelty already takes it into account.
    mExperience->learn(context->featureIds, context->values, context->count, candidates,
                       actionAt(pick->mCandidateIndex), 0);
  }

  int16_t bestNovelty = -1;
  CActionPlannerNode* learned = nullptr;
  for (int32_t i = 0; mExperience && i < root->mChildCount; ++i) {
    auto* child = static_cast<CActionPlannerNode*>(root->mChildren[i]);
    const CContextRecord* context = contextOf(child);
    int16_t novelty = 0;
    mExperience->score(context->featureIds, context->values, context->count, child->actionId(), &novelty, 0);
    // A negative novelty takes the child out of the contest.
    if (novelty < 0) continue;
    // With novelties 3, 5, 5 the second child replaces the first outright, and the third replaces
    // the second one time in four.
    if (novelty > bestNovelty) {
      bestNovelty = novelty;
      learned = child;
    } else if (novelty == bestNovelty && host::random() % 4 == 0) {
      learned = child;
    }
  }

  // The chain of tests: rand() only where a test is reached.
  bool takeLearned = false;
  // With novelty 0 the pick stands in 80 of 100 cases and the rest go on to the later tests. The
  // last test passes for 81 to 99, or 19 percent, so a best novelty of 0 wins in about 4 percent
  // of cases. A pick probability above 999999 adds an earlier 9 percent chance, about 26 percent
  // together when the novelty is above 0.
  if (bestNovelty == 0 && host::random() % 100 < 80)
    takeLearned = false;
  else if (!learned)
    takeLearned = false;
  else if (pick->mProbability > 999999.0 && host::random() % 100 > 90)
    takeLearned = true;
  else
    takeLearned = host::random() % 100 > 80;

  int16_t chosen = pick->mCandidateIndex;
  if (takeLearned) {
    if (target) *target = learned->mTargetId;
    if (learned->mContext) {
      // Entering may be refused, for example when a context was already entered at this clock
      // value. The use is recorded either way.
      enterContext(learned->mContext);
      const CContextRecord* context = learned->mContext;
      mExperience->recordUse(context->featureIds, context->values, context->count,
                             actionAt(learned->mCandidateIndex), 0);
    }
    chosen = learned->mCandidateIndex;
  }
  delete root;
  return chosen;
}

bool CLearningAICharacter::enterContext(const CContextRecord* record) {
  if (!record) return false;
  int32_t now = clockTime();
  if (mCurrentContext) {
    // One context per clock value: whichever is entered first at a given time stays, and later
    // ones are neither kept nor counted.
    if (mCurrentContext->stamp == now) return false;
    if (mCurrentContext->count == record->count) {
      bool same = true;
      // Current values 2, 0, 5 against 2, 0, 5 are the same and nothing is entered; against 2, 1,
      // 5 the new record goes in. With equal counts and a missing value array the loop does not
      // run, and the two pass as the same.
      for (int32_t i = 0; same && i < record->count && record->values && mCurrentContext->values; ++i)
        same = mCurrentContext->values[i] == record->values[i];
      if (same) return false;
    }
  }
  // Copied before anything is replaced, so a failed copy leaves both contexts as they were. The
  // caller keeps its own record, which gets no stamp.
  CContextRecord* copy = copyContextRecord(*record);
  if (!copy) return false;
  CAIService::log("NewContext");
  copy->stamp = now;
  // The contexts move up by one: with A previous and B current, entering C frees A, makes B
  // previous and C current.
  freeContextRecord(mPreviousContext);
  mPreviousContext = mCurrentContext;
  mCurrentContext = copy;
  if (mExperience) mExperience->countContext(record);
  return true;
}

void CLearningAICharacter::noteContextChange(CGameBattle* evaluator) {
  if (!evaluator || !mExperience) return;
  // Tested before building, because enterContext would refuse the result anyway.
  if (mCurrentContext && mCurrentContext->stamp == clockTime()) return;
  CContextRecord* built = buildOwnContext(evaluator, mCharacterId);
  if (!built) return;
  // Registering comes first, since entering counts the record's values in the experience's table.
  mExperience->registerContext(built);
  // The first context a mind enters has no previous one to compare with, so it logs nothing.
  if (enterContext(built) && mPreviousContext && mCurrentContext) logChangedFeatures();
  freeContextRecord(built);
}

// For each feature whose value changed, the emotion whose count in table 0 changed
// most between the old cell and the new. Both contexts may come from a save: a
// position outside the tables, or one the previous context does not have, is
// skipped.
void CLearningAICharacter::logChangedFeatures() {
  const CContextRecord& current = *mCurrentContext;
  const CContextRecord& previous = *mPreviousContext;
  const CActionStatistics* table = mExperience->table(0);
  const CContextTable& rows = mExperience->mContextTable;
  // Features are matched by their place in the two records, so the comparison ends with the
  // shorter one. A missing array turns it off.
  int32_t shared = current.count < previous.count ? current.count : previous.count;
  if (!current.featureIds || !current.values || !previous.featureIds || !previous.values) shared = 0;
  for (int32_t k = 0; k < shared; ++k) {
    int32_t row = current.featureIds[k];
    int32_t g = current.values[k];
    int32_t oldRow = previous.featureIds[k];
    int32_t h = previous.values[k];
    if (g == h) continue;
    const CCountPairList* now = countPairs(table, row, g);
    if (!now || !rows.at(row)) {
      CAIService::log("error!\n\n\n");
      continue;
    }
    const CCountPairList* before = countPairs(table, oldRow, h);
    const CCountPair* winner = nullptr;
    float change = 0.0f;
    for (int32_t i = 0; i < now->getCount(); ++i) {
      const CCountPair* pair = now->at(i);
      // The signed difference is kept, but its size decides, and the first of equals stays. If
      // emotion 4 goes from 6 to 5 and emotion 7 from 2 to 5, the changes are -1 and 3 and emotion
      // 7 wins. An emotion found only in the old cell is not considered.
      float delta = float(pair->count) - float(countOf(before, pair->id));
      if (std::fabs(delta) > std::fabs(change)) {
        change = delta;
        winner = pair;
      }
    }
    // Reached when the new cell has no pairs or no count differs.
    if (!winner) continue;
    // Each count is printed beside the number of times its value has been current. In 2/9->5/3 the
    // emotion was counted 2 times while the old value had been current 9 times, and 5 times
    // against 3 for the new one.
    CAIService::logFormat("---->Changed feature %s emotion %s (of %d) with value %f/%d->%lf/%d",
                          featureName(rows.at(row)->mFeatureId), emotionName(winner->id), int(now->getCount()),
                          double(countOf(before, winner->id)), int(timesCurrent(rows, oldRow, h)),
                          double(winner->count), int(timesCurrent(rows, row, g)));
  }
}

void CLearningAICharacter::noteBestEmotion(CGameBattle* evaluator) {
  // Emotion 0 means that there is none to count.
  if (!evaluator || !mExperience || !mPersonality || mPersonality->mCurrentEmotion == 0) return;
  int32_t emotion = mPersonality->mCurrentEmotion;
  CAIService::logFormat("best emotion : %s (%d)", emotionName(emotion), int(emotion));
  CContextRecord* built = buildOwnContext(evaluator, mCharacterId);
  if (!built) return;
  // The record is registered so that its cells can be addressed, but not entered: the current and
  // previous contexts stay as noteContextChange left them.
  mExperience->registerContext(built);
  mExperience->recordCount(built->featureIds, built->values, built->count, emotion, 0);
  freeContextRecord(built);
}

void CLearningAICharacter::learnFromObserved(CAICharacter* actor, CAICharacter*, CContextRecord* context,
                                             CCandidateList* candidates, int32_t actionId) {
  if (!context || !mExperience) return;
  // The mind's own actions are learned in table 0 by chooseAction; learning them here as well
  // would mix them into table 1, which holds what it watched. An unknown actor passes as somebody
  // else.
  if (actor == this || (actor && actor->mCharacterId.equals(mCharacterId))) return;
  // updateActions hands the same record to each watching mind, so registering works on a private
  // copy.
  CContextRecord* copy = copyContextRecord(*context);
  if (!copy) return;
  mExperience->registerContext(copy);
  // The result is not needed: the action is learned even when the context is refused as already
  // current.
  enterContext(copy);
  mExperience->learn(copy->featureIds, copy->values, copy->count, candidates, actionId, 1);
  freeContextRecord(copy);
}

bool CLearningAICharacter::save(COutputStream& out) {
  if (!CEmotionalAICharacter::save(out) || !CAIService::writeSaveData("AILD", 1, 4, out) || !mExperience ||
      !mExperience->write(out))
    return false;
  // Current first, then previous; load fills its two slots in this order.
  for (const CContextRecord* context : {mCurrentContext, mPreviousContext}) {
    uint8_t present = context ? 1 : 0;
    if (!CAIService::writeSaveData(&present, 1, 1, out) || (context && !context->write(out))) return false;
  }
  return true;
}

bool CLearningAICharacter::load(CInputStream& in) {
  if (!CEmotionalAICharacter::load(in)) return false;
  char tag[4] = {};
  if (!CAIService::readSaveData(tag, 1, 4, in) || std::memcmp(tag, "AILD", 4) != 0) {
    CAIService::log("Incorrect AI character description format");
    // The mind is kept and the result is true, so the fault is reported through this flag instead.
    // The four bytes read as the tag have been used up by then.
    CAIService::sInnerTagFault = true;
    return true;
  }
  if (!mExperience || !mExperience->read(in)) return false;
  // Both contexts are read into holders that free themselves, so a failure at the second releases
  // the first and leaves the mind's own contexts in place.
  std::unique_ptr<CContextRecord, void (*)(CContextRecord*)> read[2] = {{nullptr, freeContextRecord},
                                                                       {nullptr, freeContextRecord}};
  for (auto& context : read) {
    uint8_t present = 0;
    // A presence byte other than 0 or 1 means that the data is out of step, so it fails here
    // instead of reading a record from the wrong place.
    if (!CAIService::readSaveData(&present, 1, 1, in) || present > 1) return false;
    if (!present) continue;
    context.reset(new CContextRecord);
    if (!context || !context->read(in)) return false;
  }
  // The old contexts are freed only after both new ones are complete. An absent one arrives as
  // null and clears its field.
  freeContextRecord(mCurrentContext);
  freeContextRecord(mPreviousContext);
  mCurrentContext = read[0].release();
  mPreviousContext = read[1].release();
  return true;
}
