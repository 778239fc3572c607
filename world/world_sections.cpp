// The World's save sections in "Void" (the formats and folders are described in
// world_service.h).
#include "core/file_system.h"
#include "core/game_clock.h"
#include "core/journal.h"
#include "core/log.h"
#include "core/stream.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/record_stream_p.h"
#include "world/world_service.h"

namespace {

// With make false this only looks and may return null; with make true a missing folder is created.
CDirectory* folderIn(CDirectory* root, bool make) {
  if (!root) return nullptr;
  CDirectory* folder = root->findDirectory("Void", false);
  return folder || !make ? folder : root->makeDirectory("Void");
}

bool readClock(CWorldService&, CInputStream& in) { return gGameClock && gGameClock->load(in); }
// Without a clock nothing is written, but the section's file has already been opened by then. The
// journal behaves alike.
void writeClock(CWorldService&, COutputStream& out) {
  if (gGameClock) gGameClock->save(out);
}
bool readObjects(CWorldService& world, CInputStream& in) { return world.looseObjects().load(in); }
void writeObjects(CWorldService& world, COutputStream& out) { world.looseObjects().save(out); }
bool readCharacters(CWorldService& world, CInputStream& in) { return world.characters().load(in); }
void writeCharacters(CWorldService& world, COutputStream& out) { world.characters().save(out); }
bool readRegionsOf(CWorldService& world, CInputStream& in) { return world.readRegions(in); }
void writeRegionsOf(CWorldService& world, COutputStream& out) { world.writeRegions(out); }
bool readJournal(CWorldService&, CInputStream& in) { return gJournal && gJournal->load(in); }
void writeJournal(CWorldService&, COutputStream& out) {
  if (gJournal) gJournal->save(out);
}

// Loaded and saved in this order.
struct SectionCodec {
  // Serves as the file name in the save folder, so renaming a section cuts it off from files
  // already written.
  const char* name;
  bool (*read)(CWorldService& world, CInputStream& in);
  void (*write)(CWorldService& world, COutputStream& out);
};

constexpr SectionCodec kSections[] = {
    {"World", &readClock, &writeClock},
    {"Objects", &readObjects, &writeObjects},
    {"Characters", &readCharacters, &writeCharacters},
    {"Regions", &readRegionsOf, &writeRegionsOf},
    {"Journal", &readJournal, &writeJournal},
};

// The game's own sections follow, for the whole world rather than one area.
template <class R>
void tellGameOfWholeWorld() {
  if (auto* request = createGameRequest<R>()) {
    request->setArea(CUniqueId());
    request->execute();
    delete request;
  }
}

bool regionsCut() {
  // Gives false each time, so that the reader can log and leave in one statement.
  logLine("Regions: the section ends inside a record; reading stops");
  return false;
}

}  // namespace

// The designer works on the world folder itself. A game writes to the cache only and so leaves the
// world folder as it was. Reading prefers the cache, but the choice is made per folder: once the
// cache has one, a section missing there is not sought in the world folder.
CDirectory* CWorldService::saveFolder(bool forWriting) {
  CGameInterface& ui = CGameInterface::current();
  if (ui.isDesignerMode()) return folderIn(ui.worldFolder(), true);
  if (forWriting) return folderIn(ui.cacheFolder(), true);
  if (CDirectory* cache = folderIn(ui.cacheFolder(), false)) return cache;
  return folderIn(ui.worldFolder(), false);
}

void CWorldService::readSection(const char* name, SectionReader reader) {
  CDirectory* folder = saveFolder(false);
  CFileEntry* file = folder ? folder->findFile(name, false) : nullptr;
  CInputStream* in = file ? file->openRead() : nullptr;
  // A missing folder or file is no error: the section is skipped and its state stays as it is.
  if (!in) return;
  // The reader's result is dropped, so a damaged section does not stop the ones after it.
  reader(*this, *in);
  delete in;
}

void CWorldService::writeSection(const char* name, SectionWriter writer) {
  CDirectory* folder = saveFolder(true);
  if (!folder) return;
  CFileEntry* file = folder->findFile(name, false);
  if (!file) file = folder->makeFile(name, 0);
  COutputStream* out = file ? file->openWrite(true) : nullptr;
  if (!out) return;
  writer(*this, *out);
  delete out;
}

void CWorldService::loadSections() {
  for (const SectionCodec& section : kSections) readSection(section.name, section.read);
  // The game comes last, when the world's own sections have been read.
  tellGameOfWholeWorld<CGameLoadRequest>();
}

void CWorldService::saveSections() {
  for (const SectionCodec& section : kSections) writeSection(section.name, section.write);
  tellGameOfWholeWorld<CGameSaveRequest>();
}

// Reads in two passes over the same areas: first the exits, then their links. A link may lead to
// an area further on in the file, whose exits do not exist until the first pass is over.
bool CWorldService::readRegions(CInputStream& in) {
  if (!hasBytes(in, 2)) return regionsCut();
  uint16_t areas = in.readU16();
  for (uint16_t a = 0; a < areas; ++a) {
    CString name;
    if (!readRecordString(in, name) || !hasBytes(in, 2)) return regionsCut();
    // May be null for an area the world no longer has. Its records are still read to the end, as
    // the next area starts right behind them.
    CArea* area = findAreaByName(name.c_str());
    uint16_t exits = in.readU16();
    for (uint16_t e = 0; e < exits; ++e) {
      CString exitName;
      if (!readRecordString(in, exitName) || !hasBytes(in, 4)) return regionsCut();
      uint8_t column = in.readU8(), row = in.readU8(), width = in.readU8(), height = in.readU8();
      if (area) area->addExit(new CAreaExit(exitName.c_str(), CCellRect(column, row, width, height)));
    }
  }
  for (uint16_t a = 0; a < areas; ++a) {
    // A section without the links leaves the exits unlinked.
    if (in.isAtEnd()) return true;
    CString name;
    if (!readRecordString(in, name) || !hasBytes(in, 2)) return regionsCut();
    CArea* area = findAreaByName(name.c_str());
    uint16_t exits = in.readU16();
    for (uint16_t e = 0; e < exits; ++e) {
      // Links carry no name of their exit and are matched by position, so both passes must keep
      // the same order. The index is checked against the exits the area really has.
      CAreaExit* exit = area && e < area->exits().getCount() ? area->exits().at(e) : nullptr;
      CString targetName, targetExit;
      if (!readRecordString(in, targetName)) return regionsCut();
      // An empty target name means no link, and no exit name follows it; reading one here would
      // throw the rest out of step.
      if (targetName.isEmpty()) continue;
      if (!readRecordString(in, targetExit)) return regionsCut();
      CArea* target = findAreaByName(targetName.c_str());
      if (exit && target) exit->link(target, target->exitByName(targetExit.c_str()));
    }
  }
  return true;
}

// Must mirror readRegions() field for field, since nothing in the stream marks what a value is.
void CWorldService::writeRegions(COutputStream& out) const {
  out.writeU16(uint16_t(mAreas.getCount()));
  for (int a = 0; a < mAreas.getCount(); ++a) {
    CArea* area = mAreas.at(a);
    area->name().write(out);
    out.writeU16(uint16_t(area->exits().getCount()));
    for (int e = 0; e < area->exits().getCount(); ++e) {
      const CAreaExit* exit = area->exits().at(e);
      exit->name().write(out);
      const CCellRect& rect = exit->cellRect();
      out.writeU8(rect.left());
      out.writeU8(rect.top());
      out.writeU8(rect.width());
      out.writeU8(rect.height());
    }
  }
  for (int a = 0; a < mAreas.getCount(); ++a) {
    CArea* area = mAreas.at(a);
    area->name().write(out);
    out.writeU16(uint16_t(area->exits().getCount()));
    for (int e = 0; e < area->exits().getCount(); ++e) {
      const CAreaExit* exit = area->exits().at(e);
      if (!exit->targetArea()) {
        // A length of 0 reads back as an empty name. An unlinked exit therefore takes one such
        // value, while a link to an area without a certain exit takes the area's name and then a
        // 0.
        out.writeU16(0);
        continue;
      }
      exit->targetArea()->name().write(out);
      if (exit->targetExit())
        exit->targetExit()->name().write(out);
      else
        out.writeU16(0);
    }
  }
}
