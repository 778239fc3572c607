/*
 * Reads obelisk and portal records from data files into two global lists and finds them again by
 * name. A loader skips tokens until a record keyword, fills a fresh record and passes it to its
 * list; a null reader leaves the list as it was. Neither loader empties its list first, so loading
 * again appends, and since the lookups return the first match, earlier records win.
 */
#include "game/portals.h"

#include <cstdlib>
#include <memory>

#include "rules/token_reader.h"

COwningPtrList<CObeliskDesc> gObelisks(true);
COwningPtrList<CPortalDesc> gPortals(true);

CObeliskDesc::~CObeliskDesc() {
  freeStringArray(mActTemplates, mActTemplateCount);
  freeStringArray(mSummon, mSummonCount);
  freeFields(mArea, mTemplate, mText);
}

CPortalDesc::~CPortalDesc() { freeFields(mArea, mArrivalRegion); }

namespace {

// The obelisk's record; false when a "$" inside it ended the file.
bool readObelisk(CTokenReader& reader, CObeliskDesc& o) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (gKeyBuffer[0] == '$') return false;
    if (equalsIgnoreCase(gKeyBuffer, "#End")) return true;
    if (equalsIgnoreCase(gKeyBuffer, "Template")) {
      reader.readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &o.mTemplate);
    } else if (equalsIgnoreCase(gKeyBuffer, "Area")) {
      reader.readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &o.mArea);
    } else if (equalsIgnoreCase(gKeyBuffer, "Text")) {
      int32_t length = 0;
      gTokenBuffer[0] = 0;
      reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
      // A second "Text" in the same record replaces the first, so the old copy is freed before its
      // pointer is overwritten.
      std::free(o.mText);
      o.mText = duplicateString(gTokenBuffer);
    } else if (equalsIgnoreCase(gKeyBuffer, "ActTemplates")) {
      reader.readNameList(&o.mActTemplates, &o.mActTemplateCount);
    } else if (equalsIgnoreCase(gKeyBuffer, "Summon")) {
      reader.readNameList(&o.mSummon, &o.mSummonCount);
    }
  }
  return true;
}

}  // namespace

void loadObelisks(const char* path) {
  std::unique_ptr<CTokenReader> reader(readDataFile(path));
  bool going = true;
  while (going && reader && !reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#Obelisk")) continue;
    auto obelisk = std::make_unique<CObeliskDesc>();
    // A record cut short by "$" is still added below; the false result just ends the outer loop
    // afterwards.
    going = readObelisk(*reader, *obelisk);
    if (gObelisks.add(obelisk.get())) obelisk.release();
  }
}

void loadPortals(const char* path) {
  std::unique_ptr<CTokenReader> reader(readDataFile(path));
  while (reader && !reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "Portal")) continue;
    auto portal = std::make_unique<CPortalDesc>();
    reader->readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &portal->mArea);
    reader->readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &portal->mArrivalRegion);
    // findPortal returns the index as int16_t, so the list stops growing at 32767 entries, last
    // index 32766. A portal that is not added stays with the unique_ptr and is deleted.
    if (gPortals.getCount() < INT16_MAX && gPortals.add(portal.get())) portal.release();
  }
}

const CObeliskDesc* findObelisk(const char* templateName) {
  // A null name fails the loop condition at once and gives null.
  for (int32_t i = 0; templateName && i < gObelisks.getCount(); ++i)
    if (gObelisks.at(i)->mTemplate && equalsIgnoreCase(gObelisks.at(i)->mTemplate, templateName))
      return gObelisks.at(i);
  return nullptr;
}

int16_t findPortal(const char* areaAlias) {
  for (int32_t i = 0; areaAlias && i < gPortals.getCount(); ++i)
    if (gPortals.at(i)->mArea && equalsIgnoreCase(gPortals.at(i)->mArea, areaAlias)) return int16_t(i);
  return -1;
}
