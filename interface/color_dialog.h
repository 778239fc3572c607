// The colour dialog: three scroll bars pick red, green and blue for the new Master,
// three labels show them as percentages, and "ColorCheck" decides whether the colour
// is used at all (otherwise the Master gets a random one).
//
// Every change goes at once to the title form's "MasterView", which implements
// CColorTarget; a title form or view that is absent is skipped. The labels' own
// captions are the formats of the percentages, so they come from the layout.
//
// Each bar runs over a range of 275 with a page of 20, so its position covers 0 to
// 255, and starts at 128.
#pragma once

#include "media/color.h"
#include "ui/common_dialog.h"

class CCheckBox;
class CLabel;
class CScrollBar;

// What the colour dialog drives: the coloured flag and the colour, shown at the
// target's next tick.
class CColorTarget {
 public:
  virtual ~CColorTarget() = default;
  virtual void setColor(bool coloured, const CColor& colour) = 0;
};

class CColorDialog : public CCommonDialog {
 public:
  explicit CColorDialog(const CDescriptionNode& node);
  ~CColorDialog() override;

  // The dialog's load, then the seven controls found, the bars set up and their
  // "Default" signals and the check box's connected to "UpdateColor".
  void load(const CDescriptionNode& node) override;

  // The labels from the bars' positions, then the colour to the target.
  void UpdateColor();

  CCheckBox* getColorCheck() const { return mColorCheck; }
  CScrollBar* getScroll(int channel) const { return mScrolls[channel]; }
  CLabel* getLabel(int channel) const { return mLabels[channel]; }

 private:
  CCheckBox* mColorCheck = nullptr;
  CScrollBar* mScrolls[3] = {};
  CLabel* mLabels[3] = {};
};

extern CColorDialog* gColorDialog;
