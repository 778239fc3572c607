// The rollout: a captioned panel docked at the top of its parent that collapses to
// its caption strip and expands to its full height. The designer's rollouts derive
// from it.
//
// Its inner layout is the one description node "Rollout" shared by every rollout:
// value 0 is the collapsed height, and its content (a "CaptionFrame" holding the
// "CaptionLabel" and the "CollapseButton" and "ExpandButton") is loaded into each
// rollout; the buttons reach the handlers "Collapse" and "Expand" through their
// connections there. A part the node lacks is logged once and left out.
//
// A rollout's own node: value 0 the expanded height and value 1 the caption (both
// as written, not scaled); value 2 "false" makes it start collapsed, any other or
// none expanded. "AlwaysExpanded" keeps it expanded: its caption strip ignores taps
// and its collapse button stays hidden.
//
// Expanding scrolls the parent down, never up, so that the whole rollout is seen:
// its bottom comes to the bottom of the view, or its top to the top when it is
// taller than the view. Collapsing never scrolls.
#pragma once

#include <cstdint>

#include "ui/panel.h"

class CRollout : public CPanel {
 public:
  CRollout(CFrame* parent, const CDescriptionNode& node);

  // The bodies of the handlers "Collapse" and "Expand".
  void Collapse();
  void Expand();

  void onCaptionChanged() override;
  // The children first; then a tap on the caption strip toggles.
  bool penDown(const CPenEvent& event) override;
  // The rollout's values are read by the constructor.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}

  bool isExpanded() const { return mExpanded; }
  bool isAlwaysExpanded() const { return mAlwaysExpanded; }
  int16_t getExpandedHeight() const { return mExpandedHeight; }
  int16_t getCollapsedHeight() const { return mCollapsedHeight; }
  CFrame* getCaptionFrame() const { return mCaptionFrame; }
  CControl* getCaptionLabel() const { return mCaptionLabel; }
  CControl* getCollapseButton() const { return mCollapseButton; }
  CControl* getExpandButton() const { return mExpandButton; }

 private:
  // Scrolls the parent down until the rollout is seen whole, as far as its top allows.
  void bringIntoView();

  bool mExpanded = false;
  bool mAlwaysExpanded = false;
  int16_t mExpandedHeight = 0;
  int16_t mCollapsedHeight = 0;
  CFrame* mCaptionFrame = nullptr;
  CControl* mCaptionLabel = nullptr;
  CControl* mCollapseButton = nullptr;
  CControl* mExpandButton = nullptr;
};
