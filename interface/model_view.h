// The model view ("ModelView"): a character model drawn standing on three quarters
// of its height, in its own colour when coloured. A 100 ms timer runs from
// construction: the view strikes the attack pose for 31 of every 100 ticks and
// walks otherwise; a tap turns it a quarter.
#pragma once

#include <cstdint>

#include "interface/color_dialog.h"
#include "media/color.h"
#include "ui/control.h"

class CModelTemplate;

class CModelView : public CControl, public CColorTarget {
 public:
  static constexpr uint32_t kPosePeriod = 100;

  CModelView(CFrame* parent, const CDescriptionNode& node);

  CModelTemplate* model() const { return mModel; }
  // Null allowed; repaints. Also the body of the handler "SetModel".
  void setModel(CModelTemplate* model);
  bool isColoured() const { return mColoured != 0; }
  const CColor& colour() const { return mColour; }
  // The colour dialog's choice: shown at the next tick.
  void setColor(bool coloured, const CColor& colour) override;
  int32_t poseKind() const { return mPoseKind; }
  int32_t direction() const { return mDirection; }

  bool isTransparent() const override { return true; }
  void paint() override;
  void onTimer() override;
  bool penDown(const CPenEvent& event) override;

 private:
  void SetModel(void* model) { setModel(static_cast<CModelTemplate*>(model)); }

  CModelTemplate* mModel = nullptr;
  uint8_t mColoured = 0;
  CColor mColour;
  uint32_t mSeed;
  int32_t mPoseKind = 1;
  int32_t mDirection = 4;
  uint32_t mTicks = 0;
};
