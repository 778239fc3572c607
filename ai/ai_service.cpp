#include "ai/ai_service.h"

CAIService* gAIService = nullptr;

CAIService::CAIService() : CService(nullptr) { gAIService = this; }

CAIService::~CAIService() {
  if (gAIService == this) gAIService = nullptr;
}
