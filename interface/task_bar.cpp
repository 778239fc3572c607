/*
 * Collects the task icons laid out below the bar and lets each one show and switch its task. A
 * task finds its icon through findIcon, which searches the list that load fills, so the bar must
 * be loaded before tasks are made. A pen down only calls the task, whose state change invalidates
 * the icon and so leads back to paint.
 */
#include "interface/task_bar.h"

#include "core/description.h"
#include "interface/task.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/filter.h"
#include "media/graphics.h"

// ---- CTaskBar ----

CTaskBar::~CTaskBar() { mIcons.removeAll(); }

void CTaskBar::load(const CDescriptionNode& node) {
  CFrame::load(node);
  CPtrList<CControl> found;
  collectDescendants(found, "TaskIcon", true);
  for (int i = 0; i < found.getCount(); ++i)
    if (auto* icon = dynamic_cast<CTaskIcon*>(found.at(i))) mIcons.add(icon);
}

CTaskIcon* CTaskBar::findIcon(const char* name) const {
  for (int i = 0; i < mIcons.getCount(); ++i)
    if (namesEqual(mIcons.at(i)->getName(), name)) return mIcons.at(i);
  return nullptr;
}

// ---- CTaskIcon ----

CTaskIcon::~CTaskIcon() {
  if (mTask) mTask->dropIcon();
}

void CTaskIcon::loadPlacement(const CDescriptionNode& node) {
  setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
  const char* name = node.value(2);
  setPicture(name && gGraphicsRegistry ? gGraphicsRegistry->findDrawable(name) : nullptr);
}

void CTaskIcon::setPicture(CDrawable* picture) {
  mPicture = picture;
  setExtent(mPicture ? mPicture->getSize() : CSize());
}

void CTaskIcon::paint() {
  if (!mTask || !mPicture || !currentCanvas) return;
  // 128 of 255 is about half. A task disabled through disable is inactive too, so its icon gets
  // both the fading and the filter.
  if (!mTask->isActive()) currentCanvas->setOpacity(128);
  if (!mTask->isEnabled()) currentCanvas->setFilter(gGrayFilter);
  mPicture->draw(0, 0);
  // The canvas is shared, so both settings go back to plain for whatever is drawn next.
  currentCanvas->setOpacity(255);
  currentCanvas->setFilter(nullptr);
}

bool CTaskIcon::penDown(const CPenEvent& /*event*/) {
  if (!mTask || !mTask->isEnabled()) return false;
  if (mTask->isActive())
    mTask->deactivate();
  else
    mTask->activate();
  return true;
}
