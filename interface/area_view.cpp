#include "interface/area_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/description.h"
#include "core/system_event.h"
#include "interface/hud_notes.h"
#include "interface/sprite_order.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "media/picture.h"
#include "ui/form.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/area_sprite.h"
#include "world/carpet_template.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/placement.h"
#include "world/tile_templates.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"

// Sections: ---- life ----, ---- timer, keys, paint ----, ---- painting the cells ----,
// ---- the draw list ----, ---- see-through and following ----,
// ---- switches, highlights, picks ----

CAreaView* gAreaView = nullptr;

namespace {

constexpr int32_t kKeyEnter = 13;
constexpr uint8_t kSeeThroughOpacity = 128;
// The sprites lie all over the heap: a walk over the draw list asks early for the
// bounds of the one this many places on, so that several loads are in flight.
constexpr int kAhead = 8;

// The area's carpets as the carpet frames ask for their neighbours.
class CAreaCarpets final : public CCarpetGrid {
 public:
  explicit CAreaCarpets(const CArea& area) : mArea(area) {}
  uint8_t columns() const override { return mArea.columns(); }
  uint8_t rows() const override { return mArea.rows(); }
  bool carpetAt(uint8_t column, uint8_t row, const CCarpetTemplate*& carpet) const override {
    const CAreaCell* cell = mArea.cellAt(column, row);
    carpet = cell ? cell->carpet() : nullptr;
    return cell != nullptr;
  }

 private:
  const CArea& mArea;
};

// Whether an overlap of `shared` pixels covers more than a third of either.
bool coversThird(uint32_t first, uint32_t second, uint32_t shared) {
  return shared != 0 && (first < 3 * shared || second < 3 * shared);
}

int floorDivide(int a, int b) { return a >= 0 ? a / b : -((b - 1 - a) / b); }
int ceilDivide(int a, int b) { return -floorDivide(-a, b); }

// What keepBetween found last for one axis of a walk over the columns: the next
// column's start lies a step on, and its range is the same one shifted by one, with
// no division.
struct CRowCut {
  int start = 0, step = 0, low = 0, high = 0, from = 0, to = 0;
  bool known = false;
};
struct CRowCuts {
  CRowCut across, down;
};

// Cuts [first, last] to the integers r with low < start + r * step < high.
void keepBetween(CRowCut& cut, int start, int step, int low, int high, int& first, int& last) {
  if (step == 0) {
    if (!(low < start && start < high)) last = first - 1;
    return;
  }
  int from, to, moved = start - cut.start;
  if (cut.known && step == cut.step && low == cut.low && high == cut.high &&
      (moved == 0 || moved == step || moved == -step)) {
    // start + r * step is the last start + (r + m) * step.
    int m = moved == 0 ? 0 : moved == step ? 1 : -1;
    from = cut.from - m;
    to = cut.to - m;
  } else if (step > 0) {
    from = floorDivide(low - start, step) + 1;
    to = ceilDivide(high - start, step) - 1;
  } else {
    from = floorDivide(start - high, -step) + 1;
    to = ceilDivide(start - low, -step) - 1;
  }
  cut = {start, step, low, high, from, to, true};
  first = std::max(first, from);
  last = std::min(last, to);
}

// The rows of a column whose rectangles (`rectOf(row)`, a tile or a roof) can meet
// `clip`. Down a column each tile moves by the same step, 2c across and c up or down,
// so those rows are one range; where 16-bit coordinates broke that, all rows. `cuts`
// carries the ranges from one column to the next of a walk over the same clip.
template <class RectOf>
void rowsMeeting(const RectOf& rectOf, int rows, int c, const CRect& clip, CRowCuts& cuts, int& first, int& last) {
  first = 0;
  last = rows - 1;
  if (rows < 2) return;
  CRect a = rectOf(0), b = rectOf(last);
  int n = last, dx = b.left() - a.left(), dy = b.top() - a.top();
  if (4 * c * n >= 32768 || std::abs(dx) != 2 * c * n || std::abs(dy) != c * n) return;
  // The column's rectangles lie between its first and its last: a column whose box
  // misses the clip has no row to draw, as most have under a small clip.
  int boxLeft = std::min(a.left(), b.left()), boxTop = std::min(a.top(), b.top());
  if (std::max(a.left(), b.left()) + a.width() <= clip.left() || boxLeft >= clip.left() + clip.width() ||
      std::max(a.top(), b.top()) + a.height() <= clip.top() || boxTop >= clip.top() + clip.height()) {
    last = first - 1;
    return;
  }
  keepBetween(cuts.across, a.left(), dx / n, clip.left() - a.width(), clip.left() + clip.width(), first, last);
  keepBetween(cuts.down, a.top(), dy / n, clip.top() - a.height(), clip.top() + clip.height(), first, last);
}

// A tile's rectangle raised by `lift` pixels, as a roof stands above its cell.
CRect lifted(CRect rect, int lift) {
  rect.topLeft().y = int16_t(rect.top() - lift);
  return rect;
}

// The view's tile rectangles (or roofs, lifted): stepped from cell to cell where the
// geometry allows, else projected one by one.
class CTileRects {
 public:
  CTileRects(const CCellViewGeometry& geometry, int lift) : mGeometry(geometry), mLift(lift) {
    mStepped = geometry.tileSteps(mSteps);
    if (mStepped) mSteps = mSteps.lifted(int16_t(lift));
  }
  CRect at(int column, int row) const {
    if (mStepped) return mSteps.at(column, row);
    return lifted(mGeometry.cellRect(CCellPos(uint8_t(column), uint8_t(row)), 0, 0), mLift);
  }
  // The columns whose tiles can meet the clip, fewer than a grid's worth under a
  // small clip: a tile's corner is a linear map of (column, row), so the columns
  // lie between those of the clip's box seen through its inverse. All columns when
  // the steps are unknown, or a far tile or the clip lies so far out that at() or an
  // overlap might pass 16 bits.
  void columnsMeeting(const CRect& clip, int columns, int rows, int& first, int& last) const {
    first = 0;
    last = columns - 1;
    if (!mStepped || columns < 1 || rows < 1) return;
    const CTileSteps& s = mSteps;
    const int w = s.origin.width(), h = s.origin.height();
    constexpr int kNear = 16383;
    auto near = [](int low, int high) { return low >= -kNear && high <= kNear; };
    for (int column : {0, columns - 1})
      for (int row : {0, rows - 1}) {
        int x = s.origin.left() + column * s.columnX + row * s.rowX;
        int y = s.origin.top() + column * s.columnY + row * s.rowY;
        if (!near(x, x + w) || !near(y, y + h)) return;
      }
    if (!near(clip.left(), clip.left() + clip.width()) || !near(clip.top(), clip.top() + clip.height())) return;
    int det = s.columnX * s.rowY - s.columnY * s.rowX;
    if (det == 0) return;
    // The least and most offsets from cell (0, 0)'s tile of a tile reaching into the clip.
    const int xs[2] = {clip.left() - w + 1 - s.origin.left(), clip.left() + clip.width() - 1 - s.origin.left()};
    const int ys[2] = {clip.top() - h + 1 - s.origin.top(), clip.top() + clip.height() - 1 - s.origin.top()};
    int low = 0, high = 0;
    bool firstCorner = true;
    for (int x : xs)
      for (int y : ys) {
        int n = s.rowY * x - s.rowX * y;  // column * det
        if (det < 0) n = -n;
        low = firstCorner ? n : std::min(low, n);
        high = firstCorner ? n : std::max(high, n);
        firstCorner = false;
      }
    const int d = std::abs(det);
    first = std::max(first, ceilDivide(low, d));
    last = std::min(last, floorDivide(high, d));
  }

 private:
  const CCellViewGeometry& mGeometry;
  int mLift;
  CTileSteps mSteps;
  bool mStepped = false;
};

// A positive remainder, for tiling from a negative offset.
int wrap(int value, int size) {
  int r = value % size;
  return r < 0 ? r + size : r;
}

}  // namespace

// ---- life ----

CAreaView::CAreaView(CFrame* parent, const CDescriptionNode& node) : CCellView(parent, node) {
  editGeometry().setCellHeight(node.findAttributeOrDefault("CellHeight")->int16Value(0));
  if (gGraphicsRegistry) mGround = gGraphicsRegistry->createCanvas();
  gAreaView = this;
}

CAreaView::~CAreaView() {
  if (mGround == currentCanvas) currentCanvas = nullptr;
  delete mGround;
  deleteActionMenu();
  if (gAreaView == this) gAreaView = nullptr;
}

void CAreaView::load(const CDescriptionNode& node) {
  CCellView::load(node);
  mCompass = findPart("Compass");
  mNotesFrame = findPart("NotesFrame");
  if (mCompass) mCompass->hide();
}

CCharacter* CAreaView::currentCharacter() { return CGameInterface::current().controlledCharacter(); }

bool CAreaView::isPlacedHere(const CCharacter* character) const {
  return character && character->location() && area() && character->location()->area() == area();
}

// ---- timer, keys, paint ----

void CAreaView::onTimer() {
  CCellView::onTimer();
  CForm* form = getForm();
  if (!form || !form->isShowing(false)) return;
  ++mAnimationTick;
  if (!area()) return;
  if (mFlashCounter != 0) {
    --mFlashCounter;
    invalidate();
  }
  // A sprite may leave the list, or delete itself, while it ticks: those that have
  // left by their turn are not ticked.
  if (!mTicking.assign(mSprites)) return;
  for (int i = 0; i < mTicking.getCount(); ++i) {
    CAreaSprite* sprite = mTicking.at(i);
    if (mSprites.indexOf(sprite) >= 0) sprite->tick();
  }
  mTicking.removeAll();
}

bool CAreaView::keyDown(const CKeyEvent& event) {
  if (CCellView::keyDown(event)) return true;
  if (event.key() != kKeyEnter || mMode != vmPlay) return false;
  if (gUIManager && gUIManager->getModalDepth() != 0) return false;
  CCharacter* character = currentCharacter();
  if (!isPlacedHere(character)) return false;
  centerOnCell(character->location()->cell(), true);
  return true;
}

void CAreaView::paint() {
  CCellView::paint();
  CCanvas* canvas = currentCanvas;
  if (!canvas || mFlashCounter == 0 || !(mFlashFade || (mFlashCounter & 2) == 0)) return;
  canvas->setFilter(nullptr);
  canvas->setBackColor(mFlashColor);
  canvas->setOpacity(mFlashFade ? uint8_t(mFlashCounter * 10) : kSeeThroughOpacity);
  canvas->fill(CRect(CPoint(), getExtent()));
  canvas->setOpacity(255);
}

void CAreaView::onResize() {
  mGroundRefused = 0;
  // The bounds follow the map, which stays centred in the new extent.
  editGeometry().setExtent(getExtent());
  updateAllBounds();
  CCellView::onResize();
  if (!area()) return;
  CCharacterList& characters = area()->characters();
  for (int i = 0; i < characters.getCount(); ++i) characters.at(i)->updateSpeechPosition();
}

void CAreaView::onAreaChanged() { rebuildSprites(); }

void CAreaView::onRotationChanged() {
  sortSprites();
  updateAllBounds();
  updateSeeThrough(false);
  if (mCompass) mCompass->invalidate();
}

void CAreaView::onHide() {
  CCellView::onHide();
  releaseGround();
}

void CAreaView::onScrolled(const CPoint& delta) {
  // The kept ground moves as the surface did; the strips it lacks are painted when
  // the exposed parts are.
  if (mGround && !mGroundValid.isEmpty() && mGroundKey.scroll == scrollOrigin() + delta) {
    shiftCanvas(mGround, delta);
    mGroundValid = (mGroundValid + delta) & CRect(CPoint(), getExtent());
    mGroundKey.scroll = scrollOrigin();
  }
  syncBoxes();
  for (int i = 0; i < mSprites.getCount(); ++i) {
    CAreaSprite* sprite = mSprites.at(i);
    sprite->moveScreenRect(delta);
    mBoxes.read(size_t(i), sprite);
  }
  walkAfterScroll();
  if (!area()) return;
  CCharacterList& characters = area()->characters();
  for (int i = 0; i < characters.getCount(); ++i) characters.at(i)->updateSpeechPosition();
}

// ---- painting the cells ----

template <class Visit>
void CAreaView::eachTile(const CRect& clip, int lift, Visit visit) {
  CCanvas* canvas = currentCanvas;
  uint8_t columnCount = columns();
  CTileRects tiles(geometry(), lift);
  CRowCuts cuts;
  int from, to;
  tiles.columnsMeeting(clip, columnCount, rows(), from, to);
  for (int column = from; column <= to; ++column) {
    int first, last;
    rowsMeeting([&](int row) { return tiles.at(column, row); }, rows(), cellSize(), clip, cuts, first, last);
    for (int row = first; row <= last; ++row) {
      CRect tile = tiles.at(column, row);
      if (!tile.intersects(clip) || !canvas->setClip(clip & tile)) continue;
      canvas->setOrigin(tile.topLeft());
      visit(CCellPos(uint8_t(column), uint8_t(row)));
    }
  }
}

void CAreaView::paintCells() {
  CCanvas* canvas = currentCanvas;
  if (!canvas) return;
  canvas->setFilter(nullptr);
  canvas->setOpacity(255);
  if (!area()) {
    canvas->setBackColor(gBlackColor);
    canvas->fill(CRect(CPoint(), getExtent()));
    return;
  }
  CRect saved = canvas->getClipRect();
  CCharacter* current = currentCharacter();
  if (isDesigning()) {
    // The design overlays reach the tiles' edges, where a neighbour's floor may fall
    // over them: each cell is painted whole, as the kept ground cannot.
    paintGround(saved, true);
  } else {
    if (!copyGround(saved)) paintGround(saved, false);
    // The footprints keep clear of the neighbours' ground (the art is made so).
    if (current && current->task())
      eachTile(saved, 0, [&](const CCellPos& position) { paintOverlays(position); });
  }
  canvas->resetOrigin();
  // A sprite draws only where it meets the clip.
  syncBoxes();
  markMeeting(saved, false);
  for (size_t i = nextMarked(0), n = mBoxes.size(); i < n; i = nextMarked(i + 1)) {
    canvas->setClip(saved);
    mBoxes.sprite[i]->paint();
  }
  paintRoofs(saved);
  canvas->setClip(saved);
  canvas->setOpacity(255);
  canvas->setFilter(nullptr);
}

void CAreaView::paintGround(const CRect& rect, bool withOverlays) {
  CCanvas* canvas = currentCanvas;
  if (!canvas->setClip(rect)) return;
  paintBackground();
  eachTile(rect, 0, [&](const CCellPos& position) {
    paintTile(position);
    if (withOverlays) paintOverlays(position);
  });
  canvas->setClip(rect);
  canvas->resetOrigin();
}

CAreaView::GroundKey CAreaView::groundKey() const {
  return GroundKey{area(), area() ? area()->texture() : nullptr, scrollOrigin(), rotation(), cellSize(), columns(), rows(),
                   CAreaCell::groundEdits()};
}

void CAreaView::releaseGround() {
  if (mGround) mGround->release();
  mGroundValid = CRect();
  mGroundRefused = 0;
}

bool CAreaView::copyGround(const CRect& clip) {
  CCanvas* target = currentCanvas;
  const CSize extent = getExtent();
  if (!mGround || mGroundRefused || extent.isEmpty()) return false;
  if (!(mGround->getSize() == extent)) {
    mGroundValid = CRect();
    mGround->setSize(extent);
    if (!(mGround->getSize() == extent)) {
      releaseGround();
      mGroundRefused = 1;
      return false;
    }
  }
  GroundKey key = groundKey();
  if (!(key == mGroundKey)) {
    mGroundKey = key;
    mGroundValid = CRect();
  }
  mGround->beginDraw();
  if (!mGroundValid.contains(clip)) {
    // The box of what is current and what is wanted becomes current: the bands of it
    // outside the current part are painted (none of it is current at first).
    CRect box = mGroundValid.isEmpty() ? clip : mGroundValid | clip;
    CRect kept = mGroundValid & box;
    // Far from the current part, the clip alone becomes current.
    if (box.area() - kept.area() > 4 * clip.area()) box = clip, kept = CRect();
    mGround->makeCurrent();
    mGround->setFilter(nullptr);
    mGround->setOpacity(255);
    mGround->resetOrigin();
    if (kept.isEmpty()) {
      paintGround(box, false);
    } else {
      auto band = [](int left, int top, int right, int bottom) {
        return CRect(CPoint(int16_t(left), int16_t(top)), CSize(int16_t(right - left), int16_t(bottom - top)));
      };
      const int keptRight = kept.left() + kept.width(), boxRight = box.left() + box.width();
      const int keptBottom = kept.top() + kept.height(), boxBottom = box.top() + box.height();
      const CRect bands[4] = {
          band(box.left(), box.top(), boxRight, kept.top()),
          band(box.left(), keptBottom, boxRight, boxBottom),
          band(box.left(), kept.top(), kept.left(), keptBottom),
          band(keptRight, kept.top(), boxRight, keptBottom),
      };
      for (const CRect& part : bands)
        if (!part.isEmpty()) paintGround(part, false);
    }
    mGroundValid = box;
    target->makeCurrent();
  }
  target->setClip(clip);
  target->resetOrigin();
  target->blit(mGround, clip, clip.topLeft());
  mGround->endDraw();
  return true;
}

void CAreaView::paintBackground() {
  CCanvas* canvas = currentCanvas;
  CRect whole(CPoint(), getExtent());
  canvas->resetOrigin();
  CPicture* ground = area()->texture();
  int w = ground ? ground->getWidth() : 0, h = ground ? ground->getHeight() : 0;
  if (w <= 0 || h <= 0) {
    canvas->setBackColor(gBlackColor);
    canvas->fill(whole);
    return;
  }
  // The ground moves with the map: its tiles start at minus the scroll offset.
  const CRect& clip = canvas->getClipRect();
  int startX = -wrap(scrollOrigin().x - getWidth() / 2, w);
  int startY = -wrap(scrollOrigin().y - getHeight() / 2, h);
  // The tiles the loop below draws, as one tiling where the picture allows it.
  int across = startX + std::max(0, (getWidth() - startX + w - 1) / w) * w;
  int down = startY + std::max(0, (getHeight() - startY + h - 1) / h) * h;
  if (across - startX <= 32767 && down - startY <= 32767 &&
      ground->tileOpaque(CRect(CPoint(int16_t(startX), int16_t(startY)), CSize(int16_t(across - startX), int16_t(down - startY))),
                         CPoint(int16_t(startX), int16_t(startY))))
    return;
  for (int y = startY; y < getHeight(); y += h) {
    if (y + h <= clip.top() || y > clip.bottom()) continue;
    for (int x = startX; x < getWidth(); x += w) {
      if (x + w <= clip.left() || x > clip.right()) continue;
      ground->draw(int16_t(x), int16_t(y));
    }
  }
}

void CAreaView::paintTile(const CCellPos& position) {
  CArea* shown = area();
  CAreaCell* cell = shown->cellAtPos(position);
  if (!cell) return;
  if (CFloorTemplate* floor = cell->floor()) floor->draw();
  if (CCarpetTemplate* carpet = cell->carpet()) carpet->drawAutotiled(CAreaCarpets(*shown), position);
}

bool CAreaView::isDesigning() const { return mMode == vmAdvanced || mBounds || mGrid; }

void CAreaView::paintOverlays(const CCellPos& position) {
  CCanvas* canvas = currentCanvas;
  CArea* shown = area();
  CAreaCell* cell = shown->cellAtPos(position);
  if (mMode == vmAdvanced) {
    if (mSelectionVisible && mSelection.contains(position)) fillDiamond(gBlackColor);
    CObjectList<CAreaExit>& exits = shown->exits();
    for (int i = 0; i < exits.getCount(); ++i)
      if (exits.at(i)->cellRect().contains(position)) fillDiamond(exits.at(i)->color());
  }
  CCharacter* current = currentCharacter();
  if (current && current->task()) {
    current->task()->drawTrail(position);
    canvas->setFilter(nullptr);
    canvas->setOpacity(255);
  }
  if (mBounds && cell) {
    if (CWorldObject* object = cell->object()) {
      const CPlacement* placement = object->areaPlacement();
      fillDiamond(object->mapColor(placement ? placement->toLocal(position) : CCellPos()));
    }
    if (CCharacter* character = cell->character()) fillDiamond(character->color());
  }
  if (cell && mGrid) drawGridOutline();
}

void CAreaView::paintRoofs(const CRect& saved) {
  CCanvas* canvas = currentCanvas;
  CArea* shown = area();
  CCharacter* current = currentCharacter();
  bool sheltered = false;
  if (isPlacedHere(current)) {
    CAreaCell* under = shown->cellAtPos(current->location()->cell());
    sheltered = under && under->hasRoof();
  }
  eachTile(saved, cellHeight(), [&](const CCellPos& position) {
    CAreaCell* cell = shown->cellAtPos(position);
    if (!cell || !cell->hasRoof()) return;
    bool half = sheltered || mAllSeeThrough || cell->isRoofTransparent();
    canvas->setOpacity(half ? kSeeThroughOpacity : 255);
    cell->roof()->draw();
  });
  canvas->setOpacity(255);
}

CRect CAreaView::roofRect(const CCellPos& position) const { return lifted(cellRect(position, 0, 0), cellHeight()); }

void CAreaView::fillDiamond(const CColor& colour) {
  CCanvas* canvas = currentCanvas;
  int c = cellSize();
  canvas->setForeColor(colour);
  canvas->setFilter(gAlphaFilter);
  for (int i = 0; i < c; ++i) {
    int16_t run = int16_t(4 * i + 2);
    canvas->hline(int16_t(2 * c - 2 * i - 2), int16_t(i), run);
    canvas->hline(int16_t(2 * (c - i - 1)), int16_t(2 * c - 1 - i), run);
  }
  canvas->setFilter(nullptr);
}

void CAreaView::drawGridOutline() {
  CCanvas* canvas = currentCanvas;
  int c = cellSize();
  canvas->setForeColor(gWhiteColor);
  for (int i = 0; i < c; i += 2) {
    canvas->hline(int16_t(2 * c - 2 * i - 2), int16_t(i), 2);
    canvas->hline(int16_t(2 * (i + c) - 2), int16_t(i), 2);
    canvas->hline(int16_t(2 * (c - i - 1)), int16_t(2 * c - 1 - i), 2);
    canvas->hline(int16_t(2 * (i + c) - 2), int16_t(2 * c - 1 - i), 2);
  }
}

// ---- the draw list ----

void CAreaView::rebuildSprites() {
  // A new area, or cells changed: the next see-through pass visits every roof.
  mSeeThroughKnown = 0;
  mSprites.removeAll();
  if (CArea* shown = area()) {
    CCharacterList& characters = shown->characters();
    for (int i = 0; i < characters.getCount(); ++i) mSprites.add(characters.at(i));
    CWorldObjectList& objects = shown->objects();
    for (int i = 0; i < objects.getCount(); ++i) mSprites.add(objects.at(i));
    for (uint8_t column = 0; column < shown->columns(); ++column)
      for (uint8_t row = 0; row < shown->rows(); ++row)
        if (CAreaCell* cell = shown->cellAt(column, row))
          for (int side = 0; side < 4; ++side)
            if (CWallSprite* wall = cell->wall(side)) mSprites.add(wall);
  }
  sortSprites();
  updateAllBounds();
}

void CAreaView::updateAllBounds() {
  for (int i = 0; i < mSprites.getCount(); ++i) mSprites.at(i)->updateBounds();
  mBoxesLost = 1;
}

int CAreaView::compare(const CAreaSprite* a, const CAreaSprite* b) const {
  return a && b ? CSpriteOrder::compare(*a, *b, rotation()) : 0;
}

void CAreaView::sortSprites() {
  mOrder.sortSprites(mSprites, rotation());
  mBoxesLost = 1;
}

void CAreaView::insertSprite(CAreaSprite* sprite) {
  if (!sprite) return;
  mOrder.reinsert(mSprites, sprite, rotation());
  mListChanged = 1;
  boundsChanged(sprite);
}

void CAreaView::removeSprite(CAreaSprite* sprite) {
  if (mOrder.remove(mSprites, sprite)) mListChanged = 1;
}

void CAreaView::footprintChanged(CAreaSprite* sprite) { mOrder.footprintChanged(sprite); }

void CAreaView::boundsChanged(CAreaSprite* sprite) {
  if (mBoxesLost) return;
  // A moved sprite tells of its bounds and then of its place: it is looked for once.
  if (std::find(mMovedBounds.begin(), mMovedBounds.end(), sprite) != mMovedBounds.end()) return;
  // Many at once (a rotation, a resize): reading all again is cheaper than finding each.
  if (mMovedBounds.size() >= 16) {
    mBoxesLost = 1;
    mMovedBounds.clear();
    return;
  }
  mMovedBounds.push_back(sprite);
}

bool CAreaView::SpriteBoxes::isWideAt(size_t i) const {
  return std::max({std::abs(left[i]), std::abs(top[i]), std::abs(right[i]), std::abs(bottom[i])}) > kNarrowEdge;
}

void CAreaView::SpriteBoxes::read(size_t i, CAreaSprite* from) {
  const CRect& r = from->screenRect();
  wide -= isWideAt(i) ? 1 : 0;
  sprite[i] = from;
  left[i] = cutEdge(r.left()), top[i] = cutEdge(r.top());
  right[i] = cutEdge(r.left() + r.width()), bottom[i] = cutEdge(r.top() + r.height());
  dimmed[i] = from->isDimmed() ? 1 : 0;
  wide += isWideAt(i) ? 1 : 0;
}

void CAreaView::SpriteBoxes::resize(size_t n) {
  for (size_t i = n; i < size(); ++i) wide -= isWideAt(i) ? 1 : 0;
  sprite.resize(n), left.resize(n), top.resize(n), right.resize(n), bottom.resize(n), dimmed.resize(n);
}

void CAreaView::SpriteBoxes::insert(size_t at, size_t count) {
  auto at_ = std::ptrdiff_t(at);
  sprite.insert(sprite.begin() + at_, count, nullptr);
  left.insert(left.begin() + at_, count, 0), top.insert(top.begin() + at_, count, 0);
  right.insert(right.begin() + at_, count, 0), bottom.insert(bottom.begin() + at_, count, 0);
  dimmed.insert(dimmed.begin() + at_, count, 0);
}

void CAreaView::SpriteBoxes::erase(size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) wide -= isWideAt(i) ? 1 : 0;
  auto f = std::ptrdiff_t(from), t = std::ptrdiff_t(to);
  sprite.erase(sprite.begin() + f, sprite.begin() + t);
  left.erase(left.begin() + f, left.begin() + t), top.erase(top.begin() + f, top.begin() + t);
  right.erase(right.begin() + f, right.begin() + t), bottom.erase(bottom.begin() + f, bottom.begin() + t);
  dimmed.erase(dimmed.begin() + f, dimmed.begin() + t);
}

void CAreaView::markMeeting(const CRect& rect, bool orDimmed) {
  size_t n = mBoxes.size();
  mMarks.resize(n);
  const int l = rect.left(), t = rect.top(), r = l + rect.width(), b = t + rect.height();
  const uint8_t* __restrict dimmed = mBoxes.dimmed.data();
  uint8_t* __restrict marks = mMarks.data();
  const uint8_t also = orDimmed ? 1 : 0;
  constexpr int kNarrow = SpriteBoxes::kNarrowEdge;
  if (mBoxes.wide == 0 && std::max({std::abs(l), std::abs(t), std::abs(r), std::abs(b)}) <= kNarrow) {
    // No overlap can pass 16 bits here, so CRect's cut changes nothing, and the
    // comparisons run in 16 bits, eight to a vector.
    const int16_t* __restrict L = mBoxes.left.data();
    const int16_t* __restrict T = mBoxes.top.data();
    const int16_t* __restrict R = mBoxes.right.data();
    const int16_t* __restrict B = mBoxes.bottom.data();
    const int16_t l16 = int16_t(l), t16 = int16_t(t), r16 = int16_t(r), b16 = int16_t(b);
    for (size_t i = 0; i < n; ++i) {
      int16_t w = int16_t(std::min(r16, R[i]) - std::max(l16, L[i]));
      int16_t h = int16_t(std::min(b16, B[i]) - std::max(t16, T[i]));
      marks[i] = uint8_t(((w > 0) & (h > 0)) | (dimmed[i] & also));
    }
    return;
  }
  // The overlaps are cut to 16 bits as CRect's are.
  for (size_t i = 0; i < n; ++i) {
    const CRect& box = mBoxes.sprite[i]->screenRect();
    int16_t w = int16_t(std::min(r, box.left() + box.width()) - std::max(l, int(box.left())));
    int16_t h = int16_t(std::min(b, box.top() + box.height()) - std::max(t, int(box.top())));
    marks[i] = uint8_t(((w > 0) & (h > 0)) | (dimmed[i] & also));
  }
}

size_t CAreaView::nextMarked(size_t i) const {
  size_t n = mMarks.size();
  const uint8_t* marks = mMarks.data();
  // Eight places at a time: most are not marked.
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, marks + i, 8);
    if (word != 0) break;
  }
  while (i < n && !marks[i]) ++i;
  return i;
}

void CAreaView::syncBoxes() {
  CAreaSprite* const* items = mSprites.items();
  size_t n = size_t(mSprites.getCount());
  if (mBoxesLost) {
    mBoxes.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(&items[i + kAhead]->screenRect());
      mBoxes.read(i, items[i]);
    }
    mBoxesLost = 0, mListChanged = 0;
    mMovedBounds.clear();
    return;
  }
  if (mListChanged) {
    // A move, a removal or an insertion changes one stretch of places: the same
    // sprites stand before it and after it, and only the stretch is read again.
    size_t m = mBoxes.size(), first = 0, kept = 0;
    CAreaSprite* const* had = mBoxes.sprite.data();
    while (first < n && first < m && items[first] == had[first]) ++first;
    while (kept < n - first && kept < m - first && items[n - 1 - kept] == had[m - 1 - kept]) ++kept;
    if (n > m) mBoxes.insert(m - kept, n - m);
    else if (m > n) mBoxes.erase(n - kept, m - kept);
    for (size_t i = first; i < n - kept; ++i) mBoxes.read(i, items[i]);
    mListChanged = 0;
  }
  for (CAreaSprite* sprite : mMovedBounds) {
    int i = mSprites.indexOf(sprite);
    if (i >= 0) mBoxes.read(size_t(i), sprite);
  }
  mMovedBounds.clear();
}

void CAreaView::spriteChanged(CAreaSprite* sprite) {
  if (!sprite) return;
  sprite->updateBounds();
  insertSprite(sprite);
}

// ---- see-through and following ----

void CAreaView::updateSeeThrough(bool repaint) {
  CCharacter* current = currentCharacter();
  CRect hidden = current ? current->screenRect() : CRect();
  uint32_t hiddenArea = uint32_t(hidden.area());
  // Most sprites are far from the character and not dimmed: their flag stays without
  // asking whether they can be dimmed at all.
  syncBoxes();
  const bool all = mAllSeeThrough != 0, near = !all && current;
  size_t n = mBoxes.size();
  auto decide = [&](size_t i, bool flag) {
    CAreaSprite* sprite = mBoxes.sprite[i];
    if (flag == (mBoxes.dimmed[i] != 0) || !sprite->canDim()) return;
    sprite->setDimmed(flag);
    mBoxes.dimmed[i] = flag ? 1 : 0;
    if (repaint) setDirty(sprite->screenRect());
  };
  if (!near) {
    for (size_t i = 0; i < n; ++i) decide(i, all);
  } else {
    // Away from the character a sprite is not dimmed: only those it meets, and those
    // dimmed now, are visited.
    markMeeting(hidden, true);
    for (size_t i = nextMarked(0); i < n; i = nextMarked(i + 1)) {
      CAreaSprite* sprite = mBoxes.sprite[i];
      bool flag = false;
      if (sprite != current) {
        const CRect& bounds = sprite->screenRect();
        flag = bounds.intersects(hidden) &&
               coversThird(uint32_t(bounds.area()), hiddenArea, uint32_t(bounds.overlapArea(hidden))) &&
               compare(current, sprite) < 0;
      }
      decide(i, flag);
    }
  }
  CArea* shown = area();
  if (!shown) return;
  // A roof can turn see-through only where it meets the character's bounds, and one
  // outside the box of those left see-through is not: the rest need no visit.
  const bool skipping = mSeeThroughKnown && !mAllSeeThrough;
  int left = 255, top = 255, right = -1, bottom = -1;
  CTileRects roofs(geometry(), cellHeight());
  CRowCuts cuts;
  // Skipping, only the columns a roof meeting the character's bounds can stand in,
  // and the box's, have rows to visit.
  int reachFrom = 0, reachTo = shown->columns() - 1;
  if (skipping && !current) reachFrom = 0, reachTo = -1;
  if (skipping && current) roofs.columnsMeeting(hidden, shown->columns(), shown->rows(), reachFrom, reachTo);
  for (uint8_t column = 0; column < shown->columns(); ++column) {
    if (skipping && (column < reachFrom || column > reachTo) &&
        !(column >= mSeeThroughLeft && column <= mSeeThroughRight))
      continue;
    int first = 0, last = -1;
    if (current)
      rowsMeeting([&](int row) { return roofs.at(column, row); }, shown->rows(), cellSize(), hidden, cuts, first,
                  last);
    bool boxed = column >= mSeeThroughLeft && column <= mSeeThroughRight;
    int from = 0, to = shown->rows() - 1;
    if (skipping) {
      // Only the rows reached and, in a column of the box, the box's rows.
      from = 256, to = -1;
      if (first <= last) from = first, to = last;
      if (boxed && mSeeThroughTop <= mSeeThroughBottom)
        from = std::min(from, mSeeThroughTop), to = std::max(to, mSeeThroughBottom);
      from = std::max(from, 0), to = std::min(to, shown->rows() - 1);
    }
    for (int row = from; row <= to; ++row) {
      bool reached = row >= first && row <= last;
      if (skipping && !reached && !(boxed && row >= mSeeThroughTop && row <= mSeeThroughBottom)) continue;
      CAreaCell* cell = shown->cellAt(column, uint8_t(row));
      if (!cell || !cell->hasRoof()) continue;
      bool flag = mAllSeeThrough != 0;
      if (!flag && reached) {
        CRect roof = roofs.at(column, row);
        flag = coversThird(uint32_t(roof.area()), hiddenArea, uint32_t(roof.overlapArea(hidden)));
      }
      if (flag) {
        left = std::min(left, int(column)), right = std::max(right, int(column));
        top = std::min(top, int(row)), bottom = std::max(bottom, int(row));
      }
      if (flag == cell->isRoofTransparent()) continue;
      cell->setRoofTransparent(flag);
      if (repaint) repaintRect(roofRect(cell->position()));
    }
  }
  mSeeThroughKnown = 1;
  mSeeThroughLeft = left, mSeeThroughTop = top, mSeeThroughRight = right, mSeeThroughBottom = bottom;
}

void CAreaView::keepInView(CCharacter* character) {
  if (mMode != vmPlay || !isPlacedHere(character)) return;
  const CCellPos& cell = character->location()->cell();
  int c = cellSize();
  CPoint s = cellToScreen(CPoint(int16_t(cell.column() * c + c / 2), int16_t(cell.row() * c + c / 2)));
  int w = getWidth(), h = getHeight();
  if (s.x >= w / 3 && s.x <= 2 * w / 3 && s.y >= h / 3 && s.y <= 2 * h / 3) return;
  centerOnCell(cell, true);
}

// ---- switches, highlights, picks ----

void CAreaView::setHighlightedRegion(CAreaExit* exit) {
  mHighlightedRegion = exit;
  repaint();
}

void CAreaView::setAllSeeThrough(bool flag) {
  mAllSeeThrough = flag ? 1 : 0;
  updateSeeThrough(true);
  repaint();
}

void CAreaView::setGrid(bool flag) {
  mGrid = flag ? 1 : 0;
  repaint();
}

void CAreaView::setShowBounds(bool flag) {
  mBounds = flag ? 1 : 0;
  repaint();
}

void CAreaView::setSelection(const CCellRect& cells, bool visible) {
  mSelection = cells;
  mSelectionVisible = visible ? 1 : 0;
  repaint();
}

void CAreaView::setCompassVisible(bool flag) {
  if (mCompass) mCompass->setVisible(flag);
}

void CAreaView::addAreaNote(const char* text) {
  auto* frame = dynamic_cast<CFrame*>(mNotesFrame);
  if (!frame || !text) return;
  auto* note = new CAreaNote(frame, text);
  note->create();
  note->show();
}

void CAreaView::flash(const CColor& colour, bool fade) {
  mFlashColor = colour;
  mFlashFade = fade ? 1 : 0;
  mFlashCounter = fade ? kFadeFlashTicks : kPlainFlashTicks;
  invalidate();
}

bool CAreaView::isObjectHighlighted(const CWorldObject* object) const {
  return object && mHighlightedObjects.indexOf(object) >= 0;
}

bool CAreaView::isCharacterHighlighted(const CCharacter* character) const {
  return character && mHighlightedCharacters.indexOf(character) >= 0;
}

bool CAreaView::isHighlighted(const CAreaSprite* sprite) const {
  if (!sprite) return false;
  if (sprite->isWorldObject()) return isObjectHighlighted(static_cast<const CWorldObject*>(sprite));
  if (sprite->isCharacter()) return isCharacterHighlighted(static_cast<const CCharacter*>(sprite));
  return false;
}

CFilter* CAreaView::highlightFilter() const { return gLightFilter; }

void CAreaView::setObjectHighlighted(CWorldObject* object, bool on) {
  if (!object) return;
  if (on) {
    if (mHighlightedObjects.indexOf(object) < 0) mHighlightedObjects.add(object);
  } else {
    mHighlightedObjects.remove(object);
  }
  setDirty(object->screenRect());
}

void CAreaView::setCharacterHighlighted(CCharacter* character, bool on) {
  if (!character) return;
  if (on) {
    if (mHighlightedCharacters.indexOf(character) < 0) mHighlightedCharacters.add(character);
  } else {
    mHighlightedCharacters.remove(character);
  }
  setDirty(character->screenRect());
}

void CAreaView::forgetObject(CWorldObject* object) {
  mHighlightedObjects.remove(object);
  if (mPickedObject == object) mPickedObject = nullptr;
  forgetPenObject(object);
}

void CAreaView::forgetCharacter(CCharacter* character) {
  mHighlightedCharacters.remove(character);
  if (mPickedCharacter == character) mPickedCharacter = nullptr;
}

