// The AI requests that the rules and the game service send, at their interface
// level (see ui_requests.h for the pattern): a sender creates one by its code on the
// bus, writes its inputs, executes and deletes it. An accessor returns the address
// of its field unless it is an operation (a set... or add... name); ids start null,
// numbers 0 and Booleans as said.
//
// Sections: ---- codes ----, ---- creating ----, ---- battles ----, ---- talk ----,
// ---- parties ----, ---- minds ----, ---- saves ----.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

class CGameBattle;
class CMediatorRecord;
class COutputStream;

// ---- codes ----

enum : uint32_t {
  rtAIUpdateActions = 23,
  rtAIKnowledgeTalk = 31,
  rtAIEmotionTalk = 32,
  rtAICreateParty = 33,
  rtAIDeleteParty = 34,
  rtAIModifyParty = 35,
  rtAIDeleteCharacter = 36,
  rtAICreateCharacter = 37,
  rtAISaveCharacter = 38,
  rtAIAddCharacter = 39,
  rtAILoad = 41,
  rtAISave = 42,
  rtAIModifyBattle = 54,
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

// ---- battles ----

// 23: sent after a battle performed a real action, so the minds learn from it. The
// battle is held as a pointer field of its own (not in an id's first word, which a
// 64-bit pointer does not fit). Execute fails without a battle or an actor.
class CAIUpdateActionsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIUpdateActions;

  // Not owned.
  virtual CGameBattle** evaluator() = 0;
  virtual CUniqueId* actorId() = 0;
  virtual CUniqueId* targetId() = 0;
  // 1000 x (kind + 1) + the skill's place in its kind's list.
  virtual int32_t* skillId() = 0;

 protected:
  CAIUpdateActionsRequest() : CBusRequest(kType) {}
};

// 54: the battle evaluator adds groups and minds to an AI battle, or takes them out,
// through the operations and deletes the request without executing it. Once
// setBattle found no battle, the other operations do nothing.
class CAIModifyBattleRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIModifyBattle;

  virtual void setBattle(const CUniqueId& battle) = 0;
  virtual void character(const CUniqueId& id, bool add) = 0;
  virtual void group(const CUniqueId& id, bool add) = 0;

 protected:
  CAIModifyBattleRequest() : CBusRequest(kType) {}
};

// ---- talk ----

// 31: a learning mind tells the listener what it knows; false unless the speaker's
// mind learns and the listener has a mind.
class CAIKnowledgeTalkRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIKnowledgeTalk;

  virtual CUniqueId* speakerId() = 0;
  virtual CUniqueId* listenerId() = 0;
  // Default 1: the speaker's own actions; 0: what it saw others do.
  virtual uint8_t* ownActions() = 0;

 protected:
  CAIKnowledgeTalkRequest() : CBusRequest(kType) {}
};

// 32: as 31, about the speaker's feelings.
class CAIEmotionTalkRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIEmotionTalk;

  virtual CUniqueId* speakerId() = 0;
  virtual CUniqueId* listenerId() = 0;

 protected:
  CAIEmotionTalkRequest() : CBusRequest(kType) {}
};

// ---- parties ----

// 33: false when a leader is named that has no mind.
class CAICreatePartyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAICreateParty;

  // Null: no leader.
  virtual CUniqueId* leaderId() = 0;
  // In and out: null asks for a new id; the group's id after execute.
  virtual CUniqueId* groupId() = 0;

 protected:
  CAICreatePartyRequest() : CBusRequest(kType) {}
};

// 34: the AI forgets the group's party; false when it has none of that id.
class CAIDeletePartyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIDeleteParty;

  virtual CUniqueId* groupId() = 0;

 protected:
  CAIDeletePartyRequest() : CBusRequest(kType) {}
};

// 35: false when the group or the mind is missing, a joining mind is in the group
// already or a leaving one is not in it.
class CAIModifyPartyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIModifyParty;

  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* groupId() = 0;
  // 1 joins, 0 (the default) leaves.
  virtual uint8_t* join() = 0;

 protected:
  CAIModifyPartyRequest() : CBusRequest(kType) {}
};

// ---- minds ----

// 36: false when no mind has the id.
class CAIDeleteCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIDeleteCharacter;

  virtual CUniqueId* characterId() = 0;

 protected:
  CAIDeleteCharacterRequest() : CBusRequest(kType) {}
};

// 37: a mind for a new game character, reading its mediator record; true when a mind
// exists or was made. Race and class are carried, not read.
class CAICreateCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAICreateCharacter;

  virtual CUniqueId* characterId() = 0;
  virtual int32_t* raceIndex() = 0;
  virtual int32_t* classIndex() = 0;
  // 0 Master, 1 Apprentice, 2 and 3 NPC, 4 Traveller.
  virtual int32_t* characterType() = 0;
  // Not owned.
  virtual CMediatorRecord** mediatorRecord() = 0;

 protected:
  CAICreateCharacterRequest() : CBusRequest(kType) {}
};

// 39: a mind without a mediator record; always true.
class CAIAddCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAIAddCharacter;

  virtual CUniqueId* characterId() = 0;
  // Carried, never read.
  virtual int32_t* unused() = 0;
  virtual int32_t* characterType() = 0;

 protected:
  CAIAddCharacterRequest() : CBusRequest(kType) {}
};

// ---- saves ----

// 38: the mind writes its record to the stream; false when no mind has the id.
class CAISaveCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAISaveCharacter;

  virtual CUniqueId* characterId() = 0;
  // Not owned.
  virtual COutputStream** stream() = 0;

 protected:
  CAISaveCharacterRequest() : CBusRequest(kType) {}
};

// 41: reads aiinfo.sav, the whole state unless setArea named one area (the null id
// names the world-level part).
class CAILoadRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAILoad;

  virtual void setArea(const CUniqueId& area) = 0;

 protected:
  CAILoadRequest() : CBusRequest(kType) {}
};

// 42: writes aiinfo.sav as 41 reads it.
class CAISaveRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtAISave;

  virtual void setArea(const CUniqueId& area) = 0;
  // Default 0: the saved minds, groups and battles stay.
  virtual uint8_t* dropAfterSaving() = 0;

 protected:
  CAISaveRequest() : CBusRequest(kType) {}
};
