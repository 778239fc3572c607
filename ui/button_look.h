// The look of buttons: a strip of rows Height pixels high (normal, down, disabled),
// each drawn as a fixed left Side, a middle tiled to the button's width and a fixed
// right Side; then the button's icon and caption centred on it, shifted while the
// button is down.
//
// Without a bitmap the face is the family's icon of the state (0 normal, 1 down,
// 2 disabled) when the look has "Icons", else a frame round the back colour,
// darkened by 32 per channel while down and by 64 while disabled.
//
// The Normal and Default sub-styles start from the look's fields as they are when
// their entry is read, like Disabled and Selected.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "ui/look.h"

class CButton;
class CIconFamily;
class CSoundResource;

class CButtonLook : public CLook {
 public:
  CButtonLook(const CStyle& base, const CDescriptionNode& node);
  // Every field, with copies of both sub-styles.
  CButtonLook(const CButtonLook& other);
  ~CButtonLook() override;

  // The look's own keys win; then "Icons", "Height", "Side", "IconSpace", "Offset",
  // "Shift", "Mask", "Sound", "Normal" and "Default".
  bool loadProperty(const CDescriptionNode& node) override;
  // Disabled, else Default for a default button, else Normal, each when it exists;
  // else the look itself.
  const CStyle* stateStyle(const CControl& control) const override;
  void draw(const CControl& control) override;

  // The Bitmap of the sub-style the button uses, when it has one, else the look's.
  CPicture* stateBitmap(const CButton& button) const;
  // The face icon of the state from the family, when it has one.
  CIcon* faceIcon(const CButton& button) const;
  // Width of the icon and caption together, in the style's font.
  int16_t contentWidth(const CButton& button, const CStyle& style) const;

  CIconFamily* getIcons() const { return mIcons; }
  int16_t getButtonHeight() const { return mHeight; }
  int16_t getSide() const { return mSide; }
  int16_t getIconSpace() const { return mIconSpace; }
  const CPoint& getOffset() const { return mOffset; }
  const CPoint& getShift() const { return mShift; }
  bool hasMask() const { return mMask != 0; }
  CSoundResource* getSound() const { return mSound; }
  const CStyle* getNormalStyle() const { return mNormal; }
  const CStyle* getDefaultStyle() const { return mDefault; }

 private:
  void loadSubStyle(CStyle*& style, const CDescriptionNode& node);

  CIconFamily* mIcons = nullptr;
  int16_t mHeight = 20;
  int16_t mSide = 10;
  int16_t mIconSpace = 3;
  CPoint mOffset;
  CPoint mShift{1, 1};
  uint8_t mMask = 0;
  CSoundResource* mSound = nullptr;
  CStyle* mNormal = nullptr;   // owned
  CStyle* mDefault = nullptr;  // owned
};
