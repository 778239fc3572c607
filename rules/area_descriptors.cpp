/*
 * Turns two text files into the registries of area descriptors and walking templates, answers
 * lookups in them, and writes and reads a travelling group's progress. A loader opens a token
 * reader, collects one record at a time on the heap and hands it to its registry, which from then
 * on refers to it by position. While reading, keys, values and numbers pass through the shared
 * buffers gKeyBuffer, gTokenBuffer and gLastInteger, so a value must be used before the next read
 * replaces it. Character and item templates have to be loaded before either file, and walking
 * templates before the descriptors, because names are resolved to positions during reading.
 */
#include "rules/area_descriptors.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/host/host.h"
#include "core/stream.h"
#include "rules/affects.h"
#include "rules/character_templates.h"
#include "rules/item_templates.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

// CWalkingProgress holds a position in this list, so descriptors may be appended but not moved or
// removed while such a record is in use.
COwningPtrList<CAreaDesc> gAreaDescriptors(true);
// CWalkingMember::walkingSet is a position in this list, fixed when the area file is read.
COwningPtrList<CWalkingTemplate> gWalkingTemplates(true);

// ---- descriptors ----

const COwningPtrList<CWalkingPoint>* CAreaDesc::walkingPoints(const CWalkingProgress& progress) const {
  // routeIndex picks the group within the descriptor. An index without a group gives null, so
  // callers test the result before using the points.
  const CWalkingGroup* group = walking.at(progress.routeIndex);
  return group ? &group->points : nullptr;
}

int16_t findAreaDescriptor(const char* alias) {
  if (!alias) return -1;
  // The bound on i keeps the result within int16_t: 32766 is the highest position that can be
  // returned. With duplicate aliases the first record wins.
  for (int i = 0; i < gAreaDescriptors.getCount() && i < INT16_MAX; ++i)
    if (std::strcmp(gAreaDescriptors.at(i)->alias, alias) == 0) return int16_t(i);
  gameLogFormat("Unknown area alias : %s", alias);
  return -1;
}

const CAreaDesc* areaDescriptor(int32_t index) { return gAreaDescriptors.at(index); }

std::vector<const CNpcEntry*> collectNpcEntries(const CAreaDesc& descriptor, bool onlyWithChance) {
  std::vector<const CNpcEntry*> entries;
  // Entries come in file order, group by group. With onlyWithChance, a chance of 0 and a negative
  // one are both left out. The vector holds borrowed pointers that are valid as long as the
  // descriptor.
  for (int32_t g = 0; g < descriptor.npcGroups.getCount(); ++g) {
    const CNpcGroupDesc* group = descriptor.npcGroups.at(g);
    for (int32_t e = 0; e < group->entries.getCount(); ++e)
      if (!onlyWithChance || group->entries.at(e)->chance > 0) entries.push_back(group->entries.at(e));
  }
  return entries;
}

std::vector<const CContainerItem*> collectFixedContainerItems(const CAreaDesc& descriptor, bool onlyFixed,
                                                              int32_t typeMask) {
  std::vector<const CContainerItem*> items;
  for (int32_t c = 0; c < descriptor.containers.getCount(); ++c) {
    const CAreaContainer* container = descriptor.containers.at(c);
    for (int32_t i = 0; i < container->items.getCount(); ++i) {
      const CContainerItem* item = container->items.at(i);
      const CItemTemplate* t = itemTemplateAt(item->itemTemplate);
      // An entry needs a known item template and at least one type bit in common with the mask:
      // type 4 passes mask 6 (4 & 6 = 4), type 1 does not. A mask of 0 therefore selects nothing.
      if (t && (!onlyFixed || item->random == 0) && (t->mItemType & typeMask) != 0) items.push_back(item);
    }
  }
  return items;
}

// ---- walking ----

int16_t CWalkingTemplate::randomCharacter(const CWalkingMember& entry) {
  const CWalkingTemplate* t = gWalkingTemplates.at(entry.walkingSet);
  if (!t || t->templates.getCount() == 0) return -1;
  // The cast to unsigned comes before the remainder so that a negative random value cannot give a
  // negative position: with 4 templates, -1 becomes 4294967295 and picks position 3. The empty
  // list was turned away above, which also prevents a division by zero.
  return *t->templates.at(int32_t(uint32_t(host::random()) % uint32_t(t->templates.getCount())));
}

int16_t findWalkingTemplate(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < gWalkingTemplates.getCount() && i < INT16_MAX; ++i)
    if (equalsIgnoreCase(gWalkingTemplates.at(i)->name, name)) return int16_t(i);
  return -1;
}

// ---- reading ----

namespace {

// One pass over "world/areatown.lst". Keys go to the key buffer, values to the token
// buffer; a "$" anywhere stops every loop.
class CAreaFileReader {
 public:
  explicit CAreaFileReader(CTokenReader& reader) : mReader(reader) {}

  void readFile() {
    while (!mEnded && !mReader.atEnd()) {
      mReader.readWord(gTokenBuffer);
      if (gTokenBuffer[0] == '$') break;
      if (!equalsIgnoreCase(gTokenBuffer, "#AREADESC")) continue;
      auto desc = std::make_unique<CAreaDesc>();
      readRecord(*desc);
      // The registry takes ownership only when add succeeds; otherwise the unique_ptr still holds
      // the record and deletes it. A record cut short by "$" or the end of the data is added with
      // what was read so far.
      if (gAreaDescriptors.add(desc.get())) desc.release();
    }
  }

 private:
  // The next key; false at the end of the data or at a "$".
  bool nextKey() {
    if (mEnded || mReader.atEnd()) return false;
    mReader.readWord(gKeyBuffer);
    // The flag outlives this call, so a "$" inside a sub-record ends the sub-record's loop, then
    // the record's, then the file's.
    if (gKeyBuffer[0] == '$') mEnded = true;
    return !mEnded;
  }
  bool is(const char* key) const { return equalsIgnoreCase(gKeyBuffer, key); }
  int32_t number() {
    // Cleared first, so that a read that stores nothing gives 0 instead of the previous number.
    gLastInteger = 0;
    mReader.readInt(&gLastInteger);
    return gLastInteger;
  }
  // Returns the shared token buffer, not a copy: the text lasts only until the next word is read.
  const char* word() {
    gTokenBuffer[0] = 0;
    mReader.readWord(gTokenBuffer);
    return gTokenBuffer;
  }
  void readRectangle(uint8_t rect[4]) {
    // Each number is narrowed to a byte, so -1 is stored as 255 and 256 as 0.
    for (int i = 0; i < 4; ++i) rect[i] = uint8_t(number());
  }
  void trash(const char* what) const {
    gameLog(what);
    gameLog(gKeyBuffer);
  }

  void readRecord(CAreaDesc& d) {
    while (nextKey()) {
      if (is("#END")) return;
      if (is("NAME")) {
        const char* alias = word();
        // The field has 35 bytes with the terminator: an alias of 34 characters fits, one of 35 is
        // logged and cut.
        if (std::strlen(alias) >= size_t(kAliasFieldSize))
          gameLogFormat("Area alias cut to %d characters: %s", kAliasFieldSize - 1, alias);
        copyName(d.alias, sizeof d.alias, alias);
      } else if (is("IMPOSEGAFF")) {
        readImposed(d);
      } else if (is("TrainingArea")) {
        readRectangle(d.trainingArea);
        d.hasTrainingArea = 1;
      } else if (is("Gymnasium")) {
        copyName(d.gymnasium, sizeof d.gymnasium, word());
      } else if (is("Trophery")) {
        copyName(d.trophyRegion, sizeof d.trophyRegion, word());
        d.trophyCapacity = int16_t(number());
      } else if (is("AnimalPlace")) {
        copyName(d.animalRegion, sizeof d.animalRegion, word());
        d.petCapacity = int16_t(number());
      } else if (is("ExitRegion")) {
        copyName(d.exitRegion, sizeof d.exitRegion, word());
      } else if (is("MasterPlace")) {
        copyName(d.masterPlace, sizeof d.masterPlace, word());
      } else if (is("#NPCGROUP")) {
        auto group = std::make_unique<CNpcGroupDesc>();
        readNpcGroup(*group);
        if (d.npcGroups.add(group.get())) group.release();
      } else if (is("#*Cont") || is("#Container")) {
        auto container = std::make_unique<CAreaContainer>();
        // Tested before the sub-record is read, because readContainer overwrites the key buffer.
        bool placed = is("#*Cont");
        if (placed) {
          // One cell becomes a rectangle of a single square: "#*Cont 5 9" gives 5, 9, 5, 9. A
          // Placement key inside the record may still replace it.
          container->placement[0] = container->placement[2] = uint8_t(number());
          container->placement[1] = container->placement[3] = uint8_t(number());
        }
        readContainer(*container, &placed);
        if (!placed) gameLog("Container without Placement is dropped");
        else if (d.containers.add(container.get())) container.release();
      } else if (is("#Walking")) {
        auto group = std::make_unique<CWalkingGroup>();
        readWalking(*group);
        if (d.walking.add(group.get())) group.release();
      } else if (is("StartWalk")) {
        d.startWalk = number() != 0;
      } else if (is("AddScore")) {
        d.addScore = int16_t(number());
      } else {
        trash("Trash (AreaDesc): ");
      }
    }
  }

  // Entries of area affect name, chance, minutes and power up to "~". An unknown name
  // (the lookup logs it) has no affect to start: its entry is dropped.
  void readImposed(CAreaDesc& d) {
    // The callback runs with the entry's name in the token buffer. It returns whether the entry is
    // kept, and writes to the slot at imposedCount without advancing the count itself.
    mReader.readList(&d.imposedCount, [&] {
      int32_t affect = indexOfName(gTokenBuffer, kAreaAffectNames, kAreaAffectCount);
      CImposedAreaAffect entry;
      entry.affect = int16_t(affect);
      // The three numbers are read before the name is judged, so that a dropped entry is consumed
      // whole and the next name is found in its place.
      entry.chance = uint8_t(number());
      entry.minutes = int16_t(number());
      entry.strength = int16_t(number());
      if (affect < 0 || affect >= kAreaAffectCount) return false;
      d.imposed[d.imposedCount] = entry;
      return true;
    });
  }

  void readNpcGroup(CNpcGroupDesc& group) {
    while (nextKey()) {
      if (is("#END")) return;
      if (is("Character")) {
        // An unknown template drops the entry; its numbers then come as keys.
        int16_t index = findCharacterTemplate(gCharacterTemplates, word());
        if (index < 0) continue;
        auto* entry = new CNpcEntry;
        entry->templateIndex = index;
        entry->minimumLevel = int16_t(number());
        entry->maximumLevel = int16_t(number());
        // Kept signed, since a negative chance has a meaning of its own.
        entry->chance = int8_t(number());
        entry->maximumCount = int16_t(number());
        if (!group.entries.add(entry)) delete entry;
      } else if (is("InitialCount")) {
        group.initialCount = int16_t(number());
      } else if (is("RepopTime")) {
        group.repopTime = number();
      } else if (is("Placement")) {
        readRectangle(group.placement);
      } else {
        trash("Trash (AreaDesc): ");
      }
    }
  }

  // placed comes in true for a container whose header gave its cell, and is set by a Placement
  // key; the caller drops the container if it is still false.
  void readContainer(CAreaContainer& container, bool* placed) {
    while (nextKey()) {
      if (is("#END")) return;
      if (is("Item")) {
        int16_t position = -1;
        if (!findItemTemplate(word(), &position)) continue;
        auto* item = new CContainerItem;
        item->itemTemplate = position;
        item->minimumLevel = int16_t(number());
        item->maximumLevel = int16_t(number());
        // Only 1 makes the item a random candidate; 0 or another number makes it a fixed one.
        item->random = number() == 1;
        if (!container.items.add(item)) delete item;
      } else if (is("NRandom")) {
        container.randomCount = int16_t(number());
      } else if (is("Alias")) {
        copyName(container.alias, sizeof container.alias, word());
      } else if (is("Placement")) {
        readRectangle(container.placement);
        *placed = true;
      } else {
        trash("Trash (AreaDesc): ");
      }
    }
  }

  void readWalking(CWalkingGroup& group) {
    while (nextKey()) {
      if (is("#END")) return;
      if (is("Char")) {
        int16_t index = findWalkingTemplate(word());
        if (index < 0) continue;
        auto* member = new CWalkingMember;
        member->walkingSet = index;
        member->minimumLevel = int16_t(number());
        member->maximumLevel = int16_t(number());
        if (!group.members.add(member)) delete member;
      } else if (is("Point")) {
        auto* point = new CWalkingPoint;
        copyName(point->region, sizeof point->region, word());
        // Unlike the keys, this word must match in case: "walk" stores 0. The region was copied
        // out first because this read reuses its buffer.
        point->walk = std::strcmp(word(), "Walk") == 0;
        point->value = number();
        if (!group.points.add(point)) delete point;
      } else {
        trash("Trash (WalkingGroup): ");
      }
    }
  }

  CTokenReader& mReader;
  bool mEnded = false;
};

}  // namespace

void loadAreaDescriptors(const char* path) {
  std::unique_ptr<CTokenReader> reader(readDataFile(path));
  if (reader) CAreaFileReader(*reader).readFile();
}

void loadWalkingTemplates(const char* path) {
  std::unique_ptr<CTokenReader> reader(readDataFile(path));
  if (!reader) return;
  bool ended = false;
  while (!ended && !reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    // At the top level "#END" closes this file as "$" does. A record's own "#END" is consumed by
    // the inner loop and does not get here.
    if (gTokenBuffer[0] == '$' || equalsIgnoreCase(gTokenBuffer, "#END")) break;
    if (!equalsIgnoreCase(gTokenBuffer, "#Walking")) continue;
    auto walking = std::make_unique<CWalkingTemplate>();
    while (!reader->atEnd()) {
      reader->readWord(gKeyBuffer);
      // Both loops must stop here, but the template begun is still added below.
      if (gKeyBuffer[0] == '$') ended = true;
      if (ended || equalsIgnoreCase(gKeyBuffer, "#END")) break;
      gTokenBuffer[0] = 0;
      if (equalsIgnoreCase(gKeyBuffer, "Name")) {
        reader->readWord(gTokenBuffer);
        copyName(walking->name, sizeof walking->name, gTokenBuffer);
      } else if (equalsIgnoreCase(gKeyBuffer, "Char")) {
        // An unknown character stays as -1 (the lookup logs it): a draw of it
        // creates nobody.
        reader->readWord(gTokenBuffer);
        auto* index = new int16_t(findCharacterTemplate(gCharacterTemplates, gTokenBuffer));
        if (!walking->templates.add(index)) delete index;
      }
    }
    if (gWalkingTemplates.add(walking.get())) walking.release();
  }
}

// ---- walking progress ----

namespace {

constexpr int16_t kWalkingProgressVersion = 1;

}  // namespace

bool writeWalkingProgress(const CWalkingProgress& progress, COutputStream& out) {
  const CAreaDesc* desc = areaDescriptor(progress.descriptorIndex);
  // The alias is saved instead of the position, so a save still finds its area after records in
  // the data file change order. The chain stops at the first write that fails.
  return writeSaveInt16(kWalkingProgressVersion, out) && writeCountedString(desc ? desc->alias : nullptr, out) &&
         writeSaveData(&progress.routeIndex, 1, 1, out) && writeSaveData(&progress.step, 1, 1, out) &&
         writeSaveId(progress.leaderId, out);
}

bool readWalkingProgress(CWalkingProgress* progress, CInputStream& in) {
  int16_t version = 0;
  char* alias = nullptr;
  if (!readSaveInt16(&version, in) || !readBoundedString(in, &alias)) return false;
  // An alias no longer in the data gives -1, and reading goes on so that the stream stays in step.
  // A true result therefore does not promise a descriptor.
  progress->descriptorIndex = findAreaDescriptor(alias);
  std::free(alias);
  // These fields must follow the order in writeWalkingProgress. On false, progress may already be
  // partly overwritten.
  return readSaveData(&progress->routeIndex, 1, 1, in) && readSaveData(&progress->step, 1, 1, in) &&
         readSaveId(&progress->leaderId, in);
}
