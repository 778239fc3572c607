// The map view ("MapView"): the world map in place of the area view. Every area of
// one map level is drawn small in the area view's projection at its place on the
// world map: its outline, its cells in their map colours, its walls, its title,
// and lines joining its exits to the linked exits of other drawn areas. The
// projection is the cell view's, over the current area's grid; the other areas are
// placed by their map positions relative to the current one.
//
// Zoom: three steps, 5, 10 and 20 per cent of the area view's cell size (at least
// 1), the scroll carried over so that the map opens where the area view looks.
// Levels: 0 Dungeon, 1 Surface, 2 Indoors, stepped round by "LowerLevel" and
// "UpperLevel"; the level follows the current area whenever it changes or the map
// shows. Indoors, while the current area is itself indoors, only that area is
// drawn (the others' rooms would pile up on it).
//
// Pen: a drag scrolls the map. In designer mode ("System" and "Designer" set) a
// double tap on an area's outline picks it: dragging then moves its map position by
// whole map cells, and lifting the pen without a move makes it the current area;
// the current area's map position stands in the top-left corner.
//
// Parts of the layout: "ZoomInButton", "ZoomOutButton", "LowerLevelButton",
// "UpperLevelButton" and "LevelLabel"; "Background" names the ground picture,
// tiled so that it moves with the map.
//
// The Map task that swaps it in stands with the other tasks (task_kinds.h).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "interface/cell_view.h"

class CArea;
class CButton;
class CLabel;
class CPicture;

// ---- CMapView ----

class CMapView : public CCellView {
 public:
  static constexpr int kZoomPercent[3] = {5, 10, 20};
  enum : int32_t { mlDungeon = 0, mlSurface = 1, mlIndoors = 2 };

  CMapView(CFrame* parent, const CDescriptionNode& node);
  ~CMapView() override;

  // The cell view's load, then the buttons and the label.
  void load(const CDescriptionNode& node) override;
  // The cell view's, then the designer's overlay.
  void paint() override;
  void paintCells() override;
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;
  bool doubleTap(const CPenEvent& event) override;

  // The level follows the area (when there is one), then the view takes it.
  void setMapArea(CArea* area);
  // The level follows the area, the zoom is applied, the label follows, the view shows.
  void showMap();
  // The cell size and scroll from the area view's, and the zoom buttons' states.
  void applyZoom();

  // ---- handlers ----
  void ZoomIn();
  void ZoomOut();
  void LowerLevel();
  void UpperLevel();

  uint8_t zoomIndex() const { return mZoom; }
  int32_t level() const { return mLevel; }
  void setLevel(int32_t level);
  CArea* pickedArea() const { return mPicked; }
  CPicture* background() const { return mBackground; }
  // The areas painted now, in World order.
  std::vector<CArea*> drawnAreas() const;
  // The lines between linked exits of the drawn areas, in view coordinates.
  std::vector<std::pair<CPoint, CPoint>> linkLines(const std::vector<CArea*>& areas) const;
  // The view rectangle an area takes: its cells' bounds, grown by 2 left and right
  // and 1 up and down.
  CRect areaScreenRect(const CArea& area) const;
  // The text of the level label for a level; empty for another number.
  static const char* levelText(int32_t level);

 private:
  // In designer mode: "System" and "Designer" both set.
  static bool designing();
  // The area's rectangle in cell space: its map position less the current area's,
  // times the map cell size; its columns and rows as cells.
  CRect areaCellRect(const CArea& area) const;
  // The left and right outline spans of a pixel row of the area's rectangle.
  void outlineSpans(const CArea& area, int16_t width, int j, int& left, int& right) const;
  // The area under a view point among those of the shown level with map data.
  CArea* areaAt(const CPoint& point) const;
  void paintBackground(const CRect& clip);
  void paintArea(CArea& area, const CRect& clip);
  // A view point from a screen point.
  CPoint toView(const CPoint& screen) const;
  void updateLevelLabel();

  uint8_t mZoom = 1;
  int32_t mLevel = mlSurface;
  CPicture* mBackground = nullptr;
  CButton* mZoomInButton = nullptr;
  CButton* mZoomOutButton = nullptr;
  CButton* mLowerLevelButton = nullptr;
  CButton* mUpperLevelButton = nullptr;
  CLabel* mLevelLabel = nullptr;
  CPoint mPenPosition;
  CArea* mPicked = nullptr;
  uint8_t mDragged = 0;
};

extern CMapView* gMapView;
