// Loads a battle record's "GBFD" chunk from arbitrary bytes, with one area
// descriptor and no game behind the rules, so saved groups and characters are
// unknown. What loads must save to a form that loads again and, saved once more,
// gives the same bytes.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/stream.h"
#include "rules/area_descriptors.h"
#include "rules/game_battle.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool filled = [] {
    auto* desc = new CAreaDesc;
    std::strcpy(desc->alias, "town");
    gAreaDescriptors.add(desc);
    return true;
  }();
  (void)filled;
  CMemoryStream in(data, uint32_t(size));
  std::unique_ptr<CGameBattle> battle(CGameBattle::load(in));
  if (!battle) return 0;
  if (battle->mGroups.getCount() != 0 || battle->mCharacters.getCount() != 0 || battle->mIsCopy) std::abort();
  CMemoryStream first;
  if (!battle->save(first)) std::abort();
  first.rewind();
  std::unique_ptr<CGameBattle> again(CGameBattle::load(first));
  if (!again) std::abort();
  CMemoryStream second;
  again->save(second);
  if (bytesOf(first) != bytesOf(second)) std::abort();
  return 0;
}
