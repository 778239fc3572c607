// The screen as a canvas: its pixels are the machine's RGB565 frame buffer, there
// between beginDraw and endDraw and null outside. The display also turns the
// window's pen points, paint rectangles and keys into display coordinates and is
// suspended while the program is inactive, so nothing is drawn then.
//
// A landscape frame buffer (nativeLandscape) holds each display column as a run of
// H pixels, bottom pixel first: (x, y) lies at pixels + x * H + (H - 1 - y), and the
// stride is H. The display itself stays upright; only its addressing turns. Blits,
// points, runs, fills and moves follow that layout throughout: along a source row
// each next target pixel lies a stride further, and each next row starts one pixel
// before the last. Drawables and fonts step through the memory of a row as on an
// upright canvas, so they draw into off-screen canvases, which are then blitted.
// A blit of the display onto itself is not a move: it goes through the filter.
//
// Sections: ---- CScreenSink ----, ---- CDisplay ----, ---- CHostDisplay ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/host/display_provider.h"
#include "media/canvas.h"

// ---- CScreenSink ----

// What the display tells the toolkit above it, which media cannot call: the UI
// manager implements it and installs itself while it exists.
class CScreenSink {
 public:
  // The display's size changed; the screen takes it.
  virtual void updateScreen() = 0;

 protected:
  ~CScreenSink() = default;
};

// The UI manager while it exists.
extern CScreenSink* gScreenSink;

// ---- CDisplay ----

class CDisplay : public CCanvas {
 public:
  // Becomes the global display.
  CDisplay();
  ~CDisplay() override;

  using CCanvas::pixelAddress;
  uint16_t* pixelAddress(int16_t x, int16_t y) const override;
  void hline(int16_t x, int16_t y, int16_t length) override;
  void vline(int16_t x, int16_t y, int16_t length) override;
  void fill(const CRect& rect) override;
  void move(const CRect& source, const CPoint& destination) override;
  void blit(CCanvas* source, const CRect& sourceRect, const CPoint& destination) override;

  virtual void suspend() { mSuspended = 1; }
  virtual void resume() { mSuspended = 0; }
  // Pen points are display coordinates already.
  virtual CPoint mapPoint(const CPoint& point) const { return point; }
  // With a landscape frame buffer the rectangle turns a quarter, its width and
  // height swapping; else it is unchanged.
  virtual CRect mapRect(const CRect& rect, bool toFrameBuffer) const;
  virtual int32_t mapKey(int32_t key) const { return key; }
  // Size, clip and stride (the height on a landscape frame buffer); then the screen
  // takes the size, when the UI manager exists.
  virtual void setViewSize(const CSize& size);

  bool isSuspended() const { return mSuspended != 0; }
  bool isNativeLandscape() const { return mNativeLandscape != 0; }

 protected:
  int32_t mNativeLandscape = 0;
  uint8_t mSuspended = 0;

 private:
  uint16_t* at(int x, int y) const { return mPixels + x * mStride + (mSize.height - 1 - y); }
  // Copies the w x h pixels at (x, y) to (tx, ty), in an order that reads every
  // pixel before it is overwritten.
  void copyWithin(int x, int y, int w, int h, int tx, int ty, const CFilter* filter);
};

extern CDisplay* gDisplay;

// ---- CHostDisplay ----

// The display over the host's display provider. Made in this order: the display
// becomes global; the screen is opened; the orientation check (the orientation
// found is kept, and a turned screen is set back to 0, which is not undone at
// exit); the screen's width and height, vga when 480 wide; the properties; the
// pixel offset, minus the height for a landscape frame buffer whose y pitch is -2
// bytes, else 0, and raw mode = vga; the landscape bit; the view size.
//
// beginDraw nests: only the outermost one maps the frame buffer, in raw mode by the
// raw escape (asked anew each time, with no begin or end call), else by the
// provider's begin, and adds the pixel offset. Only the outermost endDraw ends the
// drawing (not in raw mode), drops the pixels and says the frame is done, which
// shows it. An endDraw without a beginDraw is ignored.
class CHostDisplay : public CDisplay {
 public:
  CHostDisplay();
  // Suspends, then closes the screen.
  ~CHostDisplay() override;

  void beginDraw() override;
  void endDraw() override;
  void suspend() override;
  // The orientation check again, then the provider resumes.
  void resume() override;

  int16_t getScreenWidth() const { return mScreenWidth; }
  int16_t getScreenHeight() const { return mScreenHeight; }
  bool isRawMode() const { return mRawMode != 0; }
  int16_t getPixelOffset() const { return mPixelOffset; }
  int32_t getSavedOrientation() const { return mSavedOrientation; }
  const host::DisplayProperties& getProperties() const { return mProperties; }

 private:
  void checkOrientation();

  int16_t mScreenWidth = 0;
  int16_t mScreenHeight = 0;
  uint8_t mRawMode = 0;
  int mDrawDepth = 0;
  int16_t mPixelOffset = 0;
  int32_t mSavedOrientation = 0;
  uint8_t mVga = 0;
  host::DisplayProperties mProperties;
};
