// The form: a frame without a parent, the top level of a screen. It has a layer,
// starts hidden, paints its controls into an off-screen surface of its own, and
// takes its controls' repaint requests as pending paints, which the UI manager's
// redraw paints.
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
  // Leaves the UI manager; the children lose their form, then the frame deletes them.
  ~CForm() override;

  // A background form lays out on a copy of the area; any other takes its part of
  // it. The form's own coordinates are its surface's: origin (0, 0).
  void layout(CRect& area) override;
  // The frame's, and the child's pending paints go.
  void removeChild(CControl* control) override;
  // "Style": the look registry's scheme of that name (none for a name it lacks)
  // becomes the form's; every other key is the frame's.
  bool loadProperty(const CDescriptionNode& node) override;

  FormLayer getLayer() const { return mLayer; }
  CLookScheme* getScheme() const { return mScheme; }
  // The controls take their looks from the new scheme.
  void setScheme(CLookScheme* scheme);
  CMemoryCanvas* getSurface() const { return mSurface; }

  // ---- pending paints ----
  // Nothing while the form is hidden.
  void addPendingPaint(CControl* control, const CRect& rect);
  void paintPending();
  // Paints and drops the pending paints of the control and of its ancestors.
  void paintPendingFor(CControl* control);
  // The control's rectangle (its coordinates) painted into the surface.
  void paintControl(CControl* control, const CRect& rect);
  const CPtrList<CPendingPaint>& getPendingPaints() const { return mPendingPaints; }
  // A frame holds the lock while it paints itself and its children; `rect` (form
  // coordinates) is what it painted meanwhile, which the redraw takes to the screen.
  void lockPaint() { ++mPaintLock; }
  void unlockPaint(const CRect& /*rect*/, bool /*force*/) {
    if (mPaintLock) --mPaintLock;
  }
  uint8_t getPaintLock() const { return mPaintLock; }

 private:
  void setUpForm();

  FormLayer mLayer;
  CLookScheme* mScheme = nullptr;
  CMemoryCanvas* mSurface = nullptr;              // owned
  uint8_t mPaintLock = 0;
  CPtrList<CPendingPaint> mPendingPaints;  // owned
};
