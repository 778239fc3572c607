// Area descriptors: the game rules of one area, found by the area's alias: the home's
// training rectangle and regions (gymnasium, trophies, pets, exit, the Master's
// place), the area affects it imposes, its creature groups, its containers and the
// travelling groups that walk through it. The battle record of an area binds its
// descriptor and applies it. Walking templates name the character templates a
// travelling group is drawn from.
//
// Both registries are filled once by the game service's data loading ("world/
// areatown.lst" and "char/walking.txt") and kept for the program's life.
//
// The text of "world/areatown.lst": "#AREADESC" records up to "#END", with the
// sub-records "#NPCGROUP", "#Container", "#*Cont column row" and "#Walking", each up
// to its own "#END". Keys compare ignoring case; a token starting with "$" ends the
// file wherever it stands, also inside a record; other top-level tokens are skipped,
// unknown tokens inside a record log "Trash (...): " and the token. An entry whose
// template is unknown is dropped, and its numbers then log as trash.
//
// Bounds: an alias is cut to 34 characters and region or template names to 35; "~"
// lists hold at most 127 entries. An imposed affect of unknown name, and a
// "#Container" without Placement, are dropped with a line. A walking template keeps
// an unknown character as -1, which creates nobody when drawn.
//
// Sections: ---- descriptors ----, ---- walking ----, ---- registries ----,
// ---- reading ----
#pragma once

#include <cstdint>
#include <vector>

#include "core/unique_id.h"
#include "rules/owning_ptr_list.h"

class CInputStream;
class COutputStream;

// ---- descriptors ----

constexpr int kNameFieldSize = 36;
constexpr int kAliasFieldSize = 35;
constexpr int kMaxImposedAffects = 127;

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
  char alias[kNameFieldSize] = {};
  int16_t randomCount = 0;
  // First column, first row, last column, last row.
  uint8_t placement[4] = {};
};

struct CWalkingMember {
  int16_t walkingSet = -1;
  int16_t minimumLevel = 1;
  int16_t maximumLevel = 1;
};

struct CWalkingPoint {
  char region[kNameFieldSize] = {};
  // Stored with the point; no rule reads them.
  uint8_t walk = 0;
  int32_t value = 0;
};

struct CWalkingGroup {
  CWalkingGroup() : members(true), points(true) {}
  COwningPtrList<CWalkingMember> members;
  COwningPtrList<CWalkingPoint> points;
};

// One travelling group on its way through the area, kept by the battle record.
struct CWalkingProgress {
  int16_t descriptorIndex = -1;
  uint8_t routeIndex = 0;
  // The route point the group is heading for.
  uint8_t step = 0;
  CUniqueId leaderId;
};

struct CAreaDesc {
  CAreaDesc() : npcGroups(true), containers(true), walking(true) {}
  CAreaDesc(const CAreaDesc&) = delete;
  CAreaDesc& operator=(const CAreaDesc&) = delete;

  // The point list of the progress record's walking group; null when it has none.
  const COwningPtrList<CWalkingPoint>* walkingPoints(const CWalkingProgress& progress) const;

  // First column, second column, first row, second row, as read.
  uint8_t trainingArea[4] = {};
  uint8_t hasTrainingArea = 0;
  char alias[kAliasFieldSize] = {};
  char gymnasium[kNameFieldSize] = {};
  char trophyRegion[kNameFieldSize] = {};
  // How many trophies the home shows: slots from this index on stay empty.
  int16_t trophyCapacity = 0;
  char animalRegion[kNameFieldSize] = {};
  int16_t petCapacity = 0;
  char exitRegion[kNameFieldSize] = {};
  char masterPlace[kNameFieldSize] = {};
  CImposedAreaAffect imposed[kMaxImposedAffects];
  int8_t imposedCount = 0;
  COwningPtrList<CNpcGroupDesc> npcGroups;
  COwningPtrList<CAreaContainer> containers;
  COwningPtrList<CWalkingGroup> walking;
  uint8_t startWalk = 0;
  // Explorer points of a first visit are four times this.
  int16_t addScore = 0;
};

// ---- walking ----

struct CWalkingTemplate {
  CWalkingTemplate() : templates(true) {}
  // A random character template of the entry's walking template (one random value),
  // -1 when it lists none or is unknown; an unknown character listed there is -1 too.
  static int16_t randomCharacter(const CWalkingMember& entry);

  char name[kNameFieldSize] = {};
  COwningPtrList<int16_t> templates;
};

// ---- registries ----

extern COwningPtrList<CAreaDesc> gAreaDescriptors;
extern COwningPtrList<CWalkingTemplate> gWalkingTemplates;

// Exact alias; -1 with "Unknown area alias : %s", and -1 without a line for null.
int16_t findAreaDescriptor(const char* alias);
const CAreaDesc* areaDescriptor(int32_t index);
// Ignoring case; -1 when absent.
int16_t findWalkingTemplate(const char* name);

// Every creature entry of the descriptor's groups (with onlyWithChance, those whose
// chance is above 0); the entries stay the descriptor's.
std::vector<const CNpcEntry*> collectNpcEntries(const CAreaDesc& descriptor, bool onlyWithChance);
// The container entries (with onlyFixed, those always created) whose item template's
// type shares a bit with the mask.
std::vector<const CContainerItem*> collectFixedContainerItems(const CAreaDesc& descriptor, bool onlyFixed,
                                                              int32_t typeMask);

// ---- reading ----

// Appends every "#AREADESC" record of the file; nothing happens when it cannot be
// read. Walking templates are read first: the descriptors' walking groups name them.
void loadAreaDescriptors(const char* path);
void loadWalkingTemplates(const char* path);

// Inside the battle record's chunk: int16 version 1, counted descriptor alias, s8
// group, u8 point, 8-byte leader id. The reader checks every length against the bytes
// left and answers false for a short or damaged record.
bool writeWalkingProgress(const CWalkingProgress& progress, COutputStream& out);
bool readWalkingProgress(CWalkingProgress* progress, CInputStream& in);
