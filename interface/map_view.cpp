/*
 * Paints the areas of one map level around the current area and turns buttons and pen into changes
 * of zoom, level, scroll and area position. Coordinates run along one path: an area's map position
 * gives a rectangle in cell space, that gives a rectangle in the view, and painting and hit
 * testing both start from it with the same outline formula. drawnAreas decides what paintCells
 * draws and which exits linkLines may join. mPenPosition, mPicked and mDragged carry one drag from
 * penDown or doubleTap through penMove to penUp.
 */
#include "interface/map_view.h"

#include <algorithm>

#include "core/description.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "media/canvas.h"
#include "media/color.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/picture.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/world_service.h"

CMapView* gMapView = nullptr;

namespace {

constexpr const char* kLayout = "MapView";
constexpr uint8_t kHalf = 128;

struct LevelName {
  const char* key;
  const char* text;
};
// Indexed by the level number, so the order must match mlDungeon 0, mlSurface 1 and mlIndoors 2.
// The text stands in when there is no string table.
constexpr LevelName kLevels[] = {
    {"AreaLevel.Dungeon", "Dungeon"}, {"AreaLevel.Surface", "Outdoors"}, {"AreaLevel.Indoors", "Indoors"}};

bool hasMapData(const CArea& area) { return area.mapData() != nullptr; }

}  // namespace

// ---- CMapView ----

CMapView::CMapView(CFrame* parent, const CDescriptionNode& node) : CCellView(parent, node) {
  gMapView = this;
  const char* picture = node.findAttributeOrDefault("Background")->value(0);
  // Without the attribute or the registry mBackground stays null, and paintBackground then fills
  // the ground with black.
  if (picture && gGraphicsRegistry) mBackground = gGraphicsRegistry->findBitmap(picture);
  addHandler(CMethodHandler::bind<&CMapView::ZoomIn>("ZoomIn", this));
  addHandler(CMethodHandler::bind<&CMapView::ZoomOut>("ZoomOut", this));
  addHandler(CMethodHandler::bind<&CMapView::LowerLevel>("LowerLevel", this));
  addHandler(CMethodHandler::bind<&CMapView::UpperLevel>("UpperLevel", this));
}

CMapView::~CMapView() {
  // A newer view may have taken the global in its constructor; it must keep it when an older one
  // goes.
  if (gMapView == this) gMapView = nullptr;
}

void CMapView::load(const CDescriptionNode& node) {
  CCellView::load(node);
  // The cast gives null for a part of another type; applyZoom and updateLevelLabel test the
  // pointers they use.
  auto button = [this](const char* name) { return dynamic_cast<CButton*>(findPart(name, kLayout)); };
  mZoomInButton = button("ZoomInButton");
  mZoomOutButton = button("ZoomOutButton");
  mLowerLevelButton = button("LowerLevelButton");
  mUpperLevelButton = button("UpperLevelButton");
  mLevelLabel = dynamic_cast<CLabel*>(findPart("LevelLabel", kLayout));
  updateLevelLabel();
}

bool CMapView::designing() {
  return gSettings && gSettings->getBoolean("System", false) && gSettings->getBoolean("Designer", false);
}

// ---- area, level and zoom ----

void CMapView::setMapArea(CArea* area) {
  // Set before setArea, so that whatever reads the level during that call finds the new area's.
  // Without an area the level stays as it was.
  if (area) mLevel = int32_t(area->mapLevel());
  setArea(area);
  updateLevelLabel();
}

void CMapView::showMap() {
  if (area()) mLevel = int32_t(area()->mapLevel());
  applyZoom();
  updateLevelLabel();
  show();
  invalidateAll();
}

void CMapView::applyZoom() {
  // Sizes as written; the geometry scales them for the screen.
  int16_t base = gAreaView ? gAreaView->rawCellSize() : rawCellSize();
  // A raw cell size of 32 gives 1, 3 and 6 for the three steps. The lower bound keeps a small base
  // from being divided down to zero.
  int mapSize = std::max(1, base * kZoomPercent[mZoom] / 100);
  editGeometry().setCellSize(int16_t(mapSize));
  int16_t areaCell = gAreaView ? gAreaView->cellSize() : 0;
  // Comes after setCellSize because cellSize() must already be the new map size. With an area cell
  // of 40 and a map cell of 4, a scroll of (400, 200) becomes (40, 20).
  if (gAreaView && areaCell > 0) {
    CPoint from = gAreaView->scrollOrigin();
    editGeometry().setScrollOrigin(
        CPoint(int16_t(from.x * cellSize() / areaCell), int16_t(from.y * cellSize() / areaCell)));
  }
  invalidateAll();
  if (mZoomInButton) mZoomInButton->setEnabled(mZoom < 2);
  // The smallest step exists only at the unscaled size.
  bool unscaled = !gGraphicsRegistry || !gGraphicsRegistry->getGraphicsRatio().isScaling();
  if (mZoomOutButton) mZoomOutButton->setEnabled(mZoom > (unscaled ? 0 : 1));
}

void CMapView::setLevel(int32_t level) {
  mLevel = level;
  updateLevelLabel();
}

const char* CMapView::levelText(int32_t level) {
  // Keeps the index inside kLevels, as setLevel stores whatever number it is given.
  if (level < 0 || level > 2) return "";
  const LevelName& name = kLevels[level];
  return gStringTable ? gStringTable->lookup(name.key, name.text) : name.text;
}

void CMapView::updateLevelLabel() {
  if (mLevelLabel) mLevelLabel->setCaption(levelText(mLevel));
}

void CMapView::ZoomIn() {
  if (mZoom >= 2) return;
  ++mZoom;
  applyZoom();
  repaint();
}

void CMapView::ZoomOut() {
  if (mZoom == 0) return;
  --mZoom;
  applyZoom();
  repaint();
}

void CMapView::LowerLevel() {
  // Adding 2 modulo 3 steps one level back without going negative: 2 becomes 1, 1 becomes 0, 0
  // becomes 2.
  setLevel((mLevel + 2) % 3);
  repaint();
}

void CMapView::UpperLevel() {
  setLevel((mLevel + 1) % 3);
  repaint();
}

// ---- geometry of the drawn areas ----

std::vector<CArea*> CMapView::drawnAreas() const {
  std::vector<CArea*> drawn;
  CArea* current = area();
  if (!current) return drawn;
  // Both the shown level and the current area must be indoors. When the player steps to the indoor
  // level from an outdoor area, the World's list below is used instead.
  if (mLevel == mlIndoors && int32_t(current->mapLevel()) == mlIndoors) {
    drawn.push_back(current);
    return drawn;
  }
  if (!gWorldService) return drawn;
  CObjectList<CArea>& areas = gWorldService->areas();
  for (int i = 0; i < areas.getCount(); ++i) {
    CArea* each = areas.at(i);
    if (each && int32_t(each->mapLevel()) == mLevel && hasMapData(*each)) drawn.push_back(each);
  }
  return drawn;
}

// The current area starts at (0, 0) and the others are offset from it. With the current area at
// (10, 5) and a map cell of 4, an area at (12, 5) starts at (8, 0).
CRect CMapView::areaCellRect(const CArea& shown) const {
  int cs = cellSize();
  CPoint base = area() ? area()->mapPosition() : CPoint();
  CPoint origin(int16_t((shown.mapPosition().x - base.x) * cs), int16_t((shown.mapPosition().y - base.y) * cs));
  return CRect(origin, CSize(int16_t(shown.columns() * cs), int16_t(shown.rows() * cs)));
}

// The margin gives the outline room beside the cells. Painting, clipping and hit testing must
// share this rectangle, since outlineSpans counts its rows from the top of it.
CRect CMapView::areaScreenRect(const CArea& shown) const {
  CRect rect = cellSpaceRectToScreen(areaCellRect(shown));
  return CRect(CPoint(int16_t(rect.left() - 2), int16_t(rect.top() - 1)),
               CSize(int16_t(rect.width() + 4), int16_t(rect.height() + 2)));
}

// The outline is a diamond whose left corner lies b rows down and whose right corner lies c rows
// down; a quarter turn swaps columns and rows. Each row moves an edge by 2 pixels. With b = 12,
// left runs from 24 in row 0 to 0 in rows 12 and 13, then grows again. With c = 8, right starts 18
// pixels short of the width and comes to 2 short in rows 8 and 9.
void CMapView::outlineSpans(const CArea& shown, int16_t width, int j, int& left, int& right) const {
  int cs = cellSize();
  bool across = rotation() == 1 || rotation() == 3;
  int b = (across ? shown.rows() : shown.columns()) * cs;
  int c = (across ? shown.columns() : shown.rows()) * cs;
  left = j <= b ? 2 * (b - j) : 2 * (j - b - 1);
  right = j <= c ? width - 2 * (c - j + 1) : width - 2 * (j - c);
}

// The bounding rectangles of neighbouring diamonds can overlap at their corners, so the rectangle
// is only a first test and the outline's row decides. Where several areas match, the first in
// World order is returned.
CArea* CMapView::areaAt(const CPoint& point) const {
  if (!gWorldService || !area()) return nullptr;
  CObjectList<CArea>& areas = gWorldService->areas();
  for (int i = 0; i < areas.getCount(); ++i) {
    CArea* each = areas.at(i);
    if (!each || int32_t(each->mapLevel()) != mLevel || !hasMapData(*each)) continue;
    CRect rect = areaScreenRect(*each);
    if (!rect.contains(point)) continue;
    int left, right;
    outlineSpans(*each, rect.width(), point.y - rect.top(), left, right);
    int x = point.x - rect.left();
    // The right span is itself 2 pixels wide, so its own pixels still count as inside.
    if (x >= left && x < right + 2) return each;
  }
  return nullptr;
}

// ---- painting ----

void CMapView::paintCells() {
  CCanvas* canvas = currentCanvas;
  if (!canvas) return;
  canvas->setFilter(nullptr);
  canvas->setOpacity(255);
  CRect saved = canvas->getClipRect();
  paintBackground(saved);
  if (!area()) return;
  std::vector<CArea*> drawn = drawnAreas();
  for (CArea* each : drawn) {
    paintArea(*each, saved);
    // paintArea narrows the clip to its area and then to single tiles; without this the next area
    // would start from what the last one left.
    canvas->setClip(saved);
  }
  canvas->setClip(saved);
  // paintArea can leave the origin at its last tile, while the link lines are in view coordinates.
  // They come last so that they lie over every area.
  canvas->resetOrigin();
  canvas->setOpacity(255);
  canvas->setForeColor(gBlackColor);
  for (const auto& line : linkLines(drawn)) canvas->drawLine(line.first, line.second);
}

void CMapView::paintBackground(const CRect& clip) {
  CCanvas* canvas = currentCanvas;
  canvas->resetOrigin();
  CRect whole(CPoint(), getExtent());
  if (!mBackground || mBackground->getWidth() <= 0 || mBackground->getHeight() <= 0) {
    canvas->setBackColor(gBlackColor);
    canvas->fill(whole & clip);
    return;
  }
  int16_t w = mBackground->getWidth(), h = mBackground->getHeight();
  // Shifted with the scroll, so the ground moves with the map.
  CPoint shift = scrollOrigin() - CPoint(int16_t(getWidth() / 2), int16_t(getHeight() / 2));
  // The double modulo keeps the remainder positive for negative shifts, so the first tile starts
  // at or just before the edge. With w = 64, a shift of 70 starts at -6 and a shift of -10 at -54.
  int startX = -(((shift.x % w) + w) % w), startY = -(((shift.y % h) + h) % h);
  for (int y = startY; y < getHeight(); y += h)
    for (int x = startX; x < getWidth(); x += w) {
      CRect tile(CPoint(int16_t(x), int16_t(y)), CSize(w, h));
      if (tile.intersects(clip)) mBackground->draw(int16_t(x), int16_t(y));
    }
}

void CMapView::paintArea(CArea& shown, const CRect& clip) {
  CCanvas* canvas = currentCanvas;
  CRect rect = areaScreenRect(shown);
  if (!rect.intersects(clip) || !canvas->setClip(clip & rect)) return;
  // From here the outline's spans are drawn relative to the area's rectangle, as outlineSpans
  // returns them.
  canvas->setOrigin(rect.topLeft());
  const int cs = cellSize();

  // The outline: white for the current area, black for the others; the picked one solid.
  canvas->setForeColor(&shown == area() ? gWhiteColor : gBlackColor);
  canvas->setOpacity(&shown == mPicked ? 255 : kHalf);
  for (int j = 0; j < rect.height(); ++j) {
    int left, right;
    outlineSpans(shown, rect.width(), j, left, right);
    canvas->hline(int16_t(left), int16_t(j), 2);
    canvas->hline(int16_t(right), int16_t(j), 2);
  }

  // The cells, column by column, in their map colours, with their walls.
  const CMapEntry* entries = shown.mapData();
  CPoint origin = areaCellRect(shown).topLeft();
  for (int column = 0; column < shown.columns(); ++column)
    for (int row = 0; row < shown.rows(); ++row) {
      // The map data is stored column by column: with 20 rows, column 3, row 5 is entry 65.
      const CMapEntry& entry = entries[column * shown.rows() + row];
      if (!(entry.flags & CMapEntry::kCell)) continue;
      CRect tile = tileRectAt(origin + CPoint(int16_t(column * cs), int16_t(row * cs)));
      if (!tile.intersects(clip) || !canvas->setClip(clip & tile)) continue;
      canvas->setOrigin(tile.topLeft());
      const int h = tile.height(), w = tile.width();
      canvas->setOpacity(kHalf);
      canvas->setForeColor(CColor::fromPixel(entry.color));
      // Fills the tile's diamond from top and bottom towards the middle, two rows a step. With cs
      // = 3 the rows start at 4, 2 and 0 and are 2, 6 and 10 pixels wide.
      for (int l = 0; l < cs; ++l) {
        canvas->hline(int16_t(2 * (cs - l - 1)), int16_t(l), int16_t(4 * l + 2));
        canvas->hline(int16_t(2 * (cs - l - 1)), int16_t(h - 1 - l), int16_t(4 * l + 2));
      }
      canvas->setOpacity(255);
      canvas->setForeColor(gBlackColor);
      // d counts the tile's sides on screen clockwise from the upper left. Adding the rotation
      // finds the wall bit now facing that side: at rotation 1, side 3, the lower left, shows wall
      // bit 0.
      for (int d = 0; d < 4; ++d) {
        if (!(entry.flags & (CMapEntry::kWall << ((d + rotation()) % 4)))) continue;
        for (int l = 0; l < cs; ++l) {
          int x = d == 0 || d == 3 ? 2 * (cs - l - 1) : w - 2 * cs + 2 * l;
          int y = d < 2 ? l : h - 1 - l;
          canvas->hline(int16_t(x), int16_t(y), 2);
        }
      }
    }

  // The title over it, shadowed.
  CFont* font = getLook() ? getLook()->getFont() : nullptr;
  const char* title = shown.title().c_str();
  // The cell loop leaves the clip on a single tile, so the area's own clip is set again before the
  // title is drawn.
  if (font && title && canvas->setClip(clip & rect)) {
    canvas->resetOrigin();
    CColor text = canvas->getTextColor();
    canvas->setOpacity(kHalf);
    canvas->setTextColor(gBlackColor);
    font->drawTextInRect(CRect(rect.topLeft() + CPoint(1, 1), rect.size()), title, taCenter, true);
    canvas->setOpacity(192);
    canvas->setTextColor(gWhiteColor);
    font->drawTextInRect(rect, title, taCenter, true);
    canvas->setTextColor(text);
  }
  canvas->setOpacity(255);
}

// Each drawn area adds lines for its own exits, so two exits that lead to each other give the same
// line twice, once from either end.
std::vector<std::pair<CPoint, CPoint>> CMapView::linkLines(const std::vector<CArea*>& areas) const {
  std::vector<std::pair<CPoint, CPoint>> lines;
  const int cs = cellSize();
  auto drawnHere = [&areas](const CArea* which) { return std::find(areas.begin(), areas.end(), which) != areas.end(); };
  // The centre cell of the exit, in its own area's place.
  auto centre = [this, cs](const CArea& owner, const CAreaExit& exit) {
    const CCellRect& cells = exit.cellRect();
    CPoint cell(int16_t(cells.left() + cells.width() / 2), int16_t(cells.top() + cells.height() / 2));
    // The exit's cell counts from its own area's corner, so the owner's offset is added before
    // projecting; otherwise exits of other areas would land on the current one.
    CPoint at = areaCellRect(owner).topLeft() + CPoint(int16_t(cell.x * cs), int16_t(cell.y * cs));
    return tileRectAt(at).center();
  };
  for (CArea* each : areas) {
    CObjectList<CAreaExit>& exits = each->exits();
    for (int i = 0; i < exits.getCount(); ++i) {
      const CAreaExit* exit = exits.at(i);
      CArea* target = exit ? exit->targetArea() : nullptr;
      // A link into its own area, to an area not drawn, or without a target exit
      // has nothing to join.
      if (!target || target == each || !drawnHere(target) || !exit->targetExit()) continue;
      lines.emplace_back(centre(*each, *exit), centre(*target, *exit->targetExit()));
    }
  }
  return lines;
}

void CMapView::paint() {
  CCellView::paint();
  CArea* current = area();
  CCanvas* canvas = currentCanvas;
  CFont* font = getLook() ? getLook()->getFont() : nullptr;
  // The position text is for designers only; the dark copy one pixel down and right is its shadow.
  if (!designing() || !current || !canvas || !font) return;
  CString text;
  text.format("%d %d", int(current->mapPosition().x), int(current->mapPosition().y));
  CColor saved = canvas->getTextColor();
  canvas->setOpacity(kHalf);
  canvas->setTextColor(gBlackColor);
  font->drawText(6, 6, text.c_str(), taLeft);
  canvas->setOpacity(255);
  canvas->setTextColor(gWhiteColor);
  font->drawText(5, 5, text.c_str(), taLeft);
  canvas->setTextColor(saved);
}

// ---- pen ----

CPoint CMapView::toView(const CPoint& screen) const {
  // Takes off the control's origin and then the form's, since pen events arrive in screen
  // coordinates while areaAt expects view ones.
  CPoint p = screen - getOrigin();
  if (CForm* form = getForm()) p -= form->getTopLeft();
  return p;
}

bool CMapView::penDown(const CPenEvent& event) {
  if (CCellView::penDown(event)) return true;
  // Held in screen coordinates here, for scrolling. doubleTap replaces it with a cell space point,
  // which penMove expects while an area is picked.
  mPenPosition = event.position();
  return true;
}

bool CMapView::doubleTap(const CPenEvent& event) {
  if (CCellView::doubleTap(event)) return true;
  if (!designing()) return false;
  CPoint at = toView(event.position());
  CArea* hit = areaAt(at);
  if (!hit) return false;
  mPicked = hit;
  mDragged = 0;
  mPenPosition = screenToCell(at);
  // Only the outline's opacity changes with the pick, so the area's own rectangle is enough to
  // repaint.
  setDirty(areaScreenRect(*hit));
  return true;
}

bool CMapView::penMove(const CPenEvent& event) {
  if (CCellView::penMove(event)) return true;
  if (mPicked) {
    int cs = cellSize();
    CPoint at = screenToCell(toView(event.position()));
    CPoint moved = at - mPenPosition;
    CPoint cells(int16_t(cs > 0 ? moved.x / cs : 0), int16_t(cs > 0 ? moved.y / cs : 0));
    // The division drops fractions, and the start point stays put until a whole cell is crossed,
    // so slow moves add up. With a map cell of 4, a move of 3 does nothing yet and one of 8 shifts
    // the area by 2.
    if (cells.x != 0 || cells.y != 0) {
      mDragged = 1;
      // Places are relative to the current area, so moving that one leaves it in place on the view
      // and shifts the others the opposite way.
      mPicked->setMapPosition(mPicked->mapPosition() + cells);
      mPenPosition = at;
      repaint();
    }
  } else {
    // The map follows the pen.
    CPoint delta = mPenPosition - event.position();
    mPenPosition = event.position();
    // The delta is old minus new: moving the pen 5 to the right lowers the scroll origin by 5,
    // which carries the map right with it.
    scrollTo(scrollOrigin() + delta, false);
  }
  if (gUIManager) gUIManager->redraw();
  return true;
}

bool CMapView::penUp(const CPenEvent& event) {
  if (CCellView::penUp(event)) return true;
  if (!mPicked) return true;
  CArea* picked = mPicked;
  if (mDragged) {
    mPicked = nullptr;
    repaint();
  } else {
    mPicked = nullptr;
    // The pick is cleared before this call, so nothing it runs finds an area still picked.
    if (gAreaForm) gAreaForm->setArea(picked);
  }
  return true;
}
