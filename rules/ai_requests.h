// The AI requests that the rules and the game service send, at their interface
// level (see ui_requests.h for the pattern): a sender creates one by its code on the
// bus, writes its inputs, executes and deletes it.
//
// Sections: ---- codes ----, ---- creating ----, then one per request.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

class CGameBattle;

// ---- codes ----

enum : uint32_t {
  rtAIUpdateActions = 23,
  rtAIDeleteParty = 34,
};

// ---- creating ----

// The request of T's code from the bus, as T; null when no service makes the code.
template <class T>
T* createAIRequest() {
  CBusRequest* request = gServiceBus ? gServiceBus->createRequest(T::kType) : nullptr;
  T* typed = dynamic_cast<T*>(request);
  if (request && !typed) delete request;
  return typed;
}

// ---- 23 CAIUpdateActionsRequest ----

// Sent after a battle performed a real action, so the minds learn from it. The
// battle is held as a pointer field of its own (not in an id's first word, which a
// 64-bit pointer does not fit). Execute fails without a battle or an actor.
class CAIUpdateActionsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIUpdateActions;

  virtual void setEvaluator(CGameBattle* battle) = 0;
  virtual void setActorId(const CUniqueId& id) = 0;
  virtual void setTargetId(const CUniqueId& id) = 0;
  // 1000 x (kind + 1) + the skill's place in its kind's list.
  virtual void setSkillId(int32_t id) = 0;

 protected:
  CAIUpdateActionsRequest() : CBusRequest(kType) {}
};

// ---- 34 CAIDeletePartyRequest ----

// The AI forgets the group's party.
class CAIDeletePartyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIDeleteParty;

  virtual void setGroupId(const CUniqueId& id) = 0;

 protected:
  CAIDeletePartyRequest() : CBusRequest(kType) {}
};
