// Tasks: the switchable functions of the game screen, one icon each in the area
// form's task bar. The kinds are fixed in the program (task_kinds.h); which tasks
// exist, and their icons, come from the description node "Tasks":
//
//   Tasks { .Icons(SET); Clock { .Icon(FAMILY.ICON); } ... }
//
// Each child whose name is a registered kind makes one task of that kind; other
// children make nothing. With "Icons" the icon shows the drawable SET.NAME (none
// when it is missing, even when the child named its own "Icon"); without it the
// child's "Icon" stays.
//
// A task has three flags. activate runs the kind's onActivate once the task is
// active; deactivate its onDeactivate once it is not. disable keeps the active
// state in reactivate and deactivates; enable activates again when that was set,
// so the kind's own work runs again. Every change repaints the icon.
//
// Sections: ---- CTask ----, ---- CTaskRegistry ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"

class CDescriptionNode;
class CTaskIcon;

// ---- CTask ----

class CTask {
 public:
  // Named after the node; joins the registry and links the task bar's icon of the
  // same name, showing the drawable the node's "Icon" names.
  explicit CTask(const CDescriptionNode& node);
  virtual ~CTask();
  CTask(const CTask&) = delete;
  CTask& operator=(const CTask&) = delete;

  const char* name() const { return mName; }
  CTaskIcon* icon() const { return mIcon; }
  // The icon goes before the task when the task bar is deleted first.
  void dropIcon() { mIcon = nullptr; }
  // The icon's picture becomes SET.NAME; nothing without an icon or a set.
  void setIconSet(const char* set);

  bool isEnabled() const { return mEnabled != 0; }
  bool isActive() const { return mActive != 0; }
  bool reactivates() const { return mReactivate != 0; }
  void enable();
  void disable();
  void activate();
  void deactivate();

 protected:
  virtual void onActivate() {}
  virtual void onDeactivate() {}

 private:
  void repaintIcon();

  const char* mName = nullptr;
  uint8_t mEnabled = 1;
  uint8_t mActive = 0;
  uint8_t mReactivate = 0;
  CTaskIcon* mIcon = nullptr;
};

// ---- CTaskRegistry ----

class CTaskFactory {
 public:
  using Maker = CTask* (*)(const CDescriptionNode& node);
  CTaskFactory(const char* name, Maker maker) : mName(name), mMaker(maker) {}
  const char* name() const { return mName; }
  CTask* create(const CDescriptionNode& node) const { return mMaker(node); }

 private:
  const char* mName;
  Maker mMaker;
};

class CTaskRegistry {
 public:
  // The factories of the kinds, in their fixed order; sets gTaskRegistry.
  CTaskRegistry();
  // Clears gTaskRegistry, deletes the factories, then every task.
  ~CTaskRegistry();
  CTaskRegistry(const CTaskRegistry&) = delete;
  CTaskRegistry& operator=(const CTaskRegistry&) = delete;

  // Null for a null or unregistered name.
  CTaskFactory* findFactory(const char* name) const;
  // The tasks of the node's children, as the page above says.
  void load(const CDescriptionNode& node);

  // In creation order; the tasks join and leave it themselves.
  const CPtrList<CTask>& tasks() const { return mTasks; }
  void addTask(CTask* task) { mTasks.add(task); }
  void removeTask(CTask* task) { mTasks.remove(task); }
  const CPtrList<CTaskFactory>& factories() const { return mFactories; }

 private:
  CPtrList<CTask> mTasks;
  CPtrList<CTaskFactory> mFactories;
};

extern CTaskRegistry* gTaskRegistry;
