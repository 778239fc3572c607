// The area view ("AreaView"): the isometric view of an area in the game form and the
// designer. There is one; its constructor makes it the global area view and its
// destructor clears that, and the World reaches it as its CWorldView.
//
// What a paint of the cells draws, in this order (paintCells):
//   1. the ground texture tiled over the view so that it moves with the map, else
//      black;
//   2. per cell, columns outer and rows inner, clipped to the tile: floor, carpet,
//      the design overlays (selection and regions in vmAdvanced), the current
//      character's task overlay, the bounds tint, the grid outline; in play the
//      task overlay (footprints, clear of the neighbours' tiles) comes in a second
//      pass over the cells, after every floor and carpet;
//   3. the sprites, in the draw list's order (characters, objects and walls);
//   4. the roofs, lifted by the cell height, half transparent while the current
//      character stands under a roof (or the designer asks for it, or the roof
//      covers the character).
// Outside the design overlays, the ground (1 and 2's floors and carpets) is kept
// painted in a canvas of the view's size that follows the scroll: a repaint copies
// it where it is current and paints into it only what it lacks. A change of area,
// texture, rotation, size or any cell's ground makes it paint afresh.
// The draw list is kept in draw order: a full sort when the area or the rotation
// changes, one re-insertion when a sprite moves.
//
// See-through: a dimmable sprite drawn after the current character whose overlap
// with it is more than a third of either's bounds is drawn at opacity 128; so is a
// roof over the character. The character itself never is.
//
// Sections: ---- CAreaView ----, ---- the World's view ----
#pragma once

#include <cstdint>
#include <vector>

#include "core/ptr_list.h"
#include "interface/cell_view.h"
#include "interface/sprite_order.h"
#include "media/color.h"
#include "world/cell_position.h"
#include "world/game_interface.h"

class CArea;
class CAreaExit;
class CAreaSprite;
class CCharacter;
class CMemoryCanvas;
class CObjectActionMenu;
class CPicture;
class CWorldObject;

// ---- CAreaView ----

class CAreaView : public CCellView, public CWorldView {
 public:
  enum ViewMode : int32_t { vmPlay = 0, vmScroll = 1, vmBasic = 2, vmAdvanced = 3 };
  static constexpr uint8_t kFadeFlashTicks = 20;
  static constexpr uint8_t kPlainFlashTicks = 10;

  // The cell view's construction, then "CellHeight"; becomes the global area view.
  CAreaView(CFrame* parent, const CDescriptionNode& node);
  ~CAreaView() override;

  // The frame's load, then the children "Compass" (hidden) and "NotesFrame".
  void load(const CDescriptionNode& node) override;
  // The surface, then the flash.
  void paint() override;
  void onResize() override;
  // The cell view's timer; then, while the form is shown, the animation tick, the
  // flash count down and every sprite's tick.
  void onTimer() override;
  // The arrows; Enter centres on the current character in play.
  bool keyDown(const CKeyEvent& event) override;

  void paintCells() override;
  // Rebuilds the draw list.
  void onAreaChanged() override;
  void onRotationChanged() override;
  void onScrolled(const CPoint& delta) override;
  // The cell view's, then the kept ground's pixels go.
  void onHide() override;

  int32_t mode() const { return mMode; }
  void setMode(int32_t mode) { mMode = mode; }
  int32_t cellHeight() const { return geometry().cellHeight(); }
  uint16_t animationTick() const override { return mAnimationTick; }

  // ---- designer switches, each repainting the view ----
  void setHighlightedRegion(CAreaExit* exit);
  CAreaExit* highlightedRegion() const { return mHighlightedRegion; }
  // Also re-decides every see-through flag.
  void setAllSeeThrough(bool flag);
  bool isAllSeeThrough() const { return mAllSeeThrough != 0; }
  void setGrid(bool flag);
  bool isGridShown() const { return mGrid != 0; }
  void setShowBounds(bool flag);
  bool areBoundsShown() const { return mBounds != 0; }
  // The selection of cells tinted in vmAdvanced while it is visible.
  void setSelection(const CCellRect& cells, bool visible);
  const CCellRect& selection() const { return mSelection; }
  bool isSelectionVisible() const { return mSelectionVisible != 0; }
  // Repaints the selection's cells.
  void setSelectionVisible(bool flag);

  void setCompassVisible(bool flag);
  // A passing note at the bottom of "NotesFrame"; nothing without that frame.
  void addAreaNote(const char* text);
  // The whole view in the colour: fading from opacity 200 over 20 ticks, or
  // blinking at 128 for 10.
  void flash(const CColor& colour, bool fade);
  uint8_t flashCounter() const { return mFlashCounter; }

  // ---- the draw list ----
  const CPtrList<CAreaSprite>& sprites() const { return mSprites; }
  // The area's characters, objects and walls, sorted, their bounds updated.
  void rebuildSprites();
  // Negative: a is drawn before b; positive: after; 0: no order.
  int compare(const CAreaSprite* a, const CAreaSprite* b) const;
  void sortSprites() override;
  void updateAllBounds();
  void insertSprite(CAreaSprite* sprite) override;
  void removeSprite(CAreaSprite* sprite) override;
  void boundsChanged(CAreaSprite* sprite) override;
  void footprintChanged(CAreaSprite* sprite) override;
  // New bounds, then its place in the draw list.
  void spriteChanged(CAreaSprite* sprite);
  // Decides which sprites and roofs are drawn see-through; `repaint` repaints those
  // that changed.
  void updateSeeThrough(bool repaint) override;
  // In play, scrolls smoothly onto the character once its cell leaves the middle
  // third of the view.
  void keepInView(CCharacter* character);

  // ---- highlights and picks ----
  bool isObjectHighlighted(const CWorldObject* object) const;
  bool isCharacterHighlighted(const CCharacter* character) const;
  // Either way the sprite's bounds are repainted.
  void setObjectHighlighted(CWorldObject* object, bool on);
  void setCharacterHighlighted(CCharacter* character, bool on);
  CWorldObject* pickedObject() const { return mPickedObject; }
  CCharacter* pickedCharacter() const { return mPickedCharacter; }
  void setPickedObject(CWorldObject* object) { mPickedObject = object; }
  void setPickedCharacter(CCharacter* character) { mPickedCharacter = character; }

  // ---- the pen (area_view_pen.cpp) ----
  // What a gesture does depends on the mode: see area_view_pen.cpp.
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;
  bool tap(const CPoint& point) override;
  bool doubleTap(const CPenEvent& event) override;
  bool hold(const CPoint& point) override;
  bool dragStart(const CPenEvent& event) override;
  void penCancel() override;
  // The front-most character or object under a view point, whose picture is not
  // transparent there; at most one of the two is set. False when neither.
  bool hitTest(const CPoint& point, CCharacter*& character, CWorldObject*& object) const;
  // A tap on an object that waits for the pen to be lifted.
  bool isTapHeld() const { return mTapHeld != 0; }
  bool isWalkingDrag() const { return mWalkingDrag != 0; }
  // The menu the last hold opened, while it exists.
  CObjectActionMenu* actionMenu() const { return mActionMenu; }
  // The menu is going away.
  void forgetActionMenu(CObjectActionMenu* menu) {
    if (mActionMenu == menu) mActionMenu = nullptr;
  }

  // ---- the World's view ----
  const CCellViewGeometry& geometry() const override { return CCellView::geometry(); }
  void setDirty(const CRect& rect) override { CCellView::setDirty(rect); }
  void repaint() override { CCellView::repaint(); }
  bool isHighlighted(const CAreaSprite* sprite) const override;
  CFilter* highlightFilter() const override;
  void forgetObject(CWorldObject* object) override;
  void forgetCharacter(CCharacter* character) override;
  void followCharacter(CCharacter* character) override { keepInView(character); }

 private:
  // The current character of the game form, null for none.
  static CCharacter* currentCharacter();
  // Whether the character stands in the area shown here; its cell then.
  bool isPlacedHere(const CCharacter* character) const;
  void paintBackground();
  // The texture, floors and carpets within the rectangle onto the current canvas;
  // `withOverlays` paints each cell's overlays after its floor and carpet.
  void paintGround(const CRect& rect, bool withOverlays);
  // The kept ground copied onto the current canvas within the clip, what it lacks
  // there painted into it first; false when it cannot be kept (nothing is drawn).
  bool copyGround(const CRect& clip);
  // Each cell whose tile meets the clip, columns outer and rows inner, with the
  // current canvas clipped to the tile and its origin at the tile's top-left.
  // Tiles raised by `lift` pixels are roofs.
  template <class Visit>
  void eachTile(const CRect& clip, int lift, Visit visit);
  // With the origin at the tile's top-left and the clip on the tile.
  void paintTile(const CCellPos& position);
  void paintOverlays(const CCellPos& position);
  // Whether a design overlay (vmAdvanced, the bounds, the grid) can be drawn.
  bool isDesigning() const;
  void paintRoofs(const CRect& savedClip);
  void fillDiamond(const CColor& colour);
  void drawGridOutline();
  // The view rectangle of a roof over the cell.
  CRect roofRect(const CCellPos& position) const;
  // ---- pen helpers (area_view_pen.cpp) ----
  // The cell under a screen point as (column, row); `floor` rounds a point left of
  // or above the grid down to a negative cell, otherwise such a point has none.
  bool cellUnder(const CPoint& screen, bool floor, CPoint& cell) const;
  bool isInside(const CPoint& cell) const;
  // The walking drag follows the scroll.
  void walkAfterScroll();
  void unpickObject();
  void unpickCharacter();
  void dropHeldTap();
  bool runTap();
  void deleteActionMenu();
  // The object is going away: neither the held tap nor the menu keeps it.
  void forgetPenObject(CWorldObject* object);

  // What the kept ground shows; a ground painted for another is not current.
  struct GroundKey {
    const CArea* area = nullptr;
    const CPicture* texture = nullptr;
    CPoint scroll;
    int32_t rotation = -1;
    int16_t cellSize = 0;
    uint8_t columns = 0;
    uint8_t rows = 0;
    uint32_t edits = 0;
    bool operator==(const GroundKey&) const = default;
  };
  GroundKey groundKey() const;
  void releaseGround();

  CControl* mNotesFrame = nullptr;
  CMemoryCanvas* mGround = nullptr;  // owned
  GroundKey mGroundKey;
  // The part of mGround that is current, in view pixels.
  CRect mGroundValid;
  // Its pixels could not be had: not asked for again until a show or a resize.
  uint8_t mGroundRefused = 0;
  CControl* mCompass = nullptr;
  CPtrList<CAreaSprite> mSprites;
  // Each listed sprite's screen rectangle (edges, the right and bottom ones past the
  // rectangle) and dimmed flag, in list order, one array per field: the walks over
  // every sprite test a rectangle against them all in one plain loop (markMeeting)
  // and visit only those it meets. Brought up to date before a walk (syncBoxes):
  // after a change to the list the places that differ are read again, and so are the
  // sprites that told of new bounds.
  //
  // The edges are kept in 16 bits, eight to a vector, and a box with an edge beyond
  // kNarrowEdge is counted as wide (its edges cut there); while any is, markMeeting
  // reads the sprites' rectangles instead.
  struct SpriteBoxes {
    static constexpr int kNarrowEdge = 16383;
    std::vector<CAreaSprite*> sprite;
    std::vector<int16_t> left, top, right, bottom;
    std::vector<uint8_t> dimmed;
    int wide = 0;
    size_t size() const { return sprite.size(); }
    bool isWideAt(size_t i) const;
    // An edge as kept: cut one past the narrow range, so that it still shows as wide.
    static int16_t cutEdge(int v) { return int16_t(v < -kNarrowEdge - 1 ? -kNarrowEdge - 1 : v > kNarrowEdge + 1 ? kNarrowEdge + 1 : v); }
    void read(size_t i, CAreaSprite* from);
    void resize(size_t n);
    void insert(size_t at, size_t count);
    void erase(size_t from, size_t to);
  };
  void syncBoxes();
  // mMarks[i] is 1 where the rectangle meets box i (as CRect::intersects), or with
  // `orDimmed` where sprite i is dimmed; else 0.
  void markMeeting(const CRect& rect, bool orDimmed);
  // The next marked place from i on; the count when none.
  size_t nextMarked(size_t i) const;
  SpriteBoxes mBoxes;
  std::vector<uint8_t> mMarks;
  std::vector<CAreaSprite*> mMovedBounds;
  uint8_t mListChanged = 0;
  uint8_t mBoxesLost = 1;
  CSpriteOrder mOrder;
  // The sprites of a tick, so that a sprite may leave the list while it ticks.
  CPtrList<CAreaSprite> mTicking;
  int32_t mMode = vmPlay;
  CAreaExit* mHighlightedRegion = nullptr;
  uint8_t mAllSeeThrough = 0;
  uint8_t mGrid = 0;
  uint8_t mSelectionVisible = 0;
  uint8_t mBounds = 0;
  CCellRect mSelection;
  CPtrList<CWorldObject> mHighlightedObjects;
  CPtrList<CCharacter> mHighlightedCharacters;
  CWorldObject* mPickedObject = nullptr;
  CCharacter* mPickedCharacter = nullptr;
  // The pen: the last point on the screen, the cell under it at pen down (column,
  // row; either may be negative or past the grid), the drags and the held tap.
  CPoint mPenPosition;
  CPoint mPenCell;
  CCellPos mSelectionStart;
  CCellPos mSelectionEnd;
  uint8_t mWalkingDrag = 0;
  uint8_t mRectangleDrag = 0;
  uint8_t mTapHeld = 0;
  CObjectActionMenu* mActionMenu = nullptr;  // owned
  CColor mFlashColor;
  uint8_t mFlashCounter = 0;
  uint8_t mFlashFade = 0;
  uint16_t mAnimationTick = 0;
  // The columns and rows (inclusive) that hold every roof left see-through, once a
  // pass over the shown area has found them: no roof outside is see-through.
  uint8_t mSeeThroughKnown = 0;
  int mSeeThroughLeft = 0, mSeeThroughTop = 0, mSeeThroughRight = -1, mSeeThroughBottom = -1;
};

// The area view while there is one.
extern CAreaView* gAreaView;
