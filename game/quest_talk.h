// Quest, rumour and location talk: the characters of the world take back what a
// quest asked for (at the start of every talk), hand out quests ("@Quest" and the
// scripted "@ExtQuest"), tell rumours ("@Rumors") and where places lie
// ("@Locations"), and travellers greet the party with a word on how the player does
// (the question "@WalkTalk").
//
// Messages are one-option boxes and questions two-option ones; a question counts as
// yes only when its first answer is chosen. A request that cannot be made ends the
// command silently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGameCharacter;
class CGameManager;

// The listener takes back the item a find quest of its asked for, held by the
// speaker or a member of the speaker's group, and pays for it.
void handInQuest(CGameManager& game, CGameCharacter& speaker, CGameCharacter& listener);
// "monster" 0, "item" 1, "clear" 2, else 4 (case-sensitive, in that order).
int32_t questKindOf(const char* text);
// "@Quest": the giver's quest by its state, or a new one of the command's kind.
void offerQuest(CGameManager& game, CGameCharacter& speaker, CGameCharacter& giver, const char* command);
// "@ExtQuest(kind,days,area,target,reward,level,assignments)": days may be a
// fraction; "null" for no area.
void addScriptedQuest(CGameManager& game, CGameCharacter& speaker, CGameCharacter& giver, const char* command);
// "@Rumors": a fresh rumour, or an old one after a yes.
void tellRumour(CGameManager& game, CGameCharacter& speaker, CGameCharacter& teller);
// "@Locations": the areas of active quests and the known places; -1 when the dialog
// could not be made or was closed without a choice, else 1.
int32_t showLocationMenu(CGameManager& game, CGameCharacter& speaker, CGameCharacter& teller);
// Where the named area lies from the speaker's, as a message.
void showLocationInfo(CGameManager& game, CGameCharacter& speaker, const char* areaName);
// The direction from (x1, y1) to (x2, y2) on the world map, coloured for the text
// ("#006666North##"); the points differ.
const char* mapDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The "DirKnow" text as a format for the area and the direction: only one whose
// conversions are exactly two %s (%% aside) is used, else "%s %s".
std::string formatDirection(const char* format, const char* area, const char* direction);

// The text shown in place of "@WalkTalk", a C runtime text for the caller to free.
char* walkingTalkText(CGameManager& game);
struct CTalkCategory {
  // -1: none.
  int32_t index = -1;
  int32_t deviation = 0;
};
// Over the score board's categories, for the Master.
CTalkCategory pickTalkCategory(const CGameCharacter* master);
// The same over given scores, for a Master of the level.
CTalkCategory pickTalkCategoryFrom(const std::vector<int32_t>& scores, int32_t level);
