// Obelisks and portals: world objects of the story. An obelisk ("world/obelisks.lst",
// "#Obelisk" records, read with the new-game data) accepts certain items and then
// summons characters; a portal ("world/portals.lst", read at start) carries the
// party, once activated, to the arrival region of its area. A portal's index is also
// the index of its activation flag in the game manager.
//
// Keys compare ignoring case; a token starting with "$" ends the file; "Text" runs
// up to "~"; the name lists end at "~" and hold at most 127 entries.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

struct CObeliskDesc {
  CObeliskDesc() = default;
  ~CObeliskDesc();
  CObeliskDesc(const CObeliskDesc&) = delete;
  CObeliskDesc& operator=(const CObeliskDesc&) = delete;

  char* mArea = nullptr;
  // The obelisk's object template: the lookup key.
  char* mTemplate = nullptr;
  // Item templates that can be applied to the obelisk.
  char** mActTemplates = nullptr;
  int8_t mActTemplateCount = 0;
  char* mText = nullptr;
  // Character templates summoned when an item is applied.
  char** mSummon = nullptr;
  int8_t mSummonCount = 0;
};

struct CPortalDesc {
  CPortalDesc() = default;
  ~CPortalDesc();
  CPortalDesc(const CPortalDesc&) = delete;
  CPortalDesc& operator=(const CPortalDesc&) = delete;

  char* mArea = nullptr;
  char* mArrivalRegion = nullptr;
};

extern COwningPtrList<CObeliskDesc> gObelisks;
extern COwningPtrList<CPortalDesc> gPortals;

void loadObelisks(const char* path);
void loadPortals(const char* path);
// Both ignore case: the record or null, the index or -1.
const CObeliskDesc* findObelisk(const char* templateName);
int16_t findPortal(const char* areaAlias);
