// The AI service: the third service on the bus. It has no name and registers
// nothing yet.
#pragma once

#include "core/service_bus.h"

class CAIService : public CService {
 public:
  CAIService();
  ~CAIService() override;
};

extern CAIService* gAIService;
