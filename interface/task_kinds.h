// The kinds of task the program builds, each with a global pointer to its one
// instance (set when made, cleared when deleted); the rest of the interface
// switches tasks through these pointers, and a kind that "Tasks" does not make
// leaves its pointer null, so every such call is skipped.
//
//   Card      shows the area form's party bar, and its enemy bar in battle while
//             the enemy-bar flag is set; hides both
//   Clock     shows the area form's control bar; hides it
//   Compass   shows the area view's compass; hides it
//   Console   opens the console dialog; closes it
//   Map       stops the clock and shows the map view; back to the area view,
//             and the clock runs again
//   Journal   the area form's journal view; back to the area view
//   Quest     the quest list, then the task is inactive again
//   Score     the scores, then the task is inactive again
//   Shortcut  shows the area form's shortcut bar; hides it
//   Sound     turns the sound manager on; off
//   System    the in-game menu, then the task is inactive again
//
// Sections: ---- kinds ----
#pragma once

#include "interface/task.h"

// ---- kinds ----

template <class Kind>
CTask* makeTask(const CDescriptionNode& node) {
  return new Kind(node);
}

// One instance at a time, reached through `instance`: each kind sets it once it is
// made and clears it as it goes (VELDMARIS_TASK_INSTANCE).
template <class Kind>
class CTaskOf : public CTask {
 public:
  explicit CTaskOf(const CDescriptionNode& node) : CTask(node) {}
  static inline Kind* instance = nullptr;
};

#define VELDMARIS_TASK_INSTANCE(Kind)                                 \
  explicit Kind(const CDescriptionNode& node) : CTaskOf(node) { instance = this; } \
  ~Kind() override {                                                  \
    if (instance == this) instance = nullptr;                         \
  }

// The flag is cleared while a full-size view covers the area view, whose content
// the enemy bar would hide, and set again when the area view comes back.
class CCardTask final : public CTaskOf<CCardTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CCardTask)

  bool enemyBarAllowed() const { return mEnemyBar != 0; }
  void setEnemyBarAllowed(bool flag) { mEnemyBar = flag ? 1 : 0; }

 protected:
  void onActivate() override;
  void onDeactivate() override;

 private:
  uint8_t mEnemyBar = 1;
};

class CClockTask final : public CTaskOf<CClockTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CClockTask)

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CCompassTask final : public CTaskOf<CCompassTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CCompassTask)

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CConsoleTask final : public CTaskOf<CConsoleTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CConsoleTask)

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CMapTask final : public CTaskOf<CMapTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CMapTask)

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CJournalTask final : public CTaskOf<CJournalTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CJournalTask)

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CQuestTask final : public CTaskOf<CQuestTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CQuestTask)

 protected:
  void onActivate() override;
};

class CScoreTask final : public CTaskOf<CScoreTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CScoreTask)

 protected:
  void onActivate() override;
};

class CShortcutTask final : public CTaskOf<CShortcutTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CShortcutTask)

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CSoundTask final : public CTaskOf<CSoundTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CSoundTask)

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

// The in-game menu: "Load Game", "Save Game", "End Game", "Quit", a separator and
// "Cancel". Loading and saving pause the game and open the title form's menus,
// reached by their handler names, when the title form is in the program.
class CSystemTask final : public CTaskOf<CSystemTask> {
 public:
  VELDMARIS_TASK_INSTANCE(CSystemTask)

 protected:
  void onActivate() override;
};

// The instances, or null.
inline CCardTask*& gCardTask = CCardTask::instance;
inline CClockTask*& gClockTask = CClockTask::instance;
inline CCompassTask*& gCompassTask = CCompassTask::instance;
inline CConsoleTask*& gConsoleTask = CConsoleTask::instance;
inline CMapTask*& gMapTask = CMapTask::instance;
inline CJournalTask*& gJournalTask = CJournalTask::instance;
inline CQuestTask*& gQuestTask = CQuestTask::instance;
inline CScoreTask*& gScoreTask = CScoreTask::instance;
inline CShortcutTask*& gShortcutTask = CShortcutTask::instance;
inline CSoundTask*& gSoundTask = CSoundTask::instance;
inline CSystemTask*& gSystemTask = CSystemTask::instance;
