/*
 * Pins down the arithmetic of the 16-bit geometry types: points, sizes, rectangles and margins.
 * Most checks compare a result with a short text or a byte list, so all the members are seen at
 * once. The same types are then read from and written to streams, built from parsed description
 * text, and scaled by a ratio. Values from description text also pass through a shared design
 * scale, which the fixture resets after each of its tests.
 */
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/description.h"
#include "media/ratio.h"

namespace {

CRect rect(int16_t x, int16_t y, int16_t w, int16_t h) { return CRect(CPoint(x, y), CSize(w, h)); }

// Prints the stored size rather than the right and bottom edges, so a negative width or height
// stays visible in a comparison.
std::string show(const CRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.width()) + "," +
         std::to_string(r.height());
}
std::string show(const CMargins& m) {
  return std::to_string(m.leftTop().width) + "," + std::to_string(m.leftTop().height) + "," +
         std::to_string(m.rightBottom().width) + "," + std::to_string(m.rightBottom().height);
}

// The first entry of a description text, kept with the text it points into.
struct Node {
  // The parser takes a writable char pointer, so the text is copied into a buffer of its own and
  // closed with a NUL.
  explicit Node(const std::string& text) : buffer(text.begin(), text.end()) {
    buffer.push_back(0);
    char* cursor = buffer.data();
    root.parseBlock(cursor);
  }
  // The reference points into this Node. In calls such as CPoint(*Node("P(3);")) the temporary
  // lives to the end of the full expression, long enough for the constructor to read it.
  const CDescriptionNode& operator*() const { return *root.childAt(0); }
  std::vector<char> buffer;
  CDescriptionNode root;
};

// Puts the design scale back whatever a test set.
class DesignScale : public ::testing::Test {
 protected:
  void TearDown() override { setDesignScale(CRatio()); }
};

template <class T>
std::vector<uint8_t> streamed(const T& value) {
  CMemoryStream out;
  value.write(out);
  return std::vector<uint8_t>(out.data(), out.data() + out.getSize());
}

}  // namespace

// ---- rectangles ----

TEST(Rect, RightAndBottomAreInclusive) {
  // The right edge is left + width - 1, so a rectangle one unit wide has right equal to left: 10 +
  // 1 - 1 = 10.
  CRect r = rect(10, 20, 1, 1);
  EXPECT_EQ(r.right(), 10);
  EXPECT_EQ(r.bottom(), 20);
  EXPECT_TRUE(r.contains(CPoint(10, 20)));
  EXPECT_FALSE(r.contains(CPoint(11, 20)));
  EXPECT_FALSE(r.contains(CPoint(10, 21)));
  EXPECT_FALSE(r.contains(CPoint(9, 20)));
  EXPECT_EQ(r.bottomRight(), CPoint(10, 20));

  CRect wide = rect(-5, -5, 20, 10);
  int16_t l, t, right, b;
  // Here the edges are -5 + 20 - 1 = 14 and -5 + 10 - 1 = 4, while the centre uses half the size:
  // -5 + 10 = 5 and -5 + 5 = 0.
  wide.getEdges(l, t, right, b);
  EXPECT_EQ(std::vector<int>({l, t, right, b}), std::vector<int>({-5, -5, 14, 4}));
  EXPECT_EQ(wide.topRight(), CPoint(14, -5));
  EXPECT_EQ(wide.bottomLeft(), CPoint(-5, 4));
  EXPECT_EQ(wide.center(), CPoint(5, 0));
  EXPECT_TRUE(wide.contains(rect(-5, -5, 20, 10)));
  EXPECT_FALSE(wide.contains(rect(-5, -5, 21, 10)));
  // A width of 11 from 0 ends at x = 10, just enough to hold r; a width of 10 ends at 9 and does
  // not.
  EXPECT_TRUE(r.isInside(rect(0, 0, 11, 21)));
  EXPECT_FALSE(r.isInside(rect(0, 0, 10, 21)));
}

TEST(Rect, EmptyRectanglesAndSizes) {
  CRect none;
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.area(), 0);
  EXPECT_FALSE(none.contains(CPoint(0, 0)));
  // A negative side makes the area 0, not -15, so an area can be summed or compared without
  // checking the size first.
  EXPECT_EQ(CSize(-5, 3).area(), 0);
  EXPECT_TRUE(CSize(-5, 3).isEmpty());
  EXPECT_TRUE(CSize(5, 0).isEmpty());
  EXPECT_EQ(CSize(5, 3).area(), 15);
  EXPECT_EQ(CSize(300, 300).area(), 90000) << "the area does not wrap at 16 bits";

  CRect negative = rect(1, 2, -3, 4);
  negative.makeNonNegative();
  EXPECT_EQ(show(negative), "1,2,0,4");
}

TEST(Rect, OverlapIntersectionAndUnion) {
  const struct {
    CRect a, b;
    bool intersects;
    int32_t overlap;
    const char* intersection;
    const char* united;
  } cases[] = {
      {rect(0, 0, 10, 10), rect(5, 5, 10, 10), true, 25, "5,5,5,5", "0,0,15,15"},
      // Touching edges: a.x + a.w = b.x.
      {rect(0, 0, 10, 10), rect(10, 0, 5, 10), false, 0, "10,0,0,10", "0,0,15,10"},
      {rect(0, 0, 10, 10), rect(20, 30, 5, 5), false, 0, "20,30,-10,-20", "0,0,25,35"},
      {rect(2, 2, 4, 4), rect(0, 0, 10, 10), true, 16, "2,2,4,4", "0,0,10,10"},
      // An empty rectangle takes part in a union like any other.
      {rect(5, 5, 2, 2), rect(0, 0, 0, 0), false, 0, "5,5,-5,-5", "0,0,7,7"},
  };
  // An intersection is not clamped: for (0,0,10,10) and (20,30,5,5) its width is 10 - 20 = -10 and
  // its height 10 - 30 = -20. Callers must ask isEmpty() rather than multiply the sides, which
  // would give 200 where overlapArea() gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.a) + " with " + show(c.b));
    EXPECT_EQ(c.a.intersects(c.b), c.intersects);
    EXPECT_EQ(c.b.intersects(c.a), c.intersects);
    EXPECT_EQ(c.a.overlapArea(c.b), c.overlap);
    EXPECT_EQ(show(c.a & c.b), c.intersection);
    EXPECT_EQ(show(c.a | c.b), c.united);
    CRect a = c.a;
    a &= c.b;
    EXPECT_EQ(show(a), c.intersection);
    EXPECT_EQ((c.a & c.b).isEmpty(), !c.intersects);
  }
}

TEST(Rect, InflateDeflateAndMove) {
  CRect r = rect(10, 10, 20, 30);
  EXPECT_EQ(show(r.deflated(2)), "12,12,16,26");
  EXPECT_EQ(show(r.inflated(2)), "8,8,24,34");
  // The left and top margins move the corner, and the size loses both sides: 20 - (1 + 3) = 16 and
  // 30 - (2 + 4) = 24.
  CMargins m(CSize(1, 2), CSize(3, 4));
  EXPECT_EQ(show(r.deflated(m)), "11,12,16,24");
  EXPECT_EQ(show(r.inflated(m)), "9,8,24,36");
  EXPECT_EQ(m.innerRect(r), r.deflated(m));
  EXPECT_EQ(m.outerRect(r), r.inflated(m));

  r.centerOn(CPoint(0, 0));
  EXPECT_EQ(show(r), "-10,-15,20,30");
  // Adding a point moves the rectangle, but subtracting a size shrinks it and leaves the corner
  // alone. Multiplying and dividing act on all four members.
  EXPECT_EQ(show(r + CPoint(1, 2)), "-9,-13,20,30");
  EXPECT_EQ(show(r - CSize(1, 2)), "-10,-15,19,28");
  EXPECT_EQ(show(r * 2), "-20,-30,40,60");
  EXPECT_EQ(show(r / 3), "-3,-5,6,10") << "division truncates toward zero";
  // Half the size is cut to a whole number before it is subtracted: 4 - 3 / 2 = 3 and 6 - 4 / 2 =
  // 4.
  EXPECT_EQ(CPoint(4, 6).centeredRect(CSize(3, 4)), rect(3, 4, 3, 4));
  EXPECT_EQ(CPoint(4, 6).toRect(CSize(3, 4)), rect(4, 6, 3, 4));

  CRect s;
  s.set(CSize(5, 6));
  EXPECT_EQ(show(s), "0,0,5,6");
  s.set(1, 2, 3, 4);
  int16_t x, y, w, h;
  s.get(x, y, w, h);
  EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({1, 2, 3, 4}));
}

// ---- points, sizes and margins ----

TEST(Point, ArithmeticWrapsAtSixteenBits) {
  CPoint p(32767, -32768);
  p += CPoint(1, -1);
  EXPECT_EQ(p, CPoint(-32768, 32767));
  EXPECT_EQ(-CPoint(3, -4), CPoint(-3, 4));
  // 32768 does not fit in 16 signed bits, so negating -32768 gives the same value back; dividing
  // it by -1 below does too.
  EXPECT_EQ(-CPoint(-32768, 0), CPoint(-32768, 0));
  EXPECT_EQ(CPoint(3, 4) + CSize(10, 20), CPoint(13, 24));
  EXPECT_EQ(CPoint(3, 4) - CPoint(10, 20), CPoint(-7, -16));
  EXPECT_EQ(CPoint(300, 2) * 1000, CPoint(int16_t(300000), 2000));
  // Only the low 16 bits of a product are kept. Those of 0x7FFFFFFF are 0xFFFF, which is -1.
  EXPECT_EQ(CPoint(1, 1) * 0x7FFFFFFF, CPoint(-1, -1));
  EXPECT_EQ(CPoint(-7, 7) / 2, CPoint(-3, 3));
  EXPECT_EQ(CPoint(-32768, 5) / -1, CPoint(-32768, -5));
  // The divisor is cut to 16 bits first: 65538 divides as 2.
  EXPECT_EQ(CPoint(10, 20) / 65538, CPoint(5, 10));
  EXPECT_NE(CPoint(1, 2), CPoint(2, 1));
  EXPECT_EQ(CPoint(0, 0).squaredDistanceTo(CPoint(3, 4)), 25u);
  // The true sum, 8589672450, is too large for 32 bits. Both sides wrap modulo 2^32 to 4294705154,
  // so very distant points compare by a wrapped distance.
  EXPECT_EQ(CPoint(-32768, -32768).squaredDistanceTo(CPoint(32767, 32767)), 2u * 65535u * 65535u);
  EXPECT_TRUE(CPoint(1, 1).isInside(rect(0, 0, 2, 2)));
}

TEST(Point, DivisionByZeroLeavesTheValue) {
  EXPECT_EQ(CPoint(7, -7) / 0, CPoint(7, -7));
  // 65536 cut to 16 bits is 0, so it counts as a division by zero and the size stays as it was.
  EXPECT_EQ(CSize(7, 8) / 65536, CSize(7, 8));
  CRect r = rect(1, 2, 3, 4);
  r /= 0;
  EXPECT_EQ(show(r), "1,2,3,4");
}

TEST(Size, MembersAndArithmetic) {
  CSize s(7, 9);
  EXPECT_EQ(s.center(), CPoint(3, 4));
  EXPECT_TRUE(s.contains(CPoint(0, 0)));
  EXPECT_TRUE(s.contains(CPoint(6, 8)));
  EXPECT_FALSE(s.contains(CPoint(7, 8)));
  EXPECT_FALSE(s.contains(CPoint(-1, 0)));
  EXPECT_EQ(s + CSize(1, 1), CSize(8, 10));
  EXPECT_EQ(s * 2 - CSize(4, 8), CSize(10, 10));
  CSize n(-3, 4);
  n.makeNonNegative();
  EXPECT_EQ(n, CSize(0, 4));
  n.clear();
  EXPECT_EQ(n, CSize());
}

TEST(Margins, ConstructionAndSums) {
  EXPECT_EQ(show(CMargins(5)), "5,5,5,5");
  EXPECT_EQ(show(CMargins(5, 7)), "5,7,5,7");
  EXPECT_EQ(show(CMargins(CSize(2, 3))), "2,3,2,3");
  CMargins m(CSize(1, 2), CSize(3, 4));
  EXPECT_EQ(m.horizontal(), 4);
  EXPECT_EQ(m.vertical(), 6);
  EXPECT_EQ(m.size(), CSize(4, 6));
  EXPECT_TRUE(CMargins().isZero());
  EXPECT_FALSE(m.isZero());
  EXPECT_NE(m, CMargins(CSize(1, 2), CSize(3, 5)));
}

// ---- stream forms ----

TEST(GeometryStream, BytesAreLittleEndianMembersInOrder) {
  EXPECT_EQ(streamed(CPoint(1, -2)), (std::vector<uint8_t>{0x01, 0x00, 0xFE, 0xFF}));
  EXPECT_EQ(streamed(CSize(0x1234, 5)), (std::vector<uint8_t>{0x34, 0x12, 0x05, 0x00}));
  EXPECT_EQ(streamed(rect(1, 2, 3, -1)), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 0xFF, 0xFF}));
  EXPECT_EQ(streamed(CMargins(CSize(1, 2), CSize(3, 4))), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));

  // The same eight bytes serve a rectangle and margins, since both are four 16-bit words; the
  // first, 0xFFF6, is -10. A point takes just the first two words.
  const uint8_t bytes[] = {0xF6, 0xFF, 20, 0, 30, 0, 40, 0};
  CMemoryStream in(bytes, sizeof bytes);
  CRect r;
  r.read(in);
  EXPECT_EQ(show(r), "-10,20,30,40");
  in.rewind();
  CMargins m;
  m.read(in);
  EXPECT_EQ(show(m), "-10,20,30,40");
  in.rewind();
  CPoint p;
  p.read(in);
  EXPECT_EQ(p, CPoint(-10, 20));
}

// ---- built from description nodes ----

TEST_F(DesignScale, NodesGiveValuesByTheirCount) {
  EXPECT_EQ(CPoint(*Node("P(3, 4);")), CPoint(3, 4));
  EXPECT_EQ(CPoint(*Node("P(3);")), CPoint(3, 0));
  EXPECT_EQ(CSize(*Node("S(5);")), CSize(5, 5));
  EXPECT_EQ(CSize(*Node("S;")), CSize(0, 0));
  EXPECT_EQ(CSize(*Node("S(5, 7, 9);")), CSize(5, 7));
  // With fewer than four values a rectangle takes the first two as its size and sits at the
  // origin. A single value is not squared as it is for a size, so R(5) has height 0.
  EXPECT_EQ(show(CRect(*Node("R(5, 7);"))), "0,0,5,7");
  EXPECT_EQ(show(CRect(*Node("R(5);"))), "0,0,5,0");
  EXPECT_EQ(show(CRect(*Node("R(1, 2, 3);"))), "0,0,1,2");
  EXPECT_EQ(show(CRect(*Node("R(1, 2, 3, 4, 5);"))), "1,2,3,4");
  EXPECT_EQ(show(CMargins(*Node("M(5);"))), "5,5,5,5");
  EXPECT_EQ(show(CMargins(*Node("M(5, 7);"))), "5,7,5,7");
  EXPECT_EQ(show(CMargins(*Node("M(1, 2, 3, 4);"))), "1,2,3,4");
  // Margins accept exactly one, two or four values. For other counts they stay as they were, which
  // for a newly built object means zero.
  EXPECT_EQ(show(CMargins(*Node("M(1, 2, 3);"))), "0,0,0,0");
  EXPECT_EQ(show(CMargins(*Node("M;"))), "0,0,0,0");
  EXPECT_EQ(show(CMargins(*Node("M(1, 2, 3, 4, 5);"))), "0,0,0,0");
  // A word that is not a number reads as 0, and 70000 wraps to 70000 - 65536 = 4464.
  EXPECT_EQ(CPoint(*Node("P(abc, 70000);")), CPoint(0, int16_t(70000)));

  CMargins kept(9);
  kept.parse(*Node("M(1, 2, 3);"));
  EXPECT_EQ(show(kept), "9,9,9,9") << "a count it does not know leaves the margins";
  CSize size(1, 1);
  size.parse(*Node("S(4);"));
  EXPECT_EQ(size, CSize(4, 4));
}

TEST_F(DesignScale, NodeValuesPassThroughTheDesignScale) {
  setDesignScale(CRatio(1, 2));
  // Halves round up, toward positive infinity: 1.5 becomes 2 but -1.5 becomes -1. Mirrored
  // coordinates can therefore differ by one after scaling.
  EXPECT_EQ(CPoint(*Node("P(3, -3);")), CPoint(2, -1));
  EXPECT_EQ(show(CRect(*Node("R(3, -3, 10, 11);"))), "2,-1,5,6");
  setDesignScale(CRatio(3, 2));
  EXPECT_EQ(CSize(*Node("S(5);")), CSize(8, 8));
  EXPECT_EQ(show(CMargins(*Node("M(5, -5);"))), "8,-7,8,-7");
  // A missing value's default is not scaled.
  EXPECT_EQ(Node("P(1);").root.childAt(0)->scaledValue(3, 5), 5);
}

TEST(GeometryScale, EachMemberThroughTheRatio) {
  CRatio half(1, 2);
  CRect r = rect(3, -3, 5, 7);
  r.scale(half);
  EXPECT_EQ(show(r), "2,-1,3,4") << "the size is scaled, not the right edge";
  // The rounding is the same as for the design scale: 4.5 gives 5, 7.5 gives 8, -4.5 gives -4 and
  // 13.5 gives 14.
  CMargins m(CSize(3, 5), CSize(-3, 9));
  m.scale(CRatio(3, 2));
  EXPECT_EQ(show(m), "5,8,-4,14");
  CPoint p(100, -100);
  p.scale(CRatio());
  EXPECT_EQ(p, CPoint(100, -100));
}
