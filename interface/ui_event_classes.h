// The interface's UI events, over the accessor level the other services read
// (rules/ui_events.h). Texts of the command and of a chosen option are copies; the
// difficulty name is not (the new-game panel keeps it). etUIReset is the accessor
// level's own class.
#pragma once

#include <string>
#include <vector>

#include "rules/ui_events.h"

// Carries the interface's events as small objects filled once by their constructors and read
// through the accessors of their base classes; there are no setters. Most values are stored as
// given, but the area's id and the controlled character's id are worked out when asked for.
// Pointers returned for copied texts point into the event, so they are good only as long as it
// lives.
class CArea;

class CUICommandEventImpl final : public CUICommandEvent {
 public:
  // A null name becomes an empty text, so commandName never returns null.
  CUICommandEventImpl(const char* name, const std::vector<std::string>& arguments)
      : mName(name ? name : ""), mArguments(arguments) {}
  const char* commandName() const override { return mName.c_str(); }
  uint16_t argumentCount() const override { return uint16_t(mArguments.size()); }
  // With two arguments, indexes 0 and 1 give their texts, while -1 and 2 give null. The sign is
  // tested first, because a negative index cast to size_t would become a huge number.
  const char* argument(int32_t index) const override {
    return index >= 0 && size_t(index) < mArguments.size() ? mArguments[size_t(index)].c_str() : nullptr;
  }

 private:
  std::string mName;
  std::vector<std::string> mArguments;
};

class CUIGameStartedEventImpl final : public CUIGameStartedEvent {
 public:
  explicit CUIGameStartedEventImpl(uint32_t playFlag) : mPlayFlag(playFlag) {}
  uint32_t playFlag() const override { return mPlayFlag; }

 private:
  uint32_t mPlayFlag;
};

class CUIAreaSelectedEventImpl final : public CUIAreaSelectedEvent {
 public:
  explicit CUIAreaSelectedEventImpl(CArea* area) : mArea(area) {}
  CUniqueId areaId() const override;

 private:
  // Not owned, and read again by each areaId call, so the area must outlive the event unless the
  // pointer is null.
  CArea* mArea;
};

class CUIControlSignalEventImpl final : public CUIControlSignalEvent {
 public:
  explicit CUIControlSignalEventImpl(int32_t index) : mIndex(index) {}
  int32_t index() const override { return mIndex; }

 private:
  int32_t mIndex;
};

class CUINewGameEventImpl final : public CUINewGameEvent {
 public:
  CUINewGameEventImpl(const char* difficulty, uint32_t tutorial, uint32_t apprentice, uint32_t intelligence,
                      const CUniqueId& home)
      : mDifficulty(difficulty), mTutorial(tutorial), mApprentice(apprentice), mIntelligence(intelligence),
        mHome(home) {}
  const char* difficultyName() const override { return mDifficulty; }
  uint32_t tutorial() const override { return mTutorial; }
  uint32_t apprenticeIndex() const override { return mApprentice; }
  uint32_t intelligenceIndex() const override { return mIntelligence; }
  CUniqueId homeAreaId() const override { return mHome; }

 private:
  // The caller's pointer itself: the text must outlive the event, and a null is handed back as
  // null.
  const char* mDifficulty;
  uint32_t mTutorial;
  uint32_t mApprentice;
  uint32_t mIntelligence;
  CUniqueId mHome;
};

class CUINarrationOptionEventImpl final : public CUINarrationOptionEvent {
 public:
  // The text is copied, with null turned into an empty one, so the caller's buffer may go once the
  // event is built.
  CUINarrationOptionEventImpl(const CUniqueId& speaker, int32_t option, const char* text)
      : mSpeaker(speaker), mOption(option), mText(text ? text : "") {}
  // Asked of the game interface at each call.
  CUniqueId currentCharacterId() const override;
  CUniqueId speakerId() const override { return mSpeaker; }
  int32_t optionIndex() const override { return mOption; }
  const char* optionText() const override { return mText.c_str(); }

 private:
  CUniqueId mSpeaker;
  int32_t mOption;
  std::string mText;
};
