// The edit box: one line of text that scrolls sideways to keep the caret in view, or
// several word-wrapped lines. It is a member of its form's focus link from its
// construction, so its selected flag is its keyboard focus, and it edits with the keys
// and characters the form passes to its focused control.
//
// Typing is refused, and changes nothing, when the box is read-only, when the text has
// reached MaxLength (0: no limit), when the Filter (empty: every character) lacks the
// character, or when the text cannot grow any more. setText and clear are the program's
// own: none of these apply to them. Every edit that is taken scrolls to the caret and
// repaints before "Change" goes out.
//
// Enter: a multi-line box that can be edited takes it as a line break; any other box
// leaves the key down to the form's default button, and an editable one-line box emits
// "Default" when the key comes up.
//
// The caret blinks from the box's own 200 ms timer while the box has the focus in the
// active form. It shows at once after every edit and caret move (the timer starts its
// period again), goes at once with the focus, and a form that is not active never shows
// it.
//
// Sections: ---- CEditBox ----, ---- CEditBoxLook ----
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "ui/control.h"
#include "ui/look.h"

class CSignal;

// ---- CEditBox ----

class CEditBox : public CControl {
 public:
  static constexpr uint32_t kBlinkPeriod = 200;

  CEditBox(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, bool multiLine);
  // "ReadOnly", "MultiLine", "MaxLength" (not scaled) and "Text".
  CEditBox(CFrame* parent, const CDescriptionNode& node);

  const CString& getText() const { return mText; }
  uint16_t getCaret() const { return mCaret; }
  uint16_t getFirstVisible() const { return mFirstVisible; }
  bool isCaretVisible() const { return mCaretVisible != 0; }
  bool isReadOnly() const { return mReadOnly != 0; }
  bool isMultiLine() const { return mMultiLine != 0; }
  uint16_t getMaxLength() const { return mMaxLength; }
  const CString& getFilter() const { return mFilter; }

  // The caret goes to the end; nothing (no "Change") for the same text or one that
  // cannot be copied.
  void setText(const char* text);
  void clear();
  // Cut to the text's length.
  void setCaret(uint16_t index);
  void setReadOnly(bool flag) { mReadOnly = flag; }
  void setMultiLine(bool flag) { mMultiLine = flag; }
  void setMaxLength(uint16_t length) { mMaxLength = length; }
  void setFilter(const char* characters) { mFilter.assignText(characters); }
  CSignal* getChangeSignal() { return findSignal("Change"); }

  // The control's names, then "Change".
  CSignal* createSignal(const char* name) override;
  // The control's keys, then "ReadOnly" and "Filter".
  bool loadProperty(const CDescriptionNode& node) override;
  void onResize() override;
  void onTimer() override;
  // The focus: gained, the caret shows where it is; lost, it goes.
  void setSelected(bool flag) override;
  bool keyDown(const CKeyEvent& event) override;
  bool keyUp(const CKeyEvent& event) override;
  bool charInput(const CCharEvent& event) override;
  // Focuses the box, then the caret goes where the pen is.
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;

  // The width of the text from index `from` up to `to` in the look's font.
  int16_t textWidth(uint16_t from, uint16_t to) const;

 private:
  void setUp();
  bool isEditable() const { return mReadOnly == 0; }
  bool hasFocusInActiveForm() const;
  void scrollToCaret();
  // `x` from the box's left edge.
  void caretFromPen(int16_t x);
  // Scroll, repaint, then "Change".
  void edited();

  uint8_t mReadOnly = 0;
  uint8_t mMultiLine = 0;
  uint8_t mCaretVisible = 0;
  CString mFilter;
  CString mText;
  uint16_t mMaxLength = 0;
  uint16_t mFirstVisible = 0;
  uint16_t mCaret = 0;
};

// ---- CEditBoxLook ----

// Its Bitmap framed by the Bevel, or without one a frame of the Bevel's width; the text
// and caret inside the Border. A multi-line box shows its caret as the font's caret
// glyph (form feed) at the caret.
class CEditBoxLook : public CLook {
 public:
  CEditBoxLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CEditBoxLook(const CEditBoxLook& other) = default;

  void draw(const CControl& control) override;
};
