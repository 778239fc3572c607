// The screen as a drawing surface: the machine's RGB565 frame buffer, reached between
// beginDraw and endDraw. The display also turns the window's pen points and paint
// rectangles into display coordinates and is suspended while the program is
// inactive, so nothing is drawn then.
//
// The frame buffer of this machine is laid out in portrait, row by row, with a
// stride equal to the display's width.
#pragma once

#include <cstdint>

#include "core/geometry.h"

// ---- CDisplay ----

class CDisplay {
 public:
  CDisplay();
  virtual ~CDisplay();
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  virtual void beginDraw() = 0;
  virtual void endDraw() = 0;
  virtual void suspend() { mSuspended = 1; }
  virtual void resume() { mSuspended = 0; }
  virtual CPoint mapPoint(const CPoint& point) const { return point; }
  // With a landscape frame buffer the rectangle turns a quarter; else it is unchanged.
  virtual CRect mapRect(const CRect& rect, bool toFrameBuffer) const;
  virtual int32_t mapKey(int32_t key) const { return key; }
  virtual void setViewSize(const CSize& size);

  bool isSuspended() const { return mSuspended != 0; }
  const CSize& size() const { return mSize; }
  int stride() const { return mStride; }
  // Null outside a beginDraw/endDraw bracket.
  uint16_t* pixels() const { return mPixels; }

 protected:
  int32_t mNativeLandscape = 0;
  uint8_t mSuspended = 0;
  CSize mSize;
  int mStride = 0;
  uint16_t* mPixels = nullptr;
};

extern CDisplay* gDisplay;

// ---- CHostDisplay ----

// The display over the host's frame buffer. The outermost endDraw shows what was drawn.
class CHostDisplay : public CDisplay {
 public:
  CHostDisplay();
  ~CHostDisplay() override;

  void beginDraw() override;
  void endDraw() override;

 private:
  int mDrawDepth = 0;
};
