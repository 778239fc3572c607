// Souls caught in soul asylums and what they become: a rune for a wearable item, a
// trophy for the home, or the creature itself brought back into the player's party;
// and two items combined into a third (combineItems, item_interactions.h).
//
// Messages are one-option boxes and questions two-option ones; a question counts as
// yes only when its first answer is chosen. Every refusal comes before anything
// changes, and a trader's price is taken only after the conversion ran.
#pragma once

#include <cstdint>

class CGameCharacter;
class CGameItem;
class CGameManager;

// The rune goes onto the target, a wearable item without runes, after a yes; a worn
// target stays worn. With test only, whether the target could take it.
bool applyRuneToItem(CGameManager& game, CGameItem& rune, CGameItem& target, bool testOnly);
// A "MakeRune" or "Resurrect" scroll on a soul asylum; the scroll is used up only
// when its conversion worked.
bool applyScrollToAsylum(CGameManager& game, CGameItem& scroll, CGameItem& asylum);
// The asylum's soul becomes a rune, which a given holder picks up; the empty asylum
// stays. False when no rune was made.
bool makeRuneFromSoul(CGameManager& game, CGameItem& asylum, CGameCharacter* holder);
// The asylum's creature comes back beside the resurrector and joins its group; the
// asylum goes. False when the creature cannot or may not come back.
bool resurrectFromSoul(CGameManager& game, CGameItem& asylum, CGameCharacter& resurrector);
// "@Soul": the trader turns one of the speaker's souls into a "rune", "resurrect"s it
// or makes a trophy of it (any other kind) for the price.
void convertSoul(CGameManager& game, CGameCharacter& speaker, CGameCharacter& trader, const char* kind,
                 int32_t costGold, int32_t costGems);
