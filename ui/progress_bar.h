// The progress bar: a value against a maximum, drawn from a two-row picture (the
// empty bar on top, the full bar below, each with caps of a third of the width) and
// an optional text: the Caption, a printf-style format given the value then the
// maximum. The Caption comes from a description, so it is formatted checked.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "ui/control.h"
#include "ui/look.h"

class CProgressBar : public CControl {
 public:
  CProgressBar(CFrame* parent, const CDescriptionNode& node);
  ~CProgressBar() override;

  int32_t getMaximum() const { return mMaximum; }
  int32_t getValue() const { return mValue; }
  // A changed number rebuilds the text and repaints; the same one does nothing.
  void setMaximum(int32_t maximum);
  void setValue(int32_t value);
  // The Caption formatted with (value, maximum), or empty without a Caption; then
  // a repaint. A new Caption alone waits for the next changed number.
  void updateText();

  const CString& getText() const { return mText; }
  // How much of `width` the value fills: nothing for a value or maximum that is not
  // positive, the whole width for a value past the maximum.
  static int32_t fillWidth(int32_t width, int32_t value, int32_t maximum);

 private:
  int32_t mMaximum = 100;
  int32_t mValue = 0;
  CString mText;
};

class CProgressBarLook : public CLook {
 public:
  CProgressBarLook(const char* name, const char* baseName);
  CProgressBarLook(const CStyle& base, const CDescriptionNode& node);
  CProgressBarLook(const CProgressBarLook& other) = default;

  // "Shadow" (no value: true), after the keys of every look.
  bool loadProperty(const CDescriptionNode& node) override;
  // The empty row over the whole width, the full row over the filled part, then the
  // text centred when the maximum is not 0.
  void draw(const CControl& control) override;

  bool hasShadow() const { return mShadow != 0; }

 private:
  uint8_t mShadow = 0;
};
