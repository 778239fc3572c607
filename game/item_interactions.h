// What the player's character does with an item: one lying in an area, one it
// holds, furniture, a portal or an obelisk; the item commands of the dialog scripts
// that act on the item itself; the examination of a character; the delivery of a
// bought item to the buyer's home; and the small dialogs the other interactions
// share.
//
// Messages are one-option boxes and questions two-option ones (rules/service_calls.h):
// a question counts as yes only when its first answer is chosen, so a box that
// cannot be shown refuses. Every refusal ends with its message, and nothing changes
// before the last question is answered yes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/unique_id.h"

class CGameCharacter;
class CGameItem;
class CGameManager;
struct CDialogCommandContext;

// The actor (the player's character) acts on the item; the automatic flag lets a
// held item be worn, taken off or used without a question. Steps, first match
// decides: a held purification scroll is used; an obelisk scroll is the obelisk's;
// an item with a weight above 0 lying loose is picked up; the item's conversation;
// a held item worn or used (automatic only); a portal; else an item that can be
// taken is picked up (true) and one that cannot answers false.
bool interactWithItem(CGameManager& game, CGameCharacter& actor, CGameItem& item, bool automatic);

// The obelisk an obelisk scroll stands for takes one of the actor's items that it
// accepts (obelisks.h). False only when its option dialog cannot be made.
bool useObelisk(CGameManager& game, CGameCharacter& actor, CGameItem& item);

// The actor item dropped on the target item: a Combine pair makes their product, a
// rune goes onto the target, a scroll acts on a soul asylum (souls.h).
bool combineItems(CGameManager& game, CGameItem& actor, CGameItem& target, bool testOnly);

// Only at the seller's home: after a yes the seller gets half the item's gold and
// gems, the item leaves the home's trophies and the game. True when sold.
bool sellItemAtHome(CGameManager& game, CGameCharacter& seller, CGameItem& item);
// A training apparatus raises the user's stats (and a second person's from a second
// apparatus) once per game day; the use takes an hour.
void useTrainingApparatus(CGameManager& game, CGameCharacter& user, CGameItem& apparatus);
// The item's detail lines, each after a line feed.
void describeItemDetails(const CGameItem& item, char* text, size_t capacity);
bool examineCharacter(CGameManager& game, CGameCharacter& actor, CGameCharacter& target);
// Places the item's World object into the region of the buyer's home; the home's
// score grows for the Master's and the Apprentice's purchases.
void deliverToHome(CGameCharacter& buyer, CGameItem& item, const char* region);
// A modal box with one option.
void showNotice(const char* caption, const char* text, const char* option);
// An option dialog over the options as given: the chosen position, -1 when it was
// closed without a choice, -2 (logged) when it could not be made.
int32_t chooseAmong(const char* caption, const CUniqueId& asking, const CUniqueId& answering, const char* text,
                    const std::vector<std::string>& options);
// A member of the character's group (restricted: only the Master and the
// Apprentice), asked for when there are several; null when none qualifies or the
// player cancelled.
CGameCharacter* chooseGroupCharacter(CGameManager& game, CGameCharacter& character, bool restricted);
// Who uses the item and, when the group has both the Master and the Apprentice,
// which item of the area (of the type bit, at most 19 offered) the other one uses;
// false when the player cancelled. The second item stays null when none was chosen.
bool chooseSecondPersonItem(CGameManager& game, CGameCharacter& user, CGameItem& item, int32_t typeBit,
                            CGameCharacter** first, CGameCharacter** second, CGameItem** secondItem);

// "@Use" of the item by the speaker.
void useItemByCommand(CGameManager& game, CGameCharacter& speaker, CGameItem& item);
// "@Examine": true when the player finished (closed) rather than went back.
bool examineItemByCommand(const CGameItem& item);
