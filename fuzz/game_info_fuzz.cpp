// Reads whole "Void" gameinfo.sav files, tail and all, from arbitrary bytes into a
// game without a bus. A file that is refused must leave the game as it was; one
// that is read must save to a file that reads back and saves to the same bytes.
#include <cstdlib>
#include <memory>
#include <string>

#include "core/stream.h"
#include "game/game_info.h"
#include "game/game_manager.h"
#include "game/game_snapshot.h"
#include "game/knowledge.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"

namespace {

std::string saved(CGameManager& game) {
  std::unique_ptr<CGameSnapshot> snapshot(game.snapshotOf(CUniqueId()));
  CMemoryStream out;
  if (!writeGameInfo(out, *snapshot)) std::abort();
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

bool loaded(CGameManager& game, const void* bytes, size_t size) {
  game.reset();
  CMemoryStream in(bytes, uint32_t(size));
  std::unique_ptr<CGameSnapshot> snapshot(game.snapshotOf(CUniqueId()));
  return readGameInfo(in, *snapshot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CGameManager* game = new CGameManager();
  game->reset();
  const std::string before = saved(*game);
  if (!loaded(*game, data, size)) {
    if (saved(*game) != before) std::abort();
    return 0;
  }
  const std::string first = saved(*game);
  if (!loaded(*game, first.data(), first.size())) std::abort();
  if (saved(*game) != first) std::abort();
  return 0;
}
