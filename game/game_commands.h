// The game's own dialog commands (dialog_commands.h): the rows that act on items,
// pets, the party, training fights, souls, quests, rumours, places, obelisks and the
// services characters sell; and the quest hand-in and walking talk of every talk.
// The game service installs them.
#pragma once

class CDialogCommandHooks;

CDialogCommandHooks& gameCommandHooks();
