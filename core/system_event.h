// Input and system events made from the machine's window messages. Each event, when
// dispatched, calls one entry of the UI manager, which implements CInputSink; the
// platform layer only knows the sink.
#pragma once

#include <cstdint>

#include "core/geometry.h"

// Declared ahead because the sink's signatures name the events, while the events' inline
// dispatch() bodies need the complete sink.
class CKeyDownEvent;
class CKeyUpEvent;
class CCharEvent;
class CPenDownEvent;
class CPenUpEvent;
class CPenMoveEvent;
class CTimerEvent;

// ---- CInputSink ----

class CInputSink {
 public:
  // The result of each of these six input entries becomes the result of the event's dispatch();
  // the three void entries below have none to pass on.
  virtual bool dispatchKeyDown(CKeyDownEvent* event) = 0;
  virtual bool dispatchKeyUp(CKeyUpEvent* event) = 0;
  virtual bool dispatchChar(CCharEvent* event) = 0;
  virtual bool dispatchPenDown(CPenDownEvent* event) = 0;
  virtual bool dispatchPenUp(CPenUpEvent* event) = 0;
  virtual bool dispatchPenMove(CPenMoveEvent* event) = 0;
  virtual void onTick(CTimerEvent* event) = 0;
  virtual void addDirtyRect(const CRect& rect, int flags) = 0;
  virtual void ShutDown() = 0;

 protected:
  // Protected and not virtual: nobody can delete a sink through this interface, so its lifetime
  // stays with the implementing class.
  ~CInputSink() = default;
};

// The UI manager while it exists.
extern CInputSink* gInputSink;

// ---- events ----

class CSystemEvent {
 public:
  virtual ~CSystemEvent() = default;
  // An event type that does not override this reports itself as not handled.
  virtual bool dispatch() { return false; }
};

class CKeyEvent : public CSystemEvent {
 public:
  explicit CKeyEvent(int32_t key) : mKey(key) {}
  int32_t key() const { return mKey; }

 private:
  int32_t mKey;
};

class CKeyDownEvent : public CKeyEvent {
 public:
  using CKeyEvent::CKeyEvent;
  // With no sink installed the && stops before the call and the event counts as not handled; the
  // other key, character and pen events do the same.
  bool dispatch() override { return gInputSink && gInputSink->dispatchKeyDown(this); }
};

class CKeyUpEvent : public CKeyEvent {
 public:
  using CKeyEvent::CKeyEvent;
  bool dispatch() override { return gInputSink && gInputSink->dispatchKeyUp(this); }
};

// Derives from CSystemEvent directly, not from CKeyEvent: it carries an 8-bit character instead of
// a 32-bit key.
class CCharEvent : public CSystemEvent {
 public:
  explicit CCharEvent(uint8_t character) : mCharacter(character) {}
  uint8_t character() const { return mCharacter; }
  bool dispatch() override { return gInputSink && gInputSink->dispatchChar(this); }

 private:
  uint8_t mCharacter;
};

class CPenEvent : public CSystemEvent {
 public:
  explicit CPenEvent(const CPoint& position) : mPosition(position) {}
  const CPoint& position() const { return mPosition; }
  bool isInside(const CRect& rect) const { return rect.contains(mPosition); }

 private:
  // Held by value, so the event does not depend on the point it was built from.
  CPoint mPosition;
};

class CPenDownEvent : public CPenEvent {
 public:
  using CPenEvent::CPenEvent;
  bool dispatch() override { return gInputSink && gInputSink->dispatchPenDown(this); }
};

class CPenUpEvent : public CPenEvent {
 public:
  using CPenEvent::CPenEvent;
  bool dispatch() override { return gInputSink && gInputSink->dispatchPenUp(this); }
};

class CPenMoveEvent : public CPenEvent {
 public:
  using CPenEvent::CPenEvent;
  bool dispatch() override { return gInputSink && gInputSink->dispatchPenMove(this); }
};

class CTimerEvent : public CSystemEvent {
 public:
  CTimerEvent(int32_t elapsed, int32_t period) : mElapsed(elapsed), mPeriod(period) {}
  int32_t elapsed() const { return mElapsed; }
  int32_t period() const { return mPeriod; }
  // Unlike the input events, this gives true even without a sink, since onTick has no result to
  // report; paint and quit events follow the same rule.
  bool dispatch() override {
    if (gInputSink) gInputSink->onTick(this);
    return true;
  }

 private:
  int32_t mElapsed;
  int32_t mPeriod;
};

class CPaintEvent : public CSystemEvent {
 public:
  explicit CPaintEvent(const CRect& rect) : mRect(rect) {}
  const CRect& rect() const { return mRect; }
  bool dispatch() override {
    // The rectangle is only handed on as dirty here, with no flags set; dispatching the event
    // draws nothing itself.
    if (gInputSink) gInputSink->addDirtyRect(mRect, 0);
    return true;
  }

 private:
  CRect mRect;
};

class CQuitEvent : public CSystemEvent {
 public:
  bool dispatch() override {
    if (gInputSink) gInputSink->ShutDown();
    return true;
  }
};
