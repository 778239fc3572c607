// Area descriptors: the game rules of one area, found by the area's alias: the area
// affects it imposes, the region that shows trophies, its creature groups, its
// containers and the travelling groups that walk through it. The battle record of an
// area binds its descriptor and applies it. Walking sets name the character
// templates a travelling group is drawn from.
//
// Both registries are filled once by the game service's data loading and kept for
// the program's life.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

// ---- descriptors ----

struct CImposedAreaAffect {
  int16_t affect = 0;
  uint8_t chance = 0;
  int16_t minutes = 0;
  int16_t strength = 0;
};

struct CNpcEntry {
  int16_t templateIndex = -1;
  int16_t minimumLevel = 1;
  int16_t maximumLevel = 1;
  // Negative: at the first population only.
  int8_t chance = 0;
  // -1: no limit.
  int16_t maximumCount = -1;
};

struct CNpcGroupDesc {
  CNpcGroupDesc() : entries(true) {}
  COwningPtrList<CNpcEntry> entries;
  int32_t repopTime = 3000;
  int16_t initialCount = 1;
  // First column, first row, last column, last row.
  uint8_t placement[4] = {255, 255, 255, 255};
};

struct CContainerItem {
  int16_t itemTemplate = -1;
  int16_t minimumLevel = 1;
  int16_t maximumLevel = 1;
  // 1: a candidate for the random picks; else always created.
  uint8_t random = 1;
};

struct CAreaContainer {
  CAreaContainer() : items(true) {}
  COwningPtrList<CContainerItem> items;
  // The container's object template; empty for loose items.
  char alias[36] = {};
  int16_t randomCount = 0;
  uint8_t placement[4] = {};
};

struct CWalkingMember {
  int16_t walkingSet = -1;
  int16_t minimumLevel = 1;
  int16_t maximumLevel = 1;
};

struct CWalkingPoint {
  char region[36] = {};
  uint8_t walk = 0;
  int32_t value = 0;
};

struct CWalkingGroup {
  CWalkingGroup() : members(true), points(true) {}
  COwningPtrList<CWalkingMember> members;
  COwningPtrList<CWalkingPoint> points;
};

struct CAreaDesc {
  CAreaDesc() : npcGroups(true), containers(true), walking(true) {}
  CAreaDesc(const CAreaDesc&) = delete;
  CAreaDesc& operator=(const CAreaDesc&) = delete;

  char alias[35] = {};
  char trophyRegion[36] = {};
  // How many trophies the home shows: slots from this index on stay empty.
  int16_t trophyCapacity = 0;
  CImposedAreaAffect imposed[16];
  int8_t imposedCount = 0;
  COwningPtrList<CNpcGroupDesc> npcGroups;
  COwningPtrList<CAreaContainer> containers;
  COwningPtrList<CWalkingGroup> walking;
  uint8_t startWalk = 0;
};

struct CWalkingSet {
  CWalkingSet() : templates(true) {}
  char name[36] = {};
  COwningPtrList<int16_t> templates;
};

extern COwningPtrList<CAreaDesc> gAreaDescriptors;
extern COwningPtrList<CWalkingSet> gWalkingSets;

// Exact alias; -1 with "Unknown area alias : %s".
int16_t findAreaDescriptor(const char* alias);
const CAreaDesc* areaDescriptor(int32_t index);
// A random character template of the set (one random value), -1 for an empty or
// unknown set.
int16_t randomTemplateOf(int32_t walkingSet);
