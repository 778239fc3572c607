// The UI service: the first service on the bus. Here it does what start-up needs of
// it: its run is the application's loop, its 50 ms timer delivers the events posted
// on the bus, and it answers the requests through which the other services log and
// read their data files (rules/ui_requests.h).
#pragma once

#include "core/service_bus.h"

class CCallbackTimer;
class COverlayFileSystem;

class CUIService : public CService {
 public:
  static constexpr uint32_t kDeliveryPeriod = 50;

  CUIService();
  ~CUIService() override;

  // Runs the application's loop until shutdown.
  void run();

  // The overlay of the mounted archives, where rtUIReadFile looks; not owned, null
  // for none (every read fails).
  void setArchives(COverlayFileSystem* archives) { mArchives = archives; }
  COverlayFileSystem* archives() const { return mArchives; }

  // The message line: the text goes to the program's log as one line, without the
  // line breaks it ends with. Nothing is shown.
  void showMessage(const char* text);

 private:
  static void deliver(void* self);

  CCallbackTimer* mDeliveryTimer = nullptr;
  COverlayFileSystem* mArchives = nullptr;
};

extern CUIService* gUIService;
