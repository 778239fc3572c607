// What the game manager's bookkeeping, kills and rounds ask of the story, the quests,
// the tournament and the score board. The manager holds one; this base is the game
// itself: its story part is the game's story on the global game manager (defined in
// game_story.cpp), its quest part the global quest list's (quests.cpp), its
// tournament part the current tournament's (tournament.cpp; none is on while there
// is none) and its score board part the current score board's (nothing is counted
// while there is none). Tests install their own over it.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CGameCharacter;
class CItemTemplate;

class CGameProgress {
 public:
  virtual ~CGameProgress() = default;

  // ---- story ----
  // The story step runs each round while this is below 5 in play mode.
  virtual int32_t storyState();
  virtual void storyStep();
  // The Master's or the Apprentice's party meets the characters near this member.
  virtual void meetNearby(CGameCharacter& character);
  virtual void winGame();

  // ---- quests ----
  // Every quest's time check; a quest that fails it into history is logged and
  // deleted.
  virtual void checkQuestTimes();
  virtual int32_t questCount();
  // Quests under way (state 0).
  virtual int32_t activeQuestCount();
  // The item template of a quest at that position that wants its item placed in the
  // area of that alias (type 3, no item yet, the alias compared ignoring case); null
  // otherwise.
  virtual const CItemTemplate* questItemWanted(int32_t index, const char* areaAlias);
  virtual void setQuestItem(int32_t index, const CUniqueId& item);
  // The state a kill quest on the victim had before the kill (0 becomes 4); -1 when
  // none matches.
  virtual int32_t killQuest(const char* alias, const CUniqueId& victim, const char* areaName);

  // ---- tournament ----
  virtual bool tournamentRunning();
  // Ends the running round as won or lost; the number of rounds won.
  virtual int32_t endTournamentRound(bool won);
  virtual int32_t tournamentRoundsWon();
  // The game days of the next round: the one it is scheduled for and the earliest.
  virtual int32_t tournamentScheduledDay();
  virtual int32_t tournamentEarliestDay();

  // ---- score board ----
  virtual void recordKill(const CGameCharacter& victim, int32_t averageExperience, int32_t points,
                          int16_t groupLevel);
  virtual void noteCharacter(const CGameCharacter& character);
  // The difficulty's bonus of monsters at the level on DEF and MDEF, and on ATK and
  // MATK; 0 without a score board.
  virtual int16_t monsterDefenceBonus(int16_t level);
  virtual int16_t monsterPowerBonus(int16_t level);
  // What the difficulty adds to the start and the step of the experience table of
  // the Master and the Apprentice.
  virtual int16_t experienceStart();
  virtual int16_t experienceStep();
};
