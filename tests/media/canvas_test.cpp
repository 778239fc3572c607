/*
 * Drawing calls run on small canvases in memory, and the resulting 16-bit pixels are compared with
 * rows of characters, so a failed check prints as a picture. A test sets up state such as colour,
 * clip, origin, opacity or filter, draws, and then reads the pixels back through pixelAddress.
 * Where source pixels must be told apart they are first numbered as letters, which shows where a
 * copied pixel came from. The later tests turn to what a canvas depends on: the global current
 * canvas, its pixel buffer or movable block, and the allocator, including allocations that fail.
 */
#include "media/canvas.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/memory.h"
#include "core/memory_block.h"
#include "media/filter.h"

namespace {

const CColor kWhite(255, 255, 255);

// One character per pixel, rows ending in '\n': '.' for 0, 'a' to 'z' for the values
// 1 to 26, '#' for 0xFFFF, the legend's character for its values, '?' for the rest.
std::string picture(CCanvas& canvas, std::initializer_list<std::pair<uint16_t, char>> legend = {}) {
  // The legend is searched after the built-in character is chosen, so a legend entry overrides
  // '.', a letter or '#'; if two entries name the same value, the later one wins.
  std::string out;
  for (int16_t y = 0; y < canvas.getSize().height; ++y) {
    for (int16_t x = 0; x < canvas.getSize().width; ++x) {
      uint16_t v = *canvas.pixelAddress(x, y);
      char c = v == 0 ? '.' : v <= 26 ? char('a' + v - 1) : v == 0xFFFF ? '#' : '?';
      for (const auto& [value, mark] : legend)
        if (v == value) c = mark;
      out += c;
    }
    out += '\n';
  }
  return out;
}

// Pixel (x, y) holds 1 + x + y * width: 'a', 'b', ... across the rows.
void fillWithLetters(CCanvas& canvas) {
  // Letters run out after 26 pixels, so a canvas filled this way should have no more than 26. On a
  // 4 x 3 canvas, pixel (1, 2) gets 1 + 1 + 2 * 4 = 10, shown as 'j'.
  int16_t w = canvas.getSize().width;
  for (int16_t y = 0; y < canvas.getSize().height; ++y)
    for (int16_t x = 0; x < w; ++x) *canvas.pixelAddress(x, y) = uint16_t(1 + x + y * w);
}

// An allocator with no room at all.
class CExhaustedAllocator : public CHeapAllocator {
 public:
  // The zero passed to the base gives it no capacity, and the override makes every raw request
  // return null, so a canvas that asks for pixels here meets an allocation failure.
  CExhaustedAllocator() : CHeapAllocator(0) {}
  void* rawAllocate(size_t) override { return nullptr; }
};

// Movable memory that makes no blocks.
class CEmptyMovableMemory : public CMovableMemory {
 public:
  CMemoryBlock* createBlock(uint16_t, uint32_t) override { return nullptr; }
};

}  // namespace

TEST(Canvas, NewCanvasState) {
  CBufferCanvas canvas(CSize(3, 2));
  EXPECT_EQ(canvas.getClipRect(), CRect(CPoint(0, 0), CSize(3, 2)));
  EXPECT_EQ(canvas.getOrigin(), CPoint(0, 0));
  EXPECT_EQ(canvas.getOpacity(), 255);
  EXPECT_EQ(canvas.getFilter(), nullptr);
  EXPECT_FALSE(canvas.getForeColor().differs(CColor()));
  EXPECT_EQ(picture(canvas), "...\n...\n") << "pixels start zeroed";
}

// Exact halves show the direction of travel. From (0, 0) to (4, 2) the ideal y at x = 1 is 0.5,
// and the line has already stepped to row 1; coming from (4, 2) the same pixel stays on row 0,
// because the step is again taken early, this time upwards. Swapping the end points to simplify
// the line code would therefore change the picture.
TEST(Canvas, LinesFollowBresenham) {
  struct Case {
    int16_t x1, y1, x2, y2;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, 4, 2, "#....\n.##..\n...##\n....."},
      {0, 0, 1, 3, "#....\n#....\n.#...\n.#..."},
      {4, 2, 0, 0, "##...\n..##.\n....#\n....."},  // from the other end the error splits the other way
      {0, 0, 3, 3, "#....\n.#...\n..#..\n...#."},
      {0, 1, 4, 1, ".....\n#####\n.....\n....."},
      {2, 2, 2, 2, ".....\n.....\n..#..\n....."},
      {-2, 0, 6, 4, ".....\n#....\n.##..\n...##"},  // clipped at both ends
  };
  // For the clipped case the path must be the one of the unclipped line: from (-2, 0) to (6, 4) it
  // enters at (0, 1), having used up two columns of error outside. Restarting the error at the
  // canvas edge could shift the remaining steps.
  for (const Case& c : cases) {
    CBufferCanvas canvas(CSize(5, 4));
    canvas.setForeColor(kWhite);
    canvas.line(c.x1, c.y1, c.x2, c.y2);
    // The table leaves out the last row's line end, which picture() writes after each row, so it
    // is added here.
    std::string expected = std::string(c.expected) + "\n";
    EXPECT_EQ(picture(canvas), expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

// The origin moves drawing coordinates but not the clip, which stays at columns 1 to 4 and rows 1
// to 3 of the canvas. The first hline covers columns -2 to 3 after the move, of which 1 to 3
// remain; column 4 of that row comes from the vline at x = 3. Zero and negative lengths draw
// nothing.
TEST(Canvas, RunsAreClippedAndMovedByTheOrigin) {
  CBufferCanvas canvas(CSize(6, 4));
  canvas.setForeColor(kWhite);
  canvas.setOrigin(CPoint(1, 0));
  ASSERT_TRUE(canvas.setClip(CRect(CPoint(1, 1), CSize(4, 3))));
  canvas.hline(-3, 1, 6);  // starts left of the clip: begins at its edge
  canvas.hline(0, 0, 6);   // above the clip
  canvas.hline(0, 2, 0);
  canvas.hline(3, 2, -4);
  canvas.vline(3, -5, 100);  // through the whole clip
  canvas.vline(0, 2, 1);
  canvas.putPixel(-1, 3);  // left of the clip once moved
  canvas.putPixel(2, 3);
  EXPECT_EQ(picture(canvas),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            "...##.\n");
}

// Margins are given as left and top, then right and bottom: (1, 2) and (2, 1) leave one column at
// the left, two rows at the top, two columns at the right and one row at the bottom.
TEST(Canvas, FramesAndMargins) {
  CBufferCanvas canvas(CSize(6, 5));
  canvas.setForeColor(kWhite);
  canvas.frame(CRect(CPoint(0, 0), CSize(4, 3)));
  EXPECT_EQ(picture(canvas),
            "####..\n"
            "#..#..\n"
            "####..\n"
            "......\n"
            "......\n");

  CBufferCanvas margins(CSize(6, 5));
  margins.setForeColor(kWhite);
  margins.frameMargins(CRect(CPoint(0, 0), CSize(6, 5)), CMargins(CSize(1, 2), CSize(2, 1)));
  EXPECT_EQ(picture(margins),
            "######\n"
            "######\n"
            "#...##\n"
            "#...##\n"
            "######\n");

  // One row high: the row is drawn twice, which shows as a double blend.
  CBufferCanvas blended(CSize(4, 3));
  blended.setForeColor(kWhite);
  blended.setOpacity(128);
  // White at opacity 128 over black gives fields 15, 31, 15, which is 0x7BEF. The second pass
  // halves those with the low bit dropped and adds the same amount again: 7 + 15 = 22 and 15 + 31
  // = 46, which is 0xB5D6.
  blended.frame(CRect(CPoint(0, 0), CSize(4, 1)));
  // With two rows the top and bottom are separate, and the corners must be blended once like the
  // rest. If the side columns took in the corner pixels, an 'H' would appear at the ends.
  blended.frame(CRect(CPoint(0, 1), CSize(4, 2)));
  EXPECT_EQ(picture(blended, {{0x7BEF, 'h'}, {0xB5D6, 'H'}}),
            "HHHH\n"
            "hhhh\n"
            "hhhh\n");
}

// Opacity is looked at before the filter: 0 ends the fill, a value between 0 and 255 blends, and
// at 255 the filter, if there is one, decides. That is why a null filter stops an opaque fill but
// not one at 128. Gray turns red into 255 / 3 = 85, which packs to 0x52AA.
TEST(Canvas, FillFollowsTheSolidColourRules) {
  CGrayFilter gray;
  CNullFilter null;
  CInverseFilter inverse;
  CAlphaFilter alpha(128);
  CBackFilter backInverse(&inverse);
  struct Case {
    const char* what;
    uint8_t opacity;
    CFilter* filter;
    const char* expected;  // the middle row after filling its middle two pixels
  };
  const Case cases[] = {
      {"opaque stores the colour", 255, nullptr, "#RR#"},
      {"opacity 0 writes nothing", 0, nullptr, "####"},
      {"other opacities blend", 128, nullptr, "#rr#"},
      {"and do not consult the filter", 128, &null, "#rr#"},
      {"opaque with a filter: its colourOnto", 255, &gray, "#gg#"},
      {"a null filter writes nothing", 255, &null, "####"},
      {"an inverse filter inverts what is there", 255, &inverse, "#..#"},
      {"an alpha filter blends at its level", 255, &alpha, "#rr#"},
      {"a back filter re-filters the destination", 255, &backInverse, "#..#"},
  };
  for (const Case& c : cases) {
    CBufferCanvas canvas(CSize(4, 3));
    // The white background is laid down before the case's opacity and filter are set, so it is
    // stored opaque and unfiltered. Setting them earlier would change the pixels that the case
    // starts from.
    canvas.setBackColor(kWhite);
    canvas.fill(CRect(CPoint(0, 0), CSize(4, 3)));
    canvas.setBackColor(CColor(255, 0, 0));
    canvas.setOpacity(c.opacity);
    canvas.setFilter(c.filter);
    canvas.fill(CRect(CPoint(1, 1), CSize(2, 1)));
    std::string rows = picture(canvas, {{0xF800, 'R'}, {0xF3EF, 'r'}, {0x52AA, 'g'}});
    // A row takes five characters with its line end, so the middle row starts at 5 and the last at
    // 10. Checking the outer rows as well catches a fill that spills out of its rectangle.
    EXPECT_EQ(rows.substr(5, 4), c.expected) << c.what;
    EXPECT_EQ(rows.substr(0, 5) + rows.substr(10), "####\n####\n") << c.what;
  }
}

TEST(Canvas, InverseLineDrawnTwiceRestoresThePixels) {
  CBufferCanvas canvas(CSize(5, 4));
  fillWithLetters(canvas);
  const std::string before = picture(canvas);
  CInverseFilter inverse;
  canvas.setFilter(&inverse);
  canvas.line(0, 0, 4, 3);
  // Without this check a line that drew nothing would also pass the final comparison.
  EXPECT_NE(picture(canvas), before);
  canvas.line(0, 0, 4, 3);
  EXPECT_EQ(picture(canvas), before);
}

// putPixel adds the origin, so (0, 0) lands on (1, 1), while getPixel takes canvas coordinates
// directly. Red and blue keep 5 bits and green 6: 255 becomes 248, 7 becomes 4 and 100 becomes 96.
TEST(Canvas, GetPixelCutsTheLowBits) {
  CBufferCanvas canvas(CSize(2, 2));
  canvas.setForeColor(CColor(255, 7, 100));
  canvas.setOrigin(CPoint(1, 1));
  canvas.putPixel(0, 0);
  CColor got = canvas.getPixel(1, 1);  // no origin
  EXPECT_EQ(std::to_string(got.red) + "," + std::to_string(got.green) + "," + std::to_string(got.blue), "248,4,96");
}

TEST(Canvas, SetClipStaysInsideTheCanvas) {
  CBufferCanvas canvas(CSize(4, 3));
  // A rectangle wholly outside is not refused: the clip becomes empty and the false result reports
  // it. Drawing then has no effect until a new clip is set.
  EXPECT_FALSE(canvas.setClip(CRect(CPoint(5, 0), CSize(2, 2))));
  EXPECT_TRUE(canvas.getClipRect().isEmpty());
  canvas.setForeColor(kWhite);
  canvas.setBackColor(kWhite);
  canvas.fill(CRect(CPoint(0, 0), CSize(4, 3)));
  canvas.hline(0, 0, 4);
  EXPECT_EQ(picture(canvas), "....\n....\n....\n");

  // Columns -3 to 1 and rows 1 to 100 are cut to columns 0 to 1 and rows 1 to 2. setClip starts
  // again from the whole canvas, whereas intersectClip narrows the clip already in force.
  EXPECT_TRUE(canvas.setClip(CRect(CPoint(-3, 1), CSize(5, 100))));
  EXPECT_EQ(canvas.getClipRect(), CRect(CPoint(0, 1), CSize(2, 2)));
  EXPECT_TRUE(canvas.intersectClip(CRect(CPoint(1, 0), CSize(3, 2))));
  EXPECT_EQ(canvas.getClipRect(), CRect(CPoint(1, 1), CSize(1, 1)));
  EXPECT_FALSE(canvas.intersectClip(CRect(CPoint(3, 0), CSize(1, 1))));
  canvas.resetClip();
  EXPECT_EQ(canvas.getClipRect(), CRect(CPoint(0, 0), CSize(4, 3)));

  // Huge and negative rectangles clip without wrapping.
  canvas.fill(CRect(CPoint(-32768, 0), CSize(-7232, 3)));
  // The far edges here are 32770 and 32769, past the 16-bit limit; wrapped, they would turn
  // negative and pixel (3, 2) would stay blank. The fill before it ends at -40000, which would
  // wrap to 25536 and cover the canvas.
  canvas.fill(CRect(CPoint(3, 2), CSize(32767, 32767)));
  EXPECT_EQ(picture(canvas), "....\n....\n...#\n");
}

// A 0 x 0 canvas has no pixel buffer, so each call must stop before it computes an address. Blits
// are tried with the empty canvas on either side and with no source at all.
TEST(Canvas, EmptyCanvasDrawsNothing) {
  CBufferCanvas canvas(CSize(0, 0));
  CBufferCanvas source(CSize(2, 2));
  canvas.setForeColor(kWhite);
  canvas.putPixel(0, 0);
  canvas.hline(0, 0, 5);
  canvas.vline(0, 0, 5);
  canvas.line(0, 0, 5, 5);
  canvas.frame(CRect(CPoint(0, 0), CSize(5, 5)));
  canvas.fill(CRect(CPoint(0, 0), CSize(5, 5)));
  canvas.move(CRect(CPoint(0, 0), CSize(5, 5)), CPoint(1, 1));
  canvas.blit(&source, CRect(CPoint(0, 0), CSize(2, 2)), CPoint(0, 0));
  source.blit(&canvas, CRect(CPoint(0, 0), CSize(2, 2)), CPoint(0, 0));
  source.blit(nullptr, CRect(CPoint(0, 0), CSize(2, 2)), CPoint(0, 0));
  EXPECT_EQ(picture(source), "..\n..\n");
}

// The order of copying matters when source and target overlap. Moving down from the top row first
// would overwrite "efg" with "abc" before it was read, leaving "abc" in the last row too; moving
// right pixel by pixel from the left would smear 'a' along the row. Cutting the source must shift
// the target by the same amount: (-1, -1) becomes (0, 0), so 'a' goes to (3, 2) instead of (2, 1).
TEST(Canvas, MoveIsOverlapSafeInEveryDirection) {
  struct Case {
    const char* what;
    CRect source;
    CPoint destination;
    const char* expected;
  };
  const Case cases[] = {
      {"down", CRect(CPoint(0, 0), CSize(3, 2)), CPoint(0, 1), "abcd\nabch\nefgl\n"},
      {"up", CRect(CPoint(1, 1), CSize(3, 2)), CPoint(1, 0), "afgh\nejkl\nijkl\n"},
      {"right on the same rows", CRect(CPoint(0, 0), CSize(3, 3)), CPoint(1, 0), "aabc\neefg\niijk\n"},
      {"left on the same rows", CRect(CPoint(1, 0), CSize(3, 1)), CPoint(0, 0), "bcdd\nefgh\nijkl\n"},
      {"onto itself: nothing", CRect(CPoint(0, 0), CSize(4, 3)), CPoint(0, 0), "abcd\nefgh\nijkl\n"},
      {"partly outside the canvas", CRect(CPoint(-1, -1), CSize(3, 3)), CPoint(2, 1), "abcd\nefgh\nijka\n"},
      {"target cut by the canvas", CRect(CPoint(0, 0), CSize(4, 3)), CPoint(2, 2), "abcd\nefgh\nijab\n"},
  };
  for (const Case& c : cases) {
    CBufferCanvas canvas(CSize(4, 3));
    fillWithLetters(canvas);
    canvas.move(c.source, c.destination);
    EXPECT_EQ(picture(canvas), c.expected) << c.what;
  }
}

TEST(Canvas, FiltersStopMovesAndPassBlits) {
  CGrayFilter gray;
  CBufferCanvas canvas(CSize(4, 3));
  fillWithLetters(canvas);
  const std::string before = picture(canvas);
  canvas.setFilter(&gray);
  canvas.move(CRect(CPoint(0, 0), CSize(2, 2)), CPoint(2, 1));
  EXPECT_EQ(picture(canvas), before) << "with a filter, move does nothing";
  canvas.blit(&canvas, CRect(CPoint(0, 0), CSize(2, 2)), CPoint(2, 1));
  EXPECT_EQ(picture(canvas), before) << "a blit onto itself is a move";
  canvas.setFilter(nullptr);
  canvas.blit(&canvas, CRect(CPoint(0, 0), CSize(2, 2)), CPoint(2, 1));
  EXPECT_EQ(picture(canvas), "abcd\nefab\nijef\n");

  CBufferCanvas source(CSize(2, 1));
  *source.pixelAddress(0, 0) = 0xF800;
  *source.pixelAddress(1, 0) = 0xFFFF;
  CBufferCanvas target(CSize(3, 1));
  target.setFilter(&gray);
  target.setOpacity(0);
  target.blit(&source, CRect(CPoint(0, 0), CSize(2, 1)), CPoint(1, 0));
  // A blit filters the stored pixel, not an 8-bit colour. Red 0xF800 expands to 248, and 248 / 3 =
  // 82 packs to 0x528A, unlike the 0x52AA of a filled red; white expands to 248, 252, 248,
  // averages 249 and packs to 0xFFDF.
  EXPECT_EQ(picture(target, {{0x528A, 'g'}, {0xFFDF, 'G'}}), ".gG\n") << "through filtered, whatever the opacity";
  CNullFilter null;
  target.setFilter(&null);
  // Two pixels are written at the left, so the 'G' in the last column is left from the previous
  // blit. Note the contrast with fill, where a null filter writes nothing.
  target.blit(&source, CRect(CPoint(0, 0), CSize(2, 1)), CPoint(0, 0));
  EXPECT_EQ(picture(target, {{0xF800, 'R'}, {0xFFDF, 'G'}}), "R#G\n") << "a null filter's blit copies unchanged";
}

TEST(Canvas, BlitCopiesOnlyTheInsideToItsPlace) {
  struct Case {
    const char* what;
    CRect source;
    CPoint destination;
    CRect clip;
    const char* expected;
  };
  const CRect all(CPoint(0, 0), CSize(5, 4));
  const Case cases[] = {
      {"whole", CRect(CPoint(0, 0), CSize(3, 2)), CPoint(1, 1), all, ".....\n.abc.\n.def.\n.....\n"},
      {"starting above and left of the source", CRect(CPoint(-1, -1), CSize(3, 3)), CPoint(0, 0), all,
       ".....\n.ab..\n.de..\n.....\n"},
      {"past the source's far edges", CRect(CPoint(2, 1), CSize(5, 5)), CPoint(0, 0), all,
       "f....\n.....\n.....\n.....\n"},
      {"cut by the destination clip", CRect(CPoint(0, 0), CSize(3, 2)), CPoint(-1, 2),
       CRect(CPoint(0, 0), CSize(5, 3)), ".....\n.....\nbc...\n.....\n"},
      {"wholly outside", CRect(CPoint(3, 0), CSize(2, 2)), CPoint(0, 0), all, ".....\n.....\n.....\n.....\n"},
  };
  for (const Case& c : cases) {
    CBufferCanvas source(CSize(3, 2));
    fillWithLetters(source);
    CBufferCanvas target(CSize(5, 4));
    // The clip is in target coordinates. With the destination at (-1, 2), 'a' falls off the left
    // edge and "def" would land on row 3, below the clip, so just "bc" arrives.
    target.setClip(c.clip);
    target.setOrigin(CPoint(3, 3));  // blits take no origin
    target.blit(&source, c.source, c.destination);
    EXPECT_EQ(picture(target), c.expected) << c.what;
  }
}

TEST(Canvas, CurrentCanvasGoesWithItsCanvas) {
  auto first = std::make_unique<CBufferCanvas>(CSize(1, 1));
  CBufferCanvas second(CSize(1, 1));
  // currentCanvas is a plain pointer that does not own its canvas. A dying canvas must clear it if
  // it points there, and leave it alone otherwise, or later drawing would use freed memory or lose
  // its target.
  first->makeCurrent();
  EXPECT_EQ(currentCanvas, first.get());
  first.reset();
  EXPECT_EQ(currentCanvas, nullptr) << "deleting the current canvas leaves none";
  second.makeCurrent();
  { CBufferCanvas other(CSize(1, 1)); }
  EXPECT_EQ(currentCanvas, &second) << "deleting another canvas changes nothing";
}

TEST(Canvas, BufferCanvasSizes) {
  CBufferCanvas canvas(CSize(3, 2));
  canvas.setForeColor(kWhite);
  canvas.hline(0, 0, 3);
  canvas.setSize(CSize(2, 2));
  EXPECT_EQ(picture(canvas), "..\n..\n") << "a new size starts zeroed";
  canvas.release();
  EXPECT_EQ(canvas.getSize(), CSize(0, 0));
  EXPECT_EQ(canvas.pixelAddress(0, 0), nullptr) << "0 x 0 frees the buffer";
  EXPECT_TRUE(canvas.getClipRect().isEmpty());

  {
    CExhaustedAllocator exhausted;
    // The old size must not survive a failed allocation: a 4 x 4 size with a null buffer would let
    // the drawing calls below write through null.
    canvas.setSize(CSize(4, 4));
  }
  // The exhausted allocator is gone at the closing brace, so the global heap is made current
  // before anything else allocates.
  globalHeap().makeCurrent();
  EXPECT_EQ(canvas.getSize(), CSize(0, 0)) << "without pixels the canvas stays 0 x 0";
  EXPECT_TRUE(canvas.getClipRect().isEmpty());
  EXPECT_EQ(canvas.pixelAddress(0, 0), nullptr);
  canvas.setBackColor(kWhite);
  canvas.fill(CRect(CPoint(0, 0), CSize(4, 4)));
  canvas.hline(0, 0, 4);
}

TEST(Canvas, HandleCanvasLocksItsBlockWhileDrawing) {
  // The memory is declared before the canvas and so destroyed after it, which lets the canvas give
  // back its block while the memory still exists. At two bytes per pixel, 3 x 2 needs 12 bytes and
  // 2 x 4 needs 16.
  CHostMovableMemory memory;
  CHandleCanvas canvas(CSize(3, 2));
  CMemoryBlock* block = canvas.getBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->getSize(), 12u);
  EXPECT_EQ(block->getLockCount(), 0u);
  canvas.beginDraw();
  EXPECT_EQ(block->getLockCount(), 1u);
  canvas.setForeColor(kWhite);
  canvas.hline(0, 1, 3);
  canvas.endDraw();
  EXPECT_EQ(block->getLockCount(), 0u);
  EXPECT_EQ(picture(canvas), "...\n###\n");

  canvas.setSize(CSize(2, 4));
  EXPECT_EQ(canvas.getBlock(), block) << "the block is resized";
  EXPECT_EQ(block->getSize(), 16u);
  EXPECT_EQ(picture(canvas), "..\n..\n..\n..\n") << "and zeroed";
  // One zero side is enough to give up the block. The local pointer to it must not be used after
  // this; the count in the memory shows that the block is gone.
  canvas.setSize(CSize(0, 3));
  EXPECT_EQ(canvas.getBlock(), nullptr);
  EXPECT_EQ(memory.getBlockCount(), 0);
  // With no block to lock, beginDraw and endDraw must still be callable as a pair.
  canvas.beginDraw();
  canvas.endDraw();

  CHandleCanvas none;
  EXPECT_EQ(none.getBlock(), nullptr);
  none.beginDraw();
  none.endDraw();
}

TEST(Canvas, HandleCanvasWithoutABlockStaysEmpty) {
  CEmptyMovableMemory memory;
  CHandleCanvas canvas(CSize(3, 2));
  EXPECT_EQ(canvas.getBlock(), nullptr);
  EXPECT_EQ(canvas.getSize(), CSize(0, 0));
  EXPECT_TRUE(canvas.getClipRect().isEmpty());
  canvas.beginDraw();
  canvas.setBackColor(kWhite);
  canvas.fill(CRect(CPoint(0, 0), CSize(3, 2)));
  canvas.endDraw();
}

// Rows as wide as both canvases lie back to back in memory, so they can be treated as one run. The
// result must still start at the requested source row, pass the target's filter and stop after the
// requested rows.
TEST(Canvas, WholeRowsGoAsOneBlock) {
  CBufferCanvas source(CSize(3, 3));
  fillWithLetters(source);
  CBufferCanvas target(CSize(3, 3));
  target.blit(&source, CRect(CPoint(0, 1), CSize(3, 2)), CPoint(0, 0));
  EXPECT_EQ(picture(target), "def\nghi\n...\n");

  CBufferCanvas inverted(CSize(3, 3));
  CInverseFilter inverse;
  inverted.setFilter(&inverse);
  inverted.blit(&target, CRect(CPoint(0, 0), CSize(3, 3)), CPoint(0, 0));
  // The list is built directly from braces, so its array lives as long as the variable and both
  // comparisons can use it.
  const std::initializer_list<std::pair<uint16_t, char>> legend = {{0xFFFF - 4, 'D'}, {0xFFFF - 9, 'I'}, {0x7BEF, 'h'}};
  EXPECT_EQ(picture(inverted, legend), "D??\n??I\n###\n") << "filtered, not copied";

  inverted.setFilter(nullptr);
  inverted.setBackColor(CColor());
  inverted.setOpacity(128);
  // Columns -5 to 14 are cut to the full width, which makes this a whole-row fill of row 2 alone.
  // Black at 128 over white halves 31 to 15 and 63 to 31, giving 0x7BEF.
  inverted.fill(CRect(CPoint(-5, 2), CSize(20, 1)));
  EXPECT_EQ(picture(inverted, legend), "D??\n??I\nhhh\n") << "only the rows filled";
}
