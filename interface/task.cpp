/*
 * Builds the game screen's tasks from a description node and switches them between active,
 * inactive and disabled. The registry's constructor turns the fixed table of kinds into factories,
 * and load matches each child node to one by name. A new task looks up its icon in the area form's
 * task bar and adds itself to gTaskRegistry, so bar and registry must both stand before load runs.
 * Task and icon point at each other without owning, and each clears the other's pointer when it is
 * destroyed.
 */
#include "interface/task.h"

#include "core/description.h"
#include "core/strings.h"
#include "interface/area_form.h"
#include "interface/designer_link.h"
#include "interface/task_bar.h"
#include "interface/task_kinds.h"
#include "media/graphics.h"
#include "media/icon_family.h"

CTaskRegistry* gTaskRegistry = nullptr;

namespace {

// Every kind in its fixed place; a kind whose task is not in the program yet has
// no maker and registers no factory, so "Tasks" makes nothing of it. The designer,
// above this library, installs the maker of its kind (interface/designer_link.h).
struct KindEntry {
  const char* name;
  CTaskFactory::Maker maker;
};

constexpr KindEntry kKinds[] = {
    {"Console", &makeTask<CConsoleTask>},
    {"Clock", &makeTask<CClockTask>},
    {"Compass", &makeTask<CCompassTask>},
    {"Card", &makeTask<CCardTask>},
    {"Designer", nullptr},
    {"Map", &makeTask<CMapTask>},
    {"Journal", &makeTask<CJournalTask>},
    {"Quest", &makeTask<CQuestTask>},
    {"Score", &makeTask<CScoreTask>},
    {"Shortcut", &makeTask<CShortcutTask>},
    {"Sound", &makeTask<CSoundTask>},
    {"System", &makeTask<CSystemTask>},
};

CTaskBar* areaTaskBar() { return gAreaForm ? dynamic_cast<CTaskBar*>(gAreaForm->taskBar()) : nullptr; }

}  // namespace

// ---- CTask ----

CTask::CTask(const CDescriptionNode& node) : mName(node.name()) {
  // The only lookup: a task made before the bar has collected its icons stays without one, and
  // later icon calls do nothing.
  if (CTaskBar* bar = areaTaskBar()) mIcon = bar->findIcon(mName);
  if (mIcon) {
    mIcon->setTask(this);
    const CDescriptionNode* icon = node.findAttribute("Icon");
    const char* picture = icon ? icon->value(0) : nullptr;
    mIcon->setPicture(picture && gGraphicsRegistry ? gGraphicsRegistry->findIcon(picture) : nullptr);
  }
  if (gTaskRegistry) gTaskRegistry->addTask(this);
}

CTask::~CTask() {
  if (mIcon) mIcon->setTask(nullptr);
  if (gTaskRegistry) gTaskRegistry->removeTask(this);
}

void CTask::setIconSet(const char* set) {
  if (!mIcon || !set) return;
  CString name(set);
  name.append(".");
  name.append(mName);
  mIcon->setPicture(gGraphicsRegistry ? gGraphicsRegistry->findDrawable(name.c_str()) : nullptr);
}

void CTask::repaintIcon() {
  if (mIcon) mIcon->invalidate();
}

void CTask::activate() {
  if (!mEnabled || mActive) return;
  // Set before the hook runs, so onActivate sees the task as active and a nested activate returns
  // at once.
  mActive = 1;
  repaintIcon();
  onActivate();
}

void CTask::deactivate() {
  if (!mActive) return;
  mActive = 0;
  repaintIcon();
  onDeactivate();
}

void CTask::disable() {
  if (!mEnabled) return;
  mEnabled = 0;
  // Must be read before deactivate clears mActive. An active task goes to mEnabled 0, mReactivate
  // 1, mActive 0; an inactive one keeps mReactivate 0, so enable leaves it inactive.
  mReactivate = mActive;
  repaintIcon();
  if (mReactivate) deactivate();
}

void CTask::enable() {
  if (mEnabled) return;
  // Has to precede activate, which refuses a disabled task.
  mEnabled = 1;
  repaintIcon();
  if (mReactivate) activate();
}

// ---- CTaskRegistry ----

CTaskRegistry::CTaskRegistry() {
  const CDesignerClasses* designer = designerClasses();
  for (const KindEntry& kind : kKinds) {
    CTaskFactory::Maker maker = kind.maker;
    // Only a kind without a maker in the table asks the designer; if that gives none either,
    // findFactory returns null for its name and load skips such children.
    if (!maker && designer) maker = designer->taskMaker(kind.name);
    if (!maker) continue;
    auto* factory = new CTaskFactory(kind.name, maker);
    if (factory && !mFactories.add(factory)) delete factory;
  }
  gTaskRegistry = this;
}

CTaskRegistry::~CTaskRegistry() {
  // Cleared first because ~CTask calls removeTask through this pointer, which would change mTasks
  // during the index loop below.
  if (gTaskRegistry == this) gTaskRegistry = nullptr;
  for (int i = 0; i < mFactories.getCount(); ++i) delete mFactories.at(i);
  mFactories.removeAll();
  // The registry is gone: a task no longer leaves the list as it goes.
  for (int i = 0; i < mTasks.getCount(); ++i) delete mTasks.at(i);
  mTasks.removeAll();
}

CTaskFactory* CTaskRegistry::findFactory(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < mFactories.getCount(); ++i)
    if (namesEqual(mFactories.at(i)->name(), name)) return mFactories.at(i);
  return nullptr;
}

void CTaskRegistry::load(const CDescriptionNode& node) {
  const CDescriptionNode* icons = node.findAttribute("Icons");
  const char* set = icons ? icons->value(0) : nullptr;
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    CTaskFactory* factory = findFactory(child->name());
    if (!factory) continue;
    // The task joins the list itself.
    if (CTask* task = factory->create(*child)) task->setIconSet(set);
  }
}
