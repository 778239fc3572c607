// Sections: ---- codes ----, ---- construction ----, ---- scaling ----,
// ---- measuring ----, ---- layout ----, ---- drawing ----, ---- CCrownFont ----,
// ---- CSmoothFont ----
#include "media/font.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/description.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/picture.h"
#include "media/ratio.h"

// ---- codes ----

namespace {

// In layout and drawing alike, glyphs and runs of blanks take width and a line feed ends the line;
// the other kinds take none. tkControl gathers the remaining codes below the space, '\r' among
// them, which draw nothing.
enum TokenKind { tkGlyph, tkBlank, tkLineFeed, tkFormFeed, tkControl, tkStartColour, tkColour, tkUnderline };

// length is the number of bytes the token covers. It is at least 1, so loops that advance by it
// come to an end.
struct Token {
  TokenKind kind;
  int length;
};

inline int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline bool isColourCode(const char* p, const char* end) {
  // The '#' and its six digits must all lie before end, so the loop below cannot read past it.
  if (end - p < 7) return false;
  for (int i = 1; i <= 6; ++i)
    if (hexDigit(p[i]) < 0) return false;
  return true;
}

// The colour of a "#RRGGBB" that isColourCode accepted.
CColor codeColour(const char* p) {
  // Two hex digits make one channel: "#FF8000" gives 255, 128 and 0. No digit is checked here, and
  // the -1 of hexDigit would spoil the byte, so isColourCode has to come first.
  auto pair = [p](int i) { return uint8_t(hexDigit(p[i]) << 4 | hexDigit(p[i + 1])); };
  return CColor(pair(1), pair(3), pair(5));
}

// What the text at p (before end) holds. Codes never reach past end, so a line cut
// out of a text reads as it did inside the text.
inline Token nextToken(const char* p, const char* end) {
  // Unsigned, because where char is signed the codes from 128 up would be negative and fail the
  // glyph test below.
  uint8_t c = uint8_t(*p);
  if (c > ' ' && c != '#' && c != '\\') return {tkGlyph, 1};
  switch (c) {
    case ' ':
    case '\t': return {tkBlank, 1};
    case '\n': return {tkLineFeed, 1};
    case 12: return {tkFormFeed, 1};
    case '#':
      // A '#' that starts neither "##" nor a full colour code is an ordinary glyph: "#12" gives
      // three glyphs.
      if (end - p >= 2 && p[1] == '#') return {tkStartColour, 2};
      if (isColourCode(p, end)) return {tkColour, 7};
      return {tkGlyph, 1};
    case '\\': return end - p >= 2 && p[1] == 'u' ? Token{tkUnderline, 2} : Token{tkGlyph, 1};
    default: return {tkControl, 1};
  }
}

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A ratio part of 0 counts as 100, as CRatio takes it.
inline int64_t effective(uint16_t part) { return part ? part : 100; }

// The side n of the boxes a ratio summarises: denominator / numerator when it
// shrinks, else 1 (an enlarged glyph repeats the old pixel each new one falls on).
int64_t boxSide(const CRatio& ratio) {
  // Whole division: 50 to 100 gives boxes of 2, while 2 to 3 gives 3 / 2 = 1, so a mild reduction
  // picks single old pixels instead of summarising several.
  int64_t n = effective(ratio.numerator()), d = effective(ratio.denominator());
  return n < d ? d / n : 1;
}

// The old pixel a new column or row k starts its box at.
inline int64_t boxStart(const CRatio& ratio, int k) {
  // At 50 to 100 the new column 3 starts at old column 6; at 200 to 100 it starts at old column 1,
  // which new column 2 shares.
  return int64_t(k) * effective(ratio.denominator()) / effective(ratio.numerator());
}

// The clamp comes before the cast, so a result out of range stops at the limit and does not wrap.
uint8_t scaledByte(const CRatio& ratio, int v) { return uint8_t(std::clamp<int>(ratio.scale(int16_t(v)), 0, 255)); }
int8_t scaledSignedByte(const CRatio& ratio, int v) {
  return int8_t(std::clamp<int>(ratio.scale(int16_t(v)), -128, 127));
}

}  // namespace

// ---- construction ----

CFont::CFont(const CDescriptionNode& node) : mName(node.name()) {
  auto metric = [&node](const char* name, int byDefault) {
    const CDescriptionNode* child = node.findChild(name);
    return child ? child->intValue(0, byDefault) : byDefault;
  };
  // This height lasts only when no sheet is read; buildGlyphs replaces it with the height of the
  // sheet.
  mHeight = uint8_t(metric("Height", 0));
  mTracking = int8_t(metric("Tracking", 0));
  mLeading = int8_t(metric("Leading", 0));
  mSpacing = uint8_t(metric("Spacing", 0));
  mUnderline = uint8_t(metric("Underline", 1));
  mDivider = metric("Divider", 1);
  mNoScale = node.childBoolValue("NoScale", false);
}

CFont::~CFont() = default;

// Called from the constructors of the derived fonts and not from CFont's, because longestGlyph,
// storeGlyphs and rescaleGlyphs are overridden there: during the base constructor the calls would
// reach the base versions and no glyphs would be kept.
void CFont::build(const CDescriptionNode& node, CDirectory* folder) {
  const CDescriptionNode* bitmap = node.findChild("Bitmap");
  // A missing sheet file is dropped silently, as a set drops its pictures; a reader
  // that refuses one says so itself.
  // A header the reader refused leaves the size empty: that sheet is not read again.
  CPicture* picture = bitmap ? CGraphicsSet::makeBitmap(*bitmap, folder, mName) : nullptr;
  if (picture && !picture->getSize().isEmpty()) {
    picture->resetRatio();
    // buildGlyphs reads the sheet's pixels, so all of it runs between lock and unlock.
    picture->lock();
    if (picture->getSizeInBytes() > 0) buildGlyphs(*picture, mDivider);
    picture->unlock();
  }
  // The glyphs have been copied into the font's own store by now, so nothing refers to the sheet
  // any longer. With no sheet this deletes null, which does nothing.
  delete picture;
  // Covers a font whose sheet was not read. It must come before rescale, so that the spacing taken
  // from the height is scaled along with it.
  if (mSpacing == 0) mSpacing = mHeight;
  if (!mNoScale && gGraphicsRegistry) rescale(gGraphicsRegistry->getGraphicsRatio());
}

// Cuts the sheet into glyphs by its top row. The pixel at the top left gives the key colour; a run
// of columns whose top pixel differs from it is one glyph, and the runs are given to the codes
// from 0 up. The pixels are then kept by storeGlyphs in the form the derived font draws from.
void CFont::buildGlyphs(CPicture& picture, int divider) {
  releaseGlyphs();
  std::memset(mWidths, 0, sizeof mWidths);
  mHeight = uint8_t(picture.getHeight());
  if (mSpacing == 0) mSpacing = mHeight;

  const CColor key = picture.colorAt(0, 0);
  const int width = picture.getWidth(), longest = longestGlyph();
  int starts[256] = {};
  // The first glyph starts one divider in. With a divider of 1 and runs of 5 and 3 columns, the
  // starts are 1, 7 and 11.
  int x = divider;
  // Codes beyond the end of the sheet keep width 0. The test for x >= 0 matters because the
  // divider comes from the description and may be negative.
  for (int c = 0; c < 256 && x >= 0 && x < width; ++c) {
    int run = 0;
    while (x + run < width && run < longest && picture.colorAt(int16_t(x + run), 0).differs(key)) ++run;
    starts[c] = x;
    // A longer run still ends where it ends: the next glyph starts after it.
    mWidths[c] = uint8_t(std::min(run, 255));
    x += run + divider;
  }
  if (!storeGlyphs(picture, starts)) forgetGlyphs();
}

// The base font keeps no pixels and reports success, so its widths stay valid for measuring.
bool CFont::storeGlyphs(CPicture&, const int*) { return true; }

bool CFont::rescaleGlyphs(const CRatio&, const uint8_t*, uint8_t) { return true; }

// With every width at 0 the font still works for callers: the text lays out as empty lines and no
// glyph is looked for in a store that is gone.
void CFont::forgetGlyphs() {
  releaseGlyphs();
  std::memset(mWidths, 0, sizeof mWidths);
  logLine("Cannot keep the glyphs of font %s", mName ? mName : "");
}

// Returns null or a block that has data, so callers need a single test. The caller owns the block
// and gives it back with release.
CMemoryBlock* CFont::newStore(uint32_t bytes) {
  if (!gMovableMemory || bytes == 0 || bytes > kMaxPixelBytes) return nullptr;
  CMemoryBlock* block = gMovableMemory->newBlock(bytes);
  if (block && !block->getData()) {
    block->release();
    return nullptr;
  }
  return block;
}

// ---- scaling ----

void CFont::rescale(const CRatio& ratio) {
  if (!ratio.isScaling()) return;
  // The old store is laid out by the old widths and height, while the members are about to take
  // the new ones. rescaleGlyphs needs both: it finds the new in the members and gets the old as
  // arguments.
  uint8_t oldWidths[256];
  std::memcpy(oldWidths, mWidths, sizeof oldWidths);
  const uint8_t oldHeight = mHeight;
  // Each metric keeps to its byte: an enlargement past 255 stops there.
  mHeight = scaledByte(ratio, mHeight);
  mTracking = scaledSignedByte(ratio, mTracking);
  mLeading = scaledSignedByte(ratio, mLeading);
  mSpacing = scaledByte(ratio, mSpacing);
  for (int c = 0; c < 256; ++c) mWidths[c] = scaledByte(ratio, oldWidths[c]);
  if (!rescaleGlyphs(ratio, oldWidths, oldHeight)) forgetGlyphs();
}

// ---- measuring ----

int16_t CFont::plainTextWidth(const char* text) const {
  // Takes the text byte by byte: colour and underline codes count as the characters they are
  // written with, and each blank counts by itself, unlike in layoutText.
  if (!text) return 0;
  int64_t widest = 0, width = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      widest = std::max(widest, width);
      width = 0;
      continue;
    }
    // Tracking goes between characters and not before the first: widths 5 and 3 with tracking 1
    // give 9.
    if (width > 0) width += mTracking;
    width += mWidths[uint8_t(*p)];
  }
  return int16_t(std::max(widest, width));
}

CSize CFont::textExtent(const char* text) const {
  // The cast is sound because layoutText changes nothing in the font; it is not const because it
  // can also draw.
  return const_cast<CFont*>(this)->layoutText(CRect(), text, taLeft, false, false);
}

CSize CFont::wrappedTextExtent(const char* text, int16_t width) const {
  // A width of 0 or less turns wrapping off in layoutText, so the text is then measured with its
  // own line breaks alone.
  return const_cast<CFont*>(this)->layoutText(CRect(CPoint(), CSize(width, 0)), text, taLeft, true, false);
}

// ---- layout ----

void CFont::drawText(int16_t x, int16_t y, const char* text, int alignment) {
  layoutText(CRect(CPoint(x, y), CSize()), text, alignment, false, true);
}

void CFont::drawTextInRect(const CRect& rect, const char* text, int alignment, bool wrap) {
  // Without a height there is nothing to centre in, so the text starts at the top of the rectangle
  // and one pass is enough.
  if (rect.height() == 0) {
    layoutText(rect, text, alignment, wrap, true);
    return;
  }
  CSize extent = layoutText(rect, text, alignment, wrap, false);
  CRect moved = rect;
  // Centres the text vertically: 20 high in a rectangle of 50 moves down 15, and text that is too
  // high moves up, spilling over both edges. The width stays as it was, so the second pass breaks
  // the lines exactly where the first did.
  moved.topLeft().y = geom::add(rect.top(), (rect.height() - extent.height) / 2);
  layoutText(moved, text, alignment, wrap, true);
}

// Measures and draws with the same loop, so the extent returned matches what is drawn. Each turn
// finds one line, from its first nonblank character to a line feed, a wrap or the end, then hands
// it to drawLine if there is a canvas. The result is the widest line and the total height.
CSize CFont::layoutText(const CRect& rect, const char* text, int alignment, bool wrap, bool draw) {
  if (!text) return CSize();
  wrap = wrap && rect.width() > 0;
  CCanvas* canvas = draw ? currentCanvas : nullptr;
  CColor startText, startFore;
  if (canvas) {
    // Colour codes change both colours of the canvas while drawing. They are put back at the end,
    // and the text colour saved here is also what "##" returns to.
    startText = canvas->getTextColor();
    startFore = canvas->getForeColor();
  }

  const char* const end = text + std::strlen(text);
  const int64_t limit = rect.width(), space = mWidths[uint8_t(' ')];
  // y is where the next line goes and total is the height so far without leading after the last
  // line. With height 10 and leading 2, two lines leave y at 24 and total at 22.
  int64_t y = 0, total = 0, widest = 0;
  const char* p = text;
  while (p < end) {
    while (p < end && isBlank(*p)) ++p;
    const char* line = p;
    const char* lineEnd = end;
    const char* next = end;
    int64_t width = 0;
    bool pending = false;
    // The latest run of blanks: its first blank and the width before it.
    const char* blankAt = nullptr;
    int64_t widthBefore = 0;
    while (p < end) {
      Token token = nextToken(p, end);
      if (token.kind == tkLineFeed) {
        lineEnd = p;
        next = p + 1;
        break;
      }
      if (token.kind == tkBlank) {
        // Only the first blank of a run is noted, since a run counts as one space however long it
        // is, tabs included.
        if (!pending) blankAt = p, widthBefore = width;
        pending = true;
        ++p;
        continue;
      }
      // Codes take no width; their effect is left to drawLine.
      if (token.kind != tkGlyph) {
        p += token.length;
        continue;
      }
      // The space is added when a glyph follows the blanks, so blanks at the end of a line do not
      // widen it or shift it when it is aligned right or centred.
      if (pending) width += space, pending = false;
      if (width > 0) width += mTracking;
      width += mWidths[uint8_t(*p++)];
      if (wrap && width > limit) {
        // Goes back to the latest blanks. With glyphs of 5, a space of 3, no tracking and a limit
        // of 20, "ab cd" reaches 23 at the d; the line becomes "ab" with width 10, and the next
        // begins at the c.
        if (blankAt && widthBefore > 0) {
          width = widthBefore;
          lineEnd = blankAt;
          next = blankAt + 1;
        } else {
          // No blanks to break at: p is already past the glyph that crossed the limit, so that
          // glyph stays on this line. Every line thus uses up at least one character, and the loop
          // ends even when a single glyph is wider than the limit.
          lineEnd = next = p;
        }
        break;
      }
    }
    // After a wrap this steps back to text already scanned; further blanks of the run are skipped
    // at the top of the loop.
    p = next;
    // A line with nothing visible, such as an empty one or one of codes alone, takes Spacing
    // instead of the height and leading, and is not passed to drawLine.
    if (width <= 0) {
      total += mSpacing;
      y += mSpacing;
      continue;
    }
    if (canvas) drawLine(rect, int16_t(y), int16_t(width), line, int(lineEnd - line), alignment, startText);
    widest = std::max(widest, width);
    total += mHeight + (y > 0 ? mLeading : 0);
    y += mHeight + mLeading;
  }

  if (canvas) {
    canvas->setTextColor(startText);
    canvas->setForeColor(startFore);
  }
  return CSize(int16_t(widest), int16_t(total));
}

// ---- drawing ----

namespace {
// Glyphs whose column lies outside int16 cannot be seen, and would wrap onto the
// canvas if passed on.
inline bool fitsInt16(int64_t x, int width) { return x >= INT16_MIN && x + width <= INT16_MAX; }
}  // namespace

// Walks the line with the same rules as layoutText, one space for a run of blanks and tracking
// before every glyph but the first; a change to one must be made in the other, or aligned lines
// land in the wrong place.
void CFont::drawLine(const CRect& rect, int16_t y, int16_t lineWidth, const char* text, int length, int alignment,
                     const CColor& startColour) {
  CCanvas* canvas = currentCanvas;
  if (!canvas || !text || length <= 0) return;
  // Kept in 64 bits, as a long line may reach beyond int16; positions are narrowed only after
  // fitsInt16 has accepted them.
  int64_t x0 = rect.left();
  if (alignment == taRight) x0 += rect.width() - lineWidth;
  if (alignment == taCenter) x0 += (rect.width() - lineWidth) / 2;
  const int16_t top = geom::add(rect.top(), y);
  // The fore colour starts afresh on every line, while the text colour carries over from the line
  // before.
  canvas->setForeColor(startColour);

  const int space = mWidths[uint8_t(' ')];
  int64_t x = x0;
  bool underlining = false, pending = false;
  const char* const end = text + length;
  for (const char* p = text; p < end;) {
    Token token = nextToken(p, end);
    switch (token.kind) {
      case tkFormFeed:
        // A form feed draws a vertical rule as high as the cell and does not move x. Blanks just
        // before it are still pending, so the rule stands ahead of their space.
        if (fitsInt16(x, 1)) canvas->vline(int16_t(x), top, mHeight);
        break;
      case tkBlank: pending = true; break;
      case tkStartColour:
        canvas->setTextColor(startColour);
        canvas->setForeColor(startColour);
        break;
      case tkColour: {
        CColor colour = codeColour(p);
        canvas->setTextColor(colour);
        canvas->setForeColor(colour);
        break;
      }
      // The state is local to the call, so an underline ends with its line.
      case tkUnderline: underlining = !underlining; break;
      case tkGlyph: {
        if (pending) {
          // The underline state at the glyph after the blanks decides for their space, wherever
          // among them the code stood.
          if (underlining) underline(*canvas, x, top, space);
          x += space;
          pending = false;
        }
        if (x > x0) x += mTracking;
        uint8_t character = uint8_t(*p);
        int width = mWidths[character];
        if (underlining) underline(*canvas, x, top, width);
        // A glyph out of range is skipped, but x still moves on, so the glyphs after it keep their
        // places.
        if (fitsInt16(x, width)) drawGlyph(int16_t(x), top, character);
        x += width;
        break;
      }
      default: break;
    }
    p += token.length;
  }
}

// The bottom Underline rows of the cell, at every column whose half is even: dashes of
// two pixels on and two off.
void CFont::underline(CCanvas& canvas, int64_t x, int16_t top, int width) const {
  if (!fitsInt16(x, width)) return;
  for (int row = 0; row < mUnderline; ++row) {
    // Counts up from the last row of the cell: with top 10 and height 12, row 0 is at 21 and row 1
    // at 20.
    int16_t at = geom::sub(geom::add(top, mHeight - 1), row);
    for (int j = 0; j < width; ++j) {
      // The pattern follows the column passed to the canvas and not the start of the glyph, so
      // dashes run on evenly from one glyph to the next.
      int column = int(x) + j;
      if ((column / 2) % 2 == 0) canvas.putPixel(int16_t(column), at);
    }
  }
}

// Cuts a glyph cell down to the clip rectangle. The origin turns x and y into the coordinates the
// clip uses. A cell 8 wide with its left edge at -3, against a clip starting at 0, gives skipX 3
// and columns 5. False means nothing is visible, and cut is then left unset.
bool CFont::cutToClip(const CCanvas& canvas, int16_t x, int16_t y, int width, int height, CCut& cut) {
  if (!canvas.getPixels() || width <= 0 || height <= 0) return false;
  const int left = geom::add(x, canvas.getOrigin().x), top = geom::add(y, canvas.getOrigin().y);
  const CRect& clip = canvas.getClipRect();
  const int x0 = std::max(left, int(clip.left())), y0 = std::max(top, int(clip.top()));
  const int x1 = std::min(left + width, clip.left() + clip.width());
  const int y1 = std::min(top + height, clip.top() + clip.height());
  if (x1 <= x0 || y1 <= y0) return false;
  cut.first = canvas.pixelAddress(int16_t(x0), int16_t(y0));
  cut.stride = canvas.getStride();
  cut.skipX = x0 - left;
  cut.skipY = y0 - top;
  cut.columns = x1 - x0;
  cut.rows = y1 - y0;
  // Pixels from the first visible column to the right edge of the canvas, which may exceed
  // columns; the smooth font uses it to tell whether eight pixels can be read at once.
  cut.room = canvas.getSize().width - x0;
  return true;
}

// ---- CCrownFont ----

namespace {
// One-bit glyphs keep this many columns, one bit each of a 32-bit word.
constexpr int kCrownColumns = 32;

// Shifting a 32-bit value by 32 is undefined, hence the separate case. lowBits(5) is 31.
inline uint32_t lowBits(int count) { return count >= 32 ? ~0u : (1u << count) - 1; }
}  // namespace

CCrownFont::CCrownFont(const CDescriptionNode& node, CDirectory* folder) : CFont(node) { build(node, folder); }

// Each derived font releases its own store: by the time the base destructor runs, the derived part
// is gone and a virtual call would not reach it.
CCrownFont::~CCrownFont() { CCrownFont::releaseGlyphs(); }

void CCrownFont::releaseGlyphs() {
  if (mGlyphs) mGlyphs->release();
  mGlyphs = nullptr;
}

// No limit, so a very wide glyph is measured to its true end and the next one starts in the right
// place, though only the first 32 columns are stored.
int CCrownFont::longestGlyph() const { return INT32_MAX; }

const uint32_t* CCrownFont::rows() const {
  // Every code has mHeight words of 4 bytes; a store too small for that is refused, so drawGlyph
  // can index by any character.
  if (!mGlyphs || mGlyphs->getSize() < uint32_t(mHeight) * 256 * 4) return nullptr;
  return reinterpret_cast<const uint32_t*>(mGlyphs->getData());
}

bool CCrownFont::storeGlyphs(CPicture& picture, const int* starts) {
  if (mHeight == 0) return true;
  mGlyphs = newStore(uint32_t(mHeight) * 256 * 4);
  if (!mGlyphs) return false;
  auto* words = reinterpret_cast<uint32_t*>(mGlyphs->getData());
  const bool alpha = picture.hasAlpha();
  for (int c = 0; c < 256; ++c) {
    const int columns = std::min<int>(mWidths[c], kCrownColumns);
    for (int r = 0; r < mHeight; ++r) {
      uint32_t word = 0;
      for (int k = 0; k < columns; ++k) {
        auto x = int16_t(starts[c] + k), y = int16_t(r);
        // With alpha, ink is more than half opaque; without it, ink is whatever is not black.
        bool ink = alpha ? picture.alphaAt(x, y) > 128 : picture.colorAt(x, y).differs(CColor());
        // Bit k is column k, so the leftmost column is the lowest bit; drawing and scaling both
        // rely on this order.
        if (ink) word |= 1u << k;
      }
      // Row r of code c is word c * mHeight + r: at height 12, row 3 of code 65 is word 783.
      words[c * mHeight + r] = word;
    }
  }
  return true;
}

// Each new pixel is ink when enough of its box in the old glyph is. At 50 to 100 the boxes are 2
// by 2 and two ink pixels suffice. mWidths and mHeight are already the new ones here.
bool CCrownFont::rescaleGlyphs(const CRatio& ratio, const uint8_t* oldWidths, uint8_t oldHeight) {
  CMemoryBlock* oldBlock = mGlyphs;
  const auto* old = oldBlock ? reinterpret_cast<const uint32_t*>(oldBlock->getData()) : nullptr;
  mGlyphs = nullptr;
  if (!old || mHeight == 0) {
    if (oldBlock) oldBlock->release();
    return true;
  }
  mGlyphs = newStore(uint32_t(mHeight) * 256 * 4);
  if (!mGlyphs) {
    oldBlock->release();
    return false;
  }
  auto* words = reinterpret_cast<uint32_t*>(mGlyphs->getData());
  const int64_t n = boxSide(ratio);
  // At least one ink pixel: a box of one (n = 1) would otherwise always be ink.
  const int64_t threshold = std::max<int64_t>(1, n * n / 2);
  for (int c = 0; c < 256; ++c) {
    const int columns = std::min<int>(mWidths[c], kCrownColumns);
    const int oldColumns = std::min<int>(oldWidths[c], kCrownColumns);
    for (int j = 0; j < mHeight; ++j) {
      const int64_t sy = boxStart(ratio, j);
      const int64_t rowEnd = std::min<int64_t>(sy + n, oldHeight);
      uint32_t word = 0;
      for (int k = 0; k < columns; ++k) {
        const int64_t sx = boxStart(ratio, k);
        // Rounding may make the new glyph reach past the old one; such pixels stay empty. The test
        // also keeps the shift by sx below 32.
        if (sx >= oldColumns || sy >= oldHeight) continue;
        // Cuts the box at the last old column, while the threshold stays that of a full box.
        const uint32_t mask = lowBits(int(std::min<int64_t>(n, oldColumns - sx)));
        int64_t ink = 0;
        for (int64_t by = sy; by < rowEnd && ink < threshold; ++by)
          ink += std::popcount((old[c * oldHeight + by] >> sx) & mask);
        if (ink >= threshold) word |= 1u << k;
      }
      words[c * mHeight + j] = word;
    }
  }
  oldBlock->release();
  return true;
}

void CCrownFont::drawGlyph(int16_t x, int16_t y, uint8_t character) {
  CCanvas* canvas = currentCanvas;
  const uint32_t* glyphs = rows();
  if (!canvas || !glyphs) return;
  // Only the stored columns are read, whatever the width says.
  CCut cut;
  if (!cutToClip(*canvas, x, y, std::min<int>(mWidths[character], kCrownColumns), mHeight, cut)) return;
  const uint8_t opacity = canvas->getOpacity();
  if (opacity == 0) return;
  const uint16_t colour = canvas->getTextColor().toRGB565();
  const uint32_t mask = lowBits(cut.columns);
  // Skips the rows above the clip; the hidden columns on the left are shifted out of each word
  // below.
  const uint32_t* row = glyphs + character * mHeight + cut.skipY;
  uint16_t* line = cut.first;
  for (int r = 0; r < cut.rows; ++r, ++row, line += cut.stride) {
    uint32_t bits = (*row >> cut.skipX) & mask;
    if (opacity == 255) {
      // Clearing the lowest set bit each time visits ink pixels alone: bits 10100 draw columns 2
      // and 4.
      for (; bits; bits &= bits - 1) line[std::countr_zero(bits)] = colour;
    } else {
      for (; bits; bits &= bits - 1) blendPixel(line + std::countr_zero(bits), colour, opacity);
    }
  }
}

// ---- CSmoothFont ----

CSmoothFont::CSmoothFont(const CDescriptionNode& node, CDirectory* folder) : CFont(node) { build(node, folder); }

CSmoothFont::~CSmoothFont() { CSmoothFont::releaseGlyphs(); }

void CSmoothFont::releaseGlyphs() {
  if (mGlyphs) mGlyphs->release();
  mGlyphs = nullptr;
}

// Runs stop at 255, so all columns of a glyph fit its width byte and are stored; the rest of a
// longer run falls to the codes after it.
int CSmoothFont::longestGlyph() const { return 255; }

// Places the glyphs one after another, a byte for each pixel: widths 5 and 3 at height 10 give
// offsets 0, 50 and 80. The offsets are overwritten even when the result is false.
bool CSmoothFont::layOut(uint32_t& total) {
  total = 0;
  for (int c = 0; c < 256; ++c) {
    mOffsets[c] = total;
    total += uint32_t(mWidths[c]) * mHeight;
  }
  return total <= kMaxPixelBytes;
}

bool CSmoothFont::storeGlyphs(CPicture& picture, const int* starts) {
  uint32_t total = 0;
  if (!layOut(total)) return false;
  if (total == 0) return true;
  mGlyphs = newStore(total);
  if (!mGlyphs) return false;
  uint8_t* data = mGlyphs->getData();
  const bool alpha = picture.hasAlpha();
  for (int c = 0; c < 256; ++c) {
    uint8_t* glyph = data + mOffsets[c];
    for (int r = 0; r < mHeight; ++r)
      for (int k = 0; k < mWidths[c]; ++k) {
        auto x = int16_t(starts[c] + k), y = int16_t(r);
        *glyph++ = alpha ? picture.alphaAt(x, y) : picture.colorAt(x, y).grayValue();
      }
  }
  return true;
}

bool CSmoothFont::rescaleGlyphs(const CRatio& ratio, const uint8_t* oldWidths, uint8_t oldHeight) {
  CMemoryBlock* oldBlock = mGlyphs;
  const uint8_t* old = oldBlock ? oldBlock->getData() : nullptr;
  // layOut below overwrites mOffsets, and the old glyphs can be found only by the old offsets.
  uint32_t oldOffsets[256];
  std::memcpy(oldOffsets, mOffsets, sizeof oldOffsets);
  mGlyphs = nullptr;
  uint32_t total = 0;
  const bool fits = layOut(total);
  if (!old || total == 0 || !fits) {
    if (oldBlock) oldBlock->release();
    // With nothing to scale this is still a success; false is kept for a layout that is too large.
    return fits;
  }
  mGlyphs = newStore(total);
  if (!mGlyphs) {
    oldBlock->release();
    return false;
  }
  uint8_t* data = mGlyphs->getData();
  // Each new pixel is the sum of its box over the full area, so 255, 255, 0 and 0 give 127. A box
  // cut off at the edge of the old glyph has the same divisor, and its missing pixels count as
  // uncovered.
  const int64_t n = boxSide(ratio), area = n * n;
  for (int c = 0; c < 256; ++c) {
    const uint8_t* from = old + oldOffsets[c];
    const int oldWidth = oldWidths[c];
    uint8_t* glyph = data + mOffsets[c];
    for (int j = 0; j < mHeight; ++j) {
      const int64_t sy = boxStart(ratio, j);
      const int64_t rowEnd = std::min<int64_t>(sy + n, oldHeight);
      for (int k = 0; k < mWidths[c]; ++k) {
        const int64_t sx = boxStart(ratio, k);
        const int64_t columnEnd = std::min<int64_t>(sx + n, oldWidth);
        int64_t sum = 0;
        for (int64_t by = sy; by < rowEnd; ++by)
          for (int64_t bx = sx; bx < columnEnd; ++bx) sum += from[by * oldWidth + bx];
        *glyph++ = uint8_t(sum / area);
      }
    }
  }
  oldBlock->release();
  return true;
}

namespace {

// ---- eight pixels at a time ----
//
// blendColor's rule for one text colour, eight pixels of a glyph row at once in
// 16-bit lanes (the compiler's vector extensions, so SSE2 or NEON) and without a
// branch per pixel. Per channel blendColor gives s + ((d - s) * (255 - c) >> 8), that
// is (256 d + (c + 1) (s - d)) >> 8, whose numerator lies in 0 to 65280: computed
// modulo 65536 in a lane it comes out exact. Coverage 255 gives the colour itself;
// 0 takes the weight 0, which gives back the pixel; only the exact half at 128 is
// picked after.

typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint8_t U8x8 __attribute__((vector_size(8)));

class CCoverageBlend {
 public:
  CCoverageBlend(const CColor& colour, uint8_t opacity)
      : mRed(U16x8{} + colour.red),
        mGreen(U16x8{} + colour.green),
        mBlue(U16x8{} + colour.blue),
        mHalf(U16x8{} + uint16_t((colour.toRGB565() & 0xF7DF) >> 1)),
        mOpacity(opacity) {}

  U16x8 over(U16x8 pixels, U8x8 coverageBytes) const {
    U16x8 coverage = __builtin_convertvector(coverageBytes, U16x8);
    // Coverage 200 at opacity 128 becomes 100. Full opacity skips this, because 255 * 255 >> 8 is
    // 254 and solid pixels would no longer be solid.
    if (mOpacity != 255) coverage = (coverage * mOpacity) >> 8;
    // A true comparison is -1 in its lane, so subtracting it adds 1: coverage 0 stays 0, 1 becomes
    // 2 and 255 becomes 256.
    const U16x8 weight = coverage - (U16x8)(coverage != 0);
    // The masked pixel is already 256 times its 8-bit red. From red 0 toward 255 at coverage 64,
    // 65 * 255 = 16575, whose top five bits stand for red 64. Green and blue are first shifted to
    // the top of the lane in the same way.
    const U16x8 red = (pixels & 0xF800) + weight * (mRed - ((pixels >> 8) & 0xF8));
    const U16x8 green = ((pixels << 5) & 0xFC00) + weight * (mGreen - ((pixels >> 3) & 0xFC));
    const U16x8 blue = (pixels << 11) + weight * (mBlue - ((pixels << 3) & 0xF8));
    const U16x8 blended = (red & 0xF800) | ((green >> 5) & 0x07E0) | (blue >> 11);
    // The mask 0xF7DF drops the lowest bit of red and of green, which the shift would otherwise
    // push into the field below.
    const U16x8 half = mHalf + ((pixels & 0xF7DF) >> 1);
    const U16x8 isHalf = (U16x8)(coverage == 128);
    return (half & isHalf) | (blended & ~isHalf);
  }

 private:
  U16x8 mRed, mGreen, mBlue, mHalf;
  uint16_t mOpacity;
};

// The first `count` (1 to 8) lanes; each copy of a constant size, so no call is made.
inline void storeFirst(uint16_t* to, const U16x8& lanes, int count) {
  switch (count) {
    case 1: std::memcpy(to, &lanes, 2); return;
    case 2: std::memcpy(to, &lanes, 4); return;
    case 3: std::memcpy(to, &lanes, 6); return;
    case 4: std::memcpy(to, &lanes, 8); return;
    case 5: std::memcpy(to, &lanes, 10); return;
    case 6: std::memcpy(to, &lanes, 12); return;
    case 7: std::memcpy(to, &lanes, 14); return;
    default: std::memcpy(to, &lanes, 16); return;
  }
}

}  // namespace

void CSmoothFont::drawGlyph(int16_t x, int16_t y, uint8_t character) {
  CCanvas* canvas = currentCanvas;
  if (!canvas || !mGlyphs) return;
  const int width = mWidths[character];
  // Checks the whole glyph against the store in 64 bits before any pointer into it is formed.
  if (uint64_t(mOffsets[character]) + uint64_t(width) * mHeight > mGlyphs->getSize()) return;
  CCut cut;
  if (!cutToClip(*canvas, x, y, width, mHeight, cut)) return;
  const uint8_t opacity = canvas->getOpacity();
  if (opacity == 0) return;
  const CCoverageBlend blend(canvas->getTextColor(), opacity);
  // Within the glyph a row is width bytes: at width 10, skipping 2 rows and 3 columns starts 23
  // bytes in.
  const uint32_t first = mOffsets[character] + uint32_t(cut.skipY * width + cut.skipX);
  const uint8_t* row = mGlyphs->getData() + first;
  uint16_t* line = cut.first;
  // Eight coverage bytes and eight pixels are read a row where the store and the
  // canvas row have them; only the glyph's pixels are written.
  if (cut.columns <= 8 && cut.room >= 8 && first + uint32_t((cut.rows - 1) * width) + 8 <= mGlyphs->getSize()) {
    for (int r = 0; r < cut.rows; ++r, row += width, line += cut.stride) {
      U8x8 coverage;
      U16x8 pixels;
      // Copied with memcpy because neither the row of coverage nor the row of pixels need be
      // aligned for a vector.
      std::memcpy(&coverage, row, sizeof coverage);
      std::memcpy(&pixels, line, sizeof pixels);
      // The lanes past the glyph's columns hold bytes that belong to something else; they are
      // blended too, but not stored.
      storeFirst(line, blend.over(pixels, coverage), cut.columns);
    }
    return;
  }
  // Else eight columns at a time, reading only the glyph's own bytes and pixels.
  for (int r = 0; r < cut.rows; ++r, row += width, line += cut.stride)
    for (int k = 0; k < cut.columns; k += 8) {
      // Eleven columns go as 8 and then 3. The lanes left over hold zeros and are not stored.
      const int count = std::min(8, cut.columns - k);
      U8x8 coverage = {};
      U16x8 pixels = {};
      for (int i = 0; i < count; ++i) {
        coverage[i] = row[k + i];
        pixels[i] = line[k + i];
      }
      storeFirst(line + k, blend.over(pixels, coverage), count);
    }
}
