// The image: one drawable (a bitmap or an icon) centred in the control, optionally
// framed in the fore colour, greyed while disabled. It is opaque for repainting
// unless its picture has alpha, whatever its look says, and emits "Default" when
// the pen goes down on it.
//
// The picture and the filter belong to the graphics registry and are not freed here.
#pragma once

#include <cstdint>

#include "ui/hint_control.h"

class CDrawable;
class CFilter;

class CImage : public CHintControl {
 public:
  // The drawable's size; auto-sized on a side where that is 0.
  CImage(CFrame* parent, int16_t x, int16_t y, CDrawable* drawable);
  CImage(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, CDrawable* drawable);
  // "FrameWidth"; the picture comes with the placement.
  CImage(CFrame* parent, const CDescriptionNode& node);

  CSize getPreferredExtent() const override;
  bool isTransparent() const override;
  void loadPlacement(const CDescriptionNode& node) override;
  // The look's apply, the filters, the frame and the picture; not the look's draw.
  void paint() override;
  // As the label's: the hint, else "Default".
  bool penDown(const CPenEvent& event) override;

  void setPicture(CDrawable* picture);
  CDrawable* getPicture() const { return mPicture; }
  void setFilter(CFilter* filter);
  CFilter* getFilter() const { return mFilter; }
  int16_t getFrameWidth() const { return mFrameWidth; }
  void setFrameWidth(int16_t width) { mFrameWidth = width; }

 private:
  void autoSize();

  CFilter* mFilter = nullptr;
  CDrawable* mPicture = nullptr;
  int16_t mFrameWidth = 0;
  uint8_t mAutoWidth = 0;
  uint8_t mAutoHeight = 0;
};
