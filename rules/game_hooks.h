// What the rules ask of the game manager, which lives above them: the game service
// installs an implementation, and the rules do without one (as under tests of the
// rules alone) by leaving the game's state untouched.
//
// Battle records are named by their area id and groups by their group id. Groups
// (rules/game_group.h) and battle records (rules/game_battle.h) are data the rules
// hold, but the game manager owns them and finds them by id (findGroup,
// battleRecord); the rules also reach members through the operations below. Every operation with a body answers "none" (null, false, 0) or
// does nothing, which is also what the rules do while no hooks are installed.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CGameBattle;
class CGameCharacter;
class CGameGroup;
class CGameItem;

// What the game manager needs to make a character.
struct CCreationRecord {
  // Null for a new id.
  CUniqueId id;
  int32_t characterType = 2;
  int16_t level = 1;
  // Null: the template's.
  const char* model = nullptr;
  int16_t templateIndex = -1;
  uint8_t translucent = 0;
  // The World makes the character too.
  uint8_t world = 1;
};

class CRulesGameHooks {
 public:
  virtual ~CRulesGameHooks() = default;
  // While the game is muted (a trial change that is undone) its events are dropped.
  virtual bool eventsMuted() { return false; }
  // False when the game has no character of that id; otherwise its name, level and
  // character type.
  virtual bool findCharacter(const CUniqueId& id, const char** name, int16_t* level, int32_t* type) = 0;
  // Removes the character for good, as its second death.
  virtual void applySecondDeath(const CUniqueId& id) = 0;
  virtual void removeCharacter(const CUniqueId& id, int32_t flag) = 0;
  // A new item of the template of that alias at the level, made by the game manager
  // with its World object; null when either cannot be made.
  virtual CGameItem* createItem(const char* alias, int32_t level, bool lenient) = 0;
  // A modal message box.
  virtual void showMessage(const char* caption, const char* text) = 0;

  // ---- difficulty ----
  virtual int16_t addExpStart() { return 0; }
  virtual int16_t addExpLevel() { return 0; }
  virtual int16_t monsterDefenceBonus(int16_t /*level*/) { return 0; }
  virtual int16_t monsterPowerBonus(int16_t /*level*/) { return 0; }
  // The new game's intelligence option: at 0 the computer plays the Apprentice.
  virtual int16_t intelligenceOption() { return 1; }

  // ---- characters and items ----
  virtual CGameCharacter* gameCharacter(const CUniqueId& /*id*/) { return nullptr; }
  virtual CGameItem* findItem(const CUniqueId& /*id*/) { return nullptr; }
  // Unequips and drops the item from its holder and deletes it with its World object.
  virtual void deleteItem(const CUniqueId& /*id*/, int32_t /*flag*/) {}
  // A new character of type 2 of the race and class at the level, created in the
  // World too; null when it cannot be made.
  virtual CGameCharacter* createCharacter(int16_t /*race*/, int16_t /*characterClass*/, int16_t /*level*/,
                                          int16_t /*templateIndex*/) {
    return nullptr;
  }
  // A new character of the race and class after the record (an index below 0 takes
  // the template's), in the game's list; null when it cannot be made, also when the
  // World refuses it.
  virtual CGameCharacter* createCharacterFromRecord(int16_t /*race*/, int16_t /*characterClass*/,
                                                    const CCreationRecord& /*record*/) {
    return nullptr;
  }
  virtual void say(const CUniqueId& /*character*/, const char* /*text*/) {}
  // Sent as UI request 4143 without executing it.
  virtual void characterActionNote(const CUniqueId& /*character*/, const char* /*text*/) {}
  // A modal question with two buttons; true when the first is chosen.
  virtual bool askQuestion(const char* /*caption*/, const char* /*text*/, const char* /*first*/,
                           const char* /*second*/) {
    return false;
  }
  // True when the character has no pet, or the player let the old one go.
  virtual bool confirmPetReplacement(CGameCharacter& /*character*/) { return true; }
  // The interaction of an item with a dialog of its own; false when the item has
  // none (the use then does nothing and succeeds).
  virtual bool runItemInteraction(CGameCharacter& /*character*/, CGameItem& /*item*/, bool* /*result*/) {
    return false;
  }

  // ---- areas and battle records ----
  // The current area's id; false when there is none.
  virtual bool currentAreaId(CUniqueId* /*id*/) { return false; }
  // The battle record of the game's home area, the area loaded when needed; false
  // when there is none.
  virtual bool homeBattle(CUniqueId* /*battle*/) { return false; }
  // Whether the area has a battle record, loading the area first when asked.
  virtual bool findBattle(const CUniqueId& /*area*/, bool /*load*/) { return false; }
  // The area's battle record, without loading the area; null for none.
  virtual CGameBattle* battleRecord(const CUniqueId& /*area*/) { return nullptr; }
  // The game manager's game time in ms.
  virtual int32_t gameTime() { return 0; }
  // The items lying in the area at this moment (the game manager's snapshot).
  virtual int32_t areaItemCount(const CUniqueId& /*area*/) { return 0; }
  virtual CGameItem* areaItem(const CUniqueId& /*area*/, int32_t /*index*/) { return nullptr; }
  virtual void recordAreaName(const CUniqueId& /*area*/, const char* /*name*/) {}
  // The game is played (not the world designer): the play flag is 1.
  virtual bool isPlaying() { return false; }
  virtual bool isCamping() { return false; }
  // Whether the group is in a battle.
  virtual bool isGroupInBattle(const CUniqueId& /*group*/) { return false; }
  // Every group of the battle other than the dead character's own that has the
  // Master or the Apprentice gets the kill.
  virtual void creditKill(const CUniqueId& /*battle*/, CGameCharacter& /*dead*/) {}
  // The home's trophies start (adding) or stop working on the character.
  virtual void applyTrophies(const CUniqueId& /*home*/, CGameCharacter& /*character*/, bool /*adding*/) {}
  // The items of the home's ten trophy slots that are known to the game.
  virtual int32_t trophyItems(const CUniqueId& /*home*/, CGameItem** /*items*/, int32_t /*capacity*/) { return 0; }
  // Whether the area's descriptor has the Gymnasium and Trophery regions.
  virtual bool isSuitableHome(const CUniqueId& /*battle*/) { return false; }
  // Moves a rune from the old home's trophy slots to the first free one of the new.
  virtual void moveTrophy(const CUniqueId& /*from*/, const CUniqueId& /*to*/, const CUniqueId& /*item*/) {}
  virtual int32_t battleCharacterCount(const CUniqueId& /*battle*/) { return 0; }
  virtual CGameCharacter* battleCharacter(const CUniqueId& /*battle*/, int32_t /*index*/) { return nullptr; }

  // ---- groups ----
  // The game's group of that id; null for none or a null id.
  virtual CGameGroup* findGroup(const CUniqueId& /*group*/) { return nullptr; }
  // Through findGroup unless the game answers itself.
  virtual int32_t groupMemberCount(const CUniqueId& group);
  virtual CGameCharacter* groupMember(const CUniqueId& group, int32_t index);
  // The members leave and the group is deleted with its AI and World parties.
  virtual void deleteGroup(const CUniqueId& /*group*/) {}
  // The AI's and the World's parties follow a member joining or leaving.
  virtual void partyMembershipChanged(const CUniqueId& /*group*/, const CUniqueId& /*character*/, bool /*join*/) {}
  virtual void partyLeaderChanged(const CUniqueId& /*group*/, const CUniqueId& /*leader*/) {}
  // A new group with the leader (its AI and World parties too); false on failure.
  virtual bool createGroup(const CUniqueId& /*leader*/, CUniqueId* /*group*/) { return false; }
  virtual bool changeGroupMembership(const CUniqueId& /*group*/, const CUniqueId& /*character*/, bool /*join*/) {
    return false;
  }

  // ---- kills ----
  // The state a kill quest on the victim (by its template's alias, its id and the
  // area) had before this kill, which moves state 0 on to 4; -1 when none matches.
  virtual int32_t killQuest(const char* /*alias*/, const CUniqueId& /*victim*/, const CUniqueId& /*area*/) {
    return -1;
  }
  // The score board counts the kill.
  virtual void recordKill(const CGameCharacter& /*victim*/, int32_t /*averageExperience*/, int32_t /*points*/,
                          int16_t /*groupLevel*/) {}

  // ---- quests ----
  // Purifies the battle's area for the quest that targets it (the record's flag,
  // the game's list, the quest's state 4) and answers the world-map distance between
  // it and the home; false when no quest targets the area.
  virtual bool purifyQuestArea(const CUniqueId& /*battle*/, const CUniqueId& /*home*/, int32_t* /*distance*/) {
    return false;
  }
};

// Null until the game service installs its hooks.
void setRulesGameHooks(CRulesGameHooks* hooks);
CRulesGameHooks* rulesGameHooks();
