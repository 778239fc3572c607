// The form: a frame without a parent, the top level of a screen. It has a layer,
// starts hidden, paints its controls into an off-screen surface of its own, and
// takes its controls' repaint requests as pending paints, which the UI manager's
// redraw paints.
//
// Opening shows the form and activates it; a Modal form then runs the UI manager's
// loop until it is hidden, holding a reference meanwhile, so Open returns only once
// it is closed and a form released during its own run goes when the run ends.
// Closing (through canClose) hides it, lets the forms below show where it was and
// gives its surface's pixels back; the surface gets the form's Extent again when it
// opens. Deleting an open form closes it first, but only with the base steps, since
// a derived form is gone by then: a form that must run its own steps on closing
// closes itself in its own destructor.
//
// Keys go to the focused control (the current member of the focus link), then to
// the key controls in order; Tab moves the focus to the next focusable descendant.
//
// A control's painting reaches the screen at once, clipped to the form's uncovered
// region, unless the paint lock is up: a frame that paints itself and its children
// raises it and copies its whole area once at the end. Surfaces reach the display
// without a filter. A transparent form first copies into its surface what the
// forms below show there, and repaints wherever something below it is repainted.
//
// A pending paint covers another when it names the same control or an ancestor of
// it and its rectangle holds the other's: a covered request is dropped, and a new
// request removes those it covers.
//
// The UI manager owns every form: a form joins its list when made and leaves it
// when deleted.
//
// Sections: ---- CPendingPaint ----, ---- CForm ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "ui/frame.h"
#include "ui/region.h"
#include "ui/selection_link.h"

class CLookScheme;
class CMemoryCanvas;

// ---- CPendingPaint ----

struct CPendingPaint {
  CControl* control;
  CRect rect;  // in the control's coordinates
  bool covers(const CPendingPaint& other) const;
};

// ---- CForm ----

enum FormLayer : int32_t { flBackground = 0, flWindow = 1, flOverlay = 2, flPopup = 3 };

class CForm : public CFrame {
 public:
  CForm(FormLayer layer, int align);
  CForm(FormLayer layer, int16_t width, int16_t height, int align);
  CForm(FormLayer layer, int16_t x, int16_t y, int16_t width, int16_t height);
  CForm(FormLayer layer, const CDescriptionNode& node);
  // Closed first when open; leaves the UI manager; the children lose their form and
  // the focus link, then the frame deletes them.
  ~CForm() override;

  // A background form lays out on a copy of the area; any other takes its part of
  // it. The form's own coordinates are its surface's: origin (0, 0); its TopLeft is
  // its place on the screen.
  void layout(CRect& area) override;
  // Free forms lay out in their own layout rectangle, the others through the UI
  // manager; then every uncovered region again.
  void realign() override;
  void setBounds(const CPoint& topLeft, const CSize& extent) override;
  // Open: an open form is only activated again.
  void show() override;
  // Closing; nothing when the form is not open.
  void hide() override;
  // A hidden form lets the screen where it is be copied again from below.
  void invalidate() override;
  // The control's names, then "Open" and "Close".
  CHandler* createHandler(const char* name) override;
  // The frame's keys, then "Modal" and "Style" (the look registry's scheme of that
  // name; none for a name it lacks).
  bool loadProperty(const CDescriptionNode& node) override;
  void paint() override;
  void onSchemeChanged() override;
  void onResize() override;
  bool keyDown(const CKeyEvent& event) override;
  bool keyUp(const CKeyEvent& event) override;
  // Tab moves the focus; any other character goes as a key does.
  bool charInput(const CCharEvent& event) override;
  // Activates the form, then the frame routes the pen; false when disabled.
  bool penDown(const CPenEvent& event) override;
  // The frame's; a child that had the focus leaves the link without one, and its
  // pending paints go.
  void removeChild(CControl* control) override;

  virtual bool canClose() { return true; }
  virtual void onActiveChanged() {}
  // A pen down aimed below this visible form: a popup closes itself and lets it
  // pass; any other form swallows it when modal.
  virtual bool penDownOutside(const CPenEvent& event);

  // The bodies of the handlers "Open" and "Close".
  void Open() { show(); }
  void Close();
  bool isOpen() const { return mOpen != 0; }
  bool isActive() const { return mActive != 0; }
  bool isModal() const { return mModal != 0; }
  void setModal(bool flag) { mModal = flag; }
  // One reference per holder; the last release deletes the form.
  void retain() { ++mReferences; }
  void release();

  FormLayer getLayer() const { return mLayer; }
  CLookScheme* getScheme() const { return mScheme; }
  // The controls take their looks from the new scheme.
  void setScheme(CLookScheme* scheme);
  CMemoryCanvas* getSurface() const { return mSurface; }

  // ---- focus and keys ----
  CSelectionLink& getFocusLink() { return mFocusLink; }
  // The focus link's current member; null for none.
  CControl* getFocus() const;
  // The next descendant after the focused one, wrapping, that belongs to the focus
  // link, shows with its parents and is enabled; nothing changes when none is.
  void focusNext();
  // Each at most once.
  void addKeyControl(CControl* control);
  void removeKeyControl(CControl* control);
  const CPtrList<CControl>& getKeyControls() const { return mKeyControls; }

  // ---- order ----
  // The form's index at the last numbering of the form list.
  uint16_t getSortPosition() const { return mSortPosition; }
  void setSortPosition(uint16_t position) { mSortPosition = position; }

  // ---- pending paints ----
  // Nothing while the form is hidden.
  void addPendingPaint(CControl* control, const CRect& rect);
  void paintPending();
  // Paints and drops the pending paints of the control and of its ancestors.
  void paintPendingFor(CControl* control);
  // The control's rectangle (its coordinates) painted into the surface, and copied
  // to the screen unless the paint lock is up.
  void paintControl(CControl* control, const CRect& rect);
  const CPtrList<CPendingPaint>& getPendingPaints() const { return mPendingPaints; }

  // ---- screen ----
  // A rectangle of the surface (form coordinates) to the display, inside the
  // uncovered region.
  void copyToScreen(const CRect& rect);
  // A frame holds the lock while it paints itself and its children, then copies
  // what it painted (form coordinates) in one piece.
  void lockPaint() { ++mPaintLock; }
  // Lowers the lock, and copies the rectangle once it is down (at once with `force`).
  void unlockPaint(const CRect& rect, bool force);
  uint8_t getPaintLock() const { return mPaintLock; }
  // Every visible transparent form above this one repaints the screen rectangle.
  void invalidateTransparentAbove(const CRect& screenRect);
  // Into the current canvas, under its clip: what the visible forms below show there.
  void copyBelow();
  // The uncovered region from what is still free, which then loses the form's screen
  // rectangle; a hidden form's is empty.
  void computeUncovered(CRegion& available);
  const CRegion& getUncovered() const { return mUncovered; }
  // (TopLeft, Extent).
  CRect getFormScreenRect() const { return CRect(mTopLeft, mExtent); }

 private:
  void setUpForm();
  // Docked at a side: the forms after it were laid out anew around it.
  bool isDockedAtSide() const { return mAlign >= alTop && mAlign <= alRight; }

  CSelectionLink mFocusLink;
  FormLayer mLayer;
  uint8_t mOpen = 0;
  uint8_t mActive = 0;
  uint8_t mModal = 0;
  uint8_t mReferences = 1;
  CLookScheme* mScheme = nullptr;
  CPtrList<CControl> mKeyControls;
  uint8_t mPaintLock = 0;
  CMemoryCanvas* mSurface = nullptr;       // owned
  CRegion mUncovered;
  CPtrList<CPendingPaint> mPendingPaints;  // owned
  uint16_t mSortPosition = 0;

  friend class CUIManager;
};
