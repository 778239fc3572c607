// The cell view: the base of the controls that show an area's grid of cells in
// isometric projection. It owns the projection (kept as a CCellViewGeometry, which
// the World's tiles and sprites read), rotation about the view centre, scrolling
// (instant, smooth over three timer ticks, and by held arrow keys), and an
// off-screen surface of its own: what is drawn in the cells is the subclass's
// paintCells, which runs only under the rectangles that are out of date.
//
// Painting. setDirty collects view rectangles in the dirty region; every 100 ms
// the timer merges them and repaints the surface under each (flushDirty), and only
// then asks the toolkit to copy those parts to the screen. The control's own paint
// never draws cells: it copies the surface. Scrolling moves the surface pixels and
// repaints only the strip that came into view. The surface holds pixels only while
// the view is shown.
//
// Coordinates: see world/cell_view_geometry.h. screenToCell is the inverse of
// cellToScreen for every point of the grid in every rotation when the cell size is
// even: tile edges are drawn as a two-pixel staircase, and the inverse picks the
// row of that staircase.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "ui/frame.h"
#include "ui/region.h"
#include "world/cell_view_geometry.h"

class CArea;
class CCellPos;
class CCellRect;
class CDescriptionNode;
class CMemoryCanvas;

class CCellView : public CFrame {
 public:
  static constexpr uint32_t kTimerPeriod = 100;
  static constexpr int kSmoothSteps = 3;
  // Key codes of the arrows.
  static constexpr int32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

  // "CellSize" and "StepSize" (value 0 each) through the design scale; the step is
  // the cell size when absent. Registers "Center", "TurnCW" and "TurnCCW", starts the
  // 100 ms timer, joins the form's key controls and makes the surface.
  CCellView(CFrame* parent, const CDescriptionNode& node);
  ~CCellView() override;

  bool isTransparent() const override { return false; }
  // The key controls move with the view to its new form.
  void setForm(CForm* form) override;
  // Copies the surface under the clip, then the centre cross when it is shown.
  void paint() override;
  void onShow() override;
  void onHide() override;
  void onResize() override;
  // Flushes the dirty region, then scrolls by the held arrows or the smooth scroll.
  void onTimer() override;
  // The arrows set and clear their flags; other keys are not taken.
  bool keyDown(const CKeyEvent& event) override;
  bool keyUp(const CKeyEvent& event) override;

  // Paints the cells under the surface's current clip.
  virtual void paintCells() {}
  virtual void onAreaChanged() {}
  virtual void onRotationChanged() {}
  virtual void onScrolled(const CPoint& /*delta*/) {}

  // ---- area and metrics ----
  // Nothing for the area shown; else the grid follows it, the scroll goes back to
  // (0, 0) and the whole view is repainted at once.
  void setArea(CArea* area);
  CArea* area() const { return mArea; }
  const CCellViewGeometry& geometry() const { return mGeometry; }
  int16_t cellSize() const { return mGeometry.cellSize(); }
  int16_t rawCellSize() const { return mGeometry.rawCellSize(); }
  const CSize& tileSize() const { return mGeometry.tileSize(); }
  int32_t stepSize() const { return mStepSize; }
  uint8_t columns() const { return mGeometry.columns(); }
  uint8_t rows() const { return mGeometry.rows(); }
  const CSize& mapSize() const { return mGeometry.mapSize(); }
  int32_t rotation() const { return mGeometry.rotation(); }
  const CPoint& scrollOrigin() const { return mGeometry.scrollOrigin(); }
  const CPoint& scrollTarget() const { return mScrollTarget; }
  uint8_t smoothSteps() const { return mSmoothSteps; }
  CMemoryCanvas* surface() const { return mSurface; }
  const CRegion& dirtyRegion() const { return mDirty; }

  // ---- rotation ----
  // Keeps the cell-space point under the view centre there.
  void setRotation(int32_t rotation);
  void TurnCW() { setRotation((rotation() + 1) % 4); }
  void TurnCCW() { setRotation((rotation() + 3) % 4); }
  // A world direction (0 to 3, 0 north) as seen in the rotation, and back.
  int32_t viewDirection(int32_t direction) const { return (direction + 4 - rotation()) % 4; }
  int32_t worldDirection(int32_t direction) const { return (direction + rotation() + 4) % 4; }
  int32_t viewDirection8(int32_t direction) const { return (direction + 8 - 2 * rotation()) % 8; }

  // ---- projection ----
  CPoint cellToScreen(const CPoint& point) const { return mGeometry.cellToScreen(point); }
  // The cell-space point under a view point; it may lie off the grid.
  CPoint screenToCell(const CPoint& point) const { return mGeometry.screenToCell(point); }
  CRect cellRect(const CCellPos& cell, int16_t lift, int16_t height) const {
    return mGeometry.cellRect(cell, lift, height);
  }
  // The tile rectangle of a tile whose unrotated top-left lies at a cell-space point.
  CRect tileRectAt(const CPoint& point) const { return mGeometry.tileRectAt(point); }
  CRect cellSpaceRectToScreen(const CRect& rect) const { return mGeometry.cellSpaceRectToScreen(rect); }

  // ---- repainting ----
  // While shown, the rectangle (clipped to the view) is repainted at the next tick.
  void setDirty(const CRect& rect);
  void invalidateAll();
  // Nothing for a cell off the grid.
  void invalidateCell(const CCellPos& cell, int16_t lift, int16_t height);
  void invalidateCellRect(const CCellRect& cells, int16_t height);
  void repaint();
  // Paints the cells under the rectangle into the surface now (once the World is
  // ready) and asks the toolkit to copy it to the screen.
  void repaintRect(const CRect& rect);
  // Paints every dirty rectangle, after merging them, and empties the region.
  void flushDirty();

  // ---- scrolling ----
  // A smooth scroll reaches the point over the next three ticks.
  void scrollTo(const CPoint& point, bool smooth);
  // By the step size in a screen direction, 0 north to 7 north-west, clockwise.
  void scrollStep(int32_t direction, bool smooth);
  void Center() { scrollTo(CPoint(), false); }
  void centerOnCell(const CCellPos& cell, bool smooth);
  // The middle of a rectangle of cells.
  void centerOnLocation(const CCellRect& cells, bool smooth);
  void setShowCenter(bool flag);
  bool isCenterShown() const { return mShowCenter != 0; }
  // Up, down, left, right.
  bool isArrowHeld(int index) const { return index >= 0 && index < 4 && mArrows[index] != 0; }

 protected:
  CCellViewGeometry& editGeometry() { return mGeometry; }
  // Every pixel of a canvas of the view's size moved by `delta`, as a scroll moves
  // the surface; what moves off is lost, what it leaves keeps its old pixels.
  void shiftCanvas(CMemoryCanvas* canvas, const CPoint& delta);

 private:
  // The surface sized to the extent, while shown.
  void fitSurface();
  // Whether the surface has the view's size, sizing it (and marking it all dirty)
  // when the view is shown.
  bool hasSurface();
  void paintCenterCross();

  CArea* mArea = nullptr;
  CCellViewGeometry mGeometry;
  int32_t mStepSize = 0;
  CPoint mScrollTarget;
  uint8_t mSmoothSteps = 0;
  uint8_t mArrows[4] = {};
  CMemoryCanvas* mSurface = nullptr;  // owned
  uint8_t mShowCenter = 0;
  CRegion mDirty;
};
