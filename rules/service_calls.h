// What the rules ask of the interface, sent through the bus as UI requests, so the
// rules need neither the game service nor the interface to be linked: the game
// side's log (rtUIMessage), which the game service's own log forwards to, the string
// table's display texts (rtUIString), the modal dialogs and the screen. With no bus,
// or no service that makes the request, a log line is dropped, a text is
// "<<not found>>" and every other call counts as failed.
//
// Each sender creates its request, fills it, executes it, reads what it answers and
// deletes it; the ones with a failure line log it when the request cannot be made
// or fails.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

// Game-side log lines are formatted in 512 bytes; a longer line is cut.
constexpr int kGameLogBuffer = 512;

// One line of the game side's log.
void gameLog(const char* text);
void gameLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While one lives, the game side's log lines are dropped: for a read made only for
// the ids in it, whose lines the real read of the same bytes gives later.
class CQuietGameLog {
 public:
  CQuietGameLog();
  ~CQuietGameLog();
  CQuietGameLog(const CQuietGameLog&) = delete;
  CQuietGameLog& operator=(const CQuietGameLog&) = delete;
};

// The string table's text for "Section.Key"; "<<not found>>" itself, so that a
// missing key shows on screen, when the table has none. The text belongs to the
// string table and stays valid.
const char* lookupText(const char* key);

// A modal box with the one option "OK"; false, with "rtUIDialog failed", when it
// could not run or was closed.
bool showMessageDialog(const char* caption, const char* text);
// A modal box with two options; true when the first was chosen. The second answer
// and a box that could not run both log "rtUIDialog failed".
bool showChoiceDialog(const char* caption, const char* text, const char* first, const char* second);
// The trade view of the player's character with the trader; "rtUITrade failed".
bool sendTradeDialog(const CUniqueId& player, const CUniqueId& trader);
// The view shows the area (the current one for the null id), centred on the
// character. No line.
bool sendLocate(const CUniqueId& character, const CUniqueId& area);
// The character becomes the current one. No line.
bool sendSelectCharacter(const CUniqueId& character);
// Puts the action on the character's shortcuts through the request's operation;
// the request is never executed.
void sendCharacterAction(const CUniqueId& character, const char* action);
