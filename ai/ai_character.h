// The minds: the AI's object for one game character, which knows the character's
// id, its AI group and AI battle, and chooses one of its candidate actions in a
// battle. Five kinds:
//   0 CAICharacter            never chooses (the player's Master)
//   1 CRandomAICharacter      a random usable candidate
//   2 CPlanningAICharacter    the lookahead planner without personality
//   3 CEmotionalAICharacter   the planner weighted by its personality
//   4 CLearningAICharacter    the learned choice, with what it learned
// Without the learned choice, kind 4 answers -1.
//
// The AICD record, little-endian, 37 bytes: "AICD" without terminator, int32 kind,
// u8 autonomous, the character, group and battle ids (8 bytes each: random word,
// serial word), int32 character type. Kinds 3 and 4 follow it with their
// personality ("AIPI", CPersonality); kind 4's learning comes in a later part.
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
  int16_t chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) override;

  // What the AI step asks of a learning mind in its battle, first the context of
  // every learning mind, then the emotion of every one. Following contexts is not
  // built in: nothing is noted.
  void noteContextChange(CGameBattle* evaluator);
  void noteBestEmotion(CGameBattle* evaluator);
  // Learns from an action a character performed in the mind's battle, by the
  // skill's id; the candidates may be null. Learning is not built in: nothing is
  // learned.
  virtual void learnFromObserved(CAICharacter* actor, CAICharacter* target, CContextRecord* context,
                                 CCandidateList* candidates, int32_t actionId);

  CContextRecord* mPreviousContext = nullptr;
  CContextRecord* mCurrentContext = nullptr;
  CAIExperience* mExperience = nullptr;
};
