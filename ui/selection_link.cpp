/*
 * Moves a group's current-member pointer and notifies the members it passes between, with
 * selectables forwarding their requests to the link.
 */
#include "ui/selection_link.h"

// ---- CSelectable ----

CSelectable::~CSelectable() {
  if (mLink) mLink->forget(this);
}

bool CSelectable::isSelected() const { return mLink && mLink->getCurrent() == this; }

void CSelectable::setSelected(bool /*flag*/) { invalidate(); }

void CSelectable::select() {
  if (mLink) mLink->select(this);
}

// ---- CSelectionLink ----

CSelectionLink::~CSelectionLink() {
  if (mCurrent) mCurrent->setLink(nullptr);
}

void CSelectionLink::select(CSelectable* member) {
  if (member == mCurrent) return;
  CSelectable* previous = mCurrent;
  mCurrent = member;
  if (previous) previous->setSelected(false);
  if (member) member->setSelected(true);
  onChanged(member);
}

void CSelectionLink::reselect() {
  CSelectable* current = mCurrent;
  // Clearing first is needed because select ignores the current member; onChanged therefore runs
  // twice, first with null.
  select(nullptr);
  if (current) select(current);
}
