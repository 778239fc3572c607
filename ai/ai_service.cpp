#include "ai/ai_service.h"

#include "rules/ai_requests.h"

CAIService* gAIService = nullptr;

namespace {

class CAIServiceUpdateActionsRequest final : public CAIUpdateActionsRequest {
 public:
  CGameBattle** evaluator() override { return &mEvaluator; }
  CUniqueId* actorId() override { return &mActor; }
  CUniqueId* targetId() override { return &mTarget; }
  int32_t* skillId() override { return &mSkill; }

  // The minds' learning from the action comes with the AI manager.
  bool execute() override { return mEvaluator && !(mActor == CUniqueId()); }

 private:
  CUniqueId mActor;
  CUniqueId mTarget;
  int32_t mSkill = 0;
  CGameBattle* mEvaluator = nullptr;
};

template <class R>
class CAIRequestFactory final : public CRequestFactory {
 public:
  CAIRequestFactory() : CRequestFactory(R::kType) {}
  CBusRequest* create() override { return new R; }
};

}  // namespace

CAIService::CAIService() : CService(nullptr) {
  gAIService = this;
  addRequestFactory(new CAIRequestFactory<CAIServiceUpdateActionsRequest>);
}

CAIService::~CAIService() {
  if (gAIService == this) gAIService = nullptr;
}
