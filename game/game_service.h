// The game service: the fourth and last service on the bus, without a name. It owns
// its request factories and, through its global pointer, the game manager, which it
// makes after the factories and deletes first; the game state lives there. Events of
// the bus become calls on the game manager; other codes are ignored.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"
#include "rules/ui_events.h"
#include "world/game_events.h"
#include "world/world_events.h"

class CInputStream;
class COutputStream;

class CGameService : public CService {
 public:
  CGameService();
  ~CGameService() override;

  void onPump() override {}
  void onEvent(CBusEvent* event) override;
  // The game's requests execute themselves; none is handled through the bus.
  bool handleRequest(CBusRequest* /*request*/) override { return false; }

  // A fresh id from the bus.
  CUniqueId newId();

  // One line of the game side's log, sent as UI request rtUIMessage; nothing happens
  // when the request cannot be made. The rules send theirs the same way (gameLog).
  static void log(const char* text);
  // The speaker says the text in its speech panel, with the options ("Talk\nBye")
  // when they are not null; nothing happens when the request cannot be made.
  static void say(const CUniqueId& speaker, const char* text, const char* options);

  // size x count bytes over the save file in progress, little-endian; false when the
  // stream took or gave fewer.
  static bool writeSaveData(const void* buffer, uint32_t size, uint32_t count, COutputStream& stream);
  static bool readSaveData(void* buffer, uint32_t size, uint32_t count, CInputStream& stream);

  // 1 in play mode, 0 in the world designer.
  int32_t mPlayMode = 0;

 private:
  void onBattleFinished(CBusEvent& event);
  void onCommand(CBusEvent& event);
  void onAreaAdded(CBusEvent& event);
  void onCharacterPlaced(CBusEvent& event);
  void onCharacterRemoved(CBusEvent& event);
  void onGameStarted(CBusEvent& event);
  void onClockChanged(CBusEvent& event);
  void onAreaSelected(CBusEvent& event);
  void onControlSignal(CBusEvent& event);
  void onNewGame(CBusEvent& event);
  void onReset(CBusEvent& event);
  void onExitEntered(CBusEvent& event);
  void onNarrationOption(CBusEvent& event);
};

extern CGameService* gGameService;
