// How computer-driven characters act. Every action goes through the game's perform
// request with the actor, the target and the skill position (the skill's place in
// the actor's set). The AI sees a battle only through the area's battle record:
// outside battle the live record is asked, never changed but through the game's
// request; a battle choice works on clones.
//
// Sections: ---- performing ----, ---- the AI step ----, ---- idle choices ----,
// ---- battle choice ----, ---- learning ----, ---- talk ----.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "ai/feature_table.h"
#include "ai/personality.h"
#include "ai/random_strings.h"
#include "ai/talk_statistics.h"
#include "core/host/host.h"
#include "rules/candidate_actions.h"
#include "rules/emotions.h"
#include "rules/game_battle.h"
#include "rules/service_calls.h"
#include "rules/skills.h"
#include "rules/ui_requests.h"
#include "rules/world_senders.h"
#include "world/game_requests.h"

namespace {

// Starting value of the best score in chooseIdle: a candidate must score above -100000 to be
// chosen at all.
constexpr int32_t kNoScore = -100000;

const double* weightsOf(CPersonality* personality) { return personality ? personality->mTraits : nullptr; }

// The cast rests on mKind alone: both CLearningAICharacter constructors set it to 4, so a mind of
// another class must not carry that number. Null in gives null out.
CLearningAICharacter* learningMind(CAICharacter* mind) {
  return mind && mind->mKind == 4 ? static_cast<CLearningAICharacter*>(mind) : nullptr;
}

// ---- performing ----

void perform(const CUniqueId& actor, const CUniqueId& target, int16_t skillPosition) {
  // The request is owned here. Both ids are copied into it before it runs, because actor may refer
  // to the id inside a mind that the action deletes.
  CGamePerformActionRequest* request = createGameRequest<CGamePerformActionRequest>();
  if (!request) return;
  *request->actorId() = actor;
  *request->targetId() = target;
  *request->skillPosition() = skillPosition;
  // The result is not looked at, so callers cannot tell a refused action from a performed one.
  // After this call they must not touch a mind they held before.
  request->execute();
  delete request;
}

// The game's usable skills of the character, executed; null when the request
// cannot be made or fails.
std::unique_ptr<CGameUsableSkillsRequest> usableSkills(const CUniqueId& character) {
  // The unique_ptr frees the request on a failed execute. On success the caller owns it and must
  // keep it while it reads the skill list or asks for skill positions.
  std::unique_ptr<CGameUsableSkillsRequest> request(createGameRequest<CGameUsableSkillsRequest>());
  if (!request) return nullptr;
  *request->characterId() = character;
  if (!request->execute()) return nullptr;
  return request;
}

// The idle choice of both kinds: the usable candidate whose target scores best,
// performed when it beats the situation's value as it is. A learning mind weighs
// with its personality and needs a current context.
void chooseIdle(CAICharacter* mind, CLearningAICharacter* learning) {
  const CUniqueId& id = mind->mCharacterId;
  CGameBattle* evaluator = gAIManager->characterBattle(id);
  // A character in a battle group is left out here; its choice is made by chooseBattleAction.
  if (!evaluator || evaluator->isInBattleGroup(id)) return;
  // Lets about one call in a hundred through. The draw stands before the candidate list and the
  // target search, so most steps cost a character just the evaluator lookup and this number.
  if (host::random() % 100 != 1) return;
  // The list owns the candidates that chosen points into, so it has to live until perform has
  // taken the skill position.
  std::unique_ptr<CCandidateList> candidates(evaluator->candidateActions(id));
  if (!candidates) return;
  if (learning) {
    // A learning mind without a current context does nothing. CAIManager::step enters contexts in
    // an earlier pass, which is why that pass comes before the idle choice.
    CContextRecord* current = learning->mCurrentContext;
    if (!current || !learning->mExperience) return;
    // The probabilities are not used: the call gives the context's cells the
    // outcome records they lack for these actions.
    int16_t* novelty = nullptr;
    float* scores = learning->mExperience->normalisedScores(current->featureIds, current->values, current->count,
                                                            *candidates, &novelty, 0);
    // The two arrays belong to this function after the call and come from the C heap, so they go
    // back with free, not delete.
    std::free(scores);
    std::free(novelty);
  }
  const double* weights = weightsOf(learning ? learning->mPersonality : nullptr);
  // The worth of leaving things as they are, under the same weights as the candidates, so that the
  // two numbers can be compared.
  int32_t baseline = evaluator->situationValue(id, weights);
  int32_t best = kNoScore;
  const CCandidateAction* chosen = nullptr;
  CUniqueId target;
  for (int32_t i = 0; i < candidates->getCount(); ++i) {
    const CCandidateAction* candidate = candidates->at(i);
    if (!candidate->usable) continue;
    int32_t score = 0;
    CUniqueId found = evaluator->chooseTarget(id, *candidate, weights, &score);
    // Strictly greater, so the first of equal candidates stays. With a baseline of 40 and scores
    // 35, 52, 52 the second candidate is chosen and performed; with a best score of 40 nothing
    // happens, since the final test is strict too.
    if (score > best) {
      best = score;
      target = found;
      chosen = candidate;
    }
  }
  if (chosen && best > baseline) perform(id, target, chosen->skillPosition);
}

}  // namespace

// ---- the AI step ----

// The passes read the count anew: an action performed may delete minds.
void CAIManager::step() {
  // Separate passes instead of one loop: every learning mind has had its context noted before the
  // first emotion is counted, and both are done before the first idle action can change the world
  // the evaluators read.
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
    CAICharacter* mind = mCharacters.at(i);
    // Kinds 3 and 4 carry a personality. Its own traits weigh the situation value it expresses, so
    // two minds in the same spot can arrive at different values.
    CPersonality* personality = mind->mKind == 3 || mind->mKind == 4 ? mind->personality() : nullptr;
    if (!personality) continue;
    if (CGameBattle* evaluator = characterBattle(mind->mCharacterId))
      personality->express(evaluator->situationValue(mind->mCharacterId, personality->mTraits), mind->mCharacterId);
  }
  // Has to run before the idle pass: chooseIdle gives up on a learning mind that has no current
  // context.
  for (int32_t i = 0; i < mCharacters.getCount(); ++i)
    if (CLearningAICharacter* mind = learningMind(mCharacters.at(i)))
      if (CGameBattle* evaluator = characterBattle(mind->mCharacterId)) mind->noteContextChange(evaluator);
  for (int32_t i = 0; i < mCharacters.getCount(); ++i)
    if (CLearningAICharacter* mind = learningMind(mCharacters.at(i)))
      if (CGameBattle* evaluator = characterBattle(mind->mCharacterId)) mind->noteBestEmotion(evaluator);
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
    // Fetched by index on each round and not used after the choice returns, because the performed
    // action may have deleted this very mind.
    CAICharacter* mind = mCharacters.at(i);
    // A learning mind tries whatever its autonomous flag says. A mind of another kind tries only
    // when it is not autonomous and its character is under automatic control, so autonomous minds
    // of kinds 1 to 3 do nothing here.
    if (mind->mKind == 4)
      chooseLearnedIdleAction(mind);
    else if (!mind->mAutonomous && isCharacterAutomatic(mind->mCharacterId))
      chooseIdleAction(mind);
  }
}

// ---- idle choices ----

void CAIManager::chooseIdleAction(CAICharacter* mind) {
  // Passing no learning mind means null weights and no need for a context, even when the mind has
  // a personality of its own.
  if (mind) chooseIdle(mind, nullptr);
}

void CAIManager::chooseLearnedIdleAction(CAICharacter* mind) {
  if (CLearningAICharacter* learning = learningMind(mind)) chooseIdle(learning, learning);
}

// ---- battle choice ----

int16_t CAIManager::chooseBattleAction(CGameBattle* evaluator, const CUniqueId& characterId, CUniqueId* target) {
  CAICharacter* mind = findCharacter(characterId);
  // The result is a skill position, and -1 stands for no action: here for a character without a
  // mind or one that is not under automatic control.
  if (!mind || !isCharacterAutomatic(characterId)) return -1;
  // The stand-in plans for the mind's own group: without it every ally's move
  // would count as an opponent's.
  std::unique_ptr<CPlanningAICharacter> standIn;
  // A mind of kind 0 answers -1 to every chooseAction, so without a replacement the player's
  // character would stand still under automatic control. The registered mind is not changed; the
  // replacement lasts for this one choice.
  if (!mind->mAutonomous) {
    standIn = std::make_unique<CPlanningAICharacter>(characterId);
    standIn->mAutonomous = 1;
    standIn->mGroupId = mind->mGroupId;
    standIn->mBattleId = mind->mBattleId;
    standIn->mCharacterType = mind->mCharacterType;
    mind = standIn.get();
  }
  std::unique_ptr<CGameUsableSkillsRequest> request = usableSkills(characterId);
  // The list is reached through the request, which therefore stays alive to the end, where it also
  // turns the index into a skill position.
  CCandidateList* list = request ? *request->usableSkillList() : nullptr;
  if (!list || countUsableActions(*list) == 0) return -1;
  CCandidateList copy;
  // The mind works on copies, so nothing it does to a candidate reaches the request's list. The
  // order is kept, which makes the returned index valid for both lists.
  for (int32_t i = 0; i < list->getCount(); ++i) copy.add(new CCandidateAction(*list->at(i)));
  int16_t index = mind->chooseAction(evaluator, &copy, target);
  // The mind returns a place in the candidate list, while perform needs the skill's place in the
  // actor's set. If the second candidate is the actor's sixth skill, index 1 must become that
  // skill's position.
  return index < 0 ? int16_t(-1) : request->skillPosition(index);
}

// Choosing and performing are kept apart: chooseBattleAction changes nothing in the game, and a
// result of -1 ends here without a request.
void CAIManager::characterReady(const CUniqueId& characterId, CGameBattle* evaluator) {
  CUniqueId target;
  int16_t position = chooseBattleAction(evaluator, characterId, &target);
  if (position >= 0) perform(characterId, target, position);
}

// ---- learning ----

void CAIManager::updateActions(CGameBattle* evaluator, const CUniqueId& actorId, const CUniqueId& targetId,
                               int32_t skillId) {
  CAIService::log("UpdateActions is requested");
  // Without an AI battle for this evaluator there are no watching minds to teach, so the context
  // is not built.
  CAIBattle* battle = evaluator ? findBattle(evaluator->id()) : nullptr;
  if (!battle) return;
  CAICharacter* actor = findCharacter(actorId);
  CAICharacter* target = findCharacter(targetId);
  // The request is held to the end because the candidates are read through it. If it fails, the
  // minds still learn, with a null candidate list.
  std::unique_ptr<CGameUsableSkillsRequest> request = usableSkills(actorId);
  CCandidateList* candidates = request ? *request->usableSkillList() : nullptr;
  CBattleContext built;
  evaluator->buildContext(actorId, targetId, &built);
  // The record takes over the two arrays that buildContext made, and freeContextRecord releases
  // them together with it after the loop.
  auto* context = new CContextRecord;
  context->featureIds = built.ids;
  context->values = built.values;
  context->count = built.count;
  // One context serves all watchers, and each takes its own copy. Registering ties a record to the
  // rows and columns of one mind's tables, so a record registered by one mind would be wrong for
  // the next.
  for (int32_t i = 0; i < battle->mCharacters.getCount(); ++i)
    if (CLearningAICharacter* mind = learningMind(battle->mCharacters.at(i)))
      mind->learnFromObserved(actor, target, context, candidates, skillId);
  freeContextRecord(context);
}

// ---- talk ----

namespace {

constexpr const char* kTalkCaption = "AITalk";
// The order must match kTaughtByAnswer, since the position chosen in the dialog is used as the
// index into that table.
constexpr const char* kKnowledgeAnswers =
    "You are right\n\t\tThis skill is irrelevant to this condition\n\t\tYou are entirely wrong\n\t\tI don't know";

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints twice: once without a buffer to learn the length, once into a string of that size. A
// printf error gives a negative length and so an empty text.
std::string formatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // The measuring call uses up its argument list, so the second print needs a copy taken before
  // it.
  va_list again;
  va_copy(again, arguments);
  int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? size_t(length) : 0, '\0');
  // The size passed counts the terminator, which lands on the string's own closing null. For "%s
  // %d" with "ab" and 7 the length is 4 and the size passed is 5.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// What is remembered here is left out by the question pickers later, so a talk does not keep
// returning to one subject. Without talk statistics nothing is kept.
void remember(int32_t key, int32_t row) {
  if (gTalkStatistics) gTalkStatistics->remember(key, row);
}

// The feature row's value at the column; 0 outside the row.
int32_t valueAt(const CContextRow* row, int32_t column) {
  return row && column >= 0 && column < row->mValueCount ? row->mValues[column] : 0;
}

// The condition words copied out: conditionText writes one shared buffer.
std::string condition(int32_t featureId, int32_t value, int32_t mode) {
  const char* text = conditionText(featureId, value, mode);
  return text ? text : "";
}

// Building a std::string from a null pointer is undefined, so a name or phrase that is not found
// becomes an empty text.
std::string textOf(const char* text) { return text ? text : ""; }

// The taught states an answer sets on the preferred and the replaced record.
struct CTaughtStates {
  uint8_t preferred;
  uint8_t replaced;
};
// Indexed by the answer. "You are right" (0) gives the preferred record 1 and the replaced one 3;
// "You are entirely wrong" (2) swaps them to 3 and 1. The other two answers give both records the
// same state.
constexpr CTaughtStates kTaughtByAnswer[] = {{1, 3}, {2, 2}, {3, 1}, {4, 4}};

// Runs the dialog with the talking flag raised; the chosen position, -1 for none.
// False when the speaker's mind went while the dialog ran.
bool runTalkDialog(CAIManager& manager, CUIDialogRequest& dialog, CAICharacter* speaker, int32_t* chosen) {
  // Membership in this list tells whether the speaker still exists. It is entered before the
  // dialog because the mind may be deleted while the dialog runs.
  manager.mTalkSpeakers.add(speaker);
  manager.mTalking = 1;
  dialog.execute();
  manager.mTalking = 0;
  *chosen = *dialog.chosen();
  // The pointer is only compared here, not followed, as it may be dangling by now. The talking
  // flag is lowered before this test, so it does not stay raised when the mind is gone.
  if (!manager.mTalkSpeakers.contains(speaker)) return false;
  manager.mTalkSpeakers.remove(speaker);
  return true;
}

}  // namespace

bool CAIManager::knowledgeTalk(CLearningAICharacter* speaker, CAICharacter* listener, bool ownActions) {
  if (!speaker || !listener) return false;
  CKnowledgeQuestion question;
  if (ownActions)
    speaker->pickOwnQuestion(&question);
  else
    speaker->pickOthersQuestion(&question);
  // The picker sets both records or neither. With none the player gets a message and the caller
  // gets false, meaning that no question was put.
  if (!question.preferred || !question.avoided) {
    remember(-1, CTalkStatistics::kActions);
    showMessageDialog(kTalkCaption, "I have no ideas about this");
    return false;
  }
  const CContextRow* row = speaker->mExperience->mContextTable.at(question.row);
  int32_t featureId = row ? row->mFeatureId : 0;
  // Remembered before the dialog is created, so the subject counts as used even if the dialog
  // cannot be made or is closed without an answer.
  remember(featureId, CTalkStatistics::kFeatures);
  remember(question.preferred->actionId, CTalkStatistics::kActions);

  CUIDialogRequest* dialog = createUIRequest<CUIDialogRequest>();
  if (!dialog) {
    CAIService::log("Cannot create UIDialog request");
    return false;
  }
  // B is the column the question is about, A the one it contrasts with.
  std::string preferred = textOf(skillDisplayName(question.preferred->actionId));
  std::string replaced = textOf(skillDisplayName(question.avoided->actionId));
  std::string conditionB = condition(featureId, valueAt(row, question.column), 1);
  std::string conditionA = condition(featureId, valueAt(row, question.contrastColumn), 1);
  std::string guess = textOf(randomString("Guess0"));
  std::string subject = textOf(randomString(ownActions ? "SAction0" : "Others0"));
  std::string prefer = ownActions ? std::string() : textOf(randomString("Prefer0"));
  // Feature ids below 4000 get a second half that contrasts condition B with condition A; from
  // 4000 on the text names B alone. Together with own or watched actions this makes the four
  // formats below.
  std::string negative = featureId < 4000 ? textOf(randomString("Negative0")) : std::string();
  std::string text;
  if (featureId >= 4000 && ownActions)
    text = formatText("%s %s #005500%s## (instead of %s) #000055%s##", guess.c_str(), subject.c_str(),
                      preferred.c_str(), replaced.c_str(), conditionB.c_str());
  else if (featureId >= 4000)
    text = formatText("%s %s %s #005500%s## (instead of %s) #000055%s##", guess.c_str(), subject.c_str(),
                      prefer.c_str(), preferred.c_str(), replaced.c_str(), conditionB.c_str());
  else if (ownActions)
    text = formatText("%s %s #005500%s## (instead of %s) #000055%s##, %s #000055%s##", guess.c_str(),
                      subject.c_str(), preferred.c_str(), replaced.c_str(), conditionB.c_str(), negative.c_str(),
                      conditionA.c_str());
  else
    text = formatText("%s %s %s #005500%s## (instead of %s) #000055%s##, %s #000055%s##", guess.c_str(),
                      subject.c_str(), prefer.c_str(), preferred.c_str(), replaced.c_str(), conditionB.c_str(),
                      negative.c_str(), conditionA.c_str());
  *dialog->caption() = kTalkCaption;
  *dialog->askingId() = speaker->mCharacterId;
  *dialog->answeringId() = listener->mCharacterId;
  *dialog->options() = kKnowledgeAnswers;
  *dialog->text() = text.c_str();
  int32_t answer = -1;
  // The order of the tests matters: the question's records belong to the speaker's experience, so
  // they may be written only when the speaker is still there. A dialog closed without a choice
  // leaves -1 and both states as they were.
  if (runTalkDialog(*this, *dialog, speaker, &answer) && answer >= 0 && answer < 4) {
    question.preferred->taughtState = kTaughtByAnswer[answer].preferred;
    question.avoided->taughtState = kTaughtByAnswer[answer].replaced;
  }
  delete dialog;
  return true;
}

bool CAIManager::emotionTalk(CLearningAICharacter* speaker, CAICharacter* listener) {
  if (!speaker || !listener) return false;
  CEmotionQuestion question;
  float spread = speaker->pickEmotionQuestion(&question);
  // Count pairs come from saves: an emotion the catalogue lacks gives no question.
  const CEmotion* emotion = question.greatest ? gEmotions.emotionById(question.greatest->id) : nullptr;
  if (!emotion) return false;
  remember(question.row, CTalkStatistics::kFeatures);
  remember(question.greatest->id, CTalkStatistics::kEmotions);

  CUIDialogRequest* dialog = createUIRequest<CUIDialogRequest>();
  if (!dialog) {
    CAIService::log("Cannot create UIDialog request");
    return false;
  }
  const CContextRow* row = speaker->mExperience->mContextTable.at(question.row);
  int32_t featureId = row ? row->mFeatureId : 0;
  // Of the two columns found, the question shows the value that goes with the emotion most often.
  int32_t value = valueAt(row, question.greatestColumn);
  std::string expression, words;
  // A plain expression is joined with the condition worded in mode 0; an emotion without one uses
  // its conditional expression and mode 1. The two choices must stay paired.
  if (emotion->mExpression) {
    expression = emotion->mExpression;
    words = condition(featureId, value, 0);
  } else {
    expression = textOf(emotion->mConditionalExpression);
    words = condition(featureId, value, 1);
  }
  // The formats differ only in the comma after the condition, for features below 4000. The spread
  // found by the picker is shown as the ma value.
  std::string text = formatText(featureId < 4000 ? "%s \n %s,\n ma=%lf" : "%s \n %s\n ma=%lf", expression.c_str(),
                                words.c_str(), double(spread));
  *dialog->caption() = kTalkCaption;
  *dialog->askingId() = speaker->mCharacterId;
  *dialog->answeringId() = listener->mCharacterId;
  *dialog->text() = text.c_str();
  for (int16_t i = 0; i < emotion->mTraitCount; ++i) {
    int16_t trait = emotion->mTraits[i];
    // A trait number outside the name table is skipped instead of read past its end, so the dialog
    // may offer fewer traits than the emotion lists.
    if (trait >= 0 && trait < kTraitCount) dialog->addOption(kTraitNames[trait]);
  }
  dialog->addOption("It's normal");
  if (emotion->mFirstAnswer) dialog->addOption(emotion->mFirstAnswer);
  if (emotion->mSecondAnswer) dialog->addOption(emotion->mSecondAnswer);
  int32_t answer = -1;
  runTalkDialog(*this, *dialog, speaker, &answer);
  delete dialog;
  return true;
}
