#include "ai/ai_service.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/service_bus.h"
#include "rules/ai_requests.h"

namespace {

TEST(AIService, UpdateActionsNeedsABattleAndAnActor) {
  EXPECT_EQ(createAIRequest<CAIUpdateActionsRequest>(), nullptr);
  CServiceBus bus;
  CAIService ai;
  int battleStandIn = 0;
  auto* battle = reinterpret_cast<CGameBattle*>(&battleStandIn);
  struct Case {
    CGameBattle* battle;
    CUniqueId actor;
    bool expected;
  } cases[] = {{nullptr, CUniqueId(1, 2), false}, {battle, CUniqueId(), false}, {battle, CUniqueId(1, 2), true}};
  for (const auto& c : cases) {
    std::unique_ptr<CAIUpdateActionsRequest> request(createAIRequest<CAIUpdateActionsRequest>());
    ASSERT_NE(request, nullptr);
    *request->evaluator() = c.battle;
    *request->actorId() = c.actor;
    *request->targetId() = CUniqueId(3, 4);
    *request->skillId() = 1003;
    EXPECT_EQ(request->execute(), c.expected);
  }
}

}  // namespace
