// The World service: the second service on the bus, named "World". It registers
// nothing yet; the World's templates, areas and characters come with it later.
#pragma once

#include "core/service_bus.h"

class CWorldService : public CService {
 public:
  CWorldService();
  ~CWorldService() override;
};

extern CWorldService* gWorldService;
