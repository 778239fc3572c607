/*
 * Turns presses on the on-screen keys into character and key events for the UI manager's queue,
 * and shows hardware keys on the matching buttons. A key button posts from click and
 * onStateChanged, and its "Default" signal leads to the keyboard's OnPress, which works out Shift
 * and Caps and changes the captions. keyDown and keyUp work in the other direction and block that
 * signal where a key must change without posting. The form adds dragging with the pen.
 */
#include "ui/keyboard.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "core/system_event.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

constexpr int32_t kShiftKey = 16;
constexpr int32_t kControlKey = 17;
constexpr int32_t kCapsLockKey = 20;

// The order must match the enum Special, whose values index both this array and mSpecial: "Caps"
// stands at 2, the value of kCaps.
constexpr const char* kSpecialNames[] = {"Back", "Tab", "Caps", "Return", "LShift", "RShift", "Ctrl", "Intl"};

// Takes over the event it is given: without a UI manager it is deleted here, so the callers do not
// free it.
void post(CSystemEvent* event) {
  if (gUIManager)
    gUIManager->postEvent(event);
  else
    delete event;
}

// The call runs with the key's "Default" signal blocked: the key changes without
// posting or reaching its handlers.
template <class Action>
void silenced(CKeyButton& key, Action action) {
  CSignal* signal = key.getDefaultSignal();
  // isSilenced reads this block, so onStateChanged and click post nothing while the action runs.
  if (signal) signal->block();
  action();
  if (signal) signal->unblock();
}

void setDown(CKeyButton& key, bool down) {
  if (down)
    key.press();
  else
    key.release();
}

}  // namespace

// ---- CKeyButton ----

CKeyButton::CKeyButton(CFrame* parent, const CDescriptionNode& node) : CButton(parent, node) {
  // Set after the base constructor has read the node, so this wins over a type given there.
  mType = btRepeat;
  setAlign(alLeft);
}

void CKeyButton::loadPlacement(const CDescriptionNode& node) {
  setWidth(node.scaledValue(0));
  mNormalText = node.value(1);
  mCaption = mNormalText;
  mShiftedText = node.value(2);
  mKeyCode = int32_t(node.hexValue(3, 0));
  mKeyOnly = node.boolValue(4, false);
}

void CKeyButton::showShifted() {
  if (hasShiftedText()) setCaption(mShiftedText);
}

bool CKeyButton::isSilenced() const { return mDefaultSignal && mDefaultSignal->isBlocked(); }

void CKeyButton::onStateChanged() {
  CButton::onStateChanged();
  if (isSilenced()) return;
  if (mDown)
    post(new CKeyDownEvent(mKeyCode));
  else
    post(new CKeyUpEvent(mKeyCode));
}

void CKeyButton::click() {
  if (isSilenced()) return;
  if (mKeyCode != 0 && mDown && !mKeyOnly) {
    const char* caption = getCaption();
    // A key with the texts a and A and the code 0x41 posts 97, or 65 while it shows the shifted
    // text. Without a shifted text the code's low byte is used, so 0x0D posts 13.
    const bool fromCaption = hasShiftedText() && caption && *caption;
    post(new CCharEvent(fromCaption ? uint8_t(caption[0]) : uint8_t(mKeyCode & 0xFF)));
  }
  // Sent even when no character was posted, because a key-only key or one with code 0 must still
  // reach OnPress.
  emitDefault(this);
}

// ---- CKeyboard ----

CKeyboard::CKeyboard(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  // Must come before the findHandler call below, which looks this handler up to connect the keys.
  addHandler(CMethodHandler::bind<&CKeyboard::OnPress>("OnPress", this));
  const char* layoutName = node.value(2, getName());
  const CDescriptionNode* found =
      gDescriptionRegistry && layoutName ? gDescriptionRegistry->findNode(layoutName) : nullptr;
  const CDescriptionNode& layout = found ? *found : CDescriptionNode::emptyNode();
  loadContent(layout);
  if (layout.valueCount() == 1)
    setExtent(CSize(layout.scaledValue(0), layout.scaledValue(0)));
  else if (layout.valueCount() >= 2)
    setExtent(CSize(layout.scaledValue(0), layout.scaledValue(1)));

  // A name that the layout lacks, or gives to something other than a key button, leaves a null
  // entry, so code using mSpecial has to expect null.
  for (int i = 0; i < kSpecialCount; ++i) mSpecial[i] = dynamic_cast<CKeyButton*>(findChild(kSpecialNames[i], nullptr));
  // Has to follow the loading of the content: the keys exist only then, and their own constructor
  // made them repeating.
  for (int i : {kCaps, kLShift, kRShift, kCtrl, kIntl})
    if (mSpecial[i]) mSpecial[i]->setType(btToggle);

  CPtrList<CControl> all;
  collectDescendants(all, nullptr, true);
  CHandler* onPress = findHandler("OnPress");
  for (int i = 0; i < all.getCount(); ++i) {
    auto* key = dynamic_cast<CKeyButton*>(all.at(i));
    // A key is connected only once it has entered the list, which is what OnPress checks.
    if (!key || !mKeys.add(key)) continue;
    key->connectDefault(onPress);
  }
  if (mForm) mForm->addKeyControl(this);
}

CKeyboard::~CKeyboard() {
  // The form must not keep a destroyed keyboard among its key controls.
  if (mForm) mForm->removeKeyControl(this);
  mKeys.removeAll();
}

void CKeyboard::loadPlacement(const CDescriptionNode& node) {
  setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
}

CKeyButton* CKeyboard::findSpecialKey(const char* name) const {
  for (int i = 0; i < kSpecialCount; ++i)
    if (namesEqual(name, kSpecialNames[i])) return mSpecial[i];
  return nullptr;
}

CKeyButton* CKeyboard::findKey(int32_t code) const {
  for (int i = 0; i < mKeys.getCount(); ++i)
    if (mKeys.at(i)->getKeyCode() == code) return mKeys.at(i);
  return nullptr;
}

void CKeyboard::OnPress(void* argument) {
  // Only its own keys: a description may connect the handler elsewhere.
  auto* key = static_cast<CKeyButton*>(argument);
  // The argument arrives untyped, so it is only compared with the listed keys before anything is
  // read through it.
  if (!key || mKeys.indexOf(key) < 0) return;
  mLastPressed = key;
  CKeyButton* left = mSpecial[kLShift];
  CKeyButton* right = mSpecial[kRShift];
  if (key == left || key == right) {
    // Both Shift keys move together; a layout with one uses it alone.
    if (CKeyButton* other = key == left ? right : left) setDown(*other, key->isDown());
    updateCaptions();
  } else if (key == mSpecial[kCaps]) {
    updateCaptions();
  } else if (CKeyButton* shift = shiftKey(); shift && shift->isDown()) {
    // Shift acts for one key: releasing it runs this again for it.
    shift->release();
  }
}

void CKeyboard::updateCaptions() {
  CKeyButton* caps = mSpecial[kCaps];
  CKeyButton* shift = shiftKey();
  // The inequality acts as an exclusive or: Caps down with Shift up gives true, both down gives
  // false. A missing key counts as up.
  const bool shifted = (caps && caps->isDown()) != (shift && shift->isDown());
  for (int i = 0; i < mKeys.getCount(); ++i) {
    if (shifted)
      mKeys.at(i)->showShifted();
    else
      mKeys.at(i)->showNormal();
  }
}

bool CKeyboard::keyDown(const CKeyEvent& event) {
  const int32_t code = event.key();
  // A key without a code in its description has code 0, so findKey would match it.
  if (code == 0) return false;
  // Shift, Ctrl and Caps are found by their names in the layout, whatever code their description
  // gives; the other keys are found by code.
  CKeyButton* key = code == kShiftKey      ? shiftKey()
                    : code == kControlKey  ? mSpecial[kCtrl]
                    : code == kCapsLockKey ? mSpecial[kCaps]
                                           : findKey(code);
  if (!key) return false;
  // The mark is cleared at once, so a second key-down of the same key is mirrored in the normal
  // way.
  if (key == mLastPressed) {
    // The key-down this keyboard posted itself.
    mLastPressed = nullptr;
  } else if (code == kShiftKey || code == kControlKey) {
    // Not silenced, so that OnPress can hear a hardware Shift, bring the other Shift key along and
    // change the captions.
    key->press();
  } else if (code == kCapsLockKey) {
    // Caps outlasts its key: one key-down turns it on and the next turns it off, hence toggle and
    // not press.
    silenced(*key, [key] { key->toggle(); });
  } else {
    silenced(*key, [key] { key->press(); });
  }
  return false;
}

bool CKeyboard::keyUp(const CKeyEvent& event) {
  const int32_t code = event.key();
  if (code == kShiftKey || code == kControlKey) {
    if (CKeyButton* key = code == kShiftKey ? shiftKey() : mSpecial[kCtrl]) key->release();
  } else if (CKeyButton* key = findKey(code)) {
    // Silenced, so the mirrored release does not post another key-up for a key that was released
    // already.
    silenced(*key, [key] { key->release(); });
  }
  return false;
}

// ---- CKeyboardForm ----

CKeyboardForm::CKeyboardForm(const CDescriptionNode& node) : CForm(flOverlay, node) {}

void CKeyboardForm::load(const CDescriptionNode& node) {
  // The base has to load the children first, or the search for the keyboard would find nothing.
  CForm::load(node);
  mKeyboard = dynamic_cast<CKeyboard*>(findChild("Keyboard", nullptr));
}

void CKeyboardForm::showAt(int16_t x, int16_t y) {
  setTopLeft(CPoint(x, y));
  Open();
}

bool CKeyboardForm::penDown(const CPenEvent& event) {
  // Cleared before the keys are asked, so that no earlier drag goes on when a key takes the pen.
  mDragging = 0;
  if (CForm::penDown(event)) return true;
  mDragging = 1;
  // Keeps the touched spot under the pen: a form at (100, 50) touched at (110, 60) stores (10,
  // 10), and a move to (150, 90) puts it at (140, 80).
  mDragOffset = event.position() - getTopLeft();
  return true;
}

bool CKeyboardForm::penMove(const CPenEvent& event) {
  if (!mDragging) return CForm::penMove(event);
  setTopLeft(event.position() - mDragOffset);
  return true;
}

bool CKeyboardForm::penUp(const CPenEvent& event) {
  mDragging = 0;
  return CForm::penUp(event);
}

void CKeyboardForm::penCancel() {
  mDragging = 0;
  CForm::penCancel();
}
