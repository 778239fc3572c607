// The game manager: the single holder of the running game on the game side. It owns
// the rules-level characters, the groups, one battle record per area the game knows,
// the game items, the clock as the rules see it and the story's tables (heard
// rumours, obelisk states, portal flags). Its constructor loads the game data into
// the rules' registries, its destructor empties them; one global pointer.
//
// While it lives it answers what the rules ask of the game (rules/game_hooks.h).
//
// Order matters at both ends: the lists are made after the registries and freed
// before them, battle records first (they point at groups and characters), items
// last of the four.
//
// Sections: ---- lookups ----, ---- areas ----, ---- items and trophies ----,
// ---- story tables ----, ---- bookkeeping ----, ---- rounds ----, ---- life ----.
//
// Bookkeeping (game_bookkeeping.cpp) keeps the three twins of every object in step:
// the game's character or group, the World's character or party and the AI's mind
// or group. Rounds (game_rounds.cpp) turn the clock's reports into rounds of
// roundLength game ms; a report that completes several rounds runs the round once,
// and only item ageing counts them all.
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "rules/game_hooks.h"
#include "rules/owning_ptr_list.h"

class CDialogState;
class CGameBattle;
class CGameCharacter;
class CGameGroup;
class CGameItem;
class CGameProgress;
class CCharacterTemplate;
class CItemTemplate;
struct CGameSnapshot;

// One entry of the id-to-name table of areas.
struct CAreaName {
  CAreaName(const CUniqueId& areaId, const char* areaName);
  ~CAreaName();
  CAreaName(const CAreaName&) = delete;
  CAreaName& operator=(const CAreaName&) = delete;

  CUniqueId id;
  char* name = nullptr;
};

class CGameManager {
 public:
  static constexpr int32_t kRoundLength = 8000;
  static constexpr uint32_t kHourMs = 3600000;

  // A second manager stays empty: it neither loads nor becomes the global one.
  CGameManager();
  ~CGameManager();
  CGameManager(const CGameManager&) = delete;
  CGameManager& operator=(const CGameManager&) = delete;

  // Reads the game data files in their order: later files name what earlier ones
  // define. A missing file is logged by its reader and loading goes on.
  static void loadGameData();
  // Empties every registry that loadGameData filled.
  static void clearGameData();

  // ---- lookups ----
  // First match in list order; null for none.
  CGameCharacter* findCharacter(const CUniqueId& id) const;
  CGameItem* findItem(const CUniqueId& id) const;
  // Null for the null id, even when a group has it.
  CGameGroup* findGroup(const CUniqueId& id) const;
  CGameBattle* findBattleOfGroup(const CUniqueId& group) const;
  CGameBattle* findBattleOfCharacter(const CUniqueId& character) const;
  // The record of the area; the area is loaded for it when asked, once the game can.
  CGameBattle* findBattle(const CUniqueId& area, bool load);
  CGameCharacter* firstMaster() const;
  CGameCharacter* firstApprentice() const;

  // ---- areas ----
  const char* areaNameOf(const CUniqueId& id) const;
  // Names compared ignoring case; the null id for none.
  CUniqueId areaIdOf(const char* name) const;
  void rememberAreaName(const CUniqueId& id, const char* name);

  // ---- items and trophies ----
  // A new item of the template at the level with its World object, in the item
  // list; null when the template refuses the level or the World the object.
  CGameItem* createItem(const CItemTemplate* itemTemplate, int32_t level, bool ignoreLevelRange);
  // With the null item only asks whether the home has room below its descriptor's
  // capacity. A rune is put into the slot and works on the home's residents.
  bool installTrophy(const CUniqueId& area, const CUniqueId& item);
  // The home's first free trophy slot below its descriptor's capacity; -1 for none.
  int16_t freeTrophySlot(const CGameBattle* home) const;
  bool removeTrophy(const CUniqueId& area, const CUniqueId& item);

  // ---- story tables ----
  // False when a rumour of that name (ignoring case) was heard before; else notes
  // the current game hour, and the rumour's locations and topics join the knowledge
  // list.
  bool hearRumour(const char* name);
  // -1 when not heard.
  int16_t rumourHeardHour(const char* name) const;
  int16_t obeliskIndex(const char* name) const;
  // True when the value differs from the stored one or the name is new; such a
  // change to a value above 0 gives the score board 10 story points.
  bool setObeliskState(const char* name, int16_t value);
  int16_t obeliskState(int16_t index) const;
  int16_t intelligenceOption() const { return mIntelligence; }

  // ---- bookkeeping ----
  // An existing id gives its character unchanged. Null when the World refuses it.
  CGameCharacter* createCharacter(int16_t race, int16_t characterClass, CCreationRecord record);
  // alsoInWorld false: the World deletes its character itself.
  void removeCharacter(CGameCharacter* character, bool alsoInWorld);
  // An existing group id gives that group; null when the leader is unknown or in a
  // group. A null group id draws a new one.
  CGameGroup* createGroup(const CUniqueId& leader, const CUniqueId& group);
  // Joining leaves a one-member group first (deleting it); a member of a larger
  // group cannot join another. Joining the own group is true and changes nothing.
  bool changeGroupMembership(const CUniqueId& group, const CUniqueId& character, bool join);
  bool deleteGroup(const CUniqueId& group);
  bool deleteItem(const CUniqueId& item, bool deleteWorldObject);
  // The null id when the character is unknown.
  CUniqueId areaOfCharacter(const CUniqueId& character) const;
  CGameBattle* createBattle(const CUniqueId& area, const char* alias);
  // Nothing, not even the current area, for an area without a record.
  void enterArea(const CUniqueId& area);
  void activateBattle(CGameBattle* battle);
  void startBattle(CGameBattle* battle, CGameCharacter* attacker, CGameCharacter* defender);
  // False, with the action left pending, while the target is out of the skill's
  // range.
  bool checkProximity(CGameCharacter* actor, CGameCharacter* target, int16_t skillIndex);
  // 0 when nothing was done, 1 while the action waits for the actor to come near,
  // else the battle's answer.
  int32_t performAction(const CUniqueId& actor, const CUniqueId& target, int16_t skillIndex);
  // Every item, character, group and record, for the caller to delete.
  CGameSnapshot* snapshotAll() const;
  // What the area's gameinfo.sav holds (the null id: what lies in no area, with the
  // game-wide tail), for the caller to delete.
  CGameSnapshot* snapshotOf(const CUniqueId& area);
  // Takes the snapshot's objects out of the game and deletes them: records, groups,
  // characters, then items. The snapshot is left empty.
  void dropSnapshot(CGameSnapshot& snapshot);

  // ---- new game ----
  // The files a game needs beyond the rules data, read at the first call of the
  // manager's life, then a new game with the defaults; later calls do nothing.
  void loadNewGameData();
  // The game-wide state of a new game; the characters, groups, records and items
  // are the interface's and the World's to reset. The requested apprentice is kept
  // as the pointer given.
  void newGame(const char* difficulty, const char* requestedApprentice, const CUniqueId& home, uint8_t tutorial,
               int16_t intelligence);

  // ---- rounds ----
  // The clock's game time in ms.
  void roundStep(uint32_t clockTime);
  void advanceTime(uint32_t ms, bool advanceClock);
  void setCamping(CGameCharacter* character, bool on);
  void handleDeath(const CUniqueId& character);
  // A dead character (state 4) leaves the game for good; any other only logs.
  void applySecondDeath(const CUniqueId& character);
  CGameCharacter* addBlankCharacter();

  // The story, quests, tournament and score board; the manager's own empty one
  // while none is set. Not owned.
  CGameProgress& progress() const;
  void setProgress(CGameProgress* progress) { mProgress = progress; }

  // ---- life ----
  // Drops the battle records, groups, characters and items; the registries, the
  // tables and the clock stay.
  void reset();

  // ---- fields ----
  COwningPtrList<CGameCharacter> mCharacters;
  COwningPtrList<CGameGroup> mGroups;
  COwningPtrList<CGameBattle> mBattles;
  COwningPtrList<CGameItem> mItems;
  int32_t mRoundRemainder = 0;
  uint32_t mGameTime = 0;
  CUniqueId mCurrentArea;
  CUniqueId mCampingCharacter;
  uint8_t mTutorialFlag = 0;
  int16_t mLastTrainingDay = -1;
  uint32_t mRoundLength = kRoundLength;
  COwningPtrList<CAreaName> mAreaNames;
  CDialogState* mDialogState = nullptr;
  const char* mRequestedApprentice = nullptr;
  CUniqueId mHomeArea;
  uint8_t* mPortalFlags = nullptr;
  int16_t mPortalFlagCount = 0;
  char** mRumourNames = nullptr;
  int16_t* mRumourHours = nullptr;
  int16_t mRumourCount = 0;
  char** mObeliskNames = nullptr;
  int16_t* mObeliskValues = nullptr;
  int16_t mObeliskCount = 0;
  int16_t mIntelligence = 1;
  // The story's step (game_story.h); 0 at every new game.
  int32_t mStoryState = 0;
  bool mNewGameDataLoaded = false;
  // Every Apprentice template in template order, listed once at the first request
  // and kept; not owning.
  COwningPtrList<CCharacterTemplate>* mApprenticeTemplates = nullptr;

 private:
  void freeTables();
  void updateCharacters(bool* gameEnded);
  void endTrainingFight(CGameCharacter& character, bool* gameEnded);
  void chooseClosedArea();
  void stepBattles();
  void ageItems(uint32_t ms);
  void postReadyCharacters();
  bool leaveRemains(CGameCharacter& character, bool inParty);
  bool announcePartyDeath(const CGameCharacter& character);

  CRulesGameHooks* mHooks = nullptr;
  CGameProgress* mProgress = nullptr;
};

extern CGameManager* gGameManager;
