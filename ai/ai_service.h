// The AI service: the third service on the bus. It has no name; it makes the AI
// requests of rules/ai_requests.h.
#pragma once

#include "core/service_bus.h"

class CAIService : public CService {
 public:
  CAIService();
  ~CAIService() override;
};

extern CAIService* gAIService;
