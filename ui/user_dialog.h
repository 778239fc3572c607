// The user dialog: the program's modal option box. A caption, a text and a column
// of options; the player taps one and the call answers its index, or 255 when none
// was chosen. The World asks its own questions with it (a sign's text, an exit).
//
// Options are counted without separators: an option text that is exactly one tab
// draws a line between its neighbours and has no index.
//
// Until the toolkit's forms can show it, the dialog answers from the hook that tests
// install, and 255 without one.
#pragma once

#include <cstdint>

class CStringArray;

constexpr uint8_t kNoUserOption = 255;

uint8_t showUserDialog(const char* caption, const char* text, const CStringArray& options);
// The options as one text, one option per line.
uint8_t showUserDialog(const char* caption, const char* text, const char* options);

// Answers every user dialog while installed; null removes it.
using UserDialogHook = uint8_t (*)(const char* caption, const char* text, const CStringArray& options,
                                   void* userData);
void setUserDialogHook(UserDialogHook hook, void* userData);
