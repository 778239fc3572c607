// The check box: a two-state option with its caption to the right of the box. A tap
// toggles it and emits "Default"; so does code that changes it, even while the box is
// disabled, but setting the value it has emits nothing.
//
// The pen toggles only when it is lifted inside the box: sliding off releases the
// pressed look, and sliding back before the lift presses it again.
//
// The look draws the box from a strip of six rows, each Height high (unchecked,
// checked, pressed, pressed and checked, disabled, disabled and checked), or without
// one as nested frames of its Border with a filled square when checked.
//
// Sections: ---- CCheckBox ----, ---- CCheckBoxLook ----
#pragma once

#include <cstdint>

#include "ui/control.h"
#include "ui/look.h"

// ---- CCheckBox ----

class CCheckBox : public CControl {
 public:
  // 0 x 0 until a look sizes it.
  CCheckBox(CFrame* parent, int16_t x, int16_t y, const char* caption, bool checked);
  CCheckBox(CFrame* parent, const CDescriptionNode& node);

  bool isChecked() const { return mChecked != 0; }
  bool isPressed() const { return mPressed != 0; }
  // On a change: stored, no longer pressed, repainted, "Default".
  void setChecked(bool flag);
  void uncheck() { setChecked(false); }
  void toggle() { setChecked(!isChecked()); }

  // Values x, y (the position only), the caption and "true" for checked.
  void loadPlacement(const CDescriptionNode& node) override;
  // The width follows the caption.
  void onCaptionChanged() override;
  // The extent becomes the measured width by the look's Height.
  void onLookChanged() override;
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;

 private:
  // The box, Space and the caption in the look's font; 0 without a check box look.
  int16_t measuredWidth() const;

  uint8_t mChecked = 0;
  uint8_t mPressed = 0;
};

// ---- CCheckBoxLook ----

class CCheckBoxLook : public CLook {
 public:
  // Transparent, and as high as the base style's font.
  CCheckBoxLook(const CStyle& base, const CDescriptionNode& node);
  CCheckBoxLook(const CCheckBoxLook& other) = default;

  // "Height" and "Space".
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  int16_t getBoxHeight() const { return mHeight; }
  int16_t getSpace() const { return mSpace; }
  // The strip's width with a Bitmap, else Height.
  int16_t getBoxWidth() const;

 private:
  int16_t mHeight = 0;
  int16_t mSpace = 0;
};
