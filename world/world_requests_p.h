// Inside the World: the factories of its requests. Each group of requests makes
// the factory of one of its codes; the World service registers them in its order.
#pragma once

#include <cstdint>
#include <new>

#include "core/service_bus.h"
#include "core/unique_id.h"
#include "world/world_service.h"

class CArea;
class CCharacter;

template <class R>
class CWorldRequestFactory final : public CRequestFactory {
 public:
  CWorldRequestFactory() : CRequestFactory(R::kType) {}
  CBusRequest* create() override { return new (std::nothrow) R; }
};

// Null when the code is not the group's.
CRequestFactory* characterRequestFactory(uint32_t type);
CRequestFactory* objectRequestFactory(uint32_t type);
CRequestFactory* areaRequestFactory(uint32_t type);

// A character among those outside areas and in every area; null for a null id.
inline CCharacter* findWorldCharacter(const CUniqueId& id) {
  return gWorldService ? gWorldService->findCharacter(id, true) : nullptr;
}

// The area the character stands on, null when it is not placed.
CArea* placedArea(const CCharacter* character);
