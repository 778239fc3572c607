// The on-screen keyboard: a frame of key buttons laid out by a description of its
// own, and the movable overlay form that holds one.
//
// A tapped key talks to no control: it posts the events the platform makes from a
// hardware key into the UI manager's queue, so they reach whatever has the focus in
// the active form. The character comes first, then the key-down (the click that
// posts the character runs as the key goes down), and the key-up when it is
// released; a held key repeats its character as a repeating button clicks.
//
// Shift, Caps, Ctrl and Intl are toggles. The two Shift keys move together and act
// for one key: any other key tapped releases them. While exactly one of Caps and
// Shift is down every key shows its shifted text, and its character is the first
// of the text it shows.
//
// Mirroring. Hardware keys reach the keyboard as a key control of its form: the
// on-screen key of the same code shows pressed, with its "Default" signal blocked
// so that it posts nothing, until its repeat clicks begin and type through it. A
// key-down the keyboard posted itself comes back here too: the key that last
// reported a press recognises it and it is passed over once. The keyboard never
// takes a key, so the form's other key controls still hear Enter and Escape.
//
// The keyboard form lies on the overlay layer and never becomes active, so the
// focus stays in the form below; a pen down that no key takes drags the form.
// Keys reach only popups and the active form: the keyboard of a keyboard form
// hears no hardware keys.
//
// Sections: ---- CKeyButton ----, ---- CKeyboard ----, ---- CKeyboardForm ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "ui/button.h"
#include "ui/form.h"

// ---- CKeyButton ----

// Always repeating, unless the keyboard makes it a toggle, whatever its "Type";
// docked left, so keys flow along their row frames.
class CKeyButton : public CButton {
 public:
  CKeyButton(CFrame* parent, const CDescriptionNode& node);

  // Values: the width (the row gives the height), the normal text (the first
  // Caption), the shifted text, the key code ("0x" and hexadecimal digits, any
  // other character counting as 0; no "0x": 0) and the key-only flag ("true").
  void loadPlacement(const CDescriptionNode& node) override;
  // The button's, then a key-down or key-up is posted, unless "Default" is blocked.
  void onStateChanged() override;
  // Unless "Default" is blocked: the character of a down key with a code that is
  // not key-only (the first of its Caption when it has a shifted text, else the
  // code's low byte), then "Default".
  void click() override;

  int32_t getKeyCode() const { return mKeyCode; }
  bool isKeyOnly() const { return mKeyOnly != 0; }
  const char* getNormalText() const { return mNormalText; }
  const char* getShiftedText() const { return mShiftedText; }
  bool hasShiftedText() const { return mShiftedText && *mShiftedText; }
  void showNormal() { setCaption(mNormalText); }
  // Nothing for a key without a shifted text.
  void showShifted();

 private:
  bool isSilenced() const;

  const char* mNormalText = nullptr;   // in the description
  const char* mShiftedText = nullptr;  // in the description
  int32_t mKeyCode = 0;
  uint8_t mKeyOnly = 0;
};

// ---- CKeyboard ----

class CKeyboard : public CFrame {
 public:
  // The layout node is the description node that value 2 names (the keyboard's own
  // name by default): its content becomes the rows and keys, its values the extent
  // (one: a square). The special keys are found by name, the toggles made, every
  // key connected to "OnPress", and the keyboard joins its form's key controls.
  CKeyboard(CFrame* parent, const CDescriptionNode& node);
  ~CKeyboard() override;

  // Values 0 and 1: the position only.
  void loadPlacement(const CDescriptionNode& node) override;
  // Mirroring; both answer false, so the key goes on.
  bool keyDown(const CKeyEvent& event) override;
  bool keyUp(const CKeyEvent& event) override;

  // The handler "OnPress": its argument is the key.
  void OnPress(void* argument);

  // One of "Back", "Tab", "Caps", "Return", "LShift", "RShift", "Ctrl", "Intl".
  CKeyButton* findSpecialKey(const char* name) const;
  // The first key of that code; null for none.
  CKeyButton* findKey(int32_t code) const;
  const CPtrList<CKeyButton>& getKeys() const { return mKeys; }
  CKeyButton* getLastPressed() const { return mLastPressed; }

 private:
  enum Special { kBack, kTab, kCaps, kReturn, kLShift, kRShift, kCtrl, kIntl, kSpecialCount };

  // The key Shift means: the left one, or the right one of a layout without it.
  CKeyButton* shiftKey() const { return mSpecial[kLShift] ? mSpecial[kLShift] : mSpecial[kRShift]; }
  void updateCaptions();

  CKeyButton* mLastPressed = nullptr;
  CKeyButton* mSpecial[kSpecialCount] = {};
  CPtrList<CKeyButton> mKeys;
};

// ---- CKeyboardForm ----

class CKeyboardForm : public CForm {
 public:
  explicit CKeyboardForm(const CDescriptionNode& node);

  // The form's, then its child named "Keyboard" becomes its keyboard.
  void load(const CDescriptionNode& node) override;
  // The top-left to (x, y), then open.
  void showAt(int16_t x, int16_t y);
  CKeyboard* getKeyboard() const { return mKeyboard; }
  bool isDragging() const { return mDragging != 0; }

  // A key takes the pen first; any other pen down starts a drag.
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;
  // A drag ends with the capture too.
  void penCancel() override;

 private:
  CKeyboard* mKeyboard = nullptr;  // a child
  uint8_t mDragging = 0;
  CPoint mDragOffset;
};
