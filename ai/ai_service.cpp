#include "ai/ai_service.h"

#include "rules/ai_requests.h"

CAIService* gAIService = nullptr;

namespace {

class CAIServiceUpdateActionsRequest final : public CAIUpdateActionsRequest {
 public:
  void setEvaluator(CGameBattle* battle) override { mEvaluator = battle; }
  void setActorId(const CUniqueId& id) override { mActor = id; }
  void setTargetId(const CUniqueId& id) override { mTarget = id; }
  void setSkillId(int32_t id) override { mSkill = id; }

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
