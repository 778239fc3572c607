/*
 * Builds a frame that carries a caller's pointer and paints its background. The constructors
 * without a description set the class name themselves. The look reads the control's extent and
 * paints that area with a framed picture or a plain fill.
 */
#include "ui/panel.h"

#include "media/canvas.h"
#include "media/picture.h"

CPanel::CPanel(CFrame* parent, int align, void* userValue) : CFrame(parent, align), mUserValue(userValue) {
  setClassName("Panel");
}

CPanel::CPanel(CFrame* parent, int16_t width, int16_t height, int align, void* userValue)
    : CFrame(parent, width, height, align), mUserValue(userValue) {
  setClassName("Panel");
}

CPanel::CPanel(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, void* userValue)
    : CFrame(parent, x, y, width, height), mUserValue(userValue) {
  setClassName("Panel");
}

// Keeps the description's class name, so that a class derived from "Panel" finds
// its own look.
CPanel::CPanel(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}

CPanel::~CPanel() = default;

CPanelLook::CPanelLook(const char* name, const char* baseName) : CLook(name, baseName) {}

CPanelLook::CPanelLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {
  mTransparent = false;
}

void CPanelLook::draw(const CControl& control) {
  // In the control's own coordinates. Without a bitmap and without a current canvas, nothing is
  // painted.
  CRect area(CPoint(), control.getExtent());
  if (mBitmap)
    mBitmap->drawFramed(area, getBevel());
  else if (currentCanvas)
    currentCanvas->fill(area);
}
