// The game's own dialog commands (dialog_commands.h): the rows that act on items,
// pets, the party and training fights. The game service installs them.
#pragma once

class CDialogCommandHooks;

CDialogCommandHooks& gameCommandHooks();
