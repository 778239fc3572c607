// The area view's draw order: comparisons on shrunk footprints, the full sort with
// sprites caught in a cycle kept, and the one-scan re-insertion of a moved sprite.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interface/sprite_order.h"
#include "world/area_sprite.h"

namespace {

constexpr int16_t kCell = 16;

class Sprite : public CAreaSprite {
 public:
  Sprite(const char* name, int16_t x, int16_t y, int16_t w, int16_t h, int32_t layer = 1, int16_t offset = 0)
      : name(name), layer(layer), offset(offset) {
    setCellRect(CRect(CPoint(x, y), CSize(w, h)));
  }
  int32_t drawLayer() const override { return layer; }
  int16_t drawOffset() const override { return offset; }
  void draw() override {}

  std::string name;
  int32_t layer;
  int16_t offset;
};

std::unique_ptr<Sprite> cellSprite(const char* name, int column, int row) {
  return std::make_unique<Sprite>(name, int16_t(column * kCell), int16_t(row * kCell), kCell, kCell);
}

std::string names(const CPtrList<CAreaSprite>& list) {
  std::string s;
  for (int i = 0; i < list.getCount(); ++i) {
    if (i) s += ' ';
    s += static_cast<Sprite*>(list.at(i))->name;
  }
  return s;
}

TEST(SpriteOrder, FootprintsOverlappingByOnePixelGoByRotationNotLayer) {
  // Shrunk, a 16 x 16 footprint at 0 covers 1..14; the high-layer sprite's corner
  // meets the low one's in one pixel, or in two when it reaches one row higher.
  Sprite high("high", 0, 0, 16, 16, 2);
  Sprite onePixel("one", 13, 13, 16, 16, 0);
  Sprite twoPixels("two", 13, 12, 16, 16, 0);
  struct Case {
    int rotation;
    int vsOnePixel;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    EXPECT_EQ(CSpriteOrder::compare(high, onePixel, c.rotation), c.vsOnePixel);
    EXPECT_EQ(CSpriteOrder::compare(high, twoPixels, c.rotation), 1);
    EXPECT_EQ(CSpriteOrder::compare(twoPixels, high, c.rotation), -1);
  }
}

TEST(SpriteOrder, OverlappingFootprintsGoByLayerThenOffset) {
  Sprite low("low", 0, 0, 16, 16, 1, 5);
  Sprite lifted("lifted", 4, 4, 16, 16, 1, 6);
  Sprite same("same", 4, 4, 16, 16, 1, 5);
  for (int rotation = 0; rotation < 4; ++rotation) {
    EXPECT_EQ(CSpriteOrder::compare(low, lifted, rotation), -1);
    EXPECT_EQ(CSpriteOrder::compare(lifted, low, rotation), 1);
    EXPECT_EQ(CSpriteOrder::compare(low, same, rotation), 0);
  }
}

TEST(SpriteOrder, OneCellFurtherAlongTheRowIsDrawnAfterInRotationZero) {
  auto front = cellSprite("front", 3, 5);
  auto back = cellSprite("back", 3, 4);
  EXPECT_EQ(CSpriteOrder::compare(*front, *back, 0), 1);
  EXPECT_EQ(CSpriteOrder::compare(*back, *front, 0), -1);

  CPtrList<CAreaSprite> list;
  list.add(front.get());
  list.add(back.get());
  CSpriteOrder order;
  ASSERT_TRUE(order.sortSprites(list, 0));
  EXPECT_EQ(names(list), "back front");
  ASSERT_TRUE(CSpriteOrder::insertSprite(list, front.get(), 0));
  EXPECT_EQ(names(list), "back front");
  ASSERT_TRUE(CSpriteOrder::insertSprite(list, back.get(), 0));
  EXPECT_EQ(names(list), "back front");
}

TEST(SpriteOrder, SpritesInACycleStayAfterTheOthersInListOrder) {
  // a is drawn after b (layer), c after a (layer), b after c (b is a row further
  // on): no order fits all three. d lies rows behind them all, so it comes first.
  Sprite a("a", 0, 8, 16, 16, 1);
  Sprite b("b", 0, 16, 16, 16, 0);
  Sprite c("c", 0, 0, 16, 16, 2);
  Sprite d("d", 0, -32, 16, 16, 1);
  ASSERT_EQ(CSpriteOrder::compare(a, b, 0), 1);
  ASSERT_EQ(CSpriteOrder::compare(c, a, 0), 1);
  ASSERT_EQ(CSpriteOrder::compare(b, c, 0), 1);

  CPtrList<CAreaSprite> list;
  for (CAreaSprite* s : {static_cast<CAreaSprite*>(&a), static_cast<CAreaSprite*>(&b), static_cast<CAreaSprite*>(&c),
                         static_cast<CAreaSprite*>(&d)})
    list.add(s);
  CSpriteOrder order;
  ASSERT_TRUE(order.sortSprites(list, 0));
  EXPECT_EQ(names(list), "d a b c");
  // The kept table serves a shorter list as well.
  list.remove(&d);
  ASSERT_TRUE(order.sortSprites(list, 0));
  EXPECT_EQ(names(list), "a b c");
}

// No sprite is drawn before one it must follow.
void expectConsistent(const CPtrList<CAreaSprite>& list, int rotation) {
  for (int i = 0; i < list.getCount(); ++i)
    for (int j = i + 1; j < list.getCount(); ++j)
      EXPECT_LE(CSpriteOrder::compare(*list.at(i), *list.at(j), rotation), 0)
          << names(list) << ": " << static_cast<Sprite*>(list.at(i))->name << " before "
          << static_cast<Sprite*>(list.at(j))->name;
}

struct Shape {
  const char* name;
  int16_t x, y, w, h;
  int32_t layer;
};

// A layout drawn for rotation 0 is seen in rotation 1 mirrored top to bottom, in 2
// both ways, in 3 left to right; each case holds in all four.
Shape turned(Shape s, int rotation) {
  constexpr int16_t kSide = 256;
  if (rotation == 2 || rotation == 3) s.x = int16_t(kSide - s.x - s.w);
  if (rotation == 1 || rotation == 2) s.y = int16_t(kSide - s.y - s.h);
  return s;
}

TEST(SpriteOrder, SortingTakesEachSpriteOnceAllItFollowsAreDrawn) {
  // In rotation 0 p, q and r lie one behind the other down a column; s lies apart
  // from all three, so it is free from the start and keeps its place in the list.
  const Shape r{"r", 32, 32, 16, 16, 1}, s{"s", 48, 48, 16, 16, 1}, q{"q", 32, 16, 16, 16, 1},
      p{"p", 32, 0, 16, 16, 1};
  for (int rotation = 0; rotation < 4; ++rotation) {
    SCOPED_TRACE("rotation " + std::to_string(rotation));
    std::vector<std::unique_ptr<Sprite>> sprites;
    CPtrList<CAreaSprite> list;
    for (const Shape& shape : {r, s, q, p}) {
      Shape t = turned(shape, rotation);
      sprites.push_back(std::make_unique<Sprite>(t.name, t.x, t.y, t.w, t.h, t.layer));
      list.add(sprites.back().get());
    }
    CSpriteOrder order;
    ASSERT_TRUE(order.sortSprites(list, rotation));
    EXPECT_EQ(names(list), "s p q r");
    expectConsistent(list, rotation);
  }
}

TEST(SpriteOrder, InsertingASpriteMovesThoseItMustPrecedeAfterIt) {
  // In rotation 0 a cell lower down or further left is drawn later. "n" spans the
  // cells of j (layer 0), i1 and i2 (layer 2), so it follows j and precedes both i's,
  // which lie apart from j; k lies apart from everything.
  const Shape j{"j", 64, 0, 16, 16, 0}, i1{"i1", 80, 32, 16, 16, 2}, i2{"i2", 80, 48, 16, 16, 2},
      k{"k", 128, 128, 16, 16, 1}, big{"n", 64, 0, 32, 64, 1}, far{"n", 0, 144, 16, 16, 1};
  struct Case {
    const char* what;
    std::vector<Shape> list;
    Shape to;  // where "n" goes; inserted new when the list lacks it
    const char* expected;
  } cases[] = {
      {"two moved after it keep their order", {i1, i2, j, k}, big, "j n i1 i2 k"},
      {"moving within the list", {i1, i2, j, k, far}, big, "j n i1 i2 k"},
      {"one moved, one left", {i1, j, i2, k}, big, "j n i1 i2 k"},
      {"following nothing goes first", {i1, i2, j, k}, {"n", 240, 0, 16, 16, 1}, "n i1 i2 j k"},
      {"after the last it must follow", {j, i1, i2}, {"n", 32, 16, 16, 16, 1}, "j n i1 i2"},
  };
  for (int rotation = 0; rotation < 4; ++rotation) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", rotation " + std::to_string(rotation));
      std::vector<std::unique_ptr<Sprite>> sprites;
      CPtrList<CAreaSprite> list;
      Sprite* mover = nullptr;
      for (const Shape& s : c.list) {
        Shape t = turned(s, rotation);
        sprites.push_back(std::make_unique<Sprite>(t.name, t.x, t.y, t.w, t.h, t.layer));
        list.add(sprites.back().get());
        if (std::string(s.name) == "n") mover = sprites.back().get();
      }
      expectConsistent(list, rotation);
      Shape to = turned(c.to, rotation);
      if (!mover) {
        sprites.push_back(std::make_unique<Sprite>(to.name, to.x, to.y, to.w, to.h, to.layer));
        mover = sprites.back().get();
      }
      mover->setCellRect(CRect(CPoint(to.x, to.y), CSize(to.w, to.h)));
      ASSERT_TRUE(CSpriteOrder::insertSprite(list, mover, rotation));
      EXPECT_EQ(names(list), c.expected);
      expectConsistent(list, rotation);
    }
  }
}

// The insertion as a plain scan over the list, at most one comparison per sprite: the
// order insertSprite must keep on lists of any length.
void insertByScan(std::vector<CAreaSprite*>& list, CAreaSprite* sprite, int rotation) {
  std::erase(list, sprite);
  int j = int(list.size()) - 1;
  while (j >= 0 && CSpriteOrder::compare(*sprite, *list[size_t(j)], rotation) <= 0) --j;
  int position = j + 1;
  list.insert(list.begin() + position, sprite);
  // Put last, it is drawn after every sprite and none is moved behind it.
  if (size_t(position) == list.size() - 1) return;
  for (int i = j - 1; i >= 0; --i) {
    if (CSpriteOrder::compare(*sprite, *list[size_t(i)], rotation) >= 0) continue;
    CAreaSprite* moved = list[size_t(i)];
    list.erase(list.begin() + i);
    list.insert(list.begin() + position, moved);
    --position;
  }
}

TEST(SpriteOrder, InsertingIntoLongListsMatchesAPlainScan) {
  // Lists far longer than one block of the scan, with footprints of every size from
  // a pixel to several cells (some overlapping, on three layers); sprites moved to new
  // places and new ones added.
  for (int rotation = 0; rotation < 5; ++rotation) {
    for (int length : {1, 63, 64, 65, 200}) {
      SCOPED_TRACE("rotation " + std::to_string(rotation) + ", " + std::to_string(length) + " sprites");
      uint32_t seed = uint32_t(rotation * 1000 + length);
      auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
      };
      std::vector<std::unique_ptr<Sprite>> sprites;
      CPtrList<CAreaSprite> list;
      std::vector<CAreaSprite*> expected;
      for (int i = 0; i < length + 20; ++i) {
        auto sprite = std::make_unique<Sprite>("s", 0, 0, 1, 1, next(3));
        sprite->offset = int16_t(next(3));
        sprites.push_back(std::move(sprite));
      }
      for (int i = 0; i < length; ++i) {
        list.add(sprites[size_t(i)].get());
        expected.push_back(sprites[size_t(i)].get());
      }
      for (int move = 0; move < 60; ++move) {
        Sprite* mover = sprites[size_t(next(int(sprites.size())))].get();
        mover->setCellRect(
            CRect(CPoint(int16_t(next(320)), int16_t(next(320))), CSize(int16_t(1 + next(48)), int16_t(1 + next(48)))));
        insertByScan(expected, mover, rotation);
        ASSERT_TRUE(CSpriteOrder::insertSprite(list, mover, rotation));
        ASSERT_EQ(size_t(list.getCount()), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list.at(int(i)), expected[i]) << "place " << i;
      }
    }
  }
}

TEST(SpriteOrder, ReinsertingFromTheKeptCopyMatchesInsertSprite) {
  // The same moves on two lists, one by insertSprite and one by reinsert from the
  // copy kept by the order that sorted it; besides the moves, footprints change with
  // and without a word to the order, layers change, sprites leave and come, the list
  // is changed behind the order's back (a sprite moved, one listed twice) and sorted
  // again.
  for (int rotation = 0; rotation < 5; ++rotation) {
    for (int length : {1, 70, 150}) {
      SCOPED_TRACE("rotation " + std::to_string(rotation) + ", " + std::to_string(length) + " sprites");
      uint32_t seed = uint32_t(rotation * 7919 + length);
      auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
      };
      auto place = [&next](Sprite& sprite) {
        // Now and then one whose edges pass 16 bits.
        int16_t x = next(60) == 0 ? int16_t(32700) : int16_t(next(320));
        sprite.setCellRect(
            CRect(CPoint(x, int16_t(next(320))), CSize(int16_t(1 + next(x > 320 ? 400 : 48)), int16_t(1 + next(48)))));
      };
      std::vector<std::unique_ptr<Sprite>> sprites;
      CPtrList<CAreaSprite> plain, kept;
      for (int i = 0; i < length + 20; ++i) {
        sprites.push_back(std::make_unique<Sprite>("s", 0, 0, 1, 1, next(3), int16_t(next(3))));
        place(*sprites.back());
        if (i < length) plain.add(sprites.back().get()), kept.add(sprites.back().get());
      }
      CSpriteOrder plainOrder, order;
      ASSERT_TRUE(plainOrder.sortSprites(plain, rotation));
      ASSERT_TRUE(order.sortSprites(kept, rotation));
      for (int step = 0; step < 250; ++step) {
        Sprite* sprite = sprites[size_t(next(int(sprites.size())))].get();
        int what = next(21);
        if (what < 12) {  // a move, told as the view tells it
          place(*sprite);
          order.footprintChanged(sprite);
          ASSERT_TRUE(CSpriteOrder::insertSprite(plain, sprite, rotation));
          ASSERT_TRUE(order.reinsert(kept, sprite, rotation));
        } else if (what < 14) {  // a footprint changed in place, told or not
          place(*sprite);
          if (what == 12) order.footprintChanged(sprite);
        } else if (what == 14) {
          sprite->layer = next(3);
        } else if (what < 17) {
          EXPECT_EQ(plain.remove(sprite) != nullptr, order.remove(kept, sprite));
        } else if (what == 17) {  // the list changed without the order
          int from = next(std::max(1, kept.getCount())), to = next(std::max(1, kept.getCount()));
          plain.move(from, to);
          kept.move(from, to);
        } else if (what == 18) {  // a new sprite, never told
          sprites.push_back(std::make_unique<Sprite>("s", 0, 0, 1, 1, next(3), int16_t(next(3))));
          sprites.back()->setCellRect(sprite->cellRect());
        } else if (what == 19) {
          ASSERT_TRUE(plainOrder.sortSprites(plain, rotation));
          ASSERT_TRUE(order.sortSprites(kept, rotation));
        } else if (kept.getCount() > 0) {  // a sprite listed twice
          CAreaSprite* twin = kept.at(next(kept.getCount()));
          plain.add(twin);
          kept.add(twin);
        }
        ASSERT_EQ(kept.getCount(), plain.getCount()) << "step " << step;
        for (int i = 0; i < plain.getCount(); ++i) ASSERT_EQ(kept.at(i), plain.at(i)) << "step " << step << ", place " << i;
      }
    }
  }
}

}  // namespace
