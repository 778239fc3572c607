#include "game/game_service.h"

CGameService* gGameService = nullptr;

CGameService::CGameService() : CService(nullptr) { gGameService = this; }

CGameService::~CGameService() {
  if (gGameService == this) gGameService = nullptr;
}
