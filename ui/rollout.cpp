/*
 * Assembles a collapsible panel from a shared layout node and its own node, then switches between
 * two heights. Collapse and Expand do the switching, whether called by a button's handler, a tap
 * on the caption strip or the constructor, and mExpanded makes a repeated call do nothing.
 */
#include "ui/rollout.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/system_event.h"
#include "ui/signal.h"

namespace {

constexpr const char* kNode = "Rollout";

}  // namespace

CRollout::CRollout(CFrame* parent, const CDescriptionNode& node) : CPanel(parent, node) {
  // Before loadContent, whose connections look these handlers up by name.
  addHandler(CMethodHandler::bind<&CRollout::Collapse>("Collapse", this));
  addHandler(CMethodHandler::bind<&CRollout::Expand>("Expand", this));
  const CDescriptionNode& layout =
      gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(kNode) : CDescriptionNode::emptyNode();
  loadContent(layout);
  mCaptionFrame = dynamic_cast<CFrame*>(findPart("CaptionFrame", kNode));
  mCaptionLabel = findPart("CaptionLabel", kNode);
  mCollapseButton = findPart("CollapseButton", kNode);
  mExpandButton = findPart("ExpandButton", kNode);

  mCollapsedHeight = layout.int16Value(0);
  setHeight(mCollapsedHeight);
  setAlign(alTop);
  mExpandedHeight = node.int16Value(0);
  // After the parts are found, because onCaptionChanged passes the caption on to the label.
  setCaption(node.value(1));
  mAlwaysExpanded = node.attributeBoolValue("AlwaysExpanded", false);
  // Expand reads the expanded height and the always-expanded flag, so both are set by now.
  if (mAlwaysExpanded || !node.hasValue(2) || node.boolValue(2)) Expand();
  if (mAlwaysExpanded && mCollapseButton) mCollapseButton->hide();
}

void CRollout::Collapse() {
  if (!mExpanded) return;
  if (mCollapseButton) mCollapseButton->hide();
  if (mExpandButton) mExpandButton->show();
  setHeight(mCollapsedHeight);
  mExpanded = false;
}

void CRollout::Expand() {
  if (mExpanded) return;
  if (mExpandButton) mExpandButton->hide();
  if (mCollapseButton && !mAlwaysExpanded) mCollapseButton->show();
  // The height comes first: bringIntoView measures the new extent.
  setHeight(mExpandedHeight);
  bringIntoView();
  mExpanded = true;
}

void CRollout::bringIntoView() {
  CFrame* parent = getParent();
  if (!parent) return;
  const CMargins& border = parent->getBorder();
  // The rollout's place in the parent's content, which the scroll offset moves.
  int top = mLayoutRect.top() - border.leftTop().height;
  // With top 150, borders of 10 together, height 120 and a parent 200 high, need is 80. At height
  // 300 it would be 260 and is cut to 150, which puts the rollout's top at the top of the view.
  int need = top + border.vertical() + mExtent.height - parent->getHeight();
  need = std::min(std::max(need, 0), top);
  if (parent->getScrollOffset().y < need) parent->setScrollOffset(CPoint(0, int16_t(need)));
}

void CRollout::onCaptionChanged() {
  CPanel::onCaptionChanged();
  if (mCaptionLabel) mCaptionLabel->setCaption(mCaption);
}

bool CRollout::penDown(const CPenEvent& event) {
  // A button in the strip gets the tap first, so one tap does not toggle twice.
  if (CPanel::penDown(event)) return true;
  if (mAlwaysExpanded || !mCaptionFrame || !mCaptionFrame->getScreenRect().contains(event.position())) return false;
  if (mExpanded)
    Collapse();
  else
    Expand();
  return true;
}
