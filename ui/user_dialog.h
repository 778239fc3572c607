// The user dialog: the program's modal option box. A caption, a text and a column
// of options; the player taps one and the call answers its index, or 255 when none
// was chosen. The World asks its own questions with it (a sign's text, an exit).
//
// Options are counted without separators: an option text that is exactly one tab
// draws a line between its neighbours and has no index. The answer is a byte and
// 255 means none, so a dialog takes at most 255 options; the rest are refused with
// one log line.
//
// The layout comes from the description node "UserDialog": its content is loaded
// into the dialog, which then looks up "Caption", "Text" and "OptionsFrame" by name
// (a part the node lacks is logged once and left out). Its attributes "Extent" (the
// fixed part: borders, margins), "MinSize" and "MaxSize" bound the size; a MaxSize
// of 0 on an axis, or none at all, sets no upper bound there, so a node without it
// still gives a dialog that can be seen and answered. The entries take their font
// and extra size from the scheme's "UserOption" look; without one they measure
// 0 x 0 and cannot be tapped, and a dialog none of whose entries has a height closes
// on a tap outside, as one without options does.
//
// An entry is chosen when the pen that went down on it comes up on it: sliding off
// and lifting chooses nothing, sliding back before lifting does.
//
// Running closes the popup forms and pauses the game through the UI manager's pause
// hook (when one is installed) until the dialog has closed.
//
// The caption and the text are not copied: they must outlive the dialog. Tests of
// callers that have no screen answer every dialog from a hook instead.
//
// Sections: ---- CUserOption ----, ---- CUserOptionLook ----, ---- CUserDialog ----,
// ---- showUserDialog ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/form.h"
#include "ui/look.h"

constexpr uint8_t kNoUserOption = 255;

// ---- CUserOption ----

// One option entry, docked at the top of the options frame. Its selected flag is
// its pressed state, so the look's "Selected" style colours a pressed entry.
class CUserOption : public CControl {
 public:
  // The text is copied.
  CUserOption(CFrame* parent, const char* text);

  // The caption on one line in the look's font plus the look's extra size.
  CSize getPreferredExtent() const override;
  // The height becomes the caption's one-line height plus the extra height.
  void onLookChanged() override;
  bool penDown(const CPenEvent& event) override;
  // Pressed while the pen is over the entry.
  bool penMove(const CPenEvent& event) override;
  // Emits "Default" when released while pressed.
  bool penUp(const CPenEvent& event) override;
  void penCancel() override;

  bool isPressed() const { return isSelected(); }

 private:
  CString mText;
};

// ---- CUserOptionLook ----

class CUserOptionLook : public CLook {
 public:
  using CLook::CLook;
  CUserOptionLook(const CUserOptionLook& other) = default;

  // The look's keys, then "Extent": the extra size (one value gives both).
  bool loadProperty(const CDescriptionNode& node) override;
  // A pressed entry filled with the back colour and outlined in the fore colour;
  // then the caption centred both ways, on one line, at full opacity.
  void draw(const CControl& control) override;

  const CSize& getExtraSize() const { return mExtraSize; }

 private:
  CSize mExtraSize;
};

// ---- CUserDialog ----

class CUserDialog : public CForm {
 public:
  // Options given as texts; a lone tab is a separator.
  CUserDialog(const char* caption, const char* text, const CStringArray& options);

  // Closes the popups, pauses, runs the dialog modally until it closes, releases
  // the pause; the chosen option's index, else 255.
  uint8_t run();
  // An entry at the end (a tab is an option text here); its index, or 255 when the
  // dialog is full or has no options frame.
  uint8_t addOption(const char* text);
  // The body of the handler "OnSelectOption": the sender's index, then Close.
  void OnSelectOption(void* sender);

  // Centred on the screen at every opening.
  void onShow() override;
  // Dragged wherever no child takes the pen; every pen down aimed at it is taken.
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;
  void penCancel() override;
  // Closes when no entry can be chosen; swallows the tap in every case.
  bool penDownOutside(const CPenEvent& event) override;

  uint8_t getResult() const { return mResult; }
  const CPtrList<CUserOption>& getOptions() const { return mOptions; }
  const CSize& getMinSize() const { return mMinSize; }
  const CSize& getMaxSize() const { return mMaxSize; }

 private:
  // The named part, or null after one log line.
  CControl* part(const char* name);
  void addSeparator();
  // An entry without resizing; its index or 255.
  uint8_t appendOption(const char* text);
  // Whether some entry has a height, so that a tap can answer the dialog.
  bool canBeAnswered() const;
  void fitSize();

  CSize mExtraSize;
  CSize mMinSize;
  CSize mMaxSize;
  CControl* mCaptionPart = nullptr;
  CControl* mTextPart = nullptr;
  CFrame* mOptionsFrame = nullptr;
  CPtrList<CUserOption> mOptions;  // owned as children of the options frame
  uint8_t mResult = kNoUserOption;
  bool mDragging = false;
  bool mToldFull = false;
  CPoint mDragOffset;
};

// ---- showUserDialog ----

// Builds a dialog, runs it, deletes it; 255 without a UI manager.
uint8_t showUserDialog(const char* caption, const char* text, const CStringArray& options);
// The options as one text, one option per line.
uint8_t showUserDialog(const char* caption, const char* text, const char* options);

// Answers every user dialog while installed, in place of the dialog; null removes
// it. A seam for tests of callers that run without a screen.
using UserDialogHook = uint8_t (*)(const char* caption, const char* text, const CStringArray& options,
                                   void* userData);
void setUserDialogHook(UserDialogHook hook, void* userData);
