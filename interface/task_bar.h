// The task bar ("TaskBar") and its icons ("TaskIcon"). The bar is a frame that
// collects every TaskIcon below it, at any depth, in layout order; a task finds its
// icon there by name when it is made (task.h).
//
// An icon is placed by its node's values: x and y (design scaled), then the name
// of the drawable it shows, whose size becomes its extent (0 x 0 without one). It
// paints its task's state: plain while active and enabled, at half opacity while
// inactive, through "GrayFilter" while disabled. A pen down switches an enabled
// task and is taken; on a disabled task, or without a task, it is not.
//
// Sections: ---- CTaskBar ----, ---- CTaskIcon ----
#pragma once

#include "core/ptr_list.h"
#include "ui/frame.h"

class CDrawable;
class CTask;
class CTaskIcon;

// ---- CTaskBar ----

class CTaskBar : public CFrame {
 public:
  CTaskBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}
  ~CTaskBar() override;

  void load(const CDescriptionNode& node) override;
  // The first icon of that name; null when none.
  CTaskIcon* findIcon(const char* name) const;
  const CPtrList<CTaskIcon>& icons() const { return mIcons; }

 private:
  CPtrList<CTaskIcon> mIcons;  // not owned
};

// ---- CTaskIcon ----

class CTaskIcon : public CControl {
 public:
  CTaskIcon(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {}
  // Its task forgets it.
  ~CTaskIcon() override;

  bool isTransparent() const override { return true; }
  void loadPlacement(const CDescriptionNode& node) override;
  void paint() override;
  bool penDown(const CPenEvent& event) override;

  CDrawable* picture() const { return mPicture; }
  // Its size becomes the extent.
  void setPicture(CDrawable* picture);
  CTask* task() const { return mTask; }
  void setTask(CTask* task) { mTask = task; }

 private:
  CDrawable* mPicture = nullptr;
  CTask* mTask = nullptr;
};
