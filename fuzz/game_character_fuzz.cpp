// Loads a character's "GCHD" chunk and item record from arbitrary bytes against a
// small race, class and material. What loads must save to a form that loads again
// and, saved once more, gives the same bytes.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/stream.h"
#include "rules/game_character.h"
#include "rules/materials.h"
#include "rules/races_classes.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

void fillRegistries() {
  auto* elf = new CRaceDefinition;
  std::strcpy(elf->mName, "Elf");
  gRaces.add(elf);
  auto* scout = new CClassDefinition;
  std::strcpy(scout->mName, "Scout");
  gClasses.add(scout);
  gMaterials.add(new CMaterial("Cloth"));
  gMaterials.add(new CMaterial("Iron"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool filled = (fillRegistries(), true);
  (void)filled;
  CMemoryStream in(data, uint32_t(size));
  CGameCharacter character;
  if (!character.load(in)) return 0;
  if (character.mLevel < 1 || std::strlen(character.mName) >= sizeof character.mName) std::abort();
  if (character.mRace < 0 || character.mClass < 0 || character.mDominantMaterial < 0) std::abort();

  CMemoryStream first;
  if (!character.save(first)) std::abort();
  first.rewind();
  CGameCharacter again;
  if (!again.load(first)) std::abort();
  CMemoryStream second;
  again.save(second);
  if (bytesOf(first) != bytesOf(second)) std::abort();
  return 0;
}
