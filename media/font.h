// Bitmap fonts: the metrics, the 256 glyph widths, measuring, line breaking and
// drawing of 8-bit text. The two kinds differ only in their glyph store: CCrownFont
// keeps one bit per pixel, CSmoothFont one coverage byte per pixel.
//
// A font node of a graphics set, its children each read as their integer value 0:
//
//   Small:CrownFont {            (or SmoothFont)
//     Height(12);                read, then replaced by the sheet's height
//     Tracking(1);  Leading(2);  extra pixels between glyphs and between lines (0)
//     Spacing(6);                height of an empty line; 0 (the default): Height
//     Underline(1);              pixel rows of an underline (1)
//     Divider(1);                key columns before and between the glyphs (1)
//     Bitmap:PortableNG;         the sheet, a picture node; the font's name is the
//     NoScale(true);             default file name. NoScale keeps the sheet's size
//   }                            instead of the "Graphics" ratio
//
// The sheet: the pixel at (0, 0) gives the key colour. Along the top row come
// "Divider" key columns, then the glyph of code 0 (every column whose top pixel is
// not the key), the divider, the glyph of code 1 and so on; a key column where a
// glyph would start gives a glyph of width 0, and codes after the last glyph have
// none. Ink: with alpha, an alpha above 128 (one-bit) or the alpha as coverage
// (smooth); without, any colour but black (one-bit) or the grey level (smooth). The
// sheet is read at its file's size and dropped once the glyphs are out of it; then
// the metrics, widths and glyphs are scaled by the "Graphics" ratio. Shrinking
// summarises boxes of n x n old pixels (n = denominator / numerator); an enlarging
// ratio repeats the old pixel each new one falls on.
//
// A font whose sheet cannot be made keeps the metrics it read, measures every glyph
// as 0 wide and draws none. A one-bit glyph keeps at most 32 columns, whatever its
// width says.
//
// Codes inside a text (see layoutText):
//   "#RRGGBB"   six hexadecimal digits: text and fore colour for the rest of the text
//   "##"        back to the colour the text started with
//   "\u"        underlining on or off (dashes, two pixels on and two off)
//   LF          ends the line
//   FF          a bar of the font's height in the fore colour (an edit box's caret)
//   space, TAB  blanks: a run counts as one space glyph and is where a line may break
//   other bytes below 32 take no room and draw nothing; a "#" or "\" that starts no
//   code is a glyph, as is every byte from 32 up.
//
// All drawing goes to the current canvas: glyphs in its text colour, at its opacity,
// never through its filter; underlines and bars through putPixel and vline.
//
// Sections: ---- CFont ----, ---- CCrownFont ----, ---- CSmoothFont ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/strings.h"
#include "media/color.h"

class CCanvas;
class CDescriptionNode;
class CDirectory;
class CMemoryBlock;
class CPicture;
class CRatio;

// ---- CFont ----

class CFont {
 public:
  virtual ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Paints one glyph with its top-left at (x, y) of the current canvas.
  virtual void drawGlyph(int16_t x, int16_t y, uint8_t character) = 0;

  // The name is not copied: it points into description text.
  const char* getName() const { return mName; }
  // Equal texts, or both null.
  bool hasName(const char* name) const { return namesEqual(mName, name); }
  uint8_t getHeight() const { return mHeight; }
  int8_t getTracking() const { return mTracking; }
  int8_t getLeading() const { return mLeading; }
  uint8_t getSpacing() const { return mSpacing; }
  uint8_t getUnderline() const { return mUnderline; }
  uint8_t glyphWidth(char character) const { return mWidths[uint8_t(character)]; }

  // The widest line when the text is split at CR and LF, every other byte a glyph (no
  // codes, no blank rules), Tracking before each glyph but a line's first. 0 for null.
  int16_t plainTextWidth(const char* text) const;
  // layoutText without wrapping and without drawing; 0 for null.
  CSize textExtent(const char* text) const;
  int16_t textWidth(const char* text) const { return textExtent(text).width; }
  int16_t textHeight(const char* text) const { return textExtent(text).height; }
  // layoutText wrapping at the width, without drawing.
  CSize wrappedTextExtent(const char* text, int16_t width) const;
  int16_t wrappedTextWidth(const char* text, int16_t width) const { return wrappedTextExtent(text, width).width; }
  int16_t wrappedTextHeight(const char* text, int16_t width) const { return wrappedTextExtent(text, width).height; }

  // Drawn in the rectangle (x, y, 0, 0) without wrapping: taRight ends the text at x,
  // taCenter centres it on x. Null draws nothing.
  void drawText(int16_t x, int16_t y, const char* text, int alignment);
  void drawTextAt(const CPoint& point, const char* text, int alignment) { drawText(point.x, point.y, text, alignment); }
  // With a height, centred vertically: measured first with the same alignment and
  // wrapping, then drawn (rectangle height - text height) / 2 lower, cut toward zero
  // (a taller text moves up). A height of 0 draws at the top.
  void drawTextInRect(const CRect& rect, const char* text, int alignment, bool wrap);

  // The routine behind all measuring and drawing: (widest line, total height). Lines
  // start after their blanks; one wraps (when asked and the width is above 0) at the
  // latest blank run before the glyph that passes the width, or just after that glyph
  // when there is no earlier place. An empty line adds Spacing; any other adds
  // Height, plus Leading when any line, empty or not, came before it. Drawing saves
  // the canvas's text and fore colours and puts them back at the end.
  CSize layoutText(const CRect& rect, const char* text, int alignment, bool wrap, bool draw);
  // One line of `length` bytes at `y` below the rectangle's top, aligned in it by its
  // width; the fore colour starts as `startColour`, the text colour as an earlier line
  // of the text left it.
  void drawLine(const CRect& rect, int16_t y, int16_t lineWidth, const char* text, int length, int alignment,
                const CColor& startColour);

 protected:
  // No metrics, no glyphs; the kinds and tests fill them in.
  explicit CFont(const char* name) : mName(name) {}
  // The metrics of a font node, and its "Divider" and "NoScale".
  explicit CFont(const CDescriptionNode& node);

  // The construction both kinds share: the sheet from the "Bitmap" child, at file
  // size, into the glyphs; then the "Graphics" ratio unless "NoScale".
  void build(const CDescriptionNode& node, CDirectory* folder);
  // Height and the widths from the sheet's top row, then storeGlyphs.
  void buildGlyphs(CPicture& picture, int divider);
  // The metrics and widths by the ratio, then rescaleGlyphs; nothing at an equal one.
  void rescale(const CRatio& ratio);

  // What a kind does with its glyph store; a font without one (as tests make) keeps
  // nothing. The longest glyph the kind counts along the top row:
  virtual int longestGlyph() const { return 255; }
  // The ink of every code's glyph, which starts at column starts[c] of the sheet;
  // false when no store can be had.
  virtual bool storeGlyphs(CPicture& picture, const int* starts);
  // A new store at the scaled widths and Height from the old one, of oldWidths and
  // oldHeight; false when none can be had.
  virtual bool rescaleGlyphs(const CRatio& ratio, const uint8_t* oldWidths, uint8_t oldHeight);
  virtual void releaseGlyphs() {}
  // A store that cannot be had: no glyphs, every width 0, and one log line.
  void forgetGlyphs();

  // The glyph's cell (x, y, width, height) plus the canvas origin, cut to the clip:
  // false when nothing is left; else the first canvas pixel, the glyph columns and
  // rows skipped, the visible columns and rows, and the canvas pixels from the first
  // column to the end of its row.
  struct CCut {
    uint16_t* first;
    int stride, skipX, skipY, columns, rows, room;
  };
  static bool cutToClip(const CCanvas& canvas, int16_t x, int16_t y, int width, int height, CCut& cut);
  // A new block of the movable memory, or null.
  static CMemoryBlock* newStore(uint32_t bytes);

  const char* mName;
  uint8_t mHeight = 0;
  int8_t mTracking = 0;
  int8_t mLeading = 0;
  uint8_t mSpacing = 0;
  uint8_t mUnderline = 1;
  uint8_t mWidths[256] = {};

 private:
  void underline(CCanvas& canvas, int64_t x, int16_t top, int width) const;

  int mDivider = 1;
  bool mNoScale = false;
};

// ---- CCrownFont ----

// One 32-bit word per glyph row: row r of code c is word c x Height + r, bit k its
// column k (bit 0 the left one).
class CCrownFont : public CFont {
 public:
  CCrownFont(const CDescriptionNode& node, CDirectory* folder);
  ~CCrownFont() override;

  void drawGlyph(int16_t x, int16_t y, uint8_t character) override;

 protected:
  int longestGlyph() const override;
  bool storeGlyphs(CPicture& picture, const int* starts) override;
  bool rescaleGlyphs(const CRatio& ratio, const uint8_t* oldWidths, uint8_t oldHeight) override;
  void releaseGlyphs() override;

 private:
  const uint32_t* rows() const;

  CMemoryBlock* mGlyphs = nullptr;  // owned
};

// ---- CSmoothFont ----

// Per code with a width, Height rows of width coverage bytes (0 no ink, 255 full),
// at the code's offset in the block.
class CSmoothFont : public CFont {
 public:
  CSmoothFont(const CDescriptionNode& node, CDirectory* folder);
  ~CSmoothFont() override;

  void drawGlyph(int16_t x, int16_t y, uint8_t character) override;

 protected:
  int longestGlyph() const override;
  bool storeGlyphs(CPicture& picture, const int* starts) override;
  bool rescaleGlyphs(const CRatio& ratio, const uint8_t* oldWidths, uint8_t oldHeight) override;
  void releaseGlyphs() override;

 private:
  // The offsets of the widths at Height; false when the store would be too large.
  bool layOut(uint32_t& total);

  CMemoryBlock* mGlyphs = nullptr;  // owned
  uint32_t mOffsets[256] = {};
};
