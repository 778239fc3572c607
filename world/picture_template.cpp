/*
 * Cuts a template's bitmap into equal frames and finds the one that shows for a view at the
 * current tick. The constructor reads the node, then resolveDefaults settles the bitmap and, from
 * it, the frame size. Drawing and hit testing both go through frameRect, so they agree on the
 * frame, and both need that size computed first.
 */
#include "world/picture_template.h"

#include "core/description.h"
#include "core/host/host.h"
#include "core/log.h"
#include "core/strings.h"
#include "media/graphics.h"
#include "media/picture.h"
#include "world/game_interface.h"
#include "world/world_service.h"

CPictureTemplate::CPictureTemplate(const CDescriptionNode& node)
    : CTemplate(node),
      mSymmetry(CWorldService::parseSymmetry(templateValue(node, "Symmetry", 0), 0)),
      mFrames(uint8_t(templateInt(node, "Frames", 0, 1))),
      mHeight(int16_t(templateInt(node, "Height", 0, 0))) {
  const char* bitmap = templateValue(node, "Bitmap", 0);
  if (bitmap && gGraphicsRegistry) mBitmap = gGraphicsRegistry->findBitmap(bitmap);
  // The value is cut to a byte first, so 256 also arrives here as 0. computeFrameSize and
  // frameRect divide by the count, so it must be at least 1.
  if (mFrames == 0) {
    logLine("Template %s: Frames 0 counts as 1", name() ? name() : "");
    mFrames = 1;
  }
  if (mFrames >= 2) {
    mFrameDelayMin = uint8_t(templateInt(node, "FrameDelay", 0, 0));
    mFrameDelayRange = uint8_t(templateInt(node, "FrameDelay", 1, 0));
  }
}

void CPictureTemplate::resolveDefaults(const char* names, const char* comments, const char* pictures,
                                       const char* bitmaps, const char* sounds) {
  CTemplate::resolveDefaults(names, comments, pictures, sounds);
  if (!mBitmap && bitmaps && gGraphicsRegistry) {
    CString key(bitmaps);
    key.appendChar('.');
    key.append(name() ? name() : "");
    mBitmap = gGraphicsRegistry->findBitmap(key.c_str());
  }
  // Comes last because the size depends on the bitmap, which may have been found only just above.
  computeFrameSize();
}

void CPictureTemplate::computeFrameSize() {
  if (mSymmetry == 0 || !mBitmap) return;
  int w = mBitmap->getWidth(), h = mBitmap->getHeight();
  int width = mSymmetry == stNone ? w / 4 : mSymmetry == stLine ? w / 2 : w;
  int height = h;
  // Example: 256 x 128, stNone, 4 frames gives 256 / 4 / 4 = 16 wide and 128 / 4 = 32 high.
  if (mFrames >= 2) height = mSymmetry == stNone ? h / 4 : mSymmetry == stLine ? h / 2 : h;
  mFrameSize.set(int16_t(width / mFrames), int16_t(height));
}

CRect CPictureTemplate::frameRect(int view) const {
  int k = mSymmetry == stNone ? view & 3 : mSymmetry == stLine ? view & 1 : 0;
  int column = k, row = 0;
  if (mFrames > 1) {
    CWorldView* areaViewNow = areaView();
    uint16_t tick = areaViewNow ? areaViewNow->animationTick() : 0;
    row = k;
    // With a minimum delay of 2 and 4 frames, tick 7 gives 7 / 3 % 4 = column 2. Adding 1 keeps a
    // delay of 0 from dividing by zero.
    column = tick / (mFrameDelayMin + 1) % mFrames;
  }
  return CRect(CPoint(geom::mul(column, mFrameSize.width), geom::mul(row, mFrameSize.height)), mFrameSize);
}

void CPictureTemplate::drawFrame(int view) {
  if (mBitmap) mBitmap->drawRect(frameRect(view), CPoint());
}

bool CPictureTemplate::hitTest(int view, const CPoint& point) const {
  // Without this test a point beyond the frame would read a neighbouring frame's pixel.
  if (!mBitmap || !mFrameSize.contains(point)) return false;
  CPoint at = frameRect(view).topLeft() + point;
  if (!mBitmap->getSize().contains(at)) return false;
  return mBitmap->alphaAt(at) > 15;
}

uint8_t CPictureTemplate::frameDelay() const {
  if (mFrameDelayRange == 0) return mFrameDelayMin;
  // The remainder stays below the range: minimum 5 and range 3 give 5 to 7.
  return uint8_t(mFrameDelayMin + host::random() % mFrameDelayRange);
}

CColor CPictureTemplate::averageColor() {
  if (!mBitmap) return CColor();
  if (!mAverageComputed) {
    mAverageColor = mBitmap->averageColor();
    mAverageComputed = 1;
  }
  return mAverageColor;
}
