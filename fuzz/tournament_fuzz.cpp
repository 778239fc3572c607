// Reads tournament chunks ("TRNI") from arbitrary bytes, with no score board, so a
// reset takes the difficulty's defaults. A chunk that is refused must leave the
// tournament reset; one that is read must save to a chunk that reads back to the
// same bytes.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "game/tournament.h"

namespace {

std::string saved(const CTournament& tournament) {
  CMemoryStream out;
  if (!tournament.write(out)) std::abort();
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reset = saved(CTournament{CUniqueId()});
  CTournament tournament(CUniqueId(3, 4));
  tournament.mRounds = 2;
  tournament.mRivals[2] = "Seed";
  CMemoryStream in(data, uint32_t(size));
  if (!tournament.read(in)) {
    if (saved(tournament) != reset || !tournament.mRivals[2].empty()) std::abort();
    return 0;
  }
  const std::string first = saved(tournament);
  CMemoryStream again(reinterpret_cast<const uint8_t*>(first.data()), uint32_t(first.size()));
  CTournament back{CUniqueId()};
  if (!back.read(again) || bytesLeft(again) != 0 || saved(back) != first) std::abort();
  return 0;
}
