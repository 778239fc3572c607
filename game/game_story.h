// The story of the Master and the Apprentice: the opening that brings the Apprentice
// to the Master, the chance meetings of their party, and the end when the Tournament
// is won.
//
// The story state (the game manager's, 0 at every new game) only moves forward:
//   0  a new game: the Master is given a group and put in his place at home;
//   1  at home, waiting: on rounds whose number ends in 9 a candidate comes with a
//      33 percent chance (with an apprentice asked for, on rounds 39, 79, ...);
//   2  the candidate walks to the Master, who accepts or rejects it once it is near;
//   3  a rejected candidate walks to the home's exit region and vanishes there
//      (leaveByExit), and the state is 1 again;
//   4  the Apprentice is chosen; once the Master leaves home the opening is over:
//   5  the story step no longer runs.
// The game-wide conversation (the first of the manager's dialog state) carries
// "$G_home" and "$app" for the dialog scripts.
#pragma once

#include "core/unique_id.h"

class CGameCharacter;
class CGameManager;

// Run by the round step while the state is below 5 in play mode. A missing Master,
// home record, candidate or template stops it for the round without a word.
void storyStep(CGameManager& game);
// The travellers, traders and hostile characters near a member of the Master's or
// the Apprentice's party greet it, offer trade, flee or attack (20 percent a round).
void meetNearbyCharacters(CGameManager& game, CGameCharacter& me);
// The random-string set ("Passer0" to "Passer4") a traveller greets the character
// from: the more charismatic for its level, the friendlier.
const char* passerGreeting(const CGameCharacter& character);
// The closing text of a won game, sent at once with etGameOver.
void winGame(CGameManager& game);
// The character entered the exit region of an area: a rejected candidate that
// reaches its home's exit leaves the game. False when that is not what happened.
bool leaveByExit(CGameManager& game, const CUniqueId& character, const char* region);
