#include "game/game_service.h"

#include "rules/service_calls.h"

CGameService* gGameService = nullptr;

CGameService::CGameService() : CService(nullptr) { gGameService = this; }

CGameService::~CGameService() {
  if (gGameService == this) gGameService = nullptr;
}

void CGameService::log(const char* text) { gameLog(text); }
