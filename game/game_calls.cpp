#include "game/game_calls_p.h"

#include <memory>

#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_hooks.h"
#include "rules/service_calls.h"
#include "rules/world_senders.h"
#include "world/world_requests.h"

namespace gamecalls {

namespace {

bool finish(CBusRequest* request, const char* failure) {
  bool done = request && request->execute();
  delete request;
  if (!done && failure) gameLog(failure);
  return done;
}

template <class T>
bool partyMember(const CUniqueId& group, const CUniqueId& character, const char* failure) {
  auto* request = createWorldRequest<T>();
  if (request) {
    *request->partyId() = group;
    *request->characterId() = character;
  }
  return finish(request, failure);
}

}  // namespace

bool modifyParty(const CUniqueId& group, const CUniqueId& character, bool join) {
  if (join) partyMember<CWorldAddPartyMemberRequest>(group, character, "rtWorldModifyParty failed");
  else partyMember<CWorldRemovePartyMemberRequest>(group, character, "rtWorldModifyParty failed");
  return true;
}

bool setPartyLeader(const CUniqueId& group, const CUniqueId& leader) {
  return partyMember<CWorldSetPartyLeaderRequest>(group, leader, "rtWorldSetPartyLeader failed");
}

bool createParty(const CUniqueId& group, const CUniqueId& leader) {
  auto* request = createWorldRequest<CWorldCreatePartyRequest>();
  if (request) {
    *request->partyId() = group;
    *request->leaderId() = leader;
  }
  return finish(request, "rtWorldCreateParty failed");
}

bool deleteParty(const CUniqueId& group) { return sendDeleteParty(group); }

bool deleteCharacter(const CUniqueId& character, bool skipWorld) {
  if (skipWorld) return true;
  auto* request = createWorldRequest<CWorldDeleteCharacterRequest>();
  if (request) *request->characterId() = character;
  return finish(request, "rtWorldDeleteCharacter failed");
}

bool announceCharacter(CGameCharacter&) { return true; }

void postCharacterCreated(CGameCharacter&) {}

bool alterCharacterName(const CUniqueId& character, const char* name) {
  auto* request = createWorldRequest<CWorldAlterCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->displayName() = name;
  }
  return finish(request, "rtWorldAlterCharacter failed");
}

bool removeFromArea(const CUniqueId& character, uint8_t leaveBelongings) {
  auto* request = createWorldRequest<CWorldRemoveCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->dropInventory() = leaveBelongings;
  }
  return finish(request, "rtWorldRemoveCharacter failed");
}

bool deleteObject(const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldDeleteObjectRequest>();
  if (request) *request->objectId() = object;
  return finish(request, "rtWorldDeleteObject failed");
}

bool showMessage(const char* caption, const char* text) {
  gameLogFormat("%s : %s", caption ? caption : "", text ? text : "");
  return true;
}

bool selectCharacter(const CUniqueId&) { return false; }

bool placeCharacterNear(const CUniqueId& character, const CUniqueId& near) {
  return sendPlaceCharacterNear(character, near);
}

void queryProximity(const CUniqueId& actor, const CUniqueId& target, const char* skillName, int16_t* distance) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (!request) return;
  *request->characterId() = actor;
  *request->action() = CWorldCharacterActionRequest::kFollow;
  *request->targetCharacterId() = target;
  *request->skillName() = skillName;
  request->execute();
  *distance = int16_t(request->pathLength());
  delete request;
}

bool stopAction(const CUniqueId& character) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (request) {
    *request->characterId() = character;
    *request->action() = CWorldCharacterActionRequest::kStop;
  }
  return finish(request, "rtWorldCharacterAction failed");
}

bool loadAreaByName(const char* name) {
  auto* request = createWorldRequest<CWorldLoadAreaRequest>();
  if (request) *request->areaName() = name;
  return finish(request, nullptr);
}

bool listNearby(const CUniqueId& character, uint8_t radius, CNearbyList& into) {
  auto* request = createWorldRequest<CWorldListNearbyRequest>();
  if (!request) return false;
  *request->characterId() = character;
  *request->range() = radius;
  *request->wantCharacters() = 1;
  bool done = request->execute();
  if (done) {
    int32_t n = request->characterCount();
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
