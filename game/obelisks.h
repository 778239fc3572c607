// The obelisks of the story's last battle and the battle itself. An obelisk is
// deactivated by applying one of the items it accepts (useObelisk,
// item_interactions.h), which calls up its guardians; the final battle
// ("@EssenceFight") is the harder the more obelisks still stand; the artefact
// Morvathel ("@Morvathel") strikes the enemies in a battle.
#pragma once

class CConversation;
class CGameCharacter;
class CGameItem;
class CGameManager;

// "@EssenceFight": three guardians at level 40 with their vitals times (6 - the
// deactivated obelisks) fight the player.
void startEssenceFight(CGameManager& game, CGameCharacter& player);
// "@Morvathel": every member of the other groups of the speaker's battle loses two
// thirds of its maximum HP; with nobody struck the item's "$0" falls by one.
void strikeWithMorvathel(CGameManager& game, CGameCharacter& speaker, CGameItem& item, CConversation& conversation);
