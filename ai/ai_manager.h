// The AI manager holds the AI side of the running game and owns all of it: one mind
// per game character the game announced, the AI groups that mirror the game's
// groups, and one AI battle per area, recording which groups and minds are there.
// Minds, groups and battles refer to one another by id and by pointing lists only.
//
// Two rules keep the pointing lists sound: a mind is a group's member exactly when
// its group id is the group's id, and nothing is listed twice in one list. Deleting
// a mind or a group takes it out of every list that holds it, so no list is left
// pointing at a deleted item.
//
// Sections: ---- groups and battles ----, ---- save sets ----, ---- CAIManager ----.
// The action choice and the talk are in action_choice.cpp, the save file in
// ai_save_file.cpp.
#pragma once

#include <cstdint>

#include "ai/ai_character.h"
#include "core/unique_id.h"
#include "rules/owning_ptr_list.h"

class CGameBattle;
class CInputStream;
class CMediatorRecord;
class COutputStream;

// ---- groups and battles ----

class CAIGroup {
 public:
  explicit CAIGroup(const CUniqueId& id) : mId(id) {}

  // Only a mind of no group joins: it takes the group's id.
  void addMember(CAICharacter* mind);
  // Only a member leaves: its group id becomes null.
  void removeMember(CAICharacter* mind);

  CUniqueId mId;
  COwningPtrList<CAICharacter> mMembers{false};
};

// The AI battle of an area: its id is the area's.
class CAIBattle {
 public:
  explicit CAIBattle(const CUniqueId& id) : mId(id) {}

  CUniqueId mId;
  COwningPtrList<CAIGroup> mGroups{false};
  COwningPtrList<CAICharacter> mCharacters{false};
};

// ---- save sets ----

// What one aiinfo.sav holds: minds, groups and battles the manager owns, pointed at
// in the order they are written; worldLevel 1 adds the manager's tail (talking flag
// and clock time). The lists never own their items.
class CAISaveSet {
 public:
  COwningPtrList<CAICharacter> mCharacters{false};
  COwningPtrList<CAIGroup> mGroups{false};
  COwningPtrList<CAIBattle> mBattles{false};
  uint8_t mWorldLevel = 0;
};

// ---- CAIManager ----

class CAIManager {
 public:
  // Sets the global pointer and makes the talk statistics.
  CAIManager();
  ~CAIManager();
  CAIManager(const CAIManager&) = delete;
  CAIManager& operator=(const CAIManager&) = delete;

  // First match in list order; null for none.
  CAICharacter* findCharacter(const CUniqueId& id) const;
  CAIGroup* findGroup(const CUniqueId& id) const;
  CAIBattle* findBattle(const CUniqueId& id) const;

  // The mind of the id, made by the character type when there is none: 0 a mind
  // that never chooses; 1 a learning mind, or a planning one when the game's
  // intelligence option is set; any other a planning mind. An existing emotional
  // or learning mind is bound to the record when it was not yet. Null when memory
  // runs out.
  CAICharacter* addCharacter(const CUniqueId& id, CMediatorRecord* record, int32_t characterType);
  // Out of its groups and battles, then deleted.
  void deleteCharacter(CAICharacter* mind);

  // The group of the id when there is one; else a new group (a fresh id for the
  // null one) with the leader as its first member. Null when a leader is named that
  // has no mind.
  CAIGroup* createGroup(const CUniqueId& leaderId, const CUniqueId& groupId);
  // False when the group or the mind is missing, a joining mind is in the group
  // already or a leaving one is not in it. A mind of another group reported as
  // joined stays in its own.
  bool modifyGroup(const CUniqueId& groupId, const CUniqueId& characterId, bool join);
  // Its members leave it, every battle drops it, then it is deleted; false for none.
  bool deleteGroup(const CUniqueId& groupId);

  // The battle of the id, made when there is none (a fresh id for the null one);
  // each named group that exists joins it.
  bool addBattle(const CUniqueId& battleId, const CUniqueId& firstGroupId, const CUniqueId& secondGroupId);
  // Deletes the battle; its minds keep their battle ids.
  void finishBattle(const CUniqueId& battleId);
  // The mind joins the battle of the area, when both exist.
  void characterPlaced(const CUniqueId& characterId, const CUniqueId& areaId);
  // The mind leaves the battle its battle id names, when that battle exists.
  void characterRemoved(const CUniqueId& characterId);
  // Lists the mind once in the battle and gives it the battle's id.
  void joinBattle(CAIBattle* battle, CAICharacter* mind);
  // Takes the mind out of the battle and clears its battle id.
  void leaveBattle(CAIBattle* battle, CAICharacter* mind);

  // Deletes every battle, group and mind and resets the talk statistics; the clock
  // time and the talking flag stay.
  void reset();

  // Console lines.
  void listCharacters();
  void listGroups();

  // The game's battle record of the area where the character is counted for
  // battle, through the game's request; null for none. Owned by the game.
  CGameBattle* characterBattle(const CUniqueId& characterId);

  // ---- action choice ----
  // The AI step of a clock event while the clock runs: four passes over the minds,
  // each in list order and done before the next. 1, every emotional and learning
  // mind expresses the value of its situation; 2 and 3, every learning mind notes
  // its context, then its emotion; 4, the idle choices.
  void step();
  // Outside battle, on about one step in a hundred: the best action the character
  // can take where it stands, when it beats the situation as it is. Only for a
  // character whose battle record knows no fight of its group.
  void chooseIdleAction(CAICharacter* mind);
  // The same for a learning mind, weighed by its personality, once it has a
  // current context; automatic control is not asked.
  void chooseLearnedIdleAction(CAICharacter* mind);
  // The skill position of the character's battle action, or -1; its target in
  // `target`. Only under automatic control; a mind that is not autonomous has a
  // planning mind of its own group choose for it.
  int16_t chooseBattleAction(CGameBattle* evaluator, const CUniqueId& characterId, CUniqueId* target);
  // A character of the battle is ready: its chosen action is performed through the
  // game.
  void characterReady(const CUniqueId& characterId, CGameBattle* evaluator);
  // After an action the battle performed: every learning mind of the battle learns
  // from it.
  void updateActions(CGameBattle* evaluator, const CUniqueId& actorId, const CUniqueId& targetId, int32_t skillId);

  // ---- talk ----
  // The apprentice's talk questions (action_choice.cpp), shown through the UI's
  // modal dialog with the caption "AITalk". The knowledge question is about the
  // speaker's own actions or those it watched; the player's answer sets the taught
  // states of its two outcome records. False, with "I have no ideas about this"
  // shown, when there is no question. The emotion question shows nothing and
  // answers false when there is none; its answer is not used.
  bool knowledgeTalk(CLearningAICharacter* speaker, CAICharacter* listener, bool ownActions);
  bool emotionTalk(CLearningAICharacter* speaker, CAICharacter* listener);

  // ---- aiinfo.sav (ai_save_file.cpp) ----
  // Every mind, group and battle, in list order; no tail.
  void collectAll(CAISaveSet* set) const;
  // The area's battle and every mind counted in it (for the null id: every mind in
  // no battle, with the tail), each with its group.
  void collectForArea(const CUniqueId& areaId, CAISaveSet* set) const;
  // Deletes the set's minds, groups and battles that the manager still holds. A
  // dropped mind leaves every group and battle, a dropped group every battle; the
  // minds outside the set keep their group and battle ids.
  void dropSaveSet(const CAISaveSet& set);
  // The file of the set; false when the stream took fewer bytes or a count does not
  // fit the file's int16.
  bool writeSaveSet(COutputStream& out, const CAISaveSet& set);
  // Reads a file in place of what the set names, whole or not at all: the file's
  // objects are read apart (their ids resolving against them and against what the
  // set does not name), and only a clean read drops the set and takes them, the
  // tail and a reset of the talk statistics. A refused file logs why and "aiinfo.sav
  // is damaged and was not loaded" and changes nothing. The stream must know its
  // size: every count is checked against the bytes left.
  bool readSaveSet(CInputStream& in, const CAISaveSet& set);

  // Game time in ms of the last clock event that came while the clock ran.
  int32_t mClockTime = 0;
  // 1 while a talk question is on screen.
  uint8_t mTalking = 0;
  COwningPtrList<CAICharacter> mCharacters{true};
  COwningPtrList<CAIGroup> mGroups{true};
  COwningPtrList<CAIBattle> mBattles{true};
  // The speakers of the talks whose dialog runs: a mind deleted meanwhile (a reset,
  // a load, the game's deletion) leaves the list, and its talk drops the answer, as
  // the records it would set went with the mind.
  COwningPtrList<CAICharacter> mTalkSpeakers{false};
};

extern CAIManager* gAIManager;
