// The services characters of the world sell through their dialogs: the trade view,
// paid work for the party, the Apprentice's tournament and trial fights, advice on
// the next rival, a house, and gold changed into gems and back. Costs come from the
// conversation's "$cost" (gold); every refusal is a message and changes nothing.
#pragma once

#include <cstdint>

class CGameCharacter;
class CGameManager;

// "@Trade": both sides restock for the other's level, then the trade view opens.
void openTrade(CGameCharacter& speaker, CGameCharacter& trader);
// "@Work(Str,Dex,...)": the party works a day for the employer, who then needs no
// assistant until its countdown has run down.
void workForEmployer(CGameManager& game, CGameCharacter& speaker, CGameCharacter& employer, const char* command);
// "@Arena" (a tournament round, not before its earliest day) and "@ArTrial" (a paid
// trial fight against the next rival).
void startArenaFight(CGameManager& game, CGameCharacter& speaker, int32_t costGold, int32_t costGems, bool trial);
// "@Advise": who the next rival is and when the fight may be, for the price.
void adviseNextRival(CGameManager& game, CGameCharacter& speaker, int32_t costGold, int32_t costGems);
// "@BuyHouse": the area becomes the speaker's home and the seller leaves the game.
// A house that cannot be had costs nothing and keeps the seller.
void buyHouse(CGameManager& game, CGameCharacter& speaker, CGameCharacter& seller, const char* areaName,
              int32_t costGold, int32_t costGems);
// "@ConvertGold" (2000 gold for 10 gems) and "@ConvertGems" (10 gems for 500 gold),
// from the speaker's own money.
void convertMoney(CGameCharacter& speaker, int32_t goldAmount, int32_t gemsAmount, bool toGems);
