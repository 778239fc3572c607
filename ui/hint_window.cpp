/*
 * Builds, sizes, places and removes the single hint window. Both static show functions go through
 * build, which replaces the old window and hands the new one its scheme, and then through openAt,
 * which needs the finished size to keep the window on the screen. After that the window ends by
 * its timer, a tap or a replacement, and its destructor resets the shared globals.
 */
#include "ui/hint_window.h"

#include <algorithm>
#include <cstdint>

#include "core/description.h"
#include "media/font.h"
#include "ui/look.h"
#include "ui/ui_manager.h"

CHintWindow* gHintWindow = nullptr;
const CControl* gHintOwner = nullptr;

namespace {

// Clamps instead of wrapping round: 40000 becomes 32767, not a negative number.
int16_t toInt16(int value) { return int16_t(std::clamp(value, int(INT16_MIN), int(INT16_MAX))); }

CSize screenSize() { return gUIManager ? gUIManager->getScreenSize() : CSize(); }

}  // namespace

// ---- CHintWindow ----

CHintWindow::CHintWindow(const char* text) : CForm(flOverlay, alNone), mText(text) {
  gHintWindow = this;
  setClassName("Hint");
  mCaption = mText.c_str();
  uint32_t characters = mText.getLength();
  // The length counts only beyond 100 characters: 40 characters still give 5000 ms, 200 give 10000
  // ms.
  setTimer(std::max(kLeastPeriod, kPeriodPerCharacter * characters));
}

CHintWindow::~CHintWindow() {
  // A window that is no longer the current one must leave the globals to its successor.
  if (gHintWindow != this) return;
  gHintWindow = nullptr;
  gHintOwner = nullptr;
}

bool CHintWindow::penDown(const CPenEvent& /*event*/) {
  // The object is gone after this line, so no member may be used before returning.
  delete this;
  return true;
}

bool CHintWindow::penDownOutside(const CPenEvent& /*event*/) {
  delete this;
  return false;
}

void CHintWindow::onCaptionChanged() {
  resize();
  CForm::onCaptionChanged();
}

void CHintWindow::onLookChanged() {
  CForm::onLookChanged();
  resize();
}

void CHintWindow::onTimer() {
  // The comparison also keeps the unsigned opacity from wrapping: at 15 no further step is taken
  // and the window is deleted.
  if (isTransparent() && mFadeOpacity > kFadeStep) {
    setTimer(kFadePeriod);
    mFadeOpacity = uint8_t(mFadeOpacity - kFadeStep);
    invalidate();
    return;
  }
  delete this;
}

void CHintWindow::loadPlacement(const CDescriptionNode& node) { setCaption(node.value(0)); }

void CHintWindow::resize() {
  const CLook* look = getLook();
  if (!look) return;
  // A look without a font measures the text as nothing: the window is its Border.
  const CFont* font = look->getFont();
  const CMargins& border = look->getBorder();
  const int horizontal = border.horizontal(), vertical = border.vertical();
  const CSize screen = screenSize();
  const char* text = getCaption();
  int width = (font ? font->textWidth(text) : 0) + horizontal;
  int height;
  if (width > screen.width) {
    // With a screen 320 wide, borders of 10 in total and a text of 400, the 410 needed do not fit,
    // so the text wraps within 310. The height is then measured at the width just found.
    int inner = screen.width - horizontal;
    width = (font ? font->wrappedTextWidth(text, toInt16(inner)) : 0) + horizontal;
    height = (font ? font->wrappedTextHeight(text, toInt16(width - horizontal)) : 0) + vertical;
  } else {
    height = std::min((font ? font->textHeight(text) : 0) + vertical, int(screen.height));
  }
  setExtent(CSize(toInt16(width), toInt16(height)));
}

// ---- showing ----

CHintWindow* CHintWindow::build(const char* text, CLookScheme* scheme) {
  delete gHintWindow;
  auto* window = new CHintWindow(text);
  if (!window) return nullptr;
  window->create();
  window->setScheme(scheme);
  return window;
}

void CHintWindow::openAt(int left, int top) {
  const CSize screen = screenSize();
  // A window larger than the screen comes out negative here, as 240 - 300 = -60; the later limit
  // of 0 then keeps its top-left corner visible.
  if (left + mExtent.width > screen.width) left = screen.width - mExtent.width;
  if (top + mExtent.height > screen.height) top = screen.height - mExtent.height;
  setTopLeft(CPoint(toInt16(std::max(left, 0)), toInt16(std::max(top, 0))));
  Open();
}

void CHintWindow::showHintBelow(const CRect& rect, const char* text, CLookScheme* scheme) {
  CHintWindow* window = build(text, scheme);
  if (!window) return;
  const int height = window->getHeight();
  int top = rect.top() + rect.height();
  // On a screen 240 high, a control from 200 to 220 with a hint 30 high would reach 250, so the
  // hint moves up to 170.
  if (top + height > screenSize().height) top = rect.top() - height;
  window->openAt(rect.left(), top);
}

void CHintWindow::showHintAt(const CPoint& point, const char* text, CLookScheme* scheme) {
  CHintWindow* window = build(text, scheme);
  if (!window) return;
  window->openAt(point.x - window->getWidth() / 2, point.y - window->getHeight() / 2);
}
