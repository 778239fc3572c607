#include "game/game_calls_p.h"

#include <memory>

#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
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
  return sendModifyParty(character, group, join);
}

bool setPartyLeader(const CUniqueId& group, const CUniqueId& leader) {
  return partyMember<CWorldSetPartyLeaderRequest>(group, leader, "rtWorldSetPartyLeader failed");
}

bool createParty(const CUniqueId& group, const CUniqueId& leader) { return sendCreateParty(leader, group); }

bool deleteParty(const CUniqueId& group) { return sendDeleteParty(group); }

bool deleteCharacter(const CUniqueId& character, bool skipWorld) { return sendDeleteCharacter(character, skipWorld); }

bool announceCharacter(CGameCharacter& character) { return ::announceCharacter(character); }

void postCharacterCreated(CGameCharacter& character) {
  postGameEvent(new CCharacterCreatedEvent(character.mId, character.mRace, character.mClass,
                                           character.mCharacterType, &character.mMediator));
}

bool alterCharacterName(const CUniqueId& character, const char* name) {
  return sendAlterCharacterName(character, name);
}

bool removeFromArea(const CUniqueId& character, uint8_t leaveBelongings) {
  return sendRemoveCharacter(character, leaveBelongings);
}

bool deleteObject(const CUniqueId& object) { return sendDeleteObject(object); }

bool showMessage(const char* caption, const char* text) { return showMessageDialog(caption, text); }

bool selectCharacter(const CUniqueId& character) { return sendSelectCharacter(character); }

bool placeCharacterNear(const CUniqueId& character, const CUniqueId& near) {
  return sendPlaceCharacterNear(character, near);
}

void queryProximity(const CUniqueId& actor, const CUniqueId& target, const char* skillName, int16_t* distance) {
  ::queryProximity(actor, target, skillName, distance, true);
}

bool stopAction(const CUniqueId& character) { return sendStopAction(character); }

bool loadAreaByName(const char* name) { return ::loadAreaByName(name); }

bool objectAtCell(const CUniqueId& area, uint8_t column, uint8_t row, CUniqueId* object) {
  return ::objectAtCell(area, column, row, object);
}

bool putObjectInContainer(const CUniqueId& object, const CUniqueId& area, const CUniqueId& container) {
  return sendPutObjectInContainer(object, area, container);
}

bool listItems(const CUniqueId& area, CUniqueId** ids, int32_t* count) { return sendListItems(area, ids, count); }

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
