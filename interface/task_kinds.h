// The kinds of task the program builds, each with a global pointer to its one
// instance (set when made, cleared when deleted); the rest of the interface
// switches tasks through these pointers, and a kind that "Tasks" does not make
// leaves its pointer null, so every such call is skipped.
//
//   Clock     shows the area form's control bar; hides it
//   Compass   shows the area view's compass; hides it
//   Journal   the area form's journal view; back to the area view
//   Quest     the quest list, then the task is inactive again
//   Score     the scores, then the task is inactive again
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

// One instance at a time, reached through `instance`.
template <class Kind>
class CTaskOf : public CTask {
 public:
  explicit CTaskOf(const CDescriptionNode& node) : CTask(node) { instance = static_cast<Kind*>(this); }
  ~CTaskOf() override {
    if (instance == this) instance = nullptr;
  }
  static inline Kind* instance = nullptr;
};

class CClockTask final : public CTaskOf<CClockTask> {
 public:
  using CTaskOf::CTaskOf;

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CCompassTask final : public CTaskOf<CCompassTask> {
 public:
  using CTaskOf::CTaskOf;

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CJournalTask final : public CTaskOf<CJournalTask> {
 public:
  using CTaskOf::CTaskOf;

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

class CQuestTask final : public CTaskOf<CQuestTask> {
 public:
  using CTaskOf::CTaskOf;

 protected:
  void onActivate() override;
};

class CScoreTask final : public CTaskOf<CScoreTask> {
 public:
  using CTaskOf::CTaskOf;

 protected:
  void onActivate() override;
};

class CSoundTask final : public CTaskOf<CSoundTask> {
 public:
  using CTaskOf::CTaskOf;

 protected:
  void onActivate() override;
  void onDeactivate() override;
};

// The in-game menu: "Load Game", "Save Game", "End Game", "Quit", a separator and
// "Cancel". Loading and saving pause the game and open the title form's menus,
// reached by their handler names, when the title form is in the program.
class CSystemTask final : public CTaskOf<CSystemTask> {
 public:
  using CTaskOf::CTaskOf;

 protected:
  void onActivate() override;
};

// The instances, or null.
inline CClockTask*& gClockTask = CClockTask::instance;
inline CCompassTask*& gCompassTask = CCompassTask::instance;
inline CJournalTask*& gJournalTask = CJournalTask::instance;
inline CQuestTask*& gQuestTask = CQuestTask::instance;
inline CScoreTask*& gScoreTask = CScoreTask::instance;
inline CSoundTask*& gSoundTask = CSoundTask::instance;
inline CSystemTask*& gSystemTask = CSystemTask::instance;
