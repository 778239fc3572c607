// The label: one text, with an optional icon at its left, drawn by its look (a
// "Label" look adds the icon gap and the shadow). It doubles as a template that
// code fills with values (format), and emits "Default" when the pen goes down on it.
//
// The shown text is the formatted text while it is not empty, else the Caption.
// Without OwnsCaption the Caption only points at the caller's text, which must
// outlive the label; with it, a new caption is copied into the formatted text.
//
// Auto-size: a width or height of 0 at creation follows the text in the look's
// font (and the icon and shadow), on every change of what it depends on, never in
// a paint; a docked side takes what the parent gives instead. Without a look or a
// font the label measures 0 x 0 and keeps the size it has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strings.h"
#include "media/color.h"
#include "ui/hint_control.h"

class CDrawable;
class CFont;

class CLabel : public CHintControl {
 public:
  CLabel(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, const char* caption,
         int alignment = taLeft);
  // alClient.
  CLabel(CFrame* parent, const char* caption, int alignment = taLeft);
  // "Icon", "OwnsCaption" and "WordWrap"; caption and alignment come with the placement.
  CLabel(CFrame* parent, const CDescriptionNode& node);

  const char* getCaption() const override;
  void setCaption(const char* text) override;
  CSize getPreferredExtent() const override;
  void loadPlacement(const CDescriptionNode& node) override;
  void onCaptionChanged() override;
  void onResize() override;
  void onLookChanged() override;
  // The hint control's, then "Default": true when it showed a hint or the signal
  // reached a handler.
  bool penDown(const CPenEvent& event) override;

  // The program's own format, trusted as CString::format trusts it; a null one
  // formats the Caption with no arguments.
  void format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The Caption as the format, which comes from a description: checked against the
  // arguments' kinds (CString::formatChecked).
  template <class... Args>
  void format(std::nullptr_t, const Args&... args) {
    mFormatted.formatWith(mCaption, args...);
    formatted();
  }

  void setOwnsCaption(bool flag) { mOwnsCaption = flag; }
  bool ownsCaption() const { return mOwnsCaption != 0; }
  void setIcon(CDrawable* icon);
  CDrawable* getIcon() const { return mIcon; }
  void setAlignment(int alignment);
  int getAlignment() const { return mAlignment; }
  void setWordWrap(bool flag);
  bool isWordWrap() const { return mWordWrap != 0; }
  // Neither repaints.
  void setTextColor(const CColor& colour) {
    mTextColor = colour;
    mOwnColor = 1;
  }
  void clearTextColor() { mOwnColor = 0; }
  bool hasTextColor() const { return mOwnColor != 0; }
  const CColor& getTextColor() const { return mTextColor; }

  // The formatted text when not empty, else the Caption.
  const char* getShownText() const;
  // The shown text wrapped at `width` in the look's font; 0 without one.
  int16_t measureWidth(int16_t width) const;
  int16_t measureHeight(int16_t width) const;
  // The look's font; null without a look or font.
  CFont* getFont() const;
  bool isAutoWidth() const { return mAutoWidth != 0; }
  bool isAutoHeight() const { return mAutoHeight != 0; }

  void autoSize();

 private:
  void formatted();

  CColor mTextColor;
  CDrawable* mIcon = nullptr;
  CString mFormatted;
  int32_t mAlignment = taLeft;
  uint8_t mOwnsCaption = 0;
  uint8_t mAutoWidth = 0;
  uint8_t mAutoHeight = 0;
  uint8_t mWordWrap = 0;
  uint8_t mOwnColor = 0;
};
