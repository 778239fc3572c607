/*
 * Turns pen, key and timer input into one down flag and, depending on the button's type, into
 * clicks. The input paths change mDown first and then call onStateChanged, which repaints, plays
 * the look's sound and starts or stops the repeat timer according to the new value. Normal and
 * toggle buttons click from the input paths, after that call; a repeat button clicks from
 * onStateChanged and onTimer instead. The two picture-drawn classes keep this behaviour but take
 * their size, painting and hit area from their images.
 */
#include "ui/button.h"

#include <cstring>

#include "core/description.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "media/sound_resource.h"
#include "ui/button_look.h"
#include "ui/form.h"

namespace {

constexpr uint32_t kRepeatPeriod = 50;
constexpr uint32_t kFastRepeatPeriod = 15;
constexpr uint16_t kRepeatDelay = 5;
constexpr uint16_t kRepeatAcceleration = 20;

bool isBlack(const CColor& colour) { return colour.red == 0 && colour.green == 0 && colour.blue == 0; }

// Reads that trust their coordinates are kept inside the picture: outside is a miss.
bool maskHits(CDrawable& mask, int x, int y) {
  if (x < 0 || y < 0 || x >= mask.getWidth() || y >= mask.getHeight()) return false;
  return !isBlack(mask.colorAt(int16_t(x), int16_t(y)));
}

// Only the exact word "true" sets the flag; a missing value or another spelling leaves it off.
bool flagValue(const CDescriptionNode& node, int i) {
  const char* value = node.value(i);
  return value && std::strcmp(value, "true") == 0;
}

}  // namespace

// ---- CButton ----

CButton::CButton(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, int type)
    : CControl(parent, x, y, width, height), mType(type) {}

CButton::CButton(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, const char* caption,
                 CDrawable* icon)
    : CControl(parent, x, y, width, height), mIcon(icon) {
  mCaption = caption;
}

CButton::CButton(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {
  if (const CDescriptionNode* type = node.findAttribute("Type")) {
    const char* word = type->value(0);
    if (namesEqual(word, "btToggle"))
      mType = btToggle;
    else if (namesEqual(word, "btRepeat"))
      mType = btRepeat;
  }
}

CButton::~CButton() {
  if (mForm) mForm->removeKeyControl(this);
}

CPoint CButton::toLocal(const CPoint& point) const {
  CPoint local = point;
  // Both offsets come off: with the button at (10, 20) in a form at (100, 50), the screen point
  // (115, 75) becomes (5, 5).
  local -= mOrigin;
  if (mForm) local -= mForm->getTopLeft();
  return local;
}

bool CButton::hitTest(const CPoint& point) {
  auto* look = dynamic_cast<CButtonLook*>(mCurrentLook);
  if (!look || !look->hasMask()) return getScreenRect().contains(point);
  CPoint local = toLocal(point);
  if (local.x < 0 || local.y < 0 || local.x >= getWidth() || local.y >= getHeight()) return false;
  if (CPicture* mask = look->stateBitmap(*this)) {
    // The picture is narrower or wider than the button, so x is mapped as for fixed ends and a
    // stretched middle. With width 100, side 8 and a picture 20 wide, x 95 becomes 15, x 50
    // becomes 8 and x 5 stays 5.
    int side = look->getSide();
    int x = local.x;
    if (x >= getWidth() - side)
      x = x - getWidth() + mask->getWidth();
    else if (x > side)
      x = side;
    // The mask is the fourth row, counted in rows as tall as the button; a picture without that
    // row gives a miss.
    return maskHits(*mask, x, local.y + 3 * getHeight());
  }
  // A look with icons and no bitmap: the family's mask, as the icon button reads it.
  if (CIcon* mask = look->getIcons() ? look->getIcons()->findIcon("Mask") : nullptr)
    return maskHits(*mask, local.x, local.y);
  return getScreenRect().contains(point);
}

void CButton::onStateChanged() {
  invalidate();
  auto* look = dynamic_cast<CButtonLook*>(mCurrentLook);
  if (mDown && look && look->getSound()) look->getSound()->play(false);
  if (mType != btRepeat) return;
  if (mDown) {
    // Each new press starts again at the slow period with full counters, even if the last hold had
    // reached the fast one.
    setTimer(kRepeatPeriod);
    mRepeatDelay = kRepeatDelay;
    mRepeatAcceleration = kRepeatAcceleration;
    // This is the repeat button's first click, which is why press and penDown do not click for it.
    click();
  } else {
    killTimer();
  }
}

void CButton::onTimer() {
  if (!mDown || !isEnabled(true)) return;
  // The counter uses up the first five calls, at 50 to 250 ms; the first timed click comes at
  // about 300 ms.
  if (mRepeatDelay > 0) {
    --mRepeatDelay;
    return;
  }
  // The test for zero comes first, so the unsigned counter cannot wrap and the timer is switched
  // to the fast period only once per hold, on the twentieth timed click.
  if (mRepeatAcceleration > 0 && --mRepeatAcceleration == 0) setTimer(kFastRepeatPeriod);
  click();
}

void CButton::click() { emitDefault(this); }

void CButton::press() {
  // A second press while the button is down is ignored, so repeated key-down events neither click
  // again nor restart the repeat delay.
  if (!isEnabled(true) || mDown) return;
  mDown = 1;
  onStateChanged();
  if (mType == btToggle) click();
}

void CButton::release() {
  if (!mDown) return;
  mDown = 0;
  onStateChanged();
  // A repeat button has already clicked while it was held, so letting go only stops its timer.
  if (mType == btNormal || mType == btToggle) click();
}

void CButton::toggle() {
  if (mDown)
    release();
  else
    press();
}

void CButton::setIcon(CDrawable* icon) {
  mIcon = icon;
  invalidate();
}

void CButton::setDefault(bool flag) {
  if (flag == (mDefault != 0)) return;
  mDefault = flag;
  updateKeyControl();
  invalidate();
}

void CButton::setCancel(bool flag) {
  if (flag == (mCancel != 0)) return;
  mCancel = flag;
  updateKeyControl();
}

void CButton::updateKeyControl() {
  if (!mForm) return;
  // Both flags are checked, so clearing one keeps the button registered while the other is still
  // set.
  if (mDefault || mCancel)
    mForm->addKeyControl(this);
  else
    mForm->removeKeyControl(this);
}

void CButton::loadPlacement(const CDescriptionNode& node) {
  CControl::loadPlacement(node);
  // A width of 0 is remembered here, before any fitting replaces it; the width itself is computed
  // later, when the caption or the look changes.
  mAutoWidth = getWidth() == 0;
  mCaption = node.value(4);
  const char* iconName = node.value(5);
  mIcon = iconName && gGraphicsRegistry ? gGraphicsRegistry->findDrawable(iconName) : nullptr;
}

bool CButton::loadProperty(const CDescriptionNode& node) {
  if (CControl::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Default")) {
    setDefault(node.boolValue(0, true));
  } else if (namesEqual(key, "Cancel")) {
    setCancel(node.boolValue(0, true));
  } else {
    return false;
  }
  return true;
}

CSize CButton::getPreferredExtent() const {
  auto* look = dynamic_cast<CButtonLook*>(mCurrentLook);
  if (!look) return mExtent;
  const CStyle* style = look->stateStyle(*this);
  return CSize(int16_t(look->contentWidth(*this, *style) + look->getSide()), look->getButtonHeight());
}

void CButton::fitWidth() {
  if (mAutoWidth) setWidth(getPreferredExtent().width);
}

void CButton::onCaptionChanged() {
  fitWidth();
  invalidate();
}

void CButton::onLookChanged() { fitWidth(); }

void CButton::onShow() {
  // A held button that was hidden comes back up; a toggle keeps its state.
  if (mType == btToggle || !mDown) return;
  // The flag is cleared directly instead of through release, so hiding a held button does not
  // count as a click. The timer must then be stopped here, because onStateChanged is not run.
  mDown = 0;
  killTimer();
}

bool CButton::answersKey(int32_t key) const { return (mDefault && key == kEnterKey) || (mCancel && key == kEscapeKey); }

bool CButton::keyDown(const CKeyEvent& event) {
  if (!answersKey(event.key())) return false;
  // The key counts as handled even when press does nothing because the button is disabled or
  // already down.
  press();
  return true;
}

bool CButton::keyUp(const CKeyEvent& event) {
  if (!answersKey(event.key())) return false;
  release();
  return true;
}

bool CButton::penDown(const CPenEvent& event) {
  if (!isEnabled(true) || !hitTest(event.position())) return false;
  mDown = mType == btToggle ? !mDown : 1;
  onStateChanged();
  if (mType == btToggle) click();
  return true;
}

bool CButton::penUp(const CPenEvent& /*event*/) {
  // If the pen slid off first, penMove has already cleared the flag, so lifting it outside does
  // not click.
  if (mType == btToggle || !mDown) return true;
  mDown = 0;
  onStateChanged();
  if (mType == btNormal) click();
  return true;
}

bool CButton::penMove(const CPenEvent& event) {
  if (mType == btToggle) return true;
  // The flag follows the pen on and off the button. Coming back onto a repeat button is a fresh
  // press, with an immediate click and the full delay.
  if (hitTest(event.position()) != (mDown != 0)) {
    mDown = !mDown;
    onStateChanged();
  }
  return true;
}

// ---- CBitmapButton ----

CBitmapButton::CBitmapButton(CFrame* parent, int16_t x, int16_t y, CPicture* bitmap, bool hasDisabledRow,
                             bool hasMaskRow)
    : CButton(parent, x, y, 0, 0, btNormal) {
  setBitmap(bitmap, hasDisabledRow, hasMaskRow);
}

CBitmapButton::CBitmapButton(CFrame* parent, const CDescriptionNode& node) : CButton(parent, node) {}

void CBitmapButton::loadPlacement(const CDescriptionNode& node) {
  // Only the position is read from the node; the size follows from the picture.
  setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
  const char* name = node.value(2);
  CPicture* bitmap = name && gGraphicsRegistry ? gGraphicsRegistry->findBitmap(name) : nullptr;
  setBitmap(bitmap, flagValue(node, 3), flagValue(node, 4));
}

void CBitmapButton::setBitmap(CPicture* bitmap, bool hasDisabledRow, bool hasMaskRow) {
  mBitmap = bitmap;
  mDisabledRow = hasDisabledRow;
  mMask = hasMaskRow;
  // The count runs from 2 to 4, so the divisions by it are never by zero. A picture 80 high with
  // both optional rows has 4 rows of 20.
  mRowCount = int16_t(2 + mDisabledRow + mMask);
  if (mBitmap)
    setExtent(CSize(mBitmap->getWidth(), int16_t(mBitmap->getHeight() / mRowCount)));
  else
    setExtent(CSize());
}

bool CBitmapButton::isTransparent() const { return mBitmap && mBitmap->hasAlpha(); }

void CBitmapButton::paint() {
  if (!mBitmap || !currentCanvas) return;
  // Down wins over disabled, and without a disabled row a disabled button shows the normal one.
  int row = mDown ? 1 : (!isEnabled(false) && mDisabledRow) ? 2 : 0;
  int16_t rowHeight = int16_t(mBitmap->getHeight() / mRowCount);
  mBitmap->drawRect(CRect(CPoint(0, int16_t(row * rowHeight)), CSize(mBitmap->getWidth(), rowHeight)), CPoint());
}

bool CBitmapButton::hitTest(const CPoint& point) {
  if (!mBitmap) return false;
  CPoint local = toLocal(point);
  int16_t rowHeight = int16_t(mBitmap->getHeight() / mRowCount);
  if (local.x < 0 || local.y < 0 || local.x >= mBitmap->getWidth() || local.y >= rowHeight) return false;
  if (!mMask) return true;
  return maskHits(*mBitmap, local.x, local.y + (mDisabledRow ? 3 : 2) * rowHeight);
}

// ---- CIconButton ----

CIconButton::CIconButton(CFrame* parent, int16_t x, int16_t y, CIconFamily* family)
    : CButton(parent, x, y, 0, 0, btNormal) {
  setIcons(family);
}

CIconButton::CIconButton(CFrame* parent, const CDescriptionNode& node) : CButton(parent, node) {}

void CIconButton::loadPlacement(const CDescriptionNode& node) {
  setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
  const char* name = node.value(2);
  setIcons(name && gGraphicsRegistry ? gGraphicsRegistry->findIconFamily(name) : nullptr);
}

void CIconButton::setIcons(CIconFamily* family) {
  mFamily = family;
  setExtent(mFamily ? mFamily->getCellSize() : CSize());
}

bool CIconButton::isTransparent() const { return mFamily && mFamily->getBitmap() && mFamily->getBitmap()->hasAlpha(); }

void CIconButton::paint() {
  if (!mFamily || !currentCanvas) return;
  // Here disabled wins over down, unlike in the bitmap button; an icon missing from the family
  // draws nothing.
  const char* name = !isEnabled(false) ? "Disabled" : mDown ? "Pressed" : "Normal";
  if (CIcon* icon = mFamily->findIcon(name)) icon->draw(0, 0);
}

bool CIconButton::hitTest(const CPoint& point) {
  CPoint local = toLocal(point);
  if (local.x < 0 || local.y < 0 || local.x >= getWidth() || local.y >= getHeight()) return false;
  CIcon* mask = mFamily ? mFamily->findIcon("Mask") : nullptr;
  // Without a mask icon the whole rectangle hits; without a family the extent is empty, so the
  // bounds test has already failed.
  return !mask || maskHits(*mask, local.x, local.y);
}
