// The looks of the menus. The bar and the popup draw only their Bitmap, framed by
// the Bevel; the entries draw their own highlight and caption. Lengths read from a
// description are design-scaled.
//
// Sections: ---- CMenuBarLook ----, ---- CPopupMenuLook ----, ---- CMenuBarItemLook ----,
// ---- CPopupMenuItemLook ----
#pragma once

#include <cstdint>

#include "media/color.h"
#include "ui/look.h"

// ---- CMenuBarLook ----

class CMenuBarLook : public CLook {
 public:
  // A Border of 2 on every side unless the keys give one.
  CMenuBarLook(const CStyle& base, const CDescriptionNode& node);
  CMenuBarLook(const CMenuBarLook& other) = default;

  // "Size", the bar's height.
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  int16_t getSize() const { return mSize; }

 private:
  int16_t mSize = 19;
};

// ---- CPopupMenuLook ----

class CPopupMenuLook : public CLook {
 public:
  CPopupMenuLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CPopupMenuLook(const CPopupMenuLook& other) = default;

  void draw(const CControl& control) override;
};

// ---- CMenuBarItemLook ----

class CMenuBarItemLook : public CLook {
 public:
  CMenuBarItemLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CMenuBarItemLook(const CMenuBarItemLook& other) = default;

  // "ExtraSpace", added to the caption's width.
  bool loadProperty(const CDescriptionNode& node) override;
  // A selected entry filled and outlined, then the caption centred.
  void draw(const CControl& control) override;

  int16_t getExtraSpace() const { return mExtraSpace; }

 private:
  int16_t mExtraSpace = 10;
};

// ---- CPopupMenuItemLook ----

// An entry has an icon column of IconSpace on its left in IconColor, its caption
// TextOffset further on; a separator is a line along its top row.
class CPopupMenuItemLook : public CLook {
 public:
  CPopupMenuItemLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CPopupMenuItemLook(const CPopupMenuItemLook& other) = default;

  // "Height", "Separator" (a separator's height), "IconSpace", "TextOffset",
  // "ExtraSpace" and "IconColor".
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  int16_t getItemHeight() const { return mHeight; }
  int16_t getSeparatorHeight() const { return mSeparator; }
  int16_t getIconSpace() const { return mIconSpace; }
  int16_t getTextOffset() const { return mTextOffset; }
  int16_t getExtraSpace() const { return mExtraSpace; }
  const CColor& getIconColor() const { return mIconColor; }

 private:
  int16_t mHeight = 0;
  int16_t mSeparator = 1;
  int16_t mIconSpace = 0;
  int16_t mTextOffset = 0;
  int16_t mExtraSpace = 0;
  CColor mIconColor{0, 0, 0};
};
