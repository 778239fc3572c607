#include "interface/ui_service.h"

#include "core/platform/application.h"
#include "core/timer.h"

CUIService* gUIService = nullptr;

CUIService::CUIService() : CService("UI") {
  gUIService = this;
  mDeliveryTimer = new CCallbackTimer(kDeliveryPeriod, true, &CUIService::deliver, this);
}

CUIService::~CUIService() {
  if (mDeliveryTimer) mDeliveryTimer->stopAndRelease();
  if (gUIService == this) gUIService = nullptr;
}

void CUIService::run() {
  if (gApplication) gApplication->run();
}

void CUIService::deliver(void*) {
  if (gServiceBus) gServiceBus->deliverPostedEvents();
}
