// The looks of dialogs and their title bars.
//
// A dialog look fills the dialog with its back colour, (79, 136, 214) unless the
// description says otherwise, or draws its bitmap framed by the Bevel; it draws no
// border band. Its TitleClass (default "TitleBar") is the class name the dialog
// gives its title bar, so a dialog look chooses the title bar's look.
//
// A title bar look draws only the caption, on one line, centred vertically in the
// title bar's client rectangle moved by Offset: first, with Shadow, in ShadowColor
// one pixel right and down, then in the TextColor of the Active style while the
// dialog is active, of the Inactive style while it is not (the look's own without
// that style). The dialog's look paints the background beneath it. An "Active" or
// "Inactive" block starts from the look's fields as they are when it is read.
//
// Sections: ---- CDialogLook ----, ---- CTitleBarLook ----
#pragma once

#include <cstdint>

#include "core/description.h"
#include "core/geometry.h"
#include "core/strings.h"
#include "media/color.h"
#include "ui/look.h"

// ---- CDialogLook ----

class CDialogLook : public CLook {
 public:
  CDialogLook(const CStyle& base, const CDescriptionNode& node);
  CDialogLook(const CDialogLook& other) = default;

  // The keys of every look, then "TitleClass".
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  const char* getTitleClass() const { return mTitleClass.c_str(); }

 private:
  CString mTitleClass;
};

// ---- CTitleBarLook ----

class CTitleBarLook : public CLook {
 public:
  CTitleBarLook(const CStyle& base, const CDescriptionNode& node);
  // Every field, with copies of both caption styles.
  CTitleBarLook(const CTitleBarLook& other);
  ~CTitleBarLook() override;

  // The keys of every look, then "Align", "Height", "Offset", "Shadow",
  // "ShadowColor", "Active" and "Inactive".
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  int getAlignment() const { return mAlignment; }
  int16_t getHeight() const { return mHeight; }
  const CPoint& getOffset() const { return mOffset; }
  bool hasShadow() const { return mShadow; }
  const CColor& getShadowColor() const { return mShadowColor; }
  const CStyle* getActiveStyle() const { return mActive; }
  const CStyle* getInactiveStyle() const { return mInactive; }

 private:
  void loadCaptionStyle(CStyle*& style, const CDescriptionNode& node);

  int32_t mAlignment = taCenter;
  int16_t mHeight;
  CPoint mOffset;
  bool mShadow = false;
  CColor mShadowColor;
  CStyle* mActive = nullptr;    // owned
  CStyle* mInactive = nullptr;  // owned
};
