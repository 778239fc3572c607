// The UI events that the game and AI services handle, at their accessor level: the
// interface's event classes derive from these, so the receivers read them without
// linking the interface. Each getter is the event's first after CBusEvent's four,
// in this order; refersTo is the base's for every one of them.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

enum : uint32_t {
  etUICommand = 4097,
  etUIGameStarted = 4108,
  etUIGameClosed = 4109,
  etUIAreaSelected = 4114,
  etUIControlSignal = 4115,
  etUINewGame = 4116,
  etUIReset = 4117,
  etUINarrationOption = 4119,
};

// 4097: a line typed at the debug console, its first word as the command.
class CUICommandEvent : public CBusEvent {
 public:
  virtual const char* commandName() const = 0;
  virtual uint16_t argumentCount() const = 0;
  // Null when the index is not below the count.
  virtual const char* argument(int32_t index) const = 0;

 protected:
  CUICommandEvent() : CBusEvent(etUICommand) {}
};

// 4108.
class CUIGameStartedEvent : public CBusEvent {
 public:
  // 1 in play mode, 0 in the designer.
  virtual uint32_t playFlag() const = 0;

 protected:
  CUIGameStartedEvent() : CBusEvent(etUIGameStarted) {}
};

// 4109: the game's loop has ended, before the final save.
class CUIGameClosedEvent : public CBusEvent {
 public:
  CUIGameClosedEvent() : CBusEvent(etUIGameClosed) {}
};

// 4114: the area the main form shows now.
class CUIAreaSelectedEvent : public CBusEvent {
 public:
  // Null when there is no area.
  virtual CUniqueId areaId() const = 0;

 protected:
  CUIAreaSelectedEvent() : CBusEvent(etUIAreaSelected) {}
};

// 4115.
class CUIControlSignalEvent : public CBusEvent {
 public:
  // The user control that fired.
  virtual int32_t index() const = 0;

 protected:
  CUIControlSignalEvent() : CBusEvent(etUIControlSignal) {}
};

// 4116: the choices of the new-game panel.
class CUINewGameEvent : public CBusEvent {
 public:
  virtual const char* difficultyName() const = 0;
  virtual uint32_t tutorial() const = 0;
  // Into the list of the game's apprentice request.
  virtual uint32_t apprenticeIndex() const = 0;
  virtual uint32_t intelligenceIndex() const = 0;
  virtual CUniqueId homeAreaId() const = 0;

 protected:
  CUINewGameEvent() : CBusEvent(etUINewGame) {}
};

// 4117: the AI and the game drop their game state.
class CUIResetEvent : public CBusEvent {
 public:
  CUIResetEvent() : CBusEvent(etUIReset) {}
};

// 4119: the player chose one of a speech's options.
class CUINarrationOptionEvent : public CBusEvent {
 public:
  // The main form's character at the time of the call, not a stored value; null
  // without one.
  virtual CUniqueId currentCharacterId() const = 0;
  virtual CUniqueId speakerId() const = 0;
  // 0 for the first option of the options text given to the speech.
  virtual int32_t optionIndex() const = 0;
  virtual const char* optionText() const = 0;

 protected:
  CUINarrationOptionEvent() : CBusEvent(etUINarrationOption) {}
};
