/*
 * Keeps an area as a list of rectangles and does set arithmetic on it. Additions drop rectangles
 * that another one holds, subtraction cuts rectangles with piecesOutside, and normalise keeps
 * asking mergeGain about the pairs and carries out the best answer. The list holds heap copies
 * made by append, so taking one out also means deleting it. Cutting works on inclusive edges,
 * which fromEdges turns back into position and size.
 */
#include "ui/region.h"

namespace {

// A rectangle from inclusive edges.
CRect fromEdges(int left, int top, int right, int bottom) {
  // The + 1 makes edges 10 and 14 five pixels wide. A right edge one before the left gives width
  // 0, an empty rectangle, which twoPieces uses to turn a pair down.
  return CRect(CPoint(int16_t(left), int16_t(top)), CSize(int16_t(right - left + 1), int16_t(bottom - top + 1)));
}

bool misses(const CRect& a, const CRect& b) {
  // Rectangles that merely touch miss each other: one that ends at 9 and one that starts at 10
  // share no pixel.
  return a.right() < b.left() || a.left() > b.right() || a.bottom() < b.top() || a.top() > b.bottom();
}

// The pieces of `rect` outside `cut`, in the order above, left, right, below; the
// count. `rect` must not miss `cut`.
int piecesOutside(const CRect& rect, const CRect& cut, CRect pieces[4]) {
  int n = 0;
  // The band is the rows both share; the side pieces stay within it so that no two pieces overlap.
  // Cutting 3..5 by 3..5 out of 0..9 by 0..9 leaves 30 pixels above, 9 left, 12 right and 40
  // below: 91, which is 100 less the 9 cut.
  int bandTop = rect.top() > cut.top() ? rect.top() : cut.top();
  int bandBottom = rect.bottom() < cut.bottom() ? rect.bottom() : cut.bottom();
  if (rect.top() < cut.top()) pieces[n++] = fromEdges(rect.left(), rect.top(), rect.right(), cut.top() - 1);
  if (rect.left() < cut.left()) pieces[n++] = fromEdges(rect.left(), bandTop, cut.left() - 1, bandBottom);
  if (rect.right() > cut.right()) pieces[n++] = fromEdges(cut.right() + 1, bandTop, rect.right(), bandBottom);
  if (rect.bottom() > cut.bottom()) pieces[n++] = fromEdges(rect.left(), cut.bottom() + 1, rect.right(), rect.bottom());
  return n;
}

// What merging a pair does: its result rectangles replace both.
struct Merge {
  int32_t gain = 0;
  int count = 0;
  CRect results[3];
};

void unionMerge(Merge& merge, const CRect& united, int32_t gain) {
  merge.gain = gain;
  merge.count = 1;
  merge.results[0] = united;
}

// B's two pieces outside A when neither holds the other and neither pokes out of
// the other on one side only; false when the corners give no such pair.
bool twoPieces(const CRect& a, const CRect& b, const CRect& overlap, CRect out[2]) {
  // With one corner of A inside B, the rest of B is an L: a strip over B's full width, and a block
  // beside A that ends where the strip begins.
  if (b.contains(a.topLeft())) {
    out[0] = fromEdges(b.left(), b.top(), b.right(), a.top() - 1);
    out[1] = fromEdges(b.left(), a.top(), a.left() - 1, overlap.bottom());
  } else if (b.contains(a.topRight())) {
    out[0] = fromEdges(b.left(), b.top(), b.right(), a.top() - 1);
    out[1] = fromEdges(a.right() + 1, a.top(), b.right(), overlap.bottom());
  } else if (b.contains(a.bottomLeft())) {
    out[0] = fromEdges(b.left(), b.top(), a.left() - 1, overlap.bottom());
    out[1] = fromEdges(b.left(), a.bottom() + 1, b.right(), b.bottom());
  } else if (b.contains(a.bottomRight())) {
    out[0] = fromEdges(a.right() + 1, b.top(), b.right(), overlap.bottom());
    out[1] = fromEdges(b.left(), a.bottom() + 1, b.right(), b.bottom());
  } else if (a.top() >= b.top()) {
    // B crosses A from above to below.
    out[0] = fromEdges(b.left(), b.top(), b.right(), overlap.top() - 1);
    out[1] = fromEdges(b.left(), overlap.bottom() + 1, b.right(), b.bottom());
  } else {
    // B crosses A from left to right.
    out[0] = fromEdges(b.left(), b.top(), overlap.left() - 1, b.bottom());
    out[1] = fromEdges(overlap.right() + 1, b.top(), b.right(), b.bottom());
  }
  // The pieces must make up B - A exactly; a pair that does not is merged whole
  // rather than losing part of B.
  return !out[0].isEmpty() && !out[1].isEmpty() && out[0].area() + out[1].area() == b.area() - overlap.area() &&
         !out[0].intersects(a) && !out[1].intersects(a) && !out[0].intersects(out[1]);
}

// The gain is how far the sum of the areas plus cost per rectangle falls when the results replace
// the pair. A gain of 0 means leave the pair alone.
Merge mergeGain(int32_t cost, const CRect& a, const CRect& b) {
  Merge merge;
  CRect united = a | b;
  // Two prices become one, hence a single cost here. Two 10 by 10 squares side by side gain
  // exactly cost: 100 + 100 + cost - 200.
  int32_t unionGain = a.area() + b.area() + cost - united.area();
  if (!a.intersects(b)) {
    if (unionGain > 0) unionMerge(merge, united, unionGain);
    return merge;
  }
  CRect overlap = a & b;
  if (united == a || united == b) {
    // One rectangle holds the other, so the overlap is the smaller one, and both its area and its
    // price are saved.
    unionMerge(merge, united, cost + overlap.area());
    return merge;
  }
  CRect pieces[4];
  if (piecesOutside(b, a, pieces) == 1) {
    // B sticks out of A on one side, so trimming it saves the overlap and keeps the count at two.
    // With A 0..9 by 0..9, B 5..14 by 2..7 and cost 10, trimming saves 30 and the union only 100 +
    // 60 + 10 - 150 = 20, so B is trimmed.
    if (overlap.area() > unionGain) {
      merge.gain = overlap.area();
      merge.count = 2;
      merge.results[0] = a;
      merge.results[1] = pieces[0];
    } else {
      unionMerge(merge, united, unionGain);
    }
    return merge;
  }
  if (piecesOutside(a, b, pieces) == 1) {
    if (overlap.area() > unionGain) {
      merge.gain = overlap.area();
      merge.count = 2;
      merge.results[0] = b;
      merge.results[1] = pieces[0];
    } else {
      unionMerge(merge, united, unionGain);
    }
    return merge;
  }
  // A third rectangle costs one more price. For A 0..9 and B 5..14 both ways the overlap is 25 and
  // the union 225: at cost 10 the split gains 15 and wins, at cost 40 the union gains 15 instead.
  int32_t splitGain = overlap.area() - cost;
  CRect split[2];
  if (splitGain >= 1 && splitGain > unionGain && twoPieces(a, b, overlap, split)) {
    merge.gain = splitGain;
    merge.count = 3;
    merge.results[0] = a;
    merge.results[1] = split[0];
    merge.results[2] = split[1];
  } else if (unionGain > 0) {
    unionMerge(merge, united, unionGain);
  }
  return merge;
}

}  // namespace

// ---- CRegion ----

CRegion::CRegion(const CRegion& other) { assign(other); }

CRegion::CRegion(const CRect& rect) { add(rect); }

CRegion::~CRegion() { clear(); }

void CRegion::removeAt(int i) { delete mRects.removeAt(i); }

void CRegion::clear() {
  // The list does not delete what it holds, so the pieces go first.
  for (int i = 0; i < mRects.getCount(); ++i) delete mRects.at(i);
  mRects.removeAll();
}

void CRegion::set(const CRect& rect) {
  // Frees the region's own rectangles before the argument is read, so the argument must not be one
  // of them.
  clear();
  add(rect);
}

void CRegion::assign(const CRegion& region) {
  // Clearing first would empty the source as well.
  if (&region == this) return;
  clear();
  add(region);
}

bool CRegion::append(const CRect& rect) {
  CPiece* copy = new CPiece(rect);
  if (copy && mRects.add(copy)) return true;
  delete copy;
  return false;
}

void CRegion::add(const CRect& rect) {
  if (rect.isEmpty()) return;
  for (int i = 0; i < mRects.getCount(); ++i)
    if (mRects.at(i)->contains(rect)) return;
  // Backwards, so that a removal does not shift the rectangles still to be looked at.
  for (int i = mRects.getCount() - 1; i >= 0; --i)
    if (rect.contains(*mRects.at(i))) removeAt(i);
  append(rect);
}

void CRegion::add(const CRegion& region) {
  for (int i = 0; i < region.count(); ++i) add(*region.getRect(i));
}

void CRegion::subtract(const CRect& rect) {
  if (rect.isEmpty()) return;
  // The pieces go to the end and are not looked at again by this subtraction.
  int original = mRects.getCount();
  // i moves on only past a rectangle that stays, since a removal brings the next one to the same
  // index; seen counts the originals and ends the loop before the new pieces.
  for (int i = 0, seen = 0; seen < original; ++seen) {
    CPiece* each = mRects.at(i);
    if (misses(*each, rect)) {
      ++i;
      continue;
    }
    CRect pieces[4];
    int n = piecesOutside(*each, rect, pieces);
    mRects.removeAt(i);
    delete each;
    for (int k = 0; k < n; ++k) append(pieces[k]);
  }
}

void CRegion::subtract(const CRegion& region) {
  // The loop below would change the list it is reading.
  if (&region == this) {
    clear();
    return;
  }
  for (int i = 0; i < region.count(); ++i) subtract(*region.getRect(i));
}

void CRegion::intersect(const CRect& rect) {
  for (int i = mRects.getCount() - 1; i >= 0; --i) {
    *mRects.at(i) &= rect;
    // The clipped rectangles are not added anew, so one may now hold another until normalise
    // merges them.
    if (mRects.at(i)->isEmpty()) removeAt(i);
  }
}

CRect CRegion::boundingRect() const {
  if (mRects.getCount() == 0) return CRect();
  CRect bounds = *mRects.at(0);
  for (int i = 1; i < mRects.getCount(); ++i) bounds |= *mRects.at(i);
  return bounds;
}

int32_t CRegion::normalise(int32_t cost) {
  int32_t total = 0;
  for (;;) {
    Merge best;
    int bestI = -1, bestJ = -1;
    int n = mRects.getCount();
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        Merge merge = mergeGain(cost, *mRects.at(i), *mRects.at(j));
        // Strictly greater, so the first of several equal pairs wins and a pair without gain is
        // never chosen.
        if (merge.gain > best.gain) {
          best = merge;
          bestI = i;
          bestJ = j;
        }
      }
    }
    if (bestI < 0 || best.gain <= 0) return total;
    for (int k = 0; k < best.count; ++k) append(best.results[k]);
    // The results went to the end, so both indices still hold; the higher one goes first because
    // removing the lower would shift it.
    removeAt(bestJ);
    removeAt(bestI);
    total += best.gain;
  }
}

void CRegion::sortByArea() {
  // Insertion sort: stable, and regions are short.
  CPiece** items = mRects.items();
  for (int i = 1; i < mRects.getCount(); ++i) {
    CPiece* item = items[i];
    int j = i;
    // Only pointers move. Areas 4, 9, 9, 1 become 9, 9, 4, 1, and the strict comparison keeps the
    // two nines in order.
    for (; j > 0 && items[j - 1]->area() < item->area(); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

CRegion CRegion::unionOf(const CRegion& a, const CRegion& b) {
  CRegion result(a);
  result.add(b);
  return result;
}

CRegion CRegion::differenceOf(const CRegion& a, const CRegion& b) {
  CRegion result(a);
  result.subtract(b);
  return result;
}
