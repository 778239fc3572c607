// The UI service: the first service on the bus. Here it does what start-up needs of
// it: its run is the application's loop, and its 50 ms timer delivers the events
// posted on the bus.
#pragma once

#include "core/service_bus.h"

class CCallbackTimer;

class CUIService : public CService {
 public:
  static constexpr uint32_t kDeliveryPeriod = 50;

  CUIService();
  ~CUIService() override;

  // Runs the application's loop until shutdown.
  void run();

 private:
  static void deliver(void* self);

  CCallbackTimer* mDeliveryTimer = nullptr;
};

extern CUIService* gUIService;
