// The scroll bar: a frame with a repeating decrement button at its start, an
// increment button at its end and a slider on the track between them, over an
// integer range of which one page is visible.
//
// Position. Always within 0 .. range - page (0 when the page is larger than the
// range); every change of it, from code, a button or the pen, goes out through
// "Default" unless that signal is blocked.
//
// Slider. Its length is track × page / range, never shorter than a button, and its
// position counts from the bar's start, so it includes the decrement button. A
// short bar can have a track shorter than the slider: the slider then cannot move,
// and dragging it keeps the position within its bounds all the same.
//
// Orientation comes from the alignment given at construction: alLeft and alRight
// make a vertical bar; any other alignment a horizontal one.
//
// The buttons are rebuilt at every change of look, from the look's part set for the
// bar's orientation: a bitmap button over a three-row strip (normal, pressed,
// disabled) where the set has a picture, a plain button otherwise.
//
// A frame that binds the bar keeps a pointer to it; the bar knows those frames, so
// that a bar deleted first leaves none of them pointing at it.
//
// Sections: ---- CScrollBarLook ----, ---- CScrollBar ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "ui/frame.h"
#include "ui/look.h"

class CButton;
class CPicture;
class CScrollFrame;

// ---- CScrollBarLook ----

class CScrollBarLook : public CLook {
 public:
  // The pictures of one orientation; they belong to the graphics registry.
  struct Parts {
    CPicture* decButton = nullptr;
    CPicture* incButton = nullptr;
    CPicture* pane = nullptr;
    CPicture* slider = nullptr;
  };

  CScrollBarLook(const CStyle& base, const CDescriptionNode& node);
  CScrollBarLook(const CScrollBarLook& other) = default;

  // "Size" and "Side" (scaled), "Horizontal" and "Vertical" (children "DecButton",
  // "IncButton", "Pane" and "Slider", each naming a bitmap), after every look's keys.
  bool loadProperty(const CDescriptionNode& node) override;
  // The Pane tiled over the whole bar, then the slider from the three parts of its
  // picture: the caps of Side pixels and the middle tiled between them.
  void draw(const CControl& control) override;

  int16_t getSize() const { return mSize; }
  int16_t getSide() const { return mSide; }
  const Parts& getParts(bool vertical) const { return vertical ? mVertical : mHorizontal; }

 private:
  int16_t mSize = 15;
  int16_t mSide = 10;
  Parts mHorizontal;
  Parts mVertical;
};

// ---- CScrollBar ----

class CScrollBar : public CFrame {
 public:
  CScrollBar(CFrame* parent, int align);
  // Value 0 the alignment; "Step", "AutoShow" (no value: true) and "ScrollFrame", a
  // path from the parent to the scroll frame this bar then drives.
  CScrollBar(CFrame* parent, const CDescriptionNode& node);
  // The frames bound to the bar lose it.
  ~CScrollBar() override;

  // Negative values become 0; a change updates the slider and clamps the position.
  void setRangeAndPage(int16_t range, int16_t page);
  // Stored as given, even negative.
  void setRange(int16_t range);
  void setPage(int16_t page);
  void setStep(int16_t step) { mStep = step; }
  // Limited to 0 .. range - page; a change emits "Default".
  void setPosition(int32_t position);
  int16_t getRange() const { return mRange; }
  int16_t getPage() const { return mPage; }
  int16_t getPosition() const { return mPosition; }
  int16_t getStep() const { return mStep; }
  bool atStart() const { return mPosition == 0; }
  bool atEnd() const { return mRange < mPage || mPosition == mRange - mPage; }
  void toStart() { setPosition(0); }
  void toEnd() { setPosition(int32_t(mRange) - mPage); }

  // Shown while the page is smaller than the range, when AutoShow is set.
  void applyAutoShow();
  void setAutoShow(bool flag) { mAutoShow = flag; }
  bool isAutoShow() const { return mAutoShow != 0; }

  // After a change of range or page: the buttons' state, the slider, AutoShow.
  void updateRange();
  // The slider's length and position from the range, page and position.
  void updateSlider();
  // Moves the slider to a pixel position and the position after it; the slider
  // stays where it was put.
  void dragSliderTo(int32_t sliderPosition);

  // The bodies of the handlers "DecPosition" and "IncPosition".
  void DecPosition() { setPosition(int32_t(mPosition) - mStep); }
  void IncPosition() { setPosition(int32_t(mPosition) + mStep); }

  bool isVertical() const { return mOrientation == 1; }
  int16_t getButtonSize() const { return mButtonSize; }
  int16_t getTrackLength() const { return mTrackLength; }
  int16_t getSliderLength() const { return mSliderLength; }
  int16_t getSliderPosition() const { return mSliderPosition; }
  bool isDragging() const { return mDragging != 0; }
  CButton* getDecButton() const { return mDecButton; }
  CButton* getIncButton() const { return mIncButton; }

  // The bar's size comes from its look and its docking.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}
  void onLookChanged() override;
  void onResize() override;
  // A button first; else, on the track, a page back or forward, or a drag of the
  // slider. A slider of 0 or of the whole track leaves the pen alone.
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;

 private:
  friend class CScrollFrame;

  void setUpBar();
  void rebuildButtons();
  int16_t lengthAlongAxis() const { return isVertical() ? getHeight() : getWidth(); }

  int32_t mOrientation = 0;
  int16_t mButtonSize = 0;
  int16_t mTrackLength = 0;
  int16_t mSliderLength = 0;
  int16_t mSliderPosition = 0;
  int16_t mGrabOffset = 0;
  uint8_t mDragging = 0;
  int16_t mRange = 100;
  int16_t mPage = 10;
  int16_t mPosition = 0;
  int16_t mStep = 10;
  const CScrollBarLook::Parts* mParts = nullptr;
  CButton* mDecButton = nullptr;  // children
  CButton* mIncButton = nullptr;
  uint8_t mAutoShow = 1;
  CPtrList<CScrollFrame> mFrames;  // bound to the bar; not owned
};
