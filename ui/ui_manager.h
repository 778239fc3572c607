// The UI manager: the toolkit's one screen-level object. It runs the event loop
// (runLoop may nest), keeps the timers going from the platform's 10 ms tick, and
// owns the description registry, the string table, the look registry (with the
// toolkit's look factories), the debug console and the cache manager, made in
// that order and deleted in the reverse one.
//
// One pass of the loop takes an event from the platform when its own queue is
// empty, then dispatches every queued event in turn, each followed by a redraw, so
// events posted during a dispatch are taken before the platform is asked again.
//
// The manager installs itself as the input sink of the engine core and the screen
// sink of the display, which cannot call into the toolkit either.
//
// The manager owns every form: a form joins the form list when made and leaves it
// when deleted. Destroying the manager deletes the forms still left before
// anything else, one at a time from the top, since a form may delete others and
// the forms' controls still reach the manager, its timer list and its queue.
//
// Form order. The form list is the stacking order (the last is the topmost) and the
// order of input. It sorts by layer first; within a layer the forms docked at a
// side or on the frame come first, then the client forms, each group oldest first,
// then the free forms (alNone, alCenter) by their sort position. relayoutForms
// numbers every form by its index before it sorts, so the free forms keep the
// order they had, and activation, which moves a form to the top of its layer,
// lasts. A form made since the last numbering takes the next free position, above
// the older free forms of its layer.
//
// The screen. Each form paints into its own surface and is seen only in its
// uncovered region, the part of its screen rectangle that no form above it takes.
// The dirty region holds screen rectangles to copy again from the surfaces; each
// redraw first lets every visible form paint its pending paints (each reaching
// the screen as it is painted), then merges the dirty rectangles and copies them,
// largest first, from every visible form, bottom first.
//
// Every timer joins the manager's list when constructed and leaves it when
// destroyed; the manager installs its list as the timer list of the engine core
// (CTimer::setTimerList), since the core cannot call into the toolkit.
//
// The registries of control and form classes own their entries and are searched
// front to back: the first entry of a name wins, so a later registration under a
// name already taken is never found. The constructor registers the toolkit's own
// classes; the services register theirs, and "Classes" derives new names.
//
// Pen and keys. Keys go to the open popup forms from the top, then to the active
// form; each form offered a key-down or a character becomes the key target, which
// gets the key-up. A pen down walks the forms from the top: the first visible one
// under the pen is hit, and every visible form above it that the pen misses hears
// penDownOutside on the way (a popup closes itself, a modal form swallows the pen);
// when that reordered the forms the walk starts again. The hit form takes the pen
// capture and the later pen events until the capture is cancelled; the gestures
// tap (250 ms after the pen down), hold (800 ms, pen still down), double tap (a
// second pen down within the tap period and under 5 pixels away) and drag (a move
// more than 5 pixels away, on every such move) come from the two pen timers.
// A form that input reaches may delete itself or others: the walks go over a copy
// of the form list from which every deleted form is cleared, and never touch one.
//
// Handler calls that signals queue wait in one first-in-first-out list here and run
// at once (drainQueuedCalls); whatever dies purges the calls that refer to it.
// Calls after the event wait in a second list until the input or tick under way is
// done: a control that deletes itself inside its own pen down or signal does it
// that way, so that no frame or emission still on the stack meets it deleted.
//
// ShutDown reaches the application through the quit hook that the application
// installs, since the toolkit cannot link it. The pause hook is installed the same
// way by the game's screen: modal dialogs over play pause the game through it.
//
// A tick first shows one queued line of every debug console session, then trims
// the resource cache, then ticks every timer that existed when the tick began, in
// list order, each held by a reference for the duration of its own tick: a timer
// released by another timer's onTimer still gets its tick, and one created during
// the tick waits for the next.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "core/system_event.h"
#include "media/display.h"
#include "ui/region.h"

class CCallbackHandler;
class CCallbackTimer;
class CControl;
class CControlClass;
class CDescriptionNode;
class CForm;
class CFormClass;
class CFrame;
class CHandler;
class CLookRegistry;
class CQueuedCall;
class CTimer;

// What a modal dialog shown over play pauses while it runs, and releases after it
// closed. Pauses nest: each pause is matched by one release.
class CPauseHook {
 public:
  virtual void pause() = 0;
  virtual void release() = 0;

 protected:
  ~CPauseHook() = default;
};

class CUIManager final : public CInputSink, public CScreenSink {
 public:
  static constexpr uint32_t kNominalTick = 10;
  static constexpr uint32_t kTapPeriod = 250;
  static constexpr uint32_t kHoldPeriod = 800;

  // Becomes the global manager and both sinks, makes its registries, installs its
  // timer list and makes the "ShutDown" handler and the pen timers.
  CUIManager();
  // Timers, handlers and signals that outlive the manager find no list and no queue.
  ~CUIManager();
  CUIManager(const CUIManager&) = delete;
  CUIManager& operator=(const CUIManager&) = delete;

  // ---- loop ----
  // One pass; returns the shutdown flag.
  bool processEvents();
  void runLoop();
  // Sets the shutdown flag, then calls the quit hook.
  void ShutDown() override;
  void postEvent(CSystemEvent* event);
  int getLoopDepth() const { return mLoopDepth; }
  bool isShuttingDown() const { return mShutdown != 0; }

  // The application's quit hook; null removes it.
  using QuitHook = void (*)(void* userData);
  void setQuitHook(QuitHook hook, void* userData) {
    mQuitHook = hook;
    mQuitHookData = userData;
  }
  // The callback handler named "ShutDown", which calls ShutDown.
  CCallbackHandler* getShutDownHandler() const { return mShutDownHandler; }
  // Not owned; null removes it, and nothing is paused without one.
  void setPauseHook(CPauseHook* hook) { mPauseHook = hook; }
  CPauseHook* getPauseHook() const { return mPauseHook; }

  // ---- forms ----
  // The form constructor and destructor call these.
  void addForm(CForm* form);
  void removeForm(CForm* form);
  // The last is the topmost.
  const CPtrList<CForm>& getFormList() const { return mForms; }
  // The screen area a new form starts with as its layout rectangle.
  const CRect& getLayoutArea() const { return mLayoutArea; }
  // By the form order, with the sort positions last written.
  void sortForms();
  // Closes every popup form.
  void closePopups();
  // Null activates the topmost visible form of the background or window layer.
  // Overlay forms rise but never become active; popup forms only rise.
  void setActiveForm(CForm* form);
  CForm* getActiveForm() const { return mActiveForm; }
  // Set when activation moved a form within the list.
  bool formsReordered() const { return mFormsReordered != 0; }
  void clearFormsReordered() { mFormsReordered = 0; }

  // ---- modal stack ----
  // A form run modally pushes itself, runs the loop until it is hidden, and pops itself.
  void pushModal(CForm* form);
  void popModal(CForm* form);
  int getModalDepth() const { return mModalStack.getCount(); }
  CForm* getModalTop() const { return mModalStack.at(mModalStack.getCount() - 1); }

  // ---- pen and key targets ----
  CForm* getPenTarget() const { return mPenTarget; }
  CForm* getKeyTarget() const { return mKeyTarget; }
  // Drops the capture without telling the target.
  void dropPenCapture() { mPenTarget = nullptr; }
  // Cancels the current capture, then gives the pen to `form`; the pen point and
  // the pen timers stay as they are.
  void setPenCapture(CForm* form);
  // The pen target, if any, hears penCancel and the target becomes null.
  void cancelCapture();
  bool isPenDown() const { return mPenDown != 0; }
  // Where the pen went down for the current capture.
  const CPoint& getPenPoint() const { return mPenPoint; }

  // ---- class registries ----
  // Both take the entry over; null is ignored.
  void addControlClass(CControlClass* entry);
  void addFormClass(CFormClass* entry);
  // The first entry of that name; null for a null name or none.
  CControlClass* findControlClass(const char* name) const;
  CFormClass* findFormClass(const char* name) const;
  // Built and loaded by the class the node's class names; null when none is registered.
  CControl* createControl(CFrame* parent, const CDescriptionNode& node);
  CForm* createForm(const CDescriptionNode& node);
  // Each child of the "Classes" node derives its name from the control class its own
  // class names, and the look factory of that name too where one exists; a child
  // whose base is not registered is skipped.
  void loadClasses(const CDescriptionNode& node);
  // The first form in the form list of that name and, when one is given, that class.
  CForm* findFormByName(const char* name, const char* className = nullptr) const;
  // A form by name; with dots, the rest resolved from the form named before the first.
  CControl* findForm(const char* path) const;

  // ---- queued handler calls ----
  // Appends a call; a call that cannot be queued is dropped.
  void queueCall(CQueuedCall* call);
  // Runs the first waiting call until none is left, calls queued meanwhile included.
  void drainQueuedCalls();
  // Removes, without running them, the waiting calls that match the object.
  void purgeQueuedCalls(const void* object);
  int getQueuedCallCount() const { return mQueuedCalls.getCount(); }

  // ---- calls after the event ----
  // Appends a call that runs when the dispatch entry (an input, a tick, an event of
  // the loop) under way as it was queued returns; one queued inside a nested modal
  // loop's event waits only for that event, one queued outside any waits for the
  // end of the next. Purged with the handler calls; dropped unrun with the manager.
  void queueCallAfterEvent(CQueuedCall* call);
  // The control deleted after the event that way (a form released); a control
  // that dies before then is forgotten.
  void deleteAfterEvent(CControl* control);
  int getCallsAfterEventCount() const { return mEventCalls.getCount(); }

  // ---- input entries ----
  // Each reports the event to the input observer first; true when a form took it.
  bool dispatchKeyDown(CKeyDownEvent* event) override;
  bool dispatchKeyUp(CKeyUpEvent* event) override;
  bool dispatchChar(CCharEvent* event) override;
  bool dispatchPenDown(CPenDownEvent* event) override;
  bool dispatchPenUp(CPenUpEvent* event) override;
  bool dispatchPenMove(CPenMoveEvent* event) override;

  // ---- screen ----
  // Screen rectangles to copy again from the surfaces; the platform's paint event
  // adds its update rectangle here.
  void addDirtyRect(const CRect& rect, int flags = 0) override;
  void addDirtyRegion(const CRegion& region);
  void invalidateScreen();
  const CRegion& getDirtyRegion() const { return mDirty; }
  // Pending paints of the visible forms, then the dirty region; while the display is
  // suspended the dirty region is dropped instead.
  void redraw();
  // The display's size as the screen size, the forms laid out, the uncovered
  // regions computed; the display calls it from setViewSize.
  void updateScreen() override;
  // Numbers and sorts the forms, then lays out `fromForm` and every form above it
  // in the space the forms below leave (null: every form, in the whole screen).
  void relayoutForms(CForm* fromForm);
  // Every form's uncovered region, from the top down.
  void computeUncovered();
  const CSize& getScreenSize() const { return mScreenSize; }
  int16_t getScreenWidth() const { return mScreenSize.width; }
  int16_t getScreenHeight() const { return mScreenSize.height; }

  // ---- timers ----
  void onTick(CTimerEvent* event) override;
  // `elapsed`: real ms since the previous window tick; `nominal`: its period (10).
  void onTick(uint32_t elapsed, uint32_t nominal = kNominalTick);
  const CPtrList<CTimer>& timers() const { return mTimers; }
  uint32_t tickCount() const { return mTickCount; }

  // Tests watch what reaches the manager: each dispatched input event, by kind
  // ("keydown", "keyup", "char", "pendown", "penup", "penmove").
  using InputObserver = void (*)(const char* kind, const CSystemEvent* event, void* userData);
  void setInputObserver(InputObserver observer, void* userData) {
    mObserver = observer;
    mObserverData = userData;
  }

 private:
  static void registerLooks(CLookRegistry* registry);
  class CFormWatch;
  void observe(const char* kind, const CSystemEvent* event);
  // Popups from the top, then the active form; `offer` hands the event to one form.
  bool dispatchKey(bool (*offer)(CForm* form, const CSystemEvent& event), const CSystemEvent& event);
  // The tap timer runs: a tap is still to come for the capture.
  bool isTapPending() const;
  void stopPenTimers();
  void tapExpired();
  void holdExpired();
  // The toolkit's own classes, in their fixed order.
  void registerClasses();
  // Pen timer expiries; they act only on a pen target, which pen routing gives.
  static void onTapTimer(void* manager);
  static void onHoldTimer(void* manager);

  // One dispatch entry under way: the calls after the event queued at its depth or
  // deeper run as it ends.
  class CEventScope;
  struct CEventCall;
  void runCallsAfterEvent();

  // Moves the form to the end of the list, or below the first popup form.
  bool raiseForm(CForm* form, bool belowPopups);
  // The part of the screen the form's uncovered region gained since `before`.
  void addGained(CForm* form, const CRegion& before);

  CSize mScreenSize;
  CRect mLayoutArea;
  CPtrList<CForm> mForms;  // owned
  CPtrList<CForm> mModalStack;
  CForm* mActiveForm = nullptr;
  CForm* mKeyTarget = nullptr;
  CForm* mPenTarget = nullptr;
  CRegion mAvailable;
  CRegion mDirty;
  uint16_t mNextSortPosition = 0;
  uint8_t mFormsReordered = 0;
  CPoint mPenPoint;
  // The watches of forms under way, innermost first; removeForm clears the form in each.
  CFormWatch* mWatches = nullptr;
  CPtrList<CSystemEvent> mEventQueue;
  CPtrList<CQueuedCall> mQueuedCalls;
  CPtrList<CEventCall> mEventCalls;  // owned
  CHandler* mDeleteHandler = nullptr;
  uint16_t mEventDepth = 0;
  CPtrList<CTimer> mTimers;
  CPtrList<CControlClass> mControlClasses;  // owned
  CPtrList<CFormClass> mFormClasses;        // owned
  uint16_t mLoopDepth = 0;
  uint32_t mTickCount = 0;
  uint8_t mPenDown = 0;
  uint8_t mShutdown = 0;
  CCallbackTimer* mTapTimer = nullptr;
  CCallbackTimer* mHoldTimer = nullptr;
  CCallbackHandler* mShutDownHandler = nullptr;
  QuitHook mQuitHook = nullptr;
  void* mQuitHookData = nullptr;
  CPauseHook* mPauseHook = nullptr;
  InputObserver mObserver = nullptr;
  void* mObserverData = nullptr;
};

extern CUIManager* gUIManager;
