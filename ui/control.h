// The control: the base of everything on screen.
//
// Coordinates. A control's TopLeft is relative to the layout rectangle its container
// gave it; its origin is its top-left corner in its form's coordinates, and its own
// coordinates are relative to that origin. The visible rectangle, in form
// coordinates, is its area clipped to its parent's visible rectangle, and is empty
// while it is hidden.
//
// Repaint. invalidateRect never paints: every request climbs through the parents to
// the form and ends as a pending paint of the form itself over that rectangle, so
// the form repaints everything there back to front, looks that draw no background
// of their own included. update paints what is pending now.
//
// Loading from a description node: the look first, then the placement from the
// node's values, then its attributes as properties and its children as child nodes,
// in file order. The geometry keys, "Disabled", "Hidden" and "Caption" only set
// their fields: they neither lay out, repaint nor emit.
//
// Names, class names and Captions point into the description nodes, which live as
// long as the description registry; they are never copied.
//
// Signals and handlers are made when first looked up, except those a class
// registers in its constructor; emit by name never makes one.
//
// Destruction, in this order: hidden (when visible with a parent), out of the parent
// and the form; the waiting handler calls that refer to it purged; its timer, own
// look, handlers and signals gone; out of its selection link.
//
// Sections: ---- CControl ----, ---- virtual operations ----, ---- geometry and flags ----,
// ---- looks ----, ---- loading ----, ---- signals and handlers ----, ---- timer ----
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "ui/layout_item.h"
#include "ui/selection_link.h"

class CCallbackTimer;
class CCharEvent;
class CDescriptionNode;
class CForm;
class CFrame;
class CHandler;
class CKeyEvent;
class CLook;
class CPenEvent;
class CSignal;

// ---- CControl ----

class CControl : public CLayoutItem, public CSelectable {
 public:
  // Each joins the parent, when given, takes its form and starts with the parent's
  // client rectangle as its layout rectangle.
  CControl(CFrame* parent, int align);
  CControl(CFrame* parent, int16_t width, int16_t height, int align);
  CControl(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height);
  // alNone; the node's name; the class name from the "Class" attribute, else the node's class.
  CControl(CFrame* parent, const CDescriptionNode& node);

  // ---- virtual operations ----
  void setAlign(int align) override;
  void layout(CRect& area) override;
  void realign() override;
  ~CControl() override;
  virtual const char* getCaption() const { return mCaption; }
  virtual void setCaption(const char* text);
  virtual CSize getPreferredExtent() const { return mExtent; }
  // A negative member of `extent` makes it 0 x 0.
  virtual void setBounds(const CPoint& topLeft, const CSize& extent);
  virtual bool isTransparent() const;
  virtual CControl* findChild(const char* name, const char* className) const;
  // A part the control's layout must hold, found by name below it; null, after one
  // log line naming the layout (by default the control's class) and the part, when
  // the layout lacks it.
  CControl* findPart(const char* name, const char* layout = nullptr) const;
  // The same for a part that must be of class T: one of another class counts as
  // missing.
  template <class T>
  T* findPartAs(const char* name, const char* layout = nullptr) const {
    T* part = dynamic_cast<T*>(findChild(name, nullptr));
    if (!part) reportMissingPart(name, layout);
    return part;
  }
  // The log line of a part a layout lacks.
  void reportMissingPart(const char* name, const char* layout) const;
  // Names separated by dots. A single name: "Frame" (the parent), "Form", "Self", else
  // the nearest ancestor of that name. A dotted path resolves its first name the same
  // way, "Core" being the UI manager's findForm, and hands the rest to what it found.
  virtual CControl* resolvePath(const char* path);
  virtual void collectDescendants(CPtrList<CControl>& list, const char* className, bool recursive) const;
  virtual bool contains(const CControl* control) const { return control == this; }
  virtual void show();
  virtual void hide();
  // Painted now by the form; `rect` in the control's coordinates.
  virtual void paintRect(const CRect& rect);
  virtual void paintAll();
  virtual void invalidateRect(const CRect& rect);
  // The selectable interface's as well.
  void invalidate() override;
  virtual void refreshRect(const CRect& rect);
  virtual void refresh();
  // The form paints its pending paints of this control and its ancestors.
  virtual void update();
  virtual void load(const CDescriptionNode& node);
  virtual void create();
  virtual void loadPlacement(const CDescriptionNode& node);
  virtual void clearLists();
  virtual void setForm(CForm* form) { mForm = form; }
  // The built-in signals "Default", "Show", "Hide", "Resize", "Select"; null otherwise.
  virtual CSignal* createSignal(const char* name);
  // The built-in handlers "Show", "Hide", "Invalidate", "Refresh"; null otherwise.
  virtual CHandler* createHandler(const char* name);
  // Whether the child node was taken; the base takes only "Include" nodes, whose
  // content (a node found by name and class, or a copied template) it loads.
  virtual bool loadChild(const CDescriptionNode& node);
  // Whether the key was known; "Connect" answers false even when it connected.
  virtual bool loadProperty(const CDescriptionNode& node);
  // The current look applied and drawn, with the form's surface current.
  virtual void paint();
  virtual void onCaptionChanged() { invalidate(); }
  virtual void onEnabledChanged() { invalidate(); }
  virtual void onSchemeChanged() { applyLook(); }
  virtual void onLookChanged() {}
  virtual void onShow() {}
  virtual void onHide() {}
  virtual void onResize() {}
  virtual void onTimer() {}
  // Input: true when the control handled it.
  virtual bool keyDown(const CKeyEvent& /*event*/) { return false; }
  virtual bool keyUp(const CKeyEvent& /*event*/) { return false; }
  virtual bool charInput(const CCharEvent& /*event*/) { return false; }
  // A member of a selection link, enabled and not selected, selects itself.
  virtual bool penDown(const CPenEvent& event);
  virtual bool penUp(const CPenEvent& /*event*/) { return false; }
  virtual bool penMove(const CPenEvent& /*event*/) { return false; }
  virtual bool tap(const CPoint& /*point*/) { return false; }
  virtual bool doubleTap(const CPenEvent& /*event*/) { return false; }
  virtual bool hold(const CPoint& /*point*/) { return false; }
  virtual bool dragStart(const CPenEvent& /*event*/) { return false; }
  virtual void penCancel() {}

  // ---- selectable ----
  bool isSelected() const override { return mSelected != 0; }
  // On a change: stores it, repaints, emits "Select".
  void setSelected(bool flag) override;
  // Through the link; without one, setSelected(true).
  void select() override;

  // ---- geometry and flags ----
  const char* getName() const { return mName; }
  void setName(const char* text) { mName = text; }
  bool nameEquals(const char* text) const;
  const char* getClassName() const { return mClassName; }
  // Applies the look again once the control is created.
  void setClassName(const char* text);
  bool classNameEquals(const char* text) const;

  const CPoint& getTopLeft() const { return mTopLeft; }
  const CSize& getExtent() const { return mExtent; }
  int16_t getWidth() const { return mExtent.width; }
  int16_t getHeight() const { return mExtent.height; }
  const CPoint& getOrigin() const { return mOrigin; }
  const CRect& getVisibleRect() const { return mVisibleRect; }
  // The visible rectangle on the screen.
  CRect getScreenRect() const;
  void setTopLeft(const CPoint& point) { setBounds(point, mExtent); }
  void setExtent(const CSize& size) { setBounds(mTopLeft, size); }
  void setWidth(int16_t width) { setBounds(mTopLeft, CSize(width, mExtent.height)); }
  void setHeight(int16_t height) { setBounds(mTopLeft, CSize(mExtent.width, height)); }

  CFrame* getParent() const { return mParent; }
  CForm* getForm() const { return mForm; }
  bool isCreated() const { return mCreated != 0; }
  // The own flag, and with `withParents` every parent's too.
  bool isShowing(bool withParents) const;
  bool isEnabled(bool withParents) const;
  void setEnabled(bool flag);
  void disable() { setEnabled(false); }
  void setVisible(bool flag) {
    if (flag)
      show();
    else
      hide();
  }
  // Moves the parent's scroll offset by the least that brings the whole control
  // inside the parent's client area; nothing without a parent.
  void scrollIntoView();
  // The bodies of the handlers "Invalidate" and "Refresh".
  void Invalidate() { invalidate(); }
  void Refresh() { refresh(); }

  // ---- looks ----
  CLook* getLook() const { return mCurrentLook; }
  CLook* getOwnLook() const { return mOwnLook; }
  // The own look, else the look of the form's scheme for the class name; nothing
  // without a form or a scheme. A change of the current look realigns.
  void applyLook();

  // ---- loading ----
  // Every attribute to loadProperty, then every child node to loadChild, in order.
  void loadContent(const CDescriptionNode& node);
  // The content of the description node of that name (the control's own by default).
  void loadFrom(const char* name = nullptr);

  // ---- signals and handlers ----
  // Made on first use.
  CSignal* getDefaultSignal();
  // Null path: the Default signal. A dotted path looks the last name up on the
  // control the rest resolves to; a plain name is the signal of that name, made
  // when it is a built-in one.
  CSignal* findSignal(const char* path);
  // As findSignal, with the handlers; a null path gives null.
  CHandler* findHandler(const char* path);
  // The existing signal of that name (null: the Default signal, when it exists)
  // with the argument, or with the control itself; false when there is none or
  // nothing was queued.
  bool emit(const char* name, void* argument);
  bool emit(const char* name) { return emit(name, this); }
  bool emitDefault(void* argument) { return emit(nullptr, argument); }
  void connectDefault(CHandler* handler);
  // False when the signal is not found.
  bool connect(const char* signalPath, CHandler* handler);
  // The control takes the handler over.
  void addHandler(CHandler* handler);
  const CPtrList<CSignal>& getSignals() const { return mSignals; }
  const CPtrList<CHandler>& getHandlers() const { return mHandlers; }

  // ---- timer ----
  // Re-periods the timer (restarting its countdown), or makes one, running, whose
  // expiry calls onTimer.
  void setTimer(uint32_t period);
  void killTimer();
  CCallbackTimer* getTimer() const { return mTimer; }

 protected:
  friend class CFrame;
  friend class CForm;

  // Appends a signal or handler made here; null (and nothing kept) when that fails.
  CSignal* keepSignal(CSignal* signal);
  CHandler* keepHandler(CHandler* handler);

  const char* mName = nullptr;
  const char* mClassName = nullptr;
  const char* mCaption = nullptr;
  CPoint mTopLeft;
  CSize mExtent;
  CRect mVisibleRect;
  CPoint mOrigin;
  uint8_t mVisible = 1;
  uint8_t mEnabled = 1;
  uint8_t mSelected = 0;
  uint8_t mCreated = 0;
  CFrame* mParent = nullptr;
  CForm* mForm = nullptr;
  CLook* mCurrentLook = nullptr;
  CLook* mOwnLook = nullptr;   // owned
  CPtrList<CSignal> mSignals;  // owned
  CPtrList<CHandler> mHandlers;  // owned
  CSignal* mDefaultSignal = nullptr;
  CCallbackTimer* mTimer = nullptr;

 private:
  void setUp(CFrame* parent);
  // The "Look" key: a look derived from the current one, else made for the scheme.
  void loadLook(const CDescriptionNode& node);
  void loadConnect(const CDescriptionNode& node);
  void loadInclude(const CDescriptionNode& node);
  // The nearest ancestor whose name is the first `length` characters of `name`.
  CControl* findAncestor(const char* name, size_t length) const;
  // The part of `path` before its last dot resolved; null when there is no dot.
  CControl* resolveHead(const char* path, const char*& last);
};

// For the children a layout may leave out: without a control nothing happens.
inline void setShown(CControl* control, bool flag) {
  if (control) control->setVisible(flag);
}
inline void enable(CControl* control, bool flag) {
  if (control) control->setEnabled(flag);
}
