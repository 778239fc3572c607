// Rumours, told by characters of the world, read with the new-game data from
// "char/rumors.txt" ("#Rumor" records). A rumour becomes available by game day, by
// the hours since other rumours were heard (the game manager's heard-rumour table)
// and by the areas the Master has visited (the score board's table); hearing one
// (CGameManager::hearRumour) adds its locations and topics to the knowledge list.
//
// Keys compare ignoring case; unknown tokens are skipped silently; a "$" at the top
// level ends the file. "Text" and "Name" run up to "~" (cut to 4095 bytes); the
// lists end at "~" and hold at most 127 entries.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

struct CRumour {
  CRumour() = default;
  ~CRumour();
  CRumour(const CRumour&) = delete;
  CRumour& operator=(const CRumour&) = delete;

  // now: game time in ms.
  bool isAvailable(uint32_t now) const;

  char* mText = nullptr;
  char* mName = nullptr;
  char* mAlias = nullptr;
  // Available only that many hours after each named rumour was heard.
  char** mAfterNames = nullptr;
  float* mAfterHours = nullptr;
  int8_t mAfterCount = 0;
  char** mVisited = nullptr;
  int8_t mVisitedCount = 0;
  char** mAddLocations = nullptr;
  int8_t mAddLocationCount = 0;
  char** mAddTopics = nullptr;
  int8_t mAddTopicCount = 0;
  // -1: none.
  int32_t mMinDay = -1;
  int32_t mMaxDay = -1;
};

extern COwningPtrList<CRumour> gRumours;

void loadRumours(const char* path);
// Ignoring case; null when absent.
const CRumour* findRumour(const char* alias);
// A random available rumour never heard (fresh) or heard before; null for none.
const CRumour* pickRumour(bool fresh);
