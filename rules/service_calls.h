// What the rules ask of the other services, sent through the bus as UI requests, so
// the rules need neither the game service nor the interface to be linked: the game
// side's log (rtUIMessage), which the game service's own log forwards to, and the
// string table's display texts (rtUIString). With no bus, or no service that makes
// the request, a log line is dropped and a text is "<<not found>>".
#pragma once

#include <cstdint>

// Game-side log lines are formatted in 512 bytes; a longer line is cut.
constexpr int kGameLogBuffer = 512;

// One line of the game side's log.
void gameLog(const char* text);
void gameLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The string table's text for "Section.Key"; "<<not found>>" when the table has
// none. The text belongs to the string table and stays valid.
const char* lookupText(const char* key);
