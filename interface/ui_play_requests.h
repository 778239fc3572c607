// The UI requests that act on the screen of play: a character speaks (rtUISay), the
// player chooses an option (rtUIDialog) or an area (rtUIAreaList), the trade view
// opens (rtUITrade), the view moves to a character or an object (rtUILocate), a
// character becomes the current one (rtUISelectCharacter), a user control is taken
// (rtUIUserControl), a note shows in the area view (rtUIAreaNote) and tutorial
// pages show (rtUITutorial). Their contracts are the abstract layers of
// rules/ui_requests.h; every failure is only the result, nothing is shown.
//
// rtUILocate's flash turns the highlight on and off four times, 100 ms apart, in
// the platform's sleep (which serves only repaints and sound), so it ends off.
//
// An accepted area list row without a region gives a null region name.
#pragma once

#include <cstdint>

class CRequestFactory;

// The factory of that request code, for the UI service's table; null for a code
// that is not one of these nine.
CRequestFactory* newPlayRequestFactory(uint32_t type);
