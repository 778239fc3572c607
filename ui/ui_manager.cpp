#include "ui/ui_manager.h"

#include "core/debug_console.h"
#include "core/description_registry.h"
#include "core/platform.h"
#include "core/resource_cache.h"
#include "core/string_table.h"
#include "core/timer.h"
#include "media/display.h"
#include "ui/button_look.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/console.h"
#include "ui/control_class.h"
#include "ui/dialog_look.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/hint_look.h"
#include "ui/label_look.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/menu_looks.h"
#include "ui/page_control.h"
#include "ui/panel.h"
#include "ui/progress_bar.h"
#include "ui/scroll_bar.h"
#include "ui/signal.h"

CUIManager* gUIManager = nullptr;

// ---- form watches ----

// Forms that a dispatch still means to reach, kept apart from the form list: a form
// that input reaches may delete itself or others, and removeForm clears a deleted
// form in every watch under way (they nest when a form runs a loop of its own).
class CUIManager::CFormWatch {
 public:
  // The whole form list, bottom first.
  explicit CFormWatch(CUIManager& manager) : mManager(manager), mOuter(manager.mWatches) {
    manager.mWatches = this;
    mComplete = mForms.assign(manager.mForms);
  }
  // One form.
  CFormWatch(CUIManager& manager, CForm* form) : mManager(manager), mOuter(manager.mWatches) {
    manager.mWatches = this;
    mComplete = mForms.add(form) != nullptr;
  }
  ~CFormWatch() { mManager.mWatches = mOuter; }
  CFormWatch(const CFormWatch&) = delete;
  CFormWatch& operator=(const CFormWatch&) = delete;

  // False when the copy could not be made.
  bool isComplete() const { return mComplete; }
  bool takeListAgain() { return mComplete = mForms.assign(mManager.mForms); }
  int getCount() const { return mForms.getCount(); }
  // Null once the form has been deleted.
  CForm* at(int index) const { return mForms.at(index); }
  bool isAlive(const CForm* form) const { return form && mForms.indexOf(form) >= 0; }
  CFormWatch* outer() const { return mOuter; }

  void forget(const CForm* form) {
    CForm** forms = mForms.items();
    for (int i = 0; i < mForms.getCount(); ++i)
      if (forms[i] == form) forms[i] = nullptr;
  }

 private:
  CUIManager& mManager;
  CFormWatch* mOuter;
  CPtrList<CForm> mForms;
  bool mComplete = false;
};

// ---- life ----

struct CUIManager::CEventCall {
  CQueuedCall* call;  // owned
  uint16_t depth;
};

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
  registerClasses();
}

CUIManager::~CUIManager() {
  // Forms go while everything their controls reach still exists, from the top, each
  // out of the list before it dies: one may take others with it.
  while (int count = mForms.getCount()) delete mForms.removeAt(count - 1);
  // Any of the three may have failed to allocate.
  if (mHoldTimer) mHoldTimer->release();
  if (mTapTimer) mTapTimer->release();
  delete mShutDownHandler;
  delete mDeleteHandler;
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
  for (int i = 0; i < mEventCalls.getCount(); ++i) {
    delete mEventCalls.at(i)->call;
    delete mEventCalls.at(i);
  }
  for (int i = 0; i < mEventQueue.getCount(); ++i) delete mEventQueue.at(i);
  for (int i = 0; i < mFormClasses.getCount(); ++i) delete mFormClasses.at(i);
  for (int i = 0; i < mControlClasses.getCount(); ++i) delete mControlClasses.at(i);
}

// The toolkit's look classes, in this order, before any scheme can load.
void CUIManager::registerLooks(CLookRegistry* registry) {
  if (!registry) return;
  registry->addFactory(new CLookFactoryOf<CLook>("Window"));
  registry->addFactory(new CLookFactoryOf<CFrameLook>("Frame"));
  registry->addFactory(new CLookFactoryOf<CButtonLook>("Button"));
  registry->addFactory(new CLookFactoryOf<CComboBoxLook>("ComboBox"));
  registry->addFactory(new CLookFactoryOf<CCheckBoxLook>("CheckBox"));
  registry->addFactory(new CLookFactoryOf<CDialogLook>("Dialog"));
  registry->addFactory(new CLookFactoryOf<CDropDownItemLook>("DropDownItem"));
  registry->addFactory(new CLookFactoryOf<CDropDownListLook>("DropDownList"));
  registry->addFactory(new CLookFactoryOf<CEditBoxLook>("EditBox"));
  registry->addFactory(new CLookFactoryOf<CHintLook>("Hint"));
  registry->addFactory(new CLookFactoryOf<CLabelLook>("Label"));
  registry->addFactory(new CLookFactoryOf<CListItemLook>("ListItem"));
  registry->addFactory(new CLookFactoryOf<CListBoxLook>("ListBox"));
  registry->addFactory(new CLookFactoryOf<CMenuBarItemLook>("MenuBarItem"));
  registry->addFactory(new CLookFactoryOf<CMenuBarLook>("MenuBar"));
  registry->addFactory(new CLookFactoryOf<CPageTabLook>("PageTab"));
  registry->addFactory(new CLookFactoryOf<CPanelLook>("Panel"));
  registry->addFactory(new CLookFactoryOf<CPopupMenuItemLook>("PopupMenuItem"));
  registry->addFactory(new CLookFactoryOf<CPopupMenuLook>("PopupMenu"));
  registry->addFactory(new CLookFactoryOf<CProgressBarLook>("ProgressBar"));
  registry->addFactory(new CLookFactoryOf<CScrollBarLook>("ScrollBar"));
  registry->addFactory(new CLookFactoryOf<CConsoleLook>("Console"));
  registry->addFactory(new CLookFactoryOf<CTitleBarLook>("TitleBar"));
}

// ---- calls after the event ----

class CUIManager::CEventScope {
 public:
  explicit CEventScope(CUIManager& manager) : mManager(manager) { ++mManager.mEventDepth; }
  ~CEventScope() {
    mManager.runCallsAfterEvent();
    --mManager.mEventDepth;
  }
  CEventScope(const CEventScope&) = delete;
  CEventScope& operator=(const CEventScope&) = delete;

 private:
  CUIManager& mManager;
};

namespace {

// Deletes the control it is called with; a form goes through its references, so
// that one still in its modal run goes when the run ends.
class CDeleteHandler final : public CHandler {
 public:
  CDeleteHandler() : CHandler("Delete") {}
  void invoke(void* argument) override {
    auto* control = static_cast<CControl*>(argument);
    if (auto* form = dynamic_cast<CForm*>(control))
      form->release();
    else
      delete control;
  }
};

}  // namespace

void CUIManager::queueCallAfterEvent(CQueuedCall* call) {
  if (!call) return;
  auto* entry = new CEventCall{call, uint16_t(mEventDepth ? mEventDepth : 1)};
  if (!entry || !mEventCalls.add(entry)) {
    delete entry;
    delete call;
  }
}

void CUIManager::deleteAfterEvent(CControl* control) {
  if (!control) return;
  if (!mDeleteHandler) mDeleteHandler = new CDeleteHandler;
  // Once is enough: a second request must not delete it twice.
  for (int i = 0; i < mEventCalls.getCount(); ++i) {
    CQueuedCall* call = mEventCalls.at(i)->call;
    if (call->getHandler() == mDeleteHandler && call->getArgument() == control) return;
  }
  if (mDeleteHandler) queueCallAfterEvent(new CQueuedCall(mDeleteHandler, control));
}

void CUIManager::runCallsAfterEvent() {
  // The calls of this depth and deeper, in order, those queued meanwhile included.
  for (int i = 0; i < mEventCalls.getCount();) {
    if (mEventCalls.at(i)->depth < mEventDepth) {
      ++i;
      continue;
    }
    CEventCall* entry = mEventCalls.removeAt(i);
    entry->call->invoke();
    delete entry->call;
    delete entry;
    i = 0;
  }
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
    {
      CEventScope scope(*this);
      event->dispatch();
    }
    delete event;
    redraw();
  }
  return mShutdown != 0;
}

void CUIManager::runLoop() {
  ++mLoopDepth;
  // Shutdown ends every loop; a loop that serves a modal form also ends once that
  // form is hidden.
  while (!processEvents()) {
    CForm* top = getModalTop();
    if (top && !top->isShowing(false)) break;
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

namespace {

// The groups of a layer, in their order: docked, client, free.
int orderGroup(const CForm* form) {
  int align = form->getAlign();
  if (CLayoutItem::isDocked(align)) return 0;
  return align == alClient ? 1 : 2;
}

// Negative when `a` lies below `b`.
int formOrder(const CForm* a, const CForm* b) {
  if (a->getLayer() != b->getLayer()) return a->getLayer() < b->getLayer() ? -1 : 1;
  int groupA = orderGroup(a), groupB = orderGroup(b);
  if (groupA != groupB) return groupA < groupB ? -1 : 1;
  if (groupA < 2) return a->getId() == b->getId() ? 0 : (a->getId() < b->getId() ? -1 : 1);
  return int(a->getSortPosition()) - int(b->getSortPosition());
}

}  // namespace

void CUIManager::addForm(CForm* form) {
  if (!form || !mForms.add(form)) return;
  // Above the older free forms of its layer until the next numbering.
  form->setSortPosition(mNextSortPosition++);
}

void CUIManager::removeForm(CForm* form) {
  mForms.remove(form);
  mModalStack.remove(form);
  for (CFormWatch* watch = mWatches; watch; watch = watch->outer()) watch->forget(form);
  if (mPenTarget == form) mPenTarget = nullptr;
  if (mKeyTarget == form) mKeyTarget = nullptr;
  if (mActiveForm == form) mActiveForm = nullptr;
}

void CUIManager::sortForms() {
  // Insertion sort: stable, and the list is short.
  CForm** forms = mForms.items();
  for (int i = 1; i < mForms.getCount(); ++i) {
    CForm* form = forms[i];
    int j = i;
    for (; j > 0 && formOrder(form, forms[j - 1]) < 0; --j) forms[j] = forms[j - 1];
    forms[j] = form;
  }
}

void CUIManager::closePopups() {
  // Closing may change the list.
  CPtrList<CForm> forms;
  if (!forms.assign(mForms)) return;
  for (int i = 0; i < forms.getCount(); ++i) {
    CForm* form = forms.at(i);
    if (mForms.indexOf(form) >= 0 && form->getLayer() == flPopup) form->Close();
  }
}

bool CUIManager::raiseForm(CForm* form, bool belowPopups) {
  int from = mForms.indexOf(form);
  int to = mForms.getCount() - 1;
  if (belowPopups) {
    to = mForms.getCount();
    for (int i = 0; i < mForms.getCount(); ++i) {
      if (mForms.at(i)->getLayer() == flPopup) {
        to = i;
        break;
      }
    }
    // Its own slot leaves the list when it moves up.
    if (from < to) --to;
  }
  if (from < 0 || to <= from) return false;
  mForms.move(from, to);
  return true;
}

void CUIManager::addGained(CForm* form, const CRegion& before) {
  addDirtyRegion(CRegion::differenceOf(form->getUncovered(), before));
}

void CUIManager::setActiveForm(CForm* form) {
  if (form == mActiveForm) return;
  if (mActiveForm && mPenTarget == mActiveForm) mPenTarget = nullptr;
  if (!form) {
    for (int i = mForms.getCount() - 1; i >= 0; --i) {
      CForm* candidate = mForms.at(i);
      // Only an open form can become active; a shown but closed one would stay so.
      if (candidate->isShowing(false) && candidate->isOpen() && candidate->getLayer() != flPopup &&
          candidate->getLayer() != flOverlay) {
        setActiveForm(candidate);
        return;
      }
    }
    // None left: the form that was active no longer is.
    if (CForm* previous = mActiveForm) {
      mActiveForm = nullptr;
      previous->mActive = 0;
      previous->onActiveChanged();
    }
    return;
  }
  if (!form->isOpen()) return;
  FormLayer layer = form->getLayer();
  if (layer == flPopup) {
    CRegion before(form->getUncovered());
    if (raiseForm(form, false)) {
      updateScreen();
      addGained(form, before);
      mFormsReordered = 1;
    }
    return;
  }
  if (layer != flOverlay) {
    form->mActive = 1;
    form->onActiveChanged();
  }
  if (layer != flBackground) {
    int from = mForms.indexOf(form);
    CRegion before(form->getUncovered());
    if (raiseForm(form, true)) {
      // The forms it passed now lie below it.
      CForm* firstPassed = nullptr;
      for (int i = from; i < mForms.indexOf(form) && !firstPassed; ++i)
        if (mForms.at(i)->isOpen()) firstPassed = mForms.at(i);
      if (firstPassed) {
        updateScreen();
        if (firstPassed->isTransparent()) firstPassed->invalidate();
        addGained(form, before);
      }
      if (form->isTransparent()) form->invalidate();
      mFormsReordered = 1;
    }
  }
  if (layer == flOverlay) return;
  if (CForm* previous = mActiveForm) {
    previous->mActive = 0;
    previous->onActiveChanged();
  }
  mActiveForm = form;
}

// ---- modal stack ----

void CUIManager::pushModal(CForm* form) {
  if (form) mModalStack.add(form);
}

void CUIManager::popModal(CForm* form) { mModalStack.remove(form); }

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
  for (int i = mEventCalls.getCount() - 1; i >= 0; --i) {
    if (!mEventCalls.at(i)->call->matches(object)) continue;
    CEventCall* entry = mEventCalls.removeAt(i);
    delete entry->call;
    delete entry;
  }
}

// ---- input entries ----

void CUIManager::observe(const char* kind, const CSystemEvent* event) {
  if (mObserver) mObserver(kind, event, mObserverData);
}

bool CUIManager::dispatchKey(bool (*offer)(CForm* form, const CSystemEvent& event), const CSystemEvent& event) {
  {
    CFormWatch forms(*this);
    if (!forms.isComplete()) return false;
    for (int i = forms.getCount() - 1; i >= 0; --i) {
      CForm* form = forms.at(i);
      if (!form) continue;
      if (form->getLayer() != flPopup) break;
      if (!form->isOpen()) continue;
      mKeyTarget = form;
      if (offer(form, event)) return true;
    }
  }
  if (!mActiveForm) return false;
  mKeyTarget = mActiveForm;
  return offer(mActiveForm, event);
}

bool CUIManager::dispatchKeyDown(CKeyDownEvent* event) {
  CEventScope scope(*this);
  observe("keydown", event);
  return dispatchKey([](CForm* form, const CSystemEvent& e) { return form->keyDown(static_cast<const CKeyEvent&>(e)); },
                     *event);
}

bool CUIManager::dispatchChar(CCharEvent* event) {
  CEventScope scope(*this);
  observe("char", event);
  return dispatchKey(
      [](CForm* form, const CSystemEvent& e) { return form->charInput(static_cast<const CCharEvent&>(e)); }, *event);
}

bool CUIManager::dispatchKeyUp(CKeyUpEvent* event) {
  CEventScope scope(*this);
  observe("keyup", event);
  return mKeyTarget && mKeyTarget->keyUp(*event);
}

void CUIManager::setPenCapture(CForm* form) {
  // The old target's penCancel may delete the new one.
  CFormWatch watch(*this, form);
  cancelCapture();
  if (watch.isAlive(form)) mPenTarget = form;
}

void CUIManager::cancelCapture() {
  // Cleared first, so that whatever penCancel does starts from no capture.
  CForm* target = mPenTarget;
  mPenTarget = nullptr;
  if (target) target->penCancel();
}

bool CUIManager::dispatchPenDown(CPenDownEvent* event) {
  CEventScope scope(*this);
  observe("pendown", event);
  mPenDown = 1;
  mFormsReordered = 0;
  const CPoint& point = event->position();
  CFormWatch forms(*this);
  if (!forms.isComplete()) return false;
  CForm* hit = nullptr;
  for (int i = forms.getCount() - 1; i >= 0; --i) {
    CForm* form = forms.at(i);
    if (!form || !form->isShowing(false)) continue;
    if (form->getScreenRect().contains(point)) {
      hit = form;
      break;
    }
    if (form->penDownOutside(*event)) return true;
    // A form that closed itself there changed the activation and the order.
    if (mFormsReordered) {
      mFormsReordered = 0;
      if (!forms.takeListAgain()) return false;
      i = forms.getCount();
    }
  }
  if (!hit || !hit->isEnabled(false)) {
    cancelCapture();
    return false;
  }
  if (hit == mPenTarget && isTapPending() && point.squaredDistanceTo(mPenPoint) < 25) {
    stopPenTimers();
    hit->penDown(*event);
    // The pen down may have deleted the form or moved the capture.
    return mPenTarget && mPenTarget->doubleTap(*event);
  }
  if (hit != mPenTarget) {
    cancelCapture();
    if (!forms.isAlive(hit)) return false;
  }
  mPenTarget = hit;
  mPenPoint = point;
  if (mTapTimer) mTapTimer->start(true);
  if (mHoldTimer) mHoldTimer->start(true);
  return hit->penDown(*event);
}

bool CUIManager::dispatchPenUp(CPenUpEvent* event) {
  CEventScope scope(*this);
  observe("penup", event);
  mPenDown = 0;
  if (!mPenTarget) return false;
  bool taken = mPenTarget->penUp(*event);
  // Until the tap has come the capture stays, so that the tap reaches the same form.
  if (!isTapPending()) cancelCapture();
  return taken;
}

bool CUIManager::dispatchPenMove(CPenMoveEvent* event) {
  CEventScope scope(*this);
  observe("penmove", event);
  if (event->position().squaredDistanceTo(mPenPoint) > 25) {
    stopPenTimers();
    if (mPenTarget) mPenTarget->dragStart(*event);
  }
  return mPenTarget && mPenTarget->penMove(*event);
}

bool CUIManager::isTapPending() const { return mTapTimer && mTapTimer->isEnabled(); }

void CUIManager::stopPenTimers() {
  if (mTapTimer) mTapTimer->stop();
  if (mHoldTimer) mHoldTimer->stop();
}

void CUIManager::tapExpired() {
  CForm* target = mPenTarget;
  if (!target) return;
  // Stopped before the tap: a tap that runs a loop of its own would otherwise come
  // again from inside it, and with the pen up no hold may reach the form meanwhile.
  mTapTimer->stop();
  if (!mPenDown && mHoldTimer) mHoldTimer->stop();
  target->tap(mPenPoint);
  // Unless a new pen down inside the tap started a gesture of its own.
  if (!mPenDown && !isTapPending()) cancelCapture();
}

void CUIManager::holdExpired() {
  CForm* target = mPenTarget;
  if (!target) return;
  mHoldTimer->stop();
  target->hold(mPenPoint);
}

// ---- screen ----

void CUIManager::updateScreen() {
  if (gDisplay) mScreenSize = gDisplay->getSize();
  relayoutForms(nullptr);
  computeUncovered();
}

void CUIManager::relayoutForms(CForm* fromForm) {
  for (int i = 0; i < mForms.getCount(); ++i) mForms.at(i)->setSortPosition(uint16_t(i));
  mNextSortPosition = uint16_t(mForms.getCount());
  sortForms();
  int start = fromForm ? mForms.indexOf(fromForm) : 0;
  if (fromForm && start >= 0)
    mLayoutArea = fromForm->getLayoutRect();
  else
    mLayoutArea.set(mScreenSize);
  if (start < 0) start = 0;
  // A form's layout may lay the forms out again; the list is walked as it is then.
  for (int i = start; i < mForms.getCount(); ++i) mForms.at(i)->layout(mLayoutArea);
}

void CUIManager::computeUncovered() {
  mAvailable.set(CRect(CPoint(), mScreenSize));
  for (int i = mForms.getCount() - 1; i >= 0; --i) mForms.at(i)->computeUncovered(mAvailable);
  mAvailable.clear();
}

void CUIManager::addDirtyRect(const CRect& rect, int /*flags*/) { mDirty.add(rect); }

void CUIManager::addDirtyRegion(const CRegion& region) { mDirty.add(region); }

void CUIManager::invalidateScreen() { mDirty.add(CRect(CPoint(), mScreenSize)); }

void CUIManager::redraw() {
  // While the program is inactive the display is suspended: the region is forgotten
  // (the system asks for a repaint on return) and the forms' requests wait.
  if (gDisplay && gDisplay->isSuspended()) {
    mDirty.clear();
    return;
  }
  bool pending = !mDirty.isEmpty();
  for (int i = 0; i < mForms.getCount() && !pending; ++i)
    pending = mForms.at(i)->isShowing(false) && mForms.at(i)->getPendingPaints().getCount();
  if (!pending) return;
  if (gDisplay) gDisplay->beginDraw();
  // Each pending paint reaches the screen as it is painted.
  for (int i = 0; i < mForms.getCount(); ++i)
    if (mForms.at(i)->isShowing(false)) mForms.at(i)->paintPending();
  if (mDirty.count() > 99) {
    mDirty.set(mDirty.boundingRect());
  } else {
    mDirty.normalise(1);
    mDirty.sortByArea();
  }
  while (!mDirty.isEmpty()) {
    CRect rect = *mDirty.getRect(0);
    for (int i = 0; i < mForms.getCount(); ++i) {
      CForm* form = mForms.at(i);
      if (form->isShowing(false)) form->copyToScreen(rect - form->getTopLeft());
    }
    mDirty.removeAt(0);
  }
  if (gDisplay) gDisplay->endDraw();
}

// ---- timers ----

void CUIManager::onTapTimer(void* manager) { static_cast<CUIManager*>(manager)->tapExpired(); }

void CUIManager::onHoldTimer(void* manager) { static_cast<CUIManager*>(manager)->holdExpired(); }

void CUIManager::onTick(CTimerEvent* event) {
  onTick(uint32_t(event->elapsed()), uint32_t(event->period()));
}

void CUIManager::onTick(uint32_t elapsed, uint32_t nominal) {
  CEventScope scope(*this);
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
