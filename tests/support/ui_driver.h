// The UI test driver: steps a test wants done while the application's loop runs on
// the headless host, and the records a test reads afterwards.
//
// Steps are run from the host's idle hook, in order, each once its time has come (a
// delay after the previous step ran) or its condition holds. Gestures and keys go
// in through the host's input queue, so the platform makes its events from them as
// from real input, and the next step waits until that input has been handled. An
// act runs inside the UI manager's dispatch, as a handler does, so it may open a
// modal form and run a nested loop; the steps after it then run inside that loop.
// It is dispatched with the next event the platform makes, at the next 10 ms tick
// at the latest, and the next step's delay counts from there.
//
// The idle hook is asked only while the application waits for an event, never
// during the platform's sleep: a step due meanwhile runs at the first idle moment
// after it.
//
// The run ends once the last step has run and its input has been handled: the hook
// answers false and the host quits. At the time limit the host quits as well, and
// again at every later ask, so every loop ends; the test then records one failure
// that names the step that was waiting.
//
// Sections: ---- steps ----, ---- records ----
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "support/screen_picture.h"

namespace host {
class CHeadlessHost;
}
class CMemoryCanvas;
class CSystemEvent;
class CUIManager;

// ---- steps ----

// A point of a drag: where the pen is, `at` ms after the drag began.
struct PenPoint {
  int x, y;
  uint32_t at;
};

class UIDriver {
 public:
  UIDriver() = default;
  UIDriver(const UIDriver&) = delete;
  UIDriver& operator=(const UIDriver&) = delete;

  // Each step runs after the previous one; the gestures take place at once unless
  // they say otherwise.
  UIDriver& wait(uint32_t ms);
  // Pen down and up at the same moment.
  UIDriver& tap(int x, int y);
  // A tap, then a second one `gap` ms later.
  UIDriver& doubleTap(int x, int y, uint32_t gap = 100);
  // Pen down, and up again `ms` later.
  UIDriver& hold(int x, int y, uint32_t ms = 1000);
  // Pen down at the first point, a move to each further point at its time, pen up
  // at the last; the times count from the drag's start and do not fall.
  UIDriver& drag(const std::vector<PenPoint>& path);
  // A key down comes with the character event of a key that makes one (Enter,
  // Escape, Backspace, Tab), as the host's translation makes it; `key` is a key
  // down and its key up.
  UIDriver& keyDown(int32_t key);
  UIDriver& keyUp(int32_t key);
  UIDriver& key(int32_t key);
  // One character event per character.
  UIDriver& text(const std::string& characters);
  // Waits until the condition holds; `what` names it in a failure.
  UIDriver& until(const std::string& what, std::function<bool()> holds);
  // The action inside the UI manager's dispatch (see above).
  UIDriver& act(const std::string& what, std::function<void()> action);
  // The screen's rectangle compared with a stored picture once the input before it
  // has been handled (see screen_picture.h).
  UIDriver& picture(const std::string& name, const CRect& rect);

  // Runs the application's loop through the steps, with a limit of `limitMs` of
  // virtual time; true when every step ran. One run per start of the program: the
  // UI manager's shutdown lasts.
  bool run(uint32_t limitMs = 10000);
  // Virtual ms since the run began.
  uint32_t elapsed() const;

  // Where pictures are kept and their mismatches written.
  void setPictureFolders(const PictureFolders& folders) { mPictures = folders; }
  const PictureFolders& pictureFolders() const { return mPictures; }

 private:
  // A step does one of these, or only waits its delay.
  struct Step {
    std::string name;
    uint32_t delay = 0;
    std::function<bool()> holds;                      // the condition it waits for
    std::function<void(host::CHeadlessHost&)> input;  // what it pushes
    std::function<void()> action;                     // an act, posted to the UI manager
    std::function<void()> check;                      // done in the hook itself
  };
  UIDriver& add(Step step);
  bool onIdle(host::CHeadlessHost& machine);
  void started();

  std::vector<Step> mSteps;
  size_t mNext = 0;
  bool mPosted = false;  // an act waits for its dispatch
  uint32_t mStart = 0;
  uint32_t mLastRan = 0;  // when the previous step ran, since the start
  PictureFolders mPictures;
};

// ---- records ----

// The input events that reach the UI manager's entries while it lives, as the
// manager's input observer reports them: "T kind detail", T the ms since the run
// began; pen events give the point ("pendown 10,20"), keys and characters their
// code, shown as the character itself when it is printable ("keydown A", "char 13").
class InputRecord {
 public:
  explicit InputRecord(const UIDriver& driver);
  ~InputRecord();
  InputRecord(const InputRecord&) = delete;
  InputRecord& operator=(const InputRecord&) = delete;

  const std::vector<std::string>& events() const { return mEvents; }

 private:
  static void note(const char* kind, const CSystemEvent* event, void* self);

  const UIDriver& mDriver;
  CUIManager* mManager;
  std::vector<std::string> mEvents;
};

// The canvases, rectangles and points passed to copyToDisplay, in order, while the
// record is on.
class CopyRecord {
 public:
  struct Copy {
    const CMemoryCanvas* canvas;
    CRect rect;
    CPoint point;
    bool operator==(const Copy& other) const {
      return canvas == other.canvas && rect == other.rect && point == other.point;
    }
  };

  CopyRecord() = default;
  ~CopyRecord() { off(); }
  CopyRecord(const CopyRecord&) = delete;
  CopyRecord& operator=(const CopyRecord&) = delete;

  void on();
  void off();
  const std::vector<Copy>& copies() const { return mCopies; }

 private:
  static void note(const CMemoryCanvas& canvas, const CRect& rect, const CPoint& point, void* self);

  bool mOn = false;
  std::vector<Copy> mCopies;
};

void PrintTo(const CopyRecord::Copy& copy, std::ostream* out);
