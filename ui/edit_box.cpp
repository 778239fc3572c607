/*
 * Keeps an edit box's text, caret and first visible character in step while keys, characters, the
 * pen and the program change them, and paints the result. After construction, text changes go
 * through edited(), which scrolls, repaints and emits Change; setCaret() does only the first two.
 * Scrolling also sets the caret flag anew and restarts the timer that flips it, and the look reads
 * that flag when it draws.
 */
#include "ui/edit_box.h"

#include "core/description.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/picture.h"
#include "ui/form.h"
#include "ui/signal.h"

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kLeft = 37;
constexpr int32_t kRight = 39;
constexpr int32_t kDelete = 46;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr char kCaretGlyph = 12;

// Null and "" count as the same empty text, so setText(nullptr) on an empty box emits no Change.
bool sameText(const CString& text, const char* other) {
  if (text.isEmpty()) return !other || !*other;
  return text.equals(other);
}

}  // namespace

// ---- CEditBox ----

CEditBox::CEditBox(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, bool multiLine)
    : CControl(parent, x, y, width, height), mMultiLine(multiLine) {
  setClassName("EditBox");
  setUp();
}

CEditBox::CEditBox(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {
  mReadOnly = node.attributeBoolValue("ReadOnly", false);
  mMultiLine = node.attributeBoolValue("MultiLine", false);
  if (const CDescriptionNode* length = node.findAttribute("MaxLength")) {
    // Read as an int and cut to the field's range: 70000 becomes 65535, where a bare cast would
    // give 4464, and -5 becomes 0, which means no limit.
    const int value = length->intValue(0, 0);
    mMaxLength = uint16_t(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
  }
  if (const CDescriptionNode* text = node.findAttribute("Text")) mText.assignText(text->value(0, ""));
  setUp();
}

void CEditBox::setUp() {
  if (mForm) setLink(&mForm->getFocusLink());
  setTimer(kBlinkPeriod);
}

void CEditBox::setText(const char* text) {
  if (sameText(mText, text)) return;
  if (!mText.assignText(text ? text : "")) return;
  mCaret = mText.getLength();
  edited();
}

void CEditBox::clear() {
  if (mText.isEmpty()) return;
  mText.erase(0, mText.getLength());
  mCaret = 0;
  edited();
}

void CEditBox::setCaret(uint16_t index) {
  if (index == mCaret) return;
  const uint16_t length = mText.getLength();
  // Callers may pass one past the end: in a text of 5 characters, 6 becomes 5.
  mCaret = index > length ? length : index;
  scrollToCaret();
  invalidate();
}

void CEditBox::edited() {
  scrollToCaret();
  invalidate();
  emit("Change");
}

CSignal* CEditBox::createSignal(const char* name) {
  CSignal* signal = CControl::createSignal(name);
  if (signal || !namesEqual(name, "Change")) return signal;
  return keepSignal(new CSignal("Change"));
}

bool CEditBox::loadProperty(const CDescriptionNode& node) {
  if (CControl::loadProperty(node)) return true;
  if (namesEqual(node.name(), "ReadOnly"))
    mReadOnly = node.boolValue(0, true);
  else if (namesEqual(node.name(), "Filter"))
    mFilter.assignText(node.value(0, ""));
  else
    return false;
  return true;
}

void CEditBox::onResize() { scrollToCaret(); }

bool CEditBox::hasFocusInActiveForm() const { return isSelected() && mForm && mForm->isActive(); }

void CEditBox::onTimer() {
  // A caret still lit after the focus or the active form has gone gets one more tick to go out;
  // from then on the timer changes nothing.
  if (!isShowing(true) || !(hasFocusInActiveForm() || mCaretVisible)) return;
  mCaretVisible = !mCaretVisible;
  invalidate();
}

void CEditBox::setSelected(bool flag) {
  if (uint8_t(flag) == mSelected) return;
  mSelected = flag;
  if (flag)
    scrollToCaret();
  else
    mCaretVisible = 0;
  invalidate();
  emit("Select");
}

int16_t CEditBox::textWidth(uint16_t from, uint16_t to) const {
  CFont* font = mCurrentLook ? mCurrentLook->getFont() : nullptr;
  if (!font || to <= from || to > mText.getLength()) return 0;
  CString part(mText.c_str() + from, int(to - from));
  return font->textWidth(part.c_str());
}

void CEditBox::scrollToCaret() {
  if (!mCurrentLook) return;
  mCaretVisible = isShowing(true) && hasFocusInActiveForm();
  setTimer(kBlinkPeriod);
  if (mCaret < mFirstVisible) mFirstVisible = mCaret;
  const CMargins& border = mCurrentLook->getBorder();
  // With 50 pixels of room, characters 10 wide and the caret at 8, the first visible index rises
  // from 0 to 4: five characters, 50 wide, still count as too many, and four fit. If the borders
  // leave no room, the loop ends with the first visible index at the caret.
  const int32_t room = int32_t(mExtent.width) - border.leftTop().width - border.rightBottom().width;
  while (mFirstVisible < mCaret && textWidth(mFirstVisible, mCaret) >= room) ++mFirstVisible;
}

void CEditBox::caretFromPen(int16_t x) {
  if (!mCurrentLook) return;
  const CMargins& border = mCurrentLook->getBorder();
  const int16_t left = border.leftTop().width;
  // A pen beyond either border moves the caret one character per event, and setCaret scrolls it
  // into view, so dragging past an edge walks through the text.
  if (x < left) {
    if (mCaret > 0) setCaret(uint16_t(mCaret - 1));
    return;
  }
  if (x > mExtent.width - border.rightBottom().width) {
    setCaret(uint16_t(mCaret + 1));
    return;
  }
  CFont* font = mCurrentLook->getFont();
  const int32_t tracking = font ? font->getTracking() : 0;
  const uint16_t length = mText.getLength();
  int32_t running = 0;
  uint16_t index = mFirstVisible;
  while (index < length) {
    const int32_t glyph = font ? font->glyphWidth(mText.c_str()[index]) : 0;
    // The caret goes before the first glyph whose middle lies right of the pen. With no tracking
    // and glyphs 10 wide, a pen 14 pixels in gives the index after the first glyph, and 15 gives
    // the one after the second.
    if (tracking + glyph / 2 + running > x - left) break;
    running += tracking + glyph;
    ++index;
  }
  setCaret(index);
}

// False hands the key back to CForm::keyDown, which offers it to the form's key controls; an arrow
// key at the matching end of the text is passed on that way.
bool CEditBox::keyDown(const CKeyEvent& event) {
  switch (event.key()) {
    case kEnter:
      // Taking the key here only keeps it from the key controls; the line break itself arrives
      // through charInput.
      return isEditable() && mMultiLine;
    case kLeft:
      if (mCaret == 0) return false;
      setCaret(uint16_t(mCaret - 1));
      return true;
    case kRight:
      if (mCaret >= mText.getLength()) return false;
      setCaret(uint16_t(mCaret + 1));
      return true;
    case kDelete:
      if (!isEditable() || mCaret >= mText.getLength()) return false;
      mText.erase(mCaret, 1);
      edited();
      return true;
    default:
      return false;
  }
}

bool CEditBox::keyUp(const CKeyEvent& event) {
  if (event.key() == kEnter && isEditable() && !mMultiLine) emitDefault(this);
  return false;
}

bool CEditBox::charInput(const CCharEvent& event) {
  uint8_t character = event.character();
  if (character == kBackspace) {
    if (!isEditable() || mCaret == 0) return false;
    // The caret steps back first, so erase takes the character that stood before it: at 3 in
    // "abcd" it becomes 2 and "c" goes.
    --mCaret;
    mText.erase(mCaret, 1);
    edited();
    return true;
  }
  // Both characters are stored as '\n', so a Filter that is set must contain '\n' for a line break
  // to be accepted.
  if (character == kLineFeed || character == kCarriageReturn) {
    if (!mMultiLine) return false;
    character = '\n';
  }
  // A NUL would end the text where it went in.
  if (character == 0 || !isEditable()) return false;
  if (mMaxLength != 0 && mText.getLength() >= mMaxLength) return false;
  if (!mFilter.isEmpty() && !mFilter.findChar(char(character))) return false;
  if (!mText.insertChar(mCaret, char(character))) return false;
  ++mCaret;
  edited();
  return true;
}

bool CEditBox::penDown(const CPenEvent& event) {
  CControl::penDown(event);
  penMove(event);
  return true;
}

bool CEditBox::penMove(const CPenEvent& event) {
  // The origin is in form coordinates, and a parent may cut the visible rectangle.
  const int16_t left = int16_t(mOrigin.x + (mForm ? mForm->getTopLeft().x : 0));
  // With the form at x 100 and the box at 20 within it, a pen at 135 is 15 from the box's left
  // edge.
  caretFromPen(int16_t(event.position().x - left));
  return true;
}

// ---- CEditBoxLook ----

void CEditBoxLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  CCanvas& canvas = *currentCanvas;
  const CRect area(CPoint(), control.getExtent());
  const CMargins& bevel = getBevel();
  if (mBitmap)
    mBitmap->drawFramed(area, bevel);
  else if (!bevel.isZero())
    canvas.frameMargins(area, bevel);
  const CMargins& border = getBorder();
  const CRect inside = border.innerRect(area);
  if (!canvas.intersectClip(inside + canvas.getOrigin())) return;
  const auto* box = dynamic_cast<const CEditBox*>(&control);
  if (!box || !mFont) return;
  const CString& text = box->getText();
  const char* shown = text.c_str() ? text.c_str() : "";
  if (box->isMultiLine()) {
    if (box->isCaretVisible()) {
      // The caret is put into a copy of the text, so word wrap places it like any other character.
      // If it cannot be inserted, the text is drawn without it.
      CString withCaret(shown);
      if (withCaret.insertChar(box->getCaret(), kCaretGlyph)) {
        mFont->drawTextInRect(inside, withCaret.c_str(), taLeft, true);
        return;
      }
    }
    mFont->drawTextInRect(inside, shown, taLeft, true);
    return;
  }
  const uint16_t first = box->getFirstVisible();
  // scrollToCaret does nothing without a look, so the first visible index can be left beyond a
  // text that has since become shorter; an empty string is drawn then instead of reading past the
  // end.
  mFont->drawTextInRect(inside, first <= text.getLength() ? shown + first : "", taLeft, false);
  if (box->isCaretVisible()) {
    const int16_t x = int16_t(border.leftTop().width + box->textWidth(first, box->getCaret()));
    canvas.vline(x, border.leftTop().height, int16_t(control.getHeight() - border.vertical()));
  }
}
