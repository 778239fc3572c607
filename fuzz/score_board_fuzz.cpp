// Reads score chunks ("SCR") from arbitrary bytes. A chunk that is refused must leave
// the board as it was; one that is read must save to a chunk that reads back to the
// same bytes.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "game/score_board.h"

namespace {

std::string saved(const CScoreBoard& board) {
  CMemoryStream out;
  if (!board.write(out)) std::abort();
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryStream in(data, uint32_t(size));
  CScoreBoard board(nullptr);
  board.mKills = 7;
  board.mBestKillName = "Seed";
  const std::string before = saved(board);
  if (!board.read(in)) {
    if (saved(board) != before) std::abort();
    return 0;
  }
  const std::string first = saved(board);
  CMemoryStream again(reinterpret_cast<const uint8_t*>(first.data()), uint32_t(first.size()));
  CScoreBoard back(nullptr);
  if (!back.read(again) || bytesLeft(again) != 0 || saved(back) != first) std::abort();
  return 0;
}
