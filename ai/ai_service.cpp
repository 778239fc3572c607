/*
 * Joins the bus to the AI manager. The constructor registers the request factories and the
 * vocabulary before it makes sure a manager exists; from then on onEvent reads the ids out of each
 * event it knows and hands them to gAIManager. The log and save helpers are static, so the AI's
 * other code calls them without a service object.
 */
#include "ai/ai_service.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ai/ai_manager.h"
#include "ai/ai_requests_p.h"
#include "ai/ai_vocabulary.h"
#include "rules/game_events.h"
#include "rules/save_data.h"
#include "rules/ui_events.h"
#include "rules/ui_requests.h"
#include "world/game_events.h"
#include "world/world_events.h"

CAIService* gAIService = nullptr;

CAIService::CAIService() : CService(nullptr) {
  gAIService = this;
  registerAIRequests(*this);
  installAIVocabulary();
  // The manager sets its own global pointer.
  if (!gAIManager) new CAIManager();
}

CAIService::~CAIService() {
  // The pointer is cleared only while it still names this object, so another service that has set
  // it since stays reachable.
  if (gAIService == this) gAIService = nullptr;
  delete gAIManager;
  // The vocabulary goes after the manager because this call frees the random strings and the
  // feature table.
  removeAIVocabulary();
}

// The type picks the case and the dynamic_cast then confirms the class; an event whose class does
// not match its type is ignored. Without a manager every event is dropped.
void CAIService::onEvent(CBusEvent* event) {
  if (!event || !gAIManager) return;
  CUniqueId id, area;
  switch (event->getType()) {
    case CGameBattleFinishedEvent::kType:
      if (auto* finished = dynamic_cast<CGameBattleFinishedEvent*>(event))
        gAIManager->finishBattle(finished->battleId());
      break;
    case etGameCharacterReady:
      if (auto* ready = dynamic_cast<CCharacterReadyEvent*>(event))
        gAIManager->characterReady(ready->characterId(), ready->battle());
      break;
    case etUICommand: onCommand(*event); break;
    case etWorldAreaAdded:
      if (auto* added = dynamic_cast<CWorldAreaEvent*>(event))
        gAIManager->addBattle(added->areaId(id), CUniqueId(), CUniqueId());
      break;
    case etWorldCharacterPlaced:
      if (auto* placed = dynamic_cast<CWorldCharacterPlacedEvent*>(event))
        gAIManager->characterPlaced(placed->characterId(id), placed->areaId(area));
      break;
    case etWorldCharacterRemoved:
      if (auto* removed = dynamic_cast<CWorldCharacterEvent*>(event))
        gAIManager->characterRemoved(removed->characterId(id));
      break;
    case etWorldClockChanged:
      if (auto* clock = dynamic_cast<CWorldClockChangedEvent*>(event))
        if (clock->isRunning()) {
          gAIManager->mClockTime = int32_t(clock->time());
          gAIManager->step();
        }
      break;
    case etUIReset: gAIManager->reset(); break;
    default: break;
  }
}

// "list ai chars" and "list ai groups"; any other line is not the AI's.
void CAIService::onCommand(CBusEvent& event) {
  auto* command = dynamic_cast<CUICommandEvent*>(&event);
  if (!command || !command->commandName() || std::strcmp(command->commandName(), "list") != 0) return;
  // Both words must be there before they are read; further arguments are ignored, and the
  // comparisons are case-sensitive.
  if (command->argumentCount() < 2) return;
  const char* subsystem = command->argument(0);
  const char* listing = command->argument(1);
  if (!subsystem || !listing || std::strcmp(subsystem, "ai") != 0) return;
  if (std::strcmp(listing, "chars") == 0)
    gAIManager->listCharacters();
  else if (std::strcmp(listing, "groups") == 0)
    gAIManager->listGroups();
}

CUniqueId CAIService::newId() {
  CUniqueId id;
  makeUniqueId(id);
  return id;
}

void CAIService::log(const char* text) {
  CUIMessageRequest* request = createUIRequest<CUIMessageRequest>();
  if (!request) return;
  request->setText(text);
  // The request is executed here directly and stays this function's to delete.
  request->execute();
  delete request;
}

void CAIService::logFormat(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // At most 511 characters and the terminator fit.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log(line);
}

bool CAIService::writeSaveData(const void* buffer, uint32_t size, uint32_t count, COutputStream& stream) {
  // The leading :: picks the global function; without it the call would find this member and
  // recurse without end.
  return ::writeSaveData(buffer, size, count, stream);
}

bool CAIService::readSaveData(void* buffer, uint32_t size, uint32_t count, CInputStream& stream) {
  return ::readSaveData(buffer, size, count, stream);
}
