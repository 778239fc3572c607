// The scroll frame: a frame whose docked children form a strip longer than the
// frame, shifted by the frame's scroll offset and kept in step with a bound scroll
// bar. The bar's range and page follow the length of the children (in Step pixels
// per unit), and moving the bar moves the offset. The frame's own "Scroll" and
// "ClientChange" recompute the bar, which sets its position with "Default" blocked,
// so the round of bar, offset and bar ends there.
//
// A Step below 1 counts as 1: the range is the content divided by it.
//
// Neither the frame nor the bar owns the other; a bar bound earlier stays
// connected when another is bound, and a bar deleted first leaves the frame
// without one.
//
// Sections: ---- CScrollFrame ----
#pragma once

#include <cstdint>

#include "ui/frame.h"

class CScrollBar;

enum ScrollType : int32_t { stHorizontal = 0, stVertical = 1 };

// ---- CScrollFrame ----

class CScrollFrame : public CFrame {
 public:
  // alClient.
  explicit CScrollFrame(CFrame* parent);
  CScrollFrame(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height);
  CScrollFrame(CFrame* parent, const CDescriptionNode& node);
  // Leaves its bar's list of frames.
  ~CScrollFrame() override;

  // The frame's load, then the Type from the alignment and "Type", the bar from the
  // path "ScrollBar" (from this frame) and "Step".
  void load(const CDescriptionNode& node) override;
  void onShow() override;
  void onHide() override;

  // Binds the bar (null: none) and recomputes it.
  void setScrollBar(CScrollBar* bar);
  CScrollBar* getScrollBar() const { return mScrollBar; }
  // Recomputes the bar.
  void setStep(int16_t step);
  int16_t getStep() const { return mStep; }
  int32_t getType() const { return mType; }
  void setType(int32_t type) { mType = type; }

  // The bodies of the handlers of the same names.
  void ScrollBack();
  void ScrollForward();
  void SyncScroll();
  void UpdateScrollBar();

 private:
  friend class CScrollBar;

  void setUpFrame();
  bool isVertical() const { return mType == stVertical; }

  int32_t mType = stVertical;
  int16_t mStep = 1;
  CScrollBar* mScrollBar = nullptr;
};
