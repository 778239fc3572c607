// The battle record of an area: the rules' view of a loaded area as a place where
// characters meet. It holds the area's active area affects, the characters standing
// in it, the groups fighting there, its trophies and the book-keeping that
// repopulates the area while the player is away. The game manager owns one record
// per loaded area and finds it by the area's id.
//
// The battle turn. A fight has no turns in the board-game sense: every member of a
// fighting group has a TIME gauge that counts down with game time, and the first
// whose gauge reaches 0 acts; acting raises the gauge by the TIME cost of the skill.
// `step` runs the countdown once and makes at most one character ready, the first in
// group and member order; others whose TIME ran out wait below 0 for a later step. A
// ready character is skipped by the countdown until it acts (`performAction` clears
// the flag). A group counts as fighting while one member can fight and one has an
// opponent; a real record drops groups that stop fighting, and the last one.
//
// The same class is the AI's evaluator (CBattleEvaluator): it scores actions on
// copies. A copy (`clone`, and the one `simulateAction` makes) owns its groups and,
// through them, clones of the characters concerned; it logs nothing, posts nothing
// and tells no other service anything, and a copy's `step` does the work of a game
// round itself. A copy takes over the state of the record it copies, so the AI's
// lookahead can step it. The copy `simulateAction` makes is kept from one call to
// the next, its characters copied into it in place with only what the action and
// the value read (no equipment; skills for the actor alone).
//
// State: 0 the player's current area (fights step, travellers walk); 1 an area the
// player has left (idle time counts, creature groups may respawn); 2 to be
// (re)populated when entered (no fight steps). A new record has 2; more than 12
// hours of idle game time close it (state 2, spawned creatures gone).
//
// Save form "GBFD" version 4 (little-endian): tag, int16 version, the area affect
// set, 8-byte area id, int32 reserved, u8 copy flag, int32 last skill id, counted
// alias, u8 reserved flag, int32 rounds, int32 idle rounds, int32 state, u8
// populated, 10 trophy ids (3 in version 1), int32 game time, int16 group count and
// the group ids, int16 character count and the character ids, then from version 3
// int32 walker count and the walkers (int16 version 1, counted alias, u8 route, u8
// step, 8-byte leader id), from version 4 u8 walking enabled. Groups and characters
// are read before the records, which look them up by id.
//
// The implementation is split by topic: game_battle.cpp (membership, groups,
// closing, idle time, trophies, area affects), game_battle_turns.cpp (step, actions
// and the evaluator), game_battle_save.cpp and game_battle_population.cpp
// (containers, creature groups, travellers).
//
// Sections: ---- evaluator ----, ---- parts ----, ---- CGameBattle ----
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "rules/affect_set.h"
#include "rules/area_descriptors.h"
#include "rules/candidate_actions.h"
#include "rules/owning_ptr_list.h"

class CGameBattle;
class CGameCharacter;
class CGameGroup;
class CGameItem;
class CInputStream;
class COutputStream;
struct CNpcGroupDesc;
struct CContainerItem;

// ---- evaluator ----

constexpr int kWeightCount = 11;
extern const double kDefaultWeights[kWeightCount];
constexpr int32_t kContextFeatureCount = 102;

// Features of an actor and a target: ids and values in C runtime arrays that belong
// to the caller.
struct CBattleContext {
  int32_t* ids = nullptr;
  int32_t* values = nullptr;
  int32_t count = 0;
  int32_t reserved = 0;
};

// What the AI asks of a battle; the slots in this order.
class CBattleEvaluator {
 public:
  virtual bool step(CUniqueId* groupId, CUniqueId* characterId) = 0;
  virtual bool performAction(const CUniqueId& actor, const CUniqueId& target, int16_t position, uint8_t roll) = 0;
  // Null weights: the defaults.
  virtual int32_t situationValue(const CUniqueId& actor, const double* weights) = 0;
  virtual CCandidateList* candidateActions(const CUniqueId& actor) = 0;
  virtual CGameBattle* clone() = 0;
  virtual int32_t simulateAction(const CUniqueId& actor, const CUniqueId& target, const double* weights,
                                 int16_t position) = 0;
  virtual bool isInBattleGroup(const CUniqueId& character) = 0;
  virtual CUniqueId id() = 0;
  virtual CUniqueId chooseBattleTarget(const CUniqueId& actor, const CCandidateAction& candidate,
                                       const double* weights, int32_t* bestScore) = 0;
  virtual CUniqueId chooseTarget(const CUniqueId& actor, const CCandidateAction& candidate, const double* weights,
                                 int32_t* bestScore) = 0;
  virtual int32_t buildContext(const CUniqueId& actor, const CUniqueId& target, CBattleContext* context) = 0;
  virtual ~CBattleEvaluator() = default;
  virtual CBattleEvaluator* self() = 0;
};

// ---- parts ----

// The area affects of a battle: a change is passed on to every character standing
// there, and a real record posts the start and end of an area affect (event 12).
class CBattleAffectSet : public CAffectSet {
 public:
  explicit CBattleAffectSet(CGameBattle& owner);
  void onAffectChanged(const CAffectDefinition* affect, int32_t oldPower, int32_t change, bool describe,
                       CStringList* lines) override;

 private:
  CGameBattle& mOwner;
};

// The characters near the one that became ready last, with path lengths (-1
// unreachable).
class CNearbyList {
 public:
  CNearbyList() = default;
  ~CNearbyList();
  CNearbyList(const CNearbyList&) = delete;
  CNearbyList& operator=(const CNearbyList&) = delete;

  void set(const CUniqueId& owner, const CUniqueId* ids, const int16_t* distances, int32_t count);
  void copyFrom(const CNearbyList& other) { set(other.mOwner, other.mIds, other.mDistances, other.mCount); }
  // False when the id is not listed.
  bool distanceOf(const CUniqueId& id, int16_t* distance) const;

  CUniqueId mOwner;
  CUniqueId* mIds = nullptr;
  int16_t* mDistances = nullptr;
  int32_t mCount = 0;
};

// ---- CGameBattle ----

class CGameBattle : public CBattleEvaluator {
 public:
  static constexpr int16_t kSaveVersion = 4;
  static constexpr int kTrophySlots = 10;
  // 12 hours of game time.
  static constexpr int64_t kIdleCloseMs = 43200000;

  // A null id draws a new one.
  explicit CGameBattle(const CUniqueId& areaId);
  ~CGameBattle() override;
  CGameBattle(const CGameBattle&) = delete;
  CGameBattle& operator=(const CGameBattle&) = delete;

  // ---- evaluator ----
  bool step(CUniqueId* groupId, CUniqueId* characterId) override;
  bool performAction(const CUniqueId& actor, const CUniqueId& target, int16_t position, uint8_t roll) override;
  int32_t situationValue(const CUniqueId& actor, const double* weights) override;
  // An empty list for an actor not standing here.
  CCandidateList* candidateActions(const CUniqueId& actor) override;
  CGameBattle* clone() override;
  int32_t simulateAction(const CUniqueId& actor, const CUniqueId& target, const double* weights,
                         int16_t position) override;
  bool isInBattleGroup(const CUniqueId& character) override;
  CUniqueId id() override { return mAreaId; }
  CUniqueId chooseBattleTarget(const CUniqueId& actor, const CCandidateAction& candidate, const double* weights,
                               int32_t* bestScore) override;
  CUniqueId chooseTarget(const CUniqueId& actor, const CCandidateAction& candidate, const double* weights,
                         int32_t* bestScore) override;
  // 0 features (and no arrays) when the actor or the target does not stand here.
  int32_t buildContext(const CUniqueId& actor, const CUniqueId& target, CBattleContext* context) override;
  CBattleEvaluator* self() override { return this; }

  // ---- membership ----
  CGameCharacter* findCharacter(const CUniqueId& id) const;
  CGameGroup* findGroup(const CUniqueId& id) const;
  void addCharacter(CGameCharacter* character);
  void removeCharacter(CGameCharacter* character);
  void addGroup(CGameGroup* group, const CUniqueId& initiator);
  void removeGroup(CGameGroup* group);
  void removeAllGroups();
  void close(bool post);
  void addIdleTime(int32_t ms);
  void setCopy();
  bool isCopy() const { return mIsCopy != 0; }
  // Makes this record what a new copy of the area would be (no groups, no
  // characters, no area affects), keeping the storage of its lists; the groups and
  // characters it held are left to whoever owns them. A null id is drawn anew.
  void resetCopy(const CUniqueId& areaId);

  // ---- area affects ----
  void imposeAreaAffectsOfDescriptor();
  void applyAreaAffectsToCharacters();

  // ---- trophies ----
  int16_t freeTrophySlot() const { return findTrophy(CUniqueId()); }
  int16_t findTrophy(const CUniqueId& item) const;
  // False for a slot outside 0..9 or one that is taken.
  bool setTrophy(int32_t slot, const CGameItem* item);
  bool clearTrophy(int32_t slot);
  bool removeTrophy(const CGameItem* item);
  void applyTrophies(CGameCharacter& character, bool adding);

  // ---- population ----
  // Binds the descriptor of the alias once, the area's name noted with the game.
  void bindDescriptor(const char* alias);
  void populate(const char* alias);
  void rollRepopulation();
  void spawnCreatureGroup(const CNpcGroupDesc& group);
  void spawnTravellers();
  void stepTravellers();
  // Null in *character after 20 refused attempts (the character is gone).
  void placeCharacter(CGameCharacter** character, CGameCharacter** first, const char* region, const uint8_t rect[4]);
  void createContainerItem(const CContainerItem& entry, const CUniqueId& container, const uint8_t rect[4]);

  // ---- saving ----
  bool save(COutputStream& out) const;
  // A new record; null, with its line, for a chunk that is not one or that the data
  // cannot hold.
  static CGameBattle* load(CInputStream& in);

  // ---- fields ----
  CBattleAffectSet mAffects;
  CUniqueId mAreaId;
  int32_t mReserved = 0;
  COwningPtrList<CGameGroup> mGroups;
  COwningPtrList<CGameCharacter> mCharacters;
  uint8_t mIsCopy = 0;
  int32_t mLastSkillId = 0;
  int16_t mDescriptorIndex = -1;
  // C runtime memory; null until bound.
  char* mAlias = nullptr;
  uint8_t mReservedFlag = 0;
  CUniqueId mTrophies[kTrophySlots];
  int32_t mRounds = 0;
  int32_t mIdleRounds = 0;
  int32_t mState = 2;
  uint8_t mPopulated = 0;
  uint8_t mWalkingEnabled = 0;
  CNearbyList* mNearby = nullptr;
  COwningPtrList<CWalkingProgress> mWalkers;

 private:
  void setAlias(const char* alias);
  // Logs unless this is a copy.
  void log(const char* text) const;
  CGameGroup* gameGroup(const CUniqueId& id) const;
};
