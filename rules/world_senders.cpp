#include "rules/world_senders.h"

#include <cstddef>

#include "rules/service_calls.h"
#include "world/world_requests.h"

namespace {

// Executes and deletes the request; logs the line when it is missing or fails.
bool finish(CBusRequest* request, const char* failure) {
  bool done = request && request->execute();
  delete request;
  if (!done) gameLog(failure);
  return done;
}

}  // namespace

bool sendPickObject(const CUniqueId& character, const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldPickObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->objectId() = object;
  }
  return finish(request, "rtWorldPickObject failed");
}

bool sendEquipObject(const CUniqueId& character, const CUniqueId& object, const char* slotName) {
  auto* request = createWorldRequest<CWorldEquipObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->slotName() = slotName;
    *request->objectId() = object;
  }
  return finish(request, "rtWorldEquipObject failed");
}

bool sendUnequipObject(const CUniqueId& character, const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldUnequipObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->objectId() = object;
  }
  return finish(request, "rtWorldUnequipObject failed");
}

bool sendDropObject(const CUniqueId& character, const CUniqueId& object, uint8_t placeNear) {
  auto* request = createWorldRequest<CWorldDropObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->objectId() = object;
    *request->placeNear() = placeNear;
  }
  return finish(request, "rtWorldDropObject failed");
}

bool sendRemoveObject(const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldRemoveObjectRequest>();
  if (request) *request->objectId() = object;
  return finish(request, "rtWorldRemoveObject failed");
}

bool sendPlaceCharacterNear(const CUniqueId& character, const CUniqueId& near) {
  auto* request = createWorldRequest<CWorldPlaceCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->nearCharacterId() = near;
  }
  return finish(request, "rtWorldPlaceCharacter failed");
}

bool sendPlaceCharacterInRegion(const CUniqueId& character, const CUniqueId& area, const char* region) {
  auto* request = createWorldRequest<CWorldPlaceCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->areaId() = area;
    *request->exitName() = region;
  }
  return finish(request, "rtWorldPlaceCharacter failed");
}

bool sendPlaceObjectInRegion(const CUniqueId& object, const CUniqueId& area, const char* region) {
  auto* request = createWorldRequest<CWorldPlaceObjectRequest>();
  if (request) {
    *request->areaId() = area;
    *request->objectId() = object;
    *request->exitName() = region;
  }
  return finish(request, "rtWorldPlaceObject failed");
}

bool sendListItems(const CUniqueId& area, CUniqueId** ids, int32_t* count) {
  *ids = nullptr;
  *count = 0;
  auto* request = createWorldRequest<CWorldListItemsRequest>();
  if (!request) return false;
  *request->areaId() = area;
  bool done = request->execute();
  int32_t n = done ? request->itemCount() : 0;
  if (n > 0) {
    *ids = new CUniqueId[std::size_t(n)];
    for (int32_t i = 0; i < n; ++i) (*ids)[i] = request->itemId(i);
    *count = n;
  }
  delete request;
  return done;
}
