// The events the game service hears, made from ids and texts alone (the World's
// events otherwise read a World that these tests do not have), and a listener that
// notes the type codes of the events delivered after the game service.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/service_bus.h"
#include "rules/ui_events.h"
#include "world/world_events.h"

// Answers with the id and name it was built from. The base gets nullptr where the World's own
// event would be given its source, so the game service may read just the getters overridden here.
// A handler that starts to use another getter needs an override for it first. The other events
// with a World base follow the same rule.
class AreaAddedEvent : public CWorldAreaAddedEvent {
 public:
  // The name is kept as a pointer, so the text has to outlive the event; the string literals of
  // the tests do.
  AreaAddedEvent(const CUniqueId& area, const char* name) : CWorldAreaAddedEvent(nullptr), mArea(area), mName(name) {}
  // Fills the caller's id and returns that same object, so the reference stays valid after the
  // event is gone.
  CUniqueId& areaId(CUniqueId& id) const override { return id = mArea; }
  const char* areaName() const override { return mName; }

 private:
  CUniqueId mArea;
  const char* mName;
};

class CharacterPlacedEvent : public CWorldCharacterPlacedEvent {
 public:
  CharacterPlacedEvent(const CUniqueId& character, const CUniqueId& area)
      : CWorldCharacterPlacedEvent(nullptr), mCharacter(character), mArea(area) {}
  CUniqueId& characterId(CUniqueId& id) const override { return id = mCharacter; }
  CUniqueId& areaId(CUniqueId& id) const override { return id = mArea; }

 private:
  CUniqueId mCharacter, mArea;
};

class CharacterRemovedEvent : public CWorldCharacterRemovedEvent {
 public:
  explicit CharacterRemovedEvent(const CUniqueId& character)
      : CWorldCharacterRemovedEvent(nullptr), mCharacter(character) {}
  CUniqueId& characterId(CUniqueId& id) const override { return id = mCharacter; }

 private:
  CUniqueId mCharacter;
};

class ExitEnteredEvent : public CWorldExitEnteredEvent {
 public:
  // The exit may be nullptr: the test of the walking group sends one to show that a nameless exit
  // moves nothing.
  ExitEnteredEvent(const CUniqueId& character, const char* exit)
      : CWorldExitEnteredEvent(nullptr, nullptr, nullptr), mCharacter(character), mExit(exit) {}
  CUniqueId& characterId(CUniqueId& id) const override { return id = mCharacter; }
  const char* exitName() const override { return mExit; }

 private:
  CUniqueId mCharacter;
  const char* mExit;
};

class CommandEvent : public CUICommandEvent {
 public:
  CommandEvent(const char* name, std::vector<const char*> arguments) : mName(name), mArguments(std::move(arguments)) {}
  const char* commandName() const override { return mName; }
  uint16_t argumentCount() const override { return uint16_t(mArguments.size()); }
  // With the single word "game", argument(0) is that word, while argument(1) and argument(-1) give
  // nullptr instead of reading outside the vector.
  const char* argument(int32_t i) const override {
    return i >= 0 && size_t(i) < mArguments.size() ? mArguments[size_t(i)] : nullptr;
  }

 private:
  const char* mName;
  std::vector<const char*> mArguments;
};

class GameStartedEvent : public CUIGameStartedEvent {
 public:
  explicit GameStartedEvent(uint32_t flag) : mFlag(flag) {}
  uint32_t playFlag() const override { return mFlag; }

 private:
  uint32_t mFlag;
};

class AreaSelectedEvent : public CUIAreaSelectedEvent {
 public:
  explicit AreaSelectedEvent(const CUniqueId& area) : mArea(area) {}
  CUniqueId areaId() const override { return mArea; }

 private:
  CUniqueId mArea;
};

class ControlSignalEvent : public CUIControlSignalEvent {
 public:
  // Fixed, since one test uses it: after a signal with index 3 the progress is expected to show
  // one win.
  int32_t index() const override { return 3; }
};

class NarrationOptionEvent : public CUINarrationOptionEvent {
 public:
  NarrationOptionEvent(const CUniqueId& current, const CUniqueId& speaker, int32_t option)
      : mCurrent(current), mSpeaker(speaker), mOption(option) {}
  CUniqueId currentCharacterId() const override { return mCurrent; }
  CUniqueId speakerId() const override { return mSpeaker; }
  int32_t optionIndex() const override { return mOption; }
  // No text is given, so the game service has to tell the answers apart by optionIndex alone.
  const char* optionText() const override { return nullptr; }

 private:
  CUniqueId mCurrent, mSpeaker;
  int32_t mOption;
};

class NewGameEvent : public CUINewGameEvent {
 public:
  // The difficulty is held as a pointer, and the numbers pass through unchecked, so a test can
  // hand over an index far outside the list of apprentices.
  NewGameEvent(const char* difficulty, uint32_t tutorial, uint32_t apprentice, uint32_t intelligence,
               const CUniqueId& home)
      : mDifficulty(difficulty), mTutorial(tutorial), mApprentice(apprentice), mIntelligence(intelligence),
        mHome(home) {}
  const char* difficultyName() const override { return mDifficulty; }
  uint32_t tutorial() const override { return mTutorial; }
  uint32_t apprenticeIndex() const override { return mApprentice; }
  uint32_t intelligenceIndex() const override { return mIntelligence; }
  CUniqueId homeAreaId() const override { return mHome; }

 private:
  const char* mDifficulty;
  uint32_t mTutorial, mApprentice, mIntelligence;
  CUniqueId mHome;
};

// The type codes of the delivered events, in order.
class EventTypes : public CService {
 public:
  EventTypes() : CService("types") {}
  // Copies the code alone; the event pointer is not kept, so the list stays readable after the
  // events are gone.
  void onEvent(CBusEvent* event) override { types.push_back(event->getType()); }
  std::vector<uint32_t> types;
};
