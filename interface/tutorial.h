// The tutorial: short pages of text that explain the game while it is played.
//
// A new game with the tutorial chosen loads the description "Tutorial" into a
// tutorial manager: one topic per child node of class "TutorialTopic",
// "StaticWindowTopic" or "DynamicWindowTopic" (others are skipped), its pages the
// value 0 of its "Page" children. Once a second, while no tick runs and no modal
// form is open, the manager tries its pending topics in order; each that shows is
// deleted, so several may show one after another in one tick and each shows once.
//
// A plain topic shows at once, centred on the screen. A window topic points at the
// control its "Path" names (a dotted path from a form) and waits until that control
// is showing with all its parents; a static one resolves the path once, when it is
// built, a dynamic one at every try. Its popup goes above the control when there is
// more room above it than below, else below, with a blinking arrow at the control's
// centre unless "NoPointer" is set.
//
// The popup ("TutorialPopup": "TextLabel", "NextButton", "SkipButton",
// "ContinueButton"; "Extent", "MinSize", "MaxSize") is as large as its longest page
// needs within the limits, and runs modally inside a pause of the area form. Next
// leafs on; skip closes the topic; continue, on the last page, closes it too; a
// button the layout connects to "Terminate" ends the whole tutorial. A layout that
// lacks one of the four children shows nothing: one log line names it and the
// topic counts as shown.
//
// The pointer arrow is an icon of "Design.Arrows", chosen so that it points at its
// target from the side of the screen's centre; it shows plain, red, plain, red,
// and then plain until it goes.
//
// Sections: ---- topics ----, ---- CTutorialManager ----, ---- CPointerArrow ----,
// ---- CTutorialPopup ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/object_list.h"
#include "core/strings.h"
#include "ui/form.h"

class CButton;
class CCallbackTimer;
class CControl;
class CDescriptionNode;
class CDrawable;
class CLabel;

// ---- topics ----

class CTutorialTopic {
 public:
  // The pages of the node's "Page" children.
  explicit CTutorialTopic(const CDescriptionNode& node);
  // A copy of the pages.
  explicit CTutorialTopic(const CStringArray& pages);
  virtual ~CTutorialTopic() = default;

  // Shows the topic when it can; true once it was shown. A plain topic shows at
  // once over the whole screen.
  virtual bool tryShow();

  const CStringArray& pages() const { return mPages; }

 private:
  CStringArray mPages;
};

class CWindowTopic : public CTutorialTopic {
 public:
  explicit CWindowTopic(const CDescriptionNode& node);

  // False while the target is missing or not showing; otherwise the popup above or
  // below it, with the arrow.
  bool tryShow() override;
  virtual CControl* target() = 0;

  bool hasPointer() const { return mPointer != 0; }

  // Where the popup goes for a target rectangle (the arrow's included) on a screen
  // of that size: above it when the room below is smaller, else below.
  static CRect popupArea(const CRect& target, const CSize& screen);

 private:
  uint8_t mPointer;
};

class CStaticWindowTopic : public CWindowTopic {
 public:
  explicit CStaticWindowTopic(const CDescriptionNode& node);
  CControl* target() override { return mTarget; }

 private:
  CControl* mTarget;
};

class CDynamicWindowTopic : public CWindowTopic {
 public:
  explicit CDynamicWindowTopic(const CDescriptionNode& node);
  CControl* target() override;

 private:
  CString mPath;
};

// ---- CTutorialManager ----

class CTutorialManager final : public CObjectList<CTutorialTopic> {
 public:
  static constexpr uint32_t kTickPeriod = 1000;

  CTutorialManager();
  ~CTutorialManager();
  CTutorialManager(const CTutorialManager&) = delete;
  CTutorialManager& operator=(const CTutorialManager&) = delete;

  // Appends the node's topics in order.
  void load(const CDescriptionNode& node);
  void tick();
  // The manager deletes itself at the end of the running tick, or of the next.
  void terminate() { mTerminate = 1; }

  bool isBusy() const { return mBusy != 0; }
  bool isTerminated() const { return mTerminate != 0; }

 private:
  static void tickCallback(void* self);

  CCallbackTimer* mTimer = nullptr;
  uint8_t mBusy = 0;
  uint8_t mTerminate = 0;
};

extern CTutorialManager* gTutorialManager;

// ---- CPointerArrow ----

class CPointerArrow : public CForm {
 public:
  static constexpr uint32_t kBlinkPeriod = 200;

  // Built, created and shown; null when it cannot be made.
  static CPointerArrow* create(const CPoint& target);
  explicit CPointerArrow(const CPoint& target);

  bool isTransparent() const override { return true; }
  void paint() override;
  void onTimer() override;

  // "UpLeft", "UpRight", "DownRight" or "DownLeft".
  const char* iconName() const { return mIconName; }
  uint8_t blinkCount() const { return mBlinkCount; }

 private:
  using CForm::create;

  CDrawable* mIcon = nullptr;
  const char* mIconName = nullptr;
  uint8_t mBlinkCount = 4;
};

// ---- CTutorialPopup ----

class CTutorialPopup : public CForm {
 public:
  explicit CTutorialPopup(CTutorialTopic* topic);

  // The popup for the topic placed in the area (centred on the screen when the area
  // is less high than the popup) and run modally inside a pause of the area form.
  static void showTopic(const CRect& area, CTutorialTopic* topic);
  // Where a popup of that size goes in the area on a screen of that size.
  static CPoint placeIn(const CRect& area, const CSize& popup, const CSize& screen);

  void showPage(int index);
  void ShowNextPage() { showPage(mPage + 1); }
  void Terminate();

  // Whether the layout gave all four children.
  bool isComplete() const { return mText && mNext && mSkip && mContinue; }
  int page() const { return mPage; }
  CLabel* textLabel() const { return mText; }
  CControl* nextButton() const { return mNext; }
  CControl* skipButton() const { return mSkip; }
  CControl* continueButton() const { return mContinue; }

 private:
  void fitPages();

  CTutorialTopic* mTopic;
  uint16_t mPage = 0;
  CLabel* mText = nullptr;
  CControl* mNext = nullptr;
  CControl* mSkip = nullptr;
  CControl* mContinue = nullptr;
};
