// The dialog: a movable window-layer form with a title bar that shows its caption.
//
// Placement. A dialog node's own values are read differently from a control's: four
// or more give the rectangle (x, y, width, height) and value 4 the caption; two or
// three give the size and value 2 the caption, and make the dialog centre itself;
// fewer change nothing, so the keys alone place it. A centring dialog centres on
// the layout area each time it is shown, so one that was dragged opens centred again.
//
// Dragging. A free (alNone) dialog that no child takes the pen from follows the
// pen, keeping the distance from its corner it had at the pen down; it takes every
// pen down aimed at it. A title bar without children takes no pen, so pressing on
// it drags.
//
// The title bar is the first child, docked at the top. Its class name is the
// dialog look's TitleClass, so the dialog's look chooses the title bar's look, and
// its height is that look's Height. A "TitleBar" child node of the description is
// loaded into it: its attributes are title bar keys, its children the title bar's.
//
// Sections: ---- CTitleBar ----, ---- CDialog ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "ui/form.h"

class CDialog;

// ---- CTitleBar ----

class CTitleBar : public CFrame {
 public:
  explicit CTitleBar(CDialog* dialog);

  // The height follows the look's Height; the Border does not follow the look.
  void onLookChanged() override;
};

// ---- CDialog ----

class CDialog : public CForm {
 public:
  // Centred.
  explicit CDialog(const char* caption);
  CDialog(int16_t width, int16_t height, const char* caption);
  // Not centred.
  CDialog(int16_t x, int16_t y, int16_t width, int16_t height, const char* caption);
  // Centred only when the placement says so.
  explicit CDialog(const CDescriptionNode& node);

  void loadPlacement(const CDescriptionNode& node) override;
  // The frame's children first; a node "TitleBar" it does not take goes into the
  // title bar.
  bool loadChild(const CDescriptionNode& node) override;
  void onCaptionChanged() override;
  // The frame's, then the title bar's class name from the look, then the Border.
  void onLookChanged() override;
  void onShow() override;
  void onActiveChanged() override;
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;
  void penCancel() override;

  CTitleBar* getTitleBar() const { return mTitleBar; }
  bool isCentred() const { return mCentre; }
  void setCentred(bool flag) { mCentre = flag; }
  bool isMovable() const { return mMovable; }
  void setMovable(bool flag) { mMovable = flag; }
  bool isDragging() const { return mDragging; }

 private:
  void setUpDialog(const char* caption);

  CTitleBar* mTitleBar = nullptr;  // owned as a child
  bool mCentre = false;
  bool mMovable = true;
  bool mDragging = false;
  CPoint mDragOffset;
};
