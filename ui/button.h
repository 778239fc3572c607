// Push buttons: the button drawn by its look, and the two drawn wholly from one
// picture or one icon family.
//
// A button is pressed by the pen or, as a key control of its form, by Enter (a
// Default button) and Escape (a Cancel button); it answers with its "Default"
// signal. btNormal clicks when it is released over itself, btToggle flips and
// clicks at every pen down (and at both ends of a key press), btRepeat clicks at
// once and then keeps clicking from its own timer while it is held: five silent
// 50 ms calls, 20 clicks 50 ms apart, then one every 15 ms.
//
// The Caption points into the description text; the icon belongs to the graphics
// registry.
//
// Sections: ---- CButton ----, ---- CBitmapButton ----, ---- CIconButton ----
#pragma once

#include <cstdint>

#include "ui/control.h"

class CDrawable;
class CIconFamily;
class CPicture;

enum { btNormal = 0, btToggle = 1, btRepeat = 2 };

// ---- CButton ----

class CButton : public CControl {
 public:
  static constexpr int32_t kEnterKey = 13;
  static constexpr int32_t kEscapeKey = 27;

  CButton(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, int type);
  CButton(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, const char* caption, CDrawable* icon);
  // The kind from the attribute "Type"; an unknown word leaves btNormal.
  CButton(CFrame* parent, const CDescriptionNode& node);
  // Out of the form's key controls first.
  ~CButton() override;

  // Whether a screen point lies on the button.
  virtual bool hitTest(const CPoint& point);
  // After every change of the down flag.
  virtual void onStateChanged();
  // The button's action: emits "Default".
  virtual void click();

  // Disabled or already down: nothing.
  void press();
  // Works on a disabled button too, so that a held button comes back up.
  void release();
  void toggle();
  bool isDown() const { return mDown != 0; }
  int getType() const { return mType; }
  void setType(int type) { mType = type; }
  CDrawable* getIcon() const { return mIcon; }
  void setIcon(CDrawable* icon);
  bool isDefault() const { return mDefault != 0; }
  bool isCancel() const { return mCancel != 0; }
  bool isAutoWidth() const { return mAutoWidth != 0; }
  // A key control of the form while either flag is set.
  void setDefault(bool flag);
  void setCancel(bool flag);

  // Auto width when the placement gave width 0; value 4 the Caption, value 5 the
  // icon's name.
  void loadPlacement(const CDescriptionNode& node) override;
  // "Default" and "Cancel" after the control's keys.
  bool loadProperty(const CDescriptionNode& node) override;
  // With a button look: the content's width plus Side, by the look's Height.
  CSize getPreferredExtent() const override;
  void onCaptionChanged() override;
  void onLookChanged() override;
  void onShow() override;
  void onTimer() override;
  bool keyDown(const CKeyEvent& event) override;
  bool keyUp(const CKeyEvent& event) override;
  bool penDown(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;

 protected:
  // The screen point in the button's own coordinates.
  CPoint toLocal(const CPoint& point) const;
  bool answersKey(int32_t key) const;
  void updateKeyControl();
  void fitWidth();

  int32_t mType = btNormal;
  uint8_t mAutoWidth = 0;
  uint8_t mDefault = 0;
  uint8_t mCancel = 0;
  uint8_t mDown = 0;
  uint16_t mRepeatDelay = 0;
  uint16_t mRepeatAcceleration = 0;
  CDrawable* mIcon = nullptr;
};

// ---- CBitmapButton ----

// A vertical strip of equal rows: normal, pressed, disabled (optional), then the
// mask (optional), whose black pixels are not part of the button.
class CBitmapButton : public CButton {
 public:
  CBitmapButton(CFrame* parent, int16_t x, int16_t y, CPicture* bitmap, bool hasDisabledRow, bool hasMaskRow);
  CBitmapButton(CFrame* parent, const CDescriptionNode& node);

  // Values x, y, the bitmap's name, then the two row flags ("true").
  void loadPlacement(const CDescriptionNode& node) override;
  // The extent becomes one row of the bitmap (0 x 0 without one).
  void setBitmap(CPicture* bitmap, bool hasDisabledRow, bool hasMaskRow);
  CPicture* getBitmap() const { return mBitmap; }
  int getRowCount() const { return mRowCount; }
  bool isTransparent() const override;
  void paint() override;
  bool hitTest(const CPoint& point) override;

 private:
  CPicture* mBitmap = nullptr;
  uint8_t mMask = 0;
  uint8_t mDisabledRow = 0;
  int16_t mRowCount = 2;
};

// ---- CIconButton ----

// Drawn with the family's icons "Normal", "Pressed" and "Disabled"; its "Mask"
// icon, when there is one, limits where the pen hits.
class CIconButton : public CButton {
 public:
  CIconButton(CFrame* parent, int16_t x, int16_t y, CIconFamily* family);
  CIconButton(CFrame* parent, const CDescriptionNode& node);

  // Values x, y and the family's name.
  void loadPlacement(const CDescriptionNode& node) override;
  // The extent becomes the family's cell size (0 x 0 without one).
  void setIcons(CIconFamily* family);
  CIconFamily* getIcons() const { return mFamily; }
  bool isTransparent() const override;
  void paint() override;
  bool hitTest(const CPoint& point) override;

 private:
  CIconFamily* mFamily = nullptr;
};
