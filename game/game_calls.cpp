/*
 * Sends World requests and reports success as a bool: two hand the filled request to finish, while
 * the nearby query executes and deletes its own because the results must be read out of it first.
 */
#include "game/game_calls_p.h"

#include <memory>

#include "rules/game_battle.h"
#include "rules/service_calls.h"
#include "world/world_requests.h"

namespace gamecalls {

namespace {

// Takes ownership of the request and accepts null, which counts as a failure, so callers need only
// guard their field writes.
bool finish(CBusRequest* request, const char* failure) {
  bool done = request && request->execute();
  delete request;
  if (!done) gameLog(failure);
  return done;
}

}  // namespace

bool setPartyLeader(const CUniqueId& group, const CUniqueId& leader) {
  auto* request = createWorldRequest<CWorldSetPartyLeaderRequest>();
  if (request) {
    *request->partyId() = group;
    *request->characterId() = leader;
  }
  return finish(request, "rtWorldSetPartyLeader failed");
}

bool listNearby(const CUniqueId& character, uint8_t radius, CNearbyList& into) {
  auto* request = createWorldRequest<CWorldListNearbyRequest>();
  if (!request) {
    gameLog("rtWorldListNearby failed");
    return false;
  }
  *request->characterId() = character;
  *request->range() = radius;
  *request->wantCharacters() = 1;
  bool done = request->execute();
  if (done) {
    int32_t n = request->characterCount();
    // One slot beyond the count, so a count of 0 still allocates an element; both arrays last only
    // until this block ends.
    std::unique_ptr<CUniqueId[]> ids(new CUniqueId[size_t(n) + 1]);
    std::unique_ptr<int16_t[]> distances(new int16_t[size_t(n) + 1]);
    for (int32_t i = 0; i < n; ++i) {
      ids[i] = request->characterIdAt(i);
      distances[i] = int16_t(request->characterPathLength(i));
    }
    into.set(character, ids.get(), distances.get(), n);
  }
  delete request;
  if (!done) gameLog("rtWorldListNearby failed");
  return done;
}

bool advanceClock(uint32_t ms) {
  auto* request = createWorldRequest<CWorldControlClockRequest>();
  if (request) *request->advance() = ms;
  return finish(request, "rtWorldControlClock failed");
}

}  // namespace gamecalls
