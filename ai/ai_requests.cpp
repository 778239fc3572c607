// The AI service's request classes: the fields of each request of
// rules/ai_requests.h and its execute, which works on the AI manager. Each returns
// false and changes nothing when its ids do not resolve; no message is written for
// it, the senders log their own failures.
//
// Sections: ---- battles ----, ---- talk ----, ---- parties ----, ---- minds ----,
// ---- saves ----, ---- registering ----.
#include "ai/ai_requests_p.h"

#include <memory>

#include "ai/ai_character.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "rules/ai_requests.h"
#include "rules/ui_requests.h"

namespace {

CAICharacter* mindOf(const CUniqueId& id) { return gAIManager ? gAIManager->findCharacter(id) : nullptr; }

// ---- battles ----

class CAIServiceUpdateActionsRequest final : public CAIUpdateActionsRequest {
 public:
  CGameBattle** evaluator() override { return &mEvaluator; }
  CUniqueId* actorId() override { return &mActor; }
  CUniqueId* targetId() override { return &mTarget; }
  int32_t* skillId() override { return &mSkill; }

  bool execute() override {
    if (!mEvaluator || mActor.equalsInt(0)) return false;
    if (gAIManager) gAIManager->updateActions(mEvaluator, mActor, mTarget, mSkill);
    return true;
  }

 private:
  CUniqueId mActor;
  CUniqueId mTarget;
  int32_t mSkill = 0;
  CGameBattle* mEvaluator = nullptr;
};

// No execute of its own: the operations are the work, and the sender deletes the
// request unexecuted.
class CAIServiceModifyBattleRequest final : public CAIModifyBattleRequest {
 public:
  void setBattle(const CUniqueId& battle) override {
    mBattle = gAIManager ? gAIManager->findBattle(battle) : nullptr;
  }
  void character(const CUniqueId& id, bool add) override {
    CAICharacter* mind = mBattle ? mindOf(id) : nullptr;
    if (!mind) return;
    if (add)
      gAIManager->joinBattle(mBattle, mind);
    else
      gAIManager->leaveBattle(mBattle, mind);
  }
  void group(const CUniqueId& id, bool add) override {
    CAIGroup* group = mBattle ? gAIManager->findGroup(id) : nullptr;
    if (!group) return;
    if (!add)
      while (mBattle->mGroups.contains(group)) mBattle->mGroups.remove(group);
    else if (!mBattle->mGroups.contains(group))
      mBattle->mGroups.add(group);
  }

 private:
  CAIBattle* mBattle = nullptr;
};

// ---- talk ----

// Only a learning speaker talks, and only to a listener with a mind.
CLearningAICharacter* speakerOf(const CUniqueId& speaker, const CUniqueId& listener) {
  CAICharacter* mind = mindOf(speaker);
  if (!mind || mind->mKind != 4 || !mindOf(listener)) return nullptr;
  return static_cast<CLearningAICharacter*>(mind);
}

class CAIServiceKnowledgeTalkRequest final : public CAIKnowledgeTalkRequest {
 public:
  CUniqueId* speakerId() override { return &mSpeaker; }
  CUniqueId* listenerId() override { return &mListener; }
  uint8_t* ownActions() override { return &mOwnActions; }

  bool execute() override {
    CLearningAICharacter* speaker = speakerOf(mSpeaker, mListener);
    return speaker && gAIManager->knowledgeTalk(speaker, mindOf(mListener), mOwnActions != 0);
  }

 private:
  CUniqueId mSpeaker;
  CUniqueId mListener;
  uint8_t mOwnActions = 1;
};

class CAIServiceEmotionTalkRequest final : public CAIEmotionTalkRequest {
 public:
  CUniqueId* speakerId() override { return &mSpeaker; }
  CUniqueId* listenerId() override { return &mListener; }

  bool execute() override {
    CLearningAICharacter* speaker = speakerOf(mSpeaker, mListener);
    return speaker && gAIManager->emotionTalk(speaker, mindOf(mListener));
  }

 private:
  CUniqueId mSpeaker;
  CUniqueId mListener;
};

// ---- parties ----

class CAIServiceCreatePartyRequest final : public CAICreatePartyRequest {
 public:
  CUniqueId* leaderId() override { return &mLeader; }
  CUniqueId* groupId() override { return &mGroup; }

  bool execute() override {
    CAIGroup* group = gAIManager ? gAIManager->createGroup(mLeader, mGroup) : nullptr;
    if (!group) return false;
    mGroup = group->mId;
    return true;
  }

 private:
  CUniqueId mLeader;
  CUniqueId mGroup;
};

class CAIServiceDeletePartyRequest final : public CAIDeletePartyRequest {
 public:
  CUniqueId* groupId() override { return &mGroup; }

  bool execute() override { return gAIManager && gAIManager->deleteGroup(mGroup); }

 private:
  CUniqueId mGroup;
};

class CAIServiceModifyPartyRequest final : public CAIModifyPartyRequest {
 public:
  CUniqueId* characterId() override { return &mCharacter; }
  CUniqueId* groupId() override { return &mGroup; }
  uint8_t* join() override { return &mJoin; }

  bool execute() override { return gAIManager && gAIManager->modifyGroup(mGroup, mCharacter, mJoin != 0); }

 private:
  CUniqueId mCharacter;
  CUniqueId mGroup;
  uint8_t mJoin = 0;
};

// ---- minds ----

class CAIServiceDeleteCharacterRequest final : public CAIDeleteCharacterRequest {
 public:
  CUniqueId* characterId() override { return &mCharacter; }

  bool execute() override {
    CAICharacter* mind = mindOf(mCharacter);
    if (!mind) return false;
    gAIManager->deleteCharacter(mind);
    return true;
  }

 private:
  CUniqueId mCharacter;
};

class CAIServiceCreateCharacterRequest final : public CAICreateCharacterRequest {
 public:
  CUniqueId* characterId() override { return &mCharacter; }
  int32_t* raceIndex() override { return &mRace; }
  int32_t* classIndex() override { return &mClass; }
  int32_t* characterType() override { return &mType; }
  CMediatorRecord** mediatorRecord() override { return &mRecord; }

  bool execute() override { return gAIManager && gAIManager->addCharacter(mCharacter, mRecord, mType); }

 private:
  CUniqueId mCharacter;
  int32_t mRace = 0;
  int32_t mClass = 0;
  int32_t mType = 0;
  CMediatorRecord* mRecord = nullptr;
};

class CAIServiceSaveCharacterRequest final : public CAISaveCharacterRequest {
 public:
  CUniqueId* characterId() override { return &mCharacter; }
  COutputStream** stream() override { return &mStream; }

  // False without a stream too, or when the stream took less than the record.
  bool execute() override {
    CAICharacter* mind = mindOf(mCharacter);
    return mind && mStream && mind->save(*mStream);
  }

 private:
  CUniqueId mCharacter;
  COutputStream* mStream = nullptr;
};

class CAIServiceAddCharacterRequest final : public CAIAddCharacterRequest {
 public:
  CUniqueId* characterId() override { return &mCharacter; }
  int32_t* unused() override { return &mUnused; }
  int32_t* characterType() override { return &mType; }

  bool execute() override {
    if (gAIManager) gAIManager->addCharacter(mCharacter, nullptr, mType);
    return true;
  }

 private:
  CUniqueId mCharacter;
  int32_t mUnused = 0;
  int32_t mType = 0;
};

// ---- saves ----

constexpr const char* kSaveFileName = "aiinfo.sav";

// The open-file request of the area's aiinfo.sav, executed; null when it cannot be
// made or opened.
template <class R>
std::unique_ptr<R> openSaveFile(const CUniqueId& area) {
  std::unique_ptr<R> file(createUIRequest<R>());
  if (!file) return nullptr;
  *file->fileName() = kSaveFileName;
  *file->areaId() = area;
  if (!file->execute()) return nullptr;
  return file;
}

void collect(const CUniqueId& area, bool wholeState, CAISaveSet* set) {
  if (wholeState)
    gAIManager->collectAll(set);
  else
    gAIManager->collectForArea(area, set);
}

// The file request gives no size, and the reader checks every count against the
// bytes left: the file is read whole into memory first.
class CAIServiceLoadRequest final : public CAILoadRequest {
 public:
  void setArea(const CUniqueId& area) override {
    mArea = area;
    mWholeState = 0;
  }

  // False when the file cannot be opened or is refused.
  bool execute() override {
    if (!gAIManager) return false;
    auto file = openSaveFile<CUIOpenFileReadRequest>(mArea);
    if (!file) return false;
    CMemoryStream bytes;
    uint8_t chunk[4096];
    for (uint32_t n; (n = file->read(chunk, sizeof chunk)) > 0;)
      if (bytes.write(chunk, n) != n) return false;
    file.reset();
    bytes.rewind();
    CAISaveSet set;
    collect(mArea, mWholeState != 0, &set);
    return gAIManager->readSaveSet(bytes, set);
  }

 private:
  CUniqueId mArea;
  uint8_t mWholeState = 1;
};

// The file is made in memory and handed to one file request, which puts it in place
// only when every byte went through: a failed save leaves the old file.
class CAIServiceSaveRequest final : public CAISaveRequest {
 public:
  void setArea(const CUniqueId& area) override {
    mArea = area;
    mWholeState = 0;
  }
  uint8_t* dropAfterSaving() override { return &mDrop; }

  bool execute() override {
    if (!gAIManager) return false;
    CAISaveSet set;
    collect(mArea, mWholeState != 0, &set);
    CMemoryStream bytes;
    // A file request opened and left unwritten would put an empty file in place.
    if (!gAIManager->writeSaveSet(bytes, set)) {
      CAIService::log("aiinfo.sav could not be written");
      return false;
    }
    auto file = openSaveFile<CUIOpenFileWriteRequest>(mArea);
    if (!file) return false;
    if (file->write(bytes.data(), bytes.getSize()) != bytes.getSize()) {
      CAIService::log("aiinfo.sav could not be written");
      return false;
    }
    file.reset();
    if (mDrop) gAIManager->dropSaveSet(set);
    return true;
  }

 private:
  CUniqueId mArea;
  uint8_t mWholeState = 1;
  uint8_t mDrop = 0;
};

// ---- registering ----

template <class R>
class CAIRequestFactory final : public CRequestFactory {
 public:
  CAIRequestFactory() : CRequestFactory(R::kType) {}
  CBusRequest* create() override { return new R; }
};

template <class R>
void add(CService& service) {
  service.addRequestFactory(new CAIRequestFactory<R>);
}

}  // namespace

void registerAIRequests(CService& service) {
  add<CAIServiceUpdateActionsRequest>(service);
  add<CAIServiceSaveCharacterRequest>(service);
  add<CAIServiceAddCharacterRequest>(service);
  add<CAIServiceKnowledgeTalkRequest>(service);
  add<CAIServiceEmotionTalkRequest>(service);
  add<CAIServiceCreatePartyRequest>(service);
  add<CAIServiceModifyPartyRequest>(service);
  add<CAIServiceDeletePartyRequest>(service);
  add<CAIServiceDeleteCharacterRequest>(service);
  add<CAIServiceCreateCharacterRequest>(service);
  add<CAIServiceSaveRequest>(service);
  add<CAIServiceLoadRequest>(service);
  add<CAIServiceModifyBattleRequest>(service);
}
