// Page buttons: a previous/next pair with a page label, as paged views use them.
// The owner sets the page count and reads the page on "Default", which the pair
// emits after every step.
//
// The layout is the one description node "PageButtons": its values place the
// control by the control's rule, and its content (the buttons "LeftButton" and
// "RightButton", connected there to the handlers "DecPage" and "IncPage", and the
// label "PageLabel") is loaded into it. A part the node lacks is logged once and
// left out.
//
// The label's caption, as the description gives it, is the format of the shown
// text, with the page and the page count as its two integer arguments. It comes
// from outside, so it goes through the checked formatting: a conversion that does
// not fit its argument is shown as written.
//
// The left button is enabled exactly when the page is above 1 and the right one
// when it is below the count; the steps themselves check no bounds.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "ui/frame.h"

class CPageButtons : public CFrame {
 public:
  CPageButtons(CFrame* parent, const CDescriptionNode& node);

  uint16_t getPage() const { return mPage; }
  uint16_t getPageCount() const { return mPageCount; }
  // Either, on a change: the label formatted anew and the buttons enabled to match.
  void setPage(uint16_t page);
  void setPageCount(uint16_t count);

  // The bodies of the handlers "DecPage" and "IncPage": a step, then "Default".
  void DecPage();
  void IncPage();

  // The placement comes from the "PageButtons" node.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}

  CControl* getLeftButton() const { return mLeftButton; }
  CControl* getRightButton() const { return mRightButton; }
  CControl* getPageLabel() const { return mPageLabel; }

 private:
  void showPage();

  CControl* mLeftButton = nullptr;
  CControl* mRightButton = nullptr;
  CControl* mPageLabel = nullptr;
  // The label's caption when it was found: formatting replaces the shown text,
  // and a label that owns its caption keeps it there.
  CString mFormat;
  uint16_t mPage = 1;
  uint16_t mPageCount = 1;
};
