// The minds: the AI's object for one game character, which knows the character's
// id, its AI group and AI battle, and chooses one of its candidate actions in a
// battle. Five kinds:
//   0 CAICharacter            never chooses (the player's Master)
//   1 CRandomAICharacter      a random usable candidate
//   2 CPlanningAICharacter    the lookahead planner without personality
//   3 CEmotionalAICharacter   the planner weighted by its personality
//   4 CLearningAICharacter    the planner with what it learned, or the least
//                             familiar action
//
// The AICD record, little-endian, 37 bytes: "AICD" without terminator, int32 kind,
// u8 autonomous, the character, group and battle ids (8 bytes each: random word,
// serial word), int32 character type. Kinds 3 and 4 follow it with their
// personality ("AIPI", CPersonality); kind 4 then with "AILD": the experience
// (CAIExperience), then u8 1 and the current context record or u8 0, then the same
// for the previous one.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CAIExperience;
class CCandidateList;
class CGameBattle;
class CInputStream;
class CMediatorRecord;
class COutputStream;
class CPersonality;
struct CContextRecord;
struct CCountPair;
struct COutcomeRecord;

// What the knowledge picker found: a row of the context table (one feature), the
// column the question is about, the column it contrasts with (the question column
// when none does), the record of the action it now prefers and of the one it
// prefers it to. Both records null when it found nothing.
struct CKnowledgeQuestion {
  int32_t row = -1;
  int32_t column = -1;
  int32_t contrastColumn = -1;
  COutcomeRecord* avoided = nullptr;
  COutcomeRecord* preferred = nullptr;
};

// What the emotion picker found: a row of the context table, its columns of least
// and of greatest frequency of one emotion and that emotion's count pairs there.
// Both pairs null when it found nothing.
struct CEmotionQuestion {
  int32_t row = -1;
  int32_t leastColumn = -1;
  int32_t greatestColumn = -1;
  CCountPair* least = nullptr;
  CCountPair* greatest = nullptr;
};

class CAICharacter {
 public:
  static constexpr int32_t kRecordSize = 37;

  // A null id takes a fresh one from the AI service.
  explicit CAICharacter(const CUniqueId& characterId);

  // The position in the candidates of the chosen action, or -1; the target of the
  // chosen action goes to `target`. The candidates stay the caller's.
  virtual int16_t chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target);
  virtual ~CAICharacter() = default;
  CAICharacter(const CAICharacter&) = delete;
  CAICharacter& operator=(const CAICharacter&) = delete;
  virtual bool save(COutputStream& out);
  // The record after its tag and kind; false when the data ends first.
  virtual bool load(CInputStream& in);
  // Null for a kind without one.
  virtual CPersonality* personality() { return nullptr; }

  // A mind of the record's kind, or null: "Incorrect AI character description
  // format" for another tag, "Error in saved game" for an unknown kind or a record
  // that ends early. The mind starts with the placeholder id, so reading draws no id.
  static CAICharacter* readFromSave(CInputStream& in);
  static const CUniqueId kPlaceholderId;

  int32_t mKind = 0;
  // 1: the mind chooses by itself; 0: the player's, played only under automatic
  // control.
  uint8_t mAutonomous = 0;
  CUniqueId mCharacterId;
  CUniqueId mGroupId;
  CUniqueId mBattleId;
  // 0 Master, 1 Apprentice, 2 and 3 NPC, 4 Traveller.
  int32_t mCharacterType = 0;

 protected:
  bool writeRecord(COutputStream& out);
};

class CRandomAICharacter : public CAICharacter {
 public:
  explicit CRandomAICharacter(const CUniqueId& characterId);
  // The target is the first member of the last group of the evaluator's AI battle
  // other than the mind's own, else the mind itself; the mind itself too for an
  // action on an item or on nobody. Draws positions until one is usable.
  int16_t chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) override;
};

class CPlanningAICharacter : public CAICharacter {
 public:
  explicit CPlanningAICharacter(const CUniqueId& characterId);
  int16_t chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) override;
};

class CEmotionalAICharacter : public CAICharacter {
 public:
  // Autonomous, the personality bound to the record (null: unbound).
  CEmotionalAICharacter(const CUniqueId& characterId, CMediatorRecord* record);
  // For reading a save: an unbound personality without emotion states.
  explicit CEmotionalAICharacter(const CUniqueId& characterId);
  ~CEmotionalAICharacter() override;
  int16_t chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) override;
  // AICD, then the personality.
  bool save(COutputStream& out) override;
  // AICD, then the personality, which is bound to the game character of the stored
  // id afterwards; false when the data ends inside either.
  bool load(CInputStream& in) override;
  CPersonality* personality() override { return mPersonality; }

  CPersonality* mPersonality = nullptr;
};

class CLearningAICharacter : public CEmotionalAICharacter {
 public:
  CLearningAICharacter(const CUniqueId& characterId, CMediatorRecord* record);
  explicit CLearningAICharacter(const CUniqueId& characterId);
  ~CLearningAICharacter() override;
  // The planner's pick with the experience, which learns from it in table 0; or,
  // by a chain of random tests, the child the experience knows least (the later of
  // equals one time in four), whose context becomes current and whose use is
  // recorded.
  int16_t chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) override;
  // AICD, AIPI, then AILD.
  bool save(COutputStream& out) override;
  // A record without "AILD" logs "Incorrect AI character description format" and
  // keeps the experience and contexts as they were; false when the experience or a
  // context cannot be read whole.
  bool load(CInputStream& in) override;

  // A copy of the registered record becomes the current context, stamped with the
  // clock, and its values are counted; false, nothing changed, when the current one
  // was entered at this clock value or holds the same values (positions of the
  // features are not compared).
  bool enterContext(const CContextRecord* record);
  // What the AI step asks of a learning mind in its battle, first the context of
  // every learning mind, then the emotion of every one: the mind's own context
  // entered (logging, per changed feature, the emotion whose count changed most),
  // and the current emotion counted in every cell of that context.
  void noteContextChange(CGameBattle* evaluator);
  void noteBestEmotion(CGameBattle* evaluator);
  // Learns in table 1 from an action a character performed in the mind's battle,
  // by the skill's id, and enters its context; nothing for the mind's own
  // character. The candidates may be null; the context stays the caller's.
  virtual void learnFromObserved(CAICharacter* actor, CAICharacter* target, CContextRecord* context,
                                 CCandidateList* candidates, int32_t actionId);

  // The talk questions (talk_statistics.cpp). The knowledge question on outcome
  // table 0 (own actions) or 1 (watched ones): a feature value in which one action
  // did clearly better and another clearly worse than they do overall; its
  // strength, 0.0 for none. Features, actions and records the talk statistics hold
  // and records already taught are left out.
  float pickOwnQuestion(CKnowledgeQuestion* question);
  float pickOthersQuestion(CKnowledgeQuestion* question);
  // The emotion question on table 0, whose count pairs count emotions: a feature
  // whose values go with clearly different frequencies of one emotion; the spread,
  // 0.0 for none.
  float pickEmotionQuestion(CEmotionQuestion* question);

  CContextRecord* mPreviousContext = nullptr;
  CContextRecord* mCurrentContext = nullptr;
  CAIExperience* mExperience = nullptr;

 private:
  void logChangedFeatures();
  float pickKnowledgeQuestion(int32_t table, CKnowledgeQuestion* question);
};
