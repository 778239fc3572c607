#include "rules/world_senders.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/host/host.h"
#include "rules/ai_requests.h"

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

bool sendPlaceCharacterInRect(const CUniqueId& character, const CUniqueId& area, const uint8_t rect[4]) {
  auto* request = createWorldRequest<CWorldPlaceCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->areaId() = area;
    *request->firstColumn() = rect[0];
    *request->firstRow() = rect[1];
    *request->lastColumn() = rect[2];
    *request->lastRow() = rect[3];
  }
  return finish(request, "rtWorldPlaceCharacter failed");
}

bool sendPlaceObjectInRect(const CUniqueId& object, const CUniqueId& area, const uint8_t rect[4]) {
  int32_t width = rect[2] >= rect[0] ? rect[2] - rect[0] + 1 : 1;
  int32_t height = rect[3] >= rect[1] ? rect[3] - rect[1] + 1 : 1;
  for (int32_t attempt = 0; attempt < width * height + 1; ++attempt) {
    auto* request = createWorldRequest<CWorldPlaceObjectRequest>();
    if (!request) break;
    *request->areaId() = area;
    *request->objectId() = object;
    *request->column() = uint8_t(rect[0] + host::random() % width);
    *request->row() = uint8_t(rect[1] + host::random() % height);
    bool done = request->execute();
    delete request;
    if (done) return true;
  }
  gameLog("rtWorldPlaceObject failed");
  return false;
}

bool sendPutObjectInto(const CUniqueId& object, const CUniqueId& container) {
  auto* request = createWorldRequest<CWorldPlaceObjectRequest>();
  if (request) {
    *request->objectId() = object;
    *request->containerId() = container;
  }
  return finish(request, "rtWorldPlaceObject failed");
}

CUniqueId sendCreateObject(const char* templateName) {
  CUniqueId id;
  auto* request = createWorldRequest<CWorldCreateObjectRequest>();
  if (request) *request->templateName() = templateName;
  if (request && request->execute()) id = *request->objectId();
  else gameLog("rtUITrade failed");
  delete request;
  return id;
}

bool sendObjectAtCell(const CUniqueId& area, uint8_t column, uint8_t row, CUniqueId* object) {
  object->initNull();
  auto* request = createWorldRequest<CWorldAreaInfoRequest>();
  if (request) *request->areaId() = area;
  bool done = request && request->execute();
  if (done) *object = request->objectAt(column, row);
  else gameLog("rtWorldAreaInfo failed");
  delete request;
  return done;
}

bool sendDeleteParty(const CUniqueId& group) {
  auto* ai = createAIRequest<CAIDeletePartyRequest>();
  if (ai) *ai->groupId() = group;
  finish(ai, "rtAIDeleteParty failed");
  auto* request = createWorldRequest<CWorldDeletePartyRequest>();
  if (request) *request->partyId() = group;
  return finish(request, "rtWorldDeleteParty failed");
}

bool sendWalkToRegion(const CUniqueId& character, const char* region) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (request) {
    *request->characterId() = character;
    *request->action() = CWorldCharacterActionRequest::kWalk;
    *request->exitName() = region;
  }
  return finish(request, "rtWorldCharacterAction failed");
}

void sendAttackCharacter(const CUniqueId& character, const CUniqueId& target) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (!request) return;
  *request->characterId() = character;
  *request->action() = CWorldCharacterActionRequest::kAttack;
  *request->targetCharacterId() = target;
  request->execute();
  delete request;
}

char* sendLocateCharacter(const CUniqueId& character) {
  auto* request = createWorldRequest<CWorldLocateCharacterRequest>();
  if (!request) return nullptr;
  *request->characterId() = character;
  char* copy = nullptr;
  const char* name = request->execute() ? request->exitName() : nullptr;
  if (name) {
    size_t n = std::strlen(name) + 1;
    copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, name, n);
  }
  delete request;
  return copy;
}
