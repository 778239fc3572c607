// The World requests that only the game manager's groups and rounds send, beside the
// typed senders (rules/world_senders.h): a party's new leader, the characters near a
// ready one, and the clock's advance. Each is one frame: create, fill, execute,
// delete, and on failure log its line and answer false.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CNearbyList;

namespace gamecalls {

bool setPartyLeader(const CUniqueId& group, const CUniqueId& leader);
// The characters within the radius of the character, with their path lengths, into
// the list.
bool listNearby(const CUniqueId& character, uint8_t radius, CNearbyList& into);
bool advanceClock(uint32_t ms);

}  // namespace gamecalls
