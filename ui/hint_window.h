// The hint window: the one small overlay form that shows a control's help text.
//
// At most one exists, named by gHintWindow (its constructor sets it, its destructor
// clears it). gHintOwner names the control that showed it through its hint control
// operations; it is only ever compared, never used to reach the control, and it is
// cleared with the window, so a hint shown directly (showHintBelow, showHintAt) has
// no owner.
//
// The window lies on the overlay layer, so it rises above the windows but never
// becomes active, and its class name "Hint" picks the scheme's "Hint" look. It sizes
// itself from that look's Font and Border whenever its caption or look changes: one
// line when it fits the screen's width (cut to the screen's height), else wrapped to
// the screen's width and as tall as the wrapped text needs. Without a look it stays
// 0 x 0.
//
// Life: its timer runs from construction for max(5000, 50 x characters) ms. At its
// end an opaque window deletes itself; a transparent one (or one without a look)
// fades instead, 20 of opacity every 50 ms from 235 down to 15, and goes at the tick
// after that. A tap on it deletes it and is used up; a tap outside deletes it and
// goes on to the forms below; a new hint replaces it; the owner's destruction takes
// it along. Deleting it closes it.
//
// Sections: ---- CHintWindow ----, ---- showing ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/strings.h"
#include "ui/form.h"

class CLookScheme;

// ---- CHintWindow ----

class CHintWindow : public CForm {
 public:
  // Display times: the least, and the share of each character.
  static constexpr uint32_t kLeastPeriod = 5000;
  static constexpr uint32_t kPeriodPerCharacter = 50;
  static constexpr uint32_t kFadePeriod = 50;
  static constexpr uint8_t kFadeStep = 20;

  // A closed window for a copy of the text, which becomes its caption; its timer runs.
  explicit CHintWindow(const char* text);
  ~CHintWindow() override;

  // Either tap deletes the window; one on it is used up, one outside goes on.
  bool penDown(const CPenEvent& event) override;
  bool penDownOutside(const CPenEvent& event) override;
  void onCaptionChanged() override;
  // The look's Border becomes the window's, then the window sizes itself.
  void onLookChanged() override;
  // Fades one step, or deletes the window.
  void onTimer() override;
  // The node's value 0 becomes the caption.
  void loadPlacement(const CDescriptionNode& node) override;

  uint8_t getFadeOpacity() const { return mFadeOpacity; }
  // The window's own copy of the text it was built for.
  const char* getText() const { return mText.c_str(); }

  // ---- showing ----
  // Each replaces the current window by a new one for the text, with the scheme's
  // look, and opens it: below the rectangle (above it when the screen's bottom is
  // in the way), or centred on the point; pushed back inside the screen either way.
  static void showHintBelow(const CRect& rect, const char* text, CLookScheme* scheme);
  static void showHintAt(const CPoint& point, const char* text, CLookScheme* scheme);

 private:
  // The current window deleted, a new one made, created and given the scheme.
  static CHintWindow* build(const char* text, CLookScheme* scheme);
  void resize();
  // Placed at (left, top), moved back onto the screen, and opened.
  void openAt(int left, int top);

  CString mText;
  uint8_t mFadeOpacity = 255;
};

extern CHintWindow* gHintWindow;
extern const CControl* gHintOwner;
