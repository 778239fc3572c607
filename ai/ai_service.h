// The AI service: the third service on the bus, after the UI and World services and
// before the game service, without a name. It makes the AI requests of
// rules/ai_requests.h, which execute themselves on the AI manager, and turns the
// bus's events into calls on the manager; it handles no request offered through
// the bus. The manager is made after the factories and deleted first.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

class CInputStream;
class COutputStream;

class CAIService : public CService {
 public:
  CAIService();
  ~CAIService() override;

  void onPump() override {}
  void onEvent(CBusEvent* event) override;
  bool handleRequest(CBusRequest* /*request*/) override { return false; }

  // A fresh id from the bus.
  CUniqueId newId();

  // One line of the AI side's log and console, sent as UI request rtUIMessage;
  // nothing happens when the request cannot be made. A formatted line is cut at 512
  // bytes.
  static void log(const char* text);
  static void logFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // size x count bytes over the save stream, little-endian; false when the stream
  // took or gave fewer.
  static bool writeSaveData(const void* buffer, uint32_t size, uint32_t count, COutputStream& stream);
  static bool readSaveData(void* buffer, uint32_t size, uint32_t count, CInputStream& stream);

  // Set by a mind record's reader that met a wrong inner tag (AIPI, AILD), logged it
  // and read on; the save file's reader clears it before each record and refuses the
  // file when a record set it.
  static inline bool sInnerTagFault = false;

 private:
  void onCommand(CBusEvent& event);
};

extern CAIService* gAIService;
