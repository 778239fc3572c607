/*
 * Loads material records from a data file into the owning registry gMaterials and turns names into
 * positions there. The value lists of races and classes resolve their names through the same
 * lookup while they are read, so materials must be loaded before them. Parsing goes through the
 * shared gTokenBuffer, gKeyBuffer and gLastInteger, whose contents last only until the next read
 * into them.
 */
#include "rules/materials.h"

#include <cstdlib>
#include <cstring>

#include "rules/service_calls.h"
#include "rules/token_reader.h"

CMaterialRegistry gMaterials(true);

namespace {

// Reads one record after "#Material"; the material when it ended at "#End".
CMaterial* readMaterial(CTokenReader& reader) {
  reader.readWord(gTokenBuffer);
  auto* material = new CMaterial(gTokenBuffer);
  if (!material) return nullptr;
  // An unknown key is dropped alone; its values then come round as keys themselves and are dropped
  // the same way.
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#End")) return material;
    if (equalsIgnoreCase(gKeyBuffer, "Resists"))
      reader.readInt16Array(material->resists(), kDamageTypeCount);
    else if (equalsIgnoreCase(gKeyBuffer, "DFMod"))
      reader.readInt16Array(material->defenceModifiers(), kCombatValueCount);
  }
  delete material;
  return nullptr;
}

}  // namespace

// ---- CMaterial ----

CMaterial::CMaterial(const char* name) {
  copyName(mName, kNameSize, name);
}

void loadMaterials(const char* path) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#Material")) continue;
    CMaterial* material = readMaterial(*reader);
    if (!material) continue;
    // Positions are int16.
    if (gMaterials.getCount() >= INT16_MAX || !gMaterials.add(material)) {
      // The registry owns only what it has accepted, so a refused material is freed here.
      delete material;
      gameLog("Too many materials; the rest is skipped");
      break;
    }
  }
  delete reader;
}

int16_t findMaterial(const char* name) {
  if (gMaterials.getCount() == 0) return -1;
  if (name)
    for (int i = 0; i < gMaterials.getCount() && i <= INT16_MAX; ++i)
      if (std::strcmp(gMaterials.at(i)->name(), name) == 0) return int16_t(i);
  gameLog("Unknown material:");
  gameLog(name ? name : "");
  return -1;
}

// ---- CMaterialValueList ----

CMaterialValueList::~CMaterialValueList() {
  std::free(mMaterials);
  std::free(mValues);
}

bool CMaterialValueList::read(CTokenReader& reader) {
  std::free(mMaterials);
  std::free(mValues);
  mMaterials = nullptr;
  mValues = nullptr;
  return reader.readList(&mCount, [&] {
    // The integer is read before the name is looked up, so the pair of an unknown material is
    // consumed whole and the next pair starts at its name.
    reader.readInt(&gLastInteger);
    int16_t material = findMaterial(gTokenBuffer);
    // Both arrays grow before either is written, which keeps them parallel.
    if (material < 0 || !growArray(&mMaterials, mCount) || !growArray(&mValues, mCount)) return false;
    mMaterials[mCount] = material;
    mValues[mCount] = int8_t(gLastInteger);
    return true;
  });
}

int8_t CMaterialValueList::valueOf(int16_t material) const {
  for (int i = 0; i < mCount; ++i)
    if (mMaterials[i] == material) return mValues[i];
  return 0;
}
