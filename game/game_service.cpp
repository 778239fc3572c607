#include "game/game_service.h"

#include "game/game_manager.h"
#include "game/game_requests.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/ui_requests.h"

CGameService* gGameService = nullptr;

CGameService::CGameService() : CService(nullptr) {
  gGameService = this;
  registerGameRequests(*this);
  // The manager sets its own global pointer.
  if (!gGameManager) new CGameManager();
}

CGameService::~CGameService() {
  delete gGameManager;
  if (gGameService == this) gGameService = nullptr;
}

void CGameService::onEvent(CBusEvent* event) {
  if (!event) return;
  switch (event->getType()) {
    case etGameBattleFinished: onBattleFinished(*event); break;
    case etUICommand: onCommand(*event); break;
    case etWorldAreaAdded: onAreaAdded(*event); break;
    case etWorldCharacterPlaced: onCharacterPlaced(*event); break;
    case etWorldCharacterRemoved: onCharacterRemoved(*event); break;
    case etUIGameStarted: onGameStarted(*event); break;
    case etWorldClockChanged: onClockChanged(*event); break;
    case etUIAreaSelected: onAreaSelected(*event); break;
    case etUIControlSignal: onControlSignal(*event); break;
    case etUINewGame: onNewGame(*event); break;
    case etUIReset: onReset(*event); break;
    case etWorldExitEntered: onExitEntered(*event); break;
    case etUINarrationOption: onNarrationOption(*event); break;
    default: break;
  }
}

// The handlers get their work with the round step, the story and the event
// handling of the game; a finished battle needs nothing here.
void CGameService::onBattleFinished(CBusEvent&) {}
void CGameService::onCommand(CBusEvent&) {}
void CGameService::onAreaAdded(CBusEvent&) {}
void CGameService::onCharacterPlaced(CBusEvent&) {}
void CGameService::onCharacterRemoved(CBusEvent&) {}
void CGameService::onGameStarted(CBusEvent&) {}
void CGameService::onClockChanged(CBusEvent&) {}
void CGameService::onAreaSelected(CBusEvent&) {}
void CGameService::onControlSignal(CBusEvent&) {}
void CGameService::onNewGame(CBusEvent&) {}
void CGameService::onReset(CBusEvent&) {
  if (gGameManager) gGameManager->reset();
}
void CGameService::onExitEntered(CBusEvent&) {}
void CGameService::onNarrationOption(CBusEvent&) {}

CUniqueId CGameService::newId() {
  CUniqueId id;
  makeUniqueId(id);
  return id;
}

void CGameService::log(const char* text) { gameLog(text); }

void CGameService::say(const CUniqueId& speaker, const char* text, const char* options) {
  CUISayRequest* request = createUIRequest<CUISayRequest>();
  if (!request) return;
  request->setText(text);
  if (options) request->setOptions(options);
  *request->characterId() = speaker;
  request->execute();
  delete request;
}

bool CGameService::writeSaveData(const void* buffer, uint32_t size, uint32_t count, COutputStream& stream) {
  return ::writeSaveData(buffer, size, count, stream);
}

bool CGameService::readSaveData(void* buffer, uint32_t size, uint32_t count, CInputStream& stream) {
  return ::readSaveData(buffer, size, count, stream);
}
