// The game service: the fourth and last service on the bus. It has no name and
// registers nothing yet.
#pragma once

#include "core/service_bus.h"

class CGameService : public CService {
 public:
  CGameService();
  ~CGameService() override;
};

extern CGameService* gGameService;
