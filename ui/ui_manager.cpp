#include "ui/ui_manager.h"

#include "core/debug_console.h"
#include "core/description_registry.h"
#include "core/platform.h"
#include "core/resource_cache.h"
#include "core/string_table.h"
#include "core/timer.h"
#include "media/display.h"
#include "ui/form.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/signal.h"

CUIManager* gUIManager = nullptr;

// ---- life ----

CUIManager::CUIManager() {
  gUIManager = this;
  gInputSink = this;
  gScreenSink = this;
  new CDescriptionRegistry();
  new CStringTable();
  registerLooks(new CLookRegistry());
  new CDebugConsole();
  new CCacheManager();
  CTimer::setTimerList(&mTimers);
  mShutDownHandler = new CCallbackHandler("ShutDown", this, [](void* m) { static_cast<CUIManager*>(m)->ShutDown(); });
  mTapTimer = new CCallbackTimer(kTapPeriod, true, &onTapTimer, this);
  mHoldTimer = new CCallbackTimer(kHoldPeriod, true, &onHoldTimer, this);
  updateScreen();
}

CUIManager::~CUIManager() {
  // Forms go while everything their controls reach still exists, from the top, each
  // out of the list before it dies: one may take others with it.
  while (int count = mForms.getCount()) delete mForms.removeAt(count - 1);
  // Any of the three may have failed to allocate.
  if (mHoldTimer) mHoldTimer->release();
  if (mTapTimer) mTapTimer->release();
  delete mShutDownHandler;
  delete gCacheManager;
  delete gDebugConsole;
  delete gLookRegistry;
  delete gStringTable;
  delete gDescriptionRegistry;
  // Timers that outlive the manager must not leave a list that is gone.
  if (CTimer::timerList() == &mTimers) CTimer::setTimerList(nullptr);
  if (gInputSink == this) gInputSink = nullptr;
  if (gScreenSink == this) gScreenSink = nullptr;
  if (gUIManager == this) gUIManager = nullptr;
  // Waiting calls are dropped unrun: nothing is left to run them for.
  for (int i = 0; i < mQueuedCalls.getCount(); ++i) delete mQueuedCalls.at(i);
  for (int i = 0; i < mEventQueue.getCount(); ++i) delete mEventQueue.at(i);
}

// The toolkit's look classes, in this order, before any scheme can load.
void CUIManager::registerLooks(CLookRegistry* registry) {
  if (!registry) return;
  registry->addFactory(new CLookFactoryOf<CLook>("Window"));
  registry->addFactory(new CLookFactoryOf<CFrameLook>("Frame"));
}

// ---- loop ----

bool CUIManager::processEvents() {
  if (mEventQueue.getCount() == 0) {
    CSystemEvent* event = gPlatform ? gPlatform->waitForEvent() : nullptr;
    if (!event) return mShutdown != 0;
    if (!mEventQueue.add(event)) delete event;
  }
  while (mEventQueue.getCount()) {
    CSystemEvent* event = mEventQueue.removeAt(0);
    event->dispatch();
    delete event;
    redraw();
  }
  return mShutdown != 0;
}

void CUIManager::runLoop() {
  ++mLoopDepth;
  // Only shutdown ends a loop, a nested one as well.
  while (!processEvents()) {
  }
  --mLoopDepth;
}

void CUIManager::ShutDown() {
  mShutdown = 1;
  if (mQuitHook) mQuitHook(mQuitHookData);
}

void CUIManager::postEvent(CSystemEvent* event) {
  if (event && !mEventQueue.add(event)) delete event;
}

// ---- forms ----

void CUIManager::addForm(CForm* form) { mForms.add(form); }

void CUIManager::removeForm(CForm* form) { mForms.remove(form); }

// ---- queued handler calls ----

void CUIManager::queueCall(CQueuedCall* call) {
  if (call && !mQueuedCalls.add(call)) delete call;
}

void CUIManager::drainQueuedCalls() {
  // Always the first: a nested emission appends and drains the same list.
  while (mQueuedCalls.getCount()) {
    CQueuedCall* call = mQueuedCalls.removeAt(0);
    call->invoke();
    delete call;
  }
}

void CUIManager::purgeQueuedCalls(const void* object) {
  for (int i = mQueuedCalls.getCount() - 1; i >= 0; --i) {
    if (mQueuedCalls.at(i)->matches(object)) delete mQueuedCalls.removeAt(i);
  }
}

// ---- input entries ----

bool CUIManager::observe(const char* kind, const CSystemEvent* event) {
  if (mObserver) mObserver(kind, event, mObserverData);
  return false;
}

bool CUIManager::dispatchKeyDown(CKeyDownEvent* event) { return observe("keydown", event); }
bool CUIManager::dispatchKeyUp(CKeyUpEvent* event) { return observe("keyup", event); }
bool CUIManager::dispatchChar(CCharEvent* event) { return observe("char", event); }

bool CUIManager::dispatchPenDown(CPenDownEvent* event) {
  mPenDown = 1;
  return observe("pendown", event);
}

bool CUIManager::dispatchPenUp(CPenUpEvent* event) {
  mPenDown = 0;
  return observe("penup", event);
}

bool CUIManager::dispatchPenMove(CPenMoveEvent* event) { return observe("penmove", event); }

// ---- screen ----

void CUIManager::updateScreen() {
  if (gDisplay) mScreenSize = gDisplay->getSize();
  mLayoutArea.set(mScreenSize);
}

void CUIManager::addDirtyRect(const CRect& rect, int /*flags*/) {
  if (rect.isEmpty()) return;
  mDirty = mDirty.isEmpty() ? rect : (mDirty | rect);
}

void CUIManager::redraw() {
  // While the program is inactive the display is suspended: the region is forgotten
  // and the forms' requests wait.
  if (gDisplay && gDisplay->isSuspended()) {
    mDirty.clear();
    return;
  }
  for (int i = 0; i < mForms.getCount(); ++i)
    if (mForms.at(i)->isShowing(false)) mForms.at(i)->paintPending();
  if (mDirty.isEmpty()) return;
  if (gDisplay) {
    gDisplay->beginDraw();
    gDisplay->endDraw();
  }
  mDirty.clear();
}

// ---- timers ----

void CUIManager::onTapTimer(void* /*manager*/) {}

void CUIManager::onHoldTimer(void* /*manager*/) {}

void CUIManager::onTick(CTimerEvent* event) {
  onTick(uint32_t(event->elapsed()), uint32_t(event->period()));
}

void CUIManager::onTick(uint32_t elapsed, uint32_t nominal) {
  ++mTickCount;
  if (gDebugConsole) gDebugConsole->flushSessions();
  if (gCacheManager) gCacheManager->trim();
  // Without memory for the copy no timer ticks this time: better than one ticking unheld.
  CPtrList<CTimer> due;
  if (!due.assign(mTimers)) return;
  for (int i = 0; i < due.getCount(); ++i) due.at(i)->retain();
  for (int i = 0; i < due.getCount(); ++i) {
    due.at(i)->tick(elapsed, nominal);
    due.at(i)->release();
  }
}
