#include "world/world_service.h"

CWorldService* gWorldService = nullptr;

CWorldService::CWorldService() : CService("World") { gWorldService = this; }

CWorldService::~CWorldService() {
  if (gWorldService == this) gWorldService = nullptr;
}
