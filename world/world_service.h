// The World service: the second service on the bus, named "World". It registers
// no request factories.
#pragma once

#include "core/service_bus.h"

class CWorldService : public CService {
 public:
  CWorldService();
  ~CWorldService() override;
};

extern CWorldService* gWorldService;
