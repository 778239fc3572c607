/*
 * Paints the parent view's rotation icon and turns a held pen into repeated scrolling. The pen
 * handlers keep mPressed, mDirection and the timer up to date; the scrolling itself happens in
 * onTimer, which they also call directly for the first step. The parent must be a CCellView,
 * otherwise nothing is painted or scrolled.
 */
#include "interface/compass.h"

#include "core/description.h"
#include "core/system_event.h"
#include "interface/cell_view.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "ui/frame.h"

namespace {

constexpr uint8_t kCompassOpacity = 128;
// The direction of each cell, row by row; -1 for the centre.
constexpr int32_t kDirections[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};

}  // namespace

CCompass::CCompass(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {
  const char* family = node.findAttributeOrDefault("Icons")->value(0);
  if (family && gGraphicsRegistry) mIcons = gGraphicsRegistry->findIconFamily(family);
}

CCompass::~CCompass() { killTimer(); }

CCellView* CCompass::view() const { return dynamic_cast<CCellView*>(getParent()); }

void CCompass::paint() {
  CCanvas* canvas = currentCanvas;
  CCellView* shown = view();
  if (!canvas || !mIcons || !shown) return;
  CIcon* icon = mIcons->iconAt(shown->rotation());
  if (!icon) return;
  canvas->setOpacity(kCompassOpacity);
  icon->drawCentredAt(CPoint(int16_t(getWidth() / 2), int16_t(getHeight() / 2)));
  // Back to opaque, or whatever is drawn next on this canvas would be half transparent too.
  canvas->setOpacity(255);
}

bool CCompass::hitDirection(const CPoint& point) {
  CRect rect = getScreenRect();
  if (!rect.contains(point)) return false;
  // A cell is a third of the height wide and a third of the width high.
  int cellWidth = getHeight() / 3, cellHeight = getWidth() / 3;
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  // With a height and width of 50 a cell is 16 pixels: offset (40, 10) gives column 2, row 0,
  // direction 1, while an offset of 48 gives column 3 and is refused.
  int column = (point.x - rect.left()) / cellWidth, row = (point.y - rect.top()) / cellHeight;
  if (column > 2 || row > 2) return false;
  int32_t direction = kDirections[row][column];
  if (direction < 0) return false;
  mDirection = direction;
  return true;
}

bool CCompass::penDown(const CPenEvent& event) {
  mPressed = hitDirection(event.position()) ? 1 : 0;
  setTimer(kScrollPeriod);
  if (mPressed) onTimer();
  return true;
}

bool CCompass::penMove(const CPenEvent& event) {
  uint8_t hit = hitDirection(event.position()) ? 1 : 0;
  // Sliding from one outer cell to another makes no extra step; hitDirection has already stored
  // the new direction for the next tick.
  if (hit == mPressed) return true;
  mPressed = hit;
  if (mPressed) {
    // The countdown starts again from the step made now.
    setTimer(kScrollPeriod);
    onTimer();
  }
  return true;
}

bool CCompass::penUp(const CPenEvent& /*event*/) {
  mPressed = 0;
  killTimer();
  return true;
}

void CCompass::onTimer() {
  CCellView* shown = view();
  if (mPressed && shown) shown->scrollStep(mDirection, false);
}
