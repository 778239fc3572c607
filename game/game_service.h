// The game service: the fourth and last service on the bus. It has no name and
// registers nothing yet.
#pragma once

#include "core/service_bus.h"

class CGameService : public CService {
 public:
  CGameService();
  ~CGameService() override;

  // One line of the game side's log, sent as UI request rtUIMessage; nothing happens
  // when the request cannot be made. The rules send theirs the same way (gameLog).
  static void log(const char* text);
};

extern CGameService* gGameService;
