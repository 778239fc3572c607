#include "ai/talk_statistics.h"

CTalkStatistics* gTalkStatistics = nullptr;

void CTalkStatistics::reset() {
  for (auto& row : mKeys)
    for (int32_t& key : row) key = -1;
}
