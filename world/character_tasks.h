// What a character does next: its task hands out one action after another
// (nextAction) until it has none left, which ends it. A composite task runs a chain
// of sub-tasks and makes the next one (next) whenever the one before ends.
//
//   CActionTask     one action, once
//   CPathTask       "Walk": a step per action along a path to a cell or to the border
//                   of a rectangle; the path's cells show footprints
//   CWanderTask     "Wander": walks to random cells, stands, now and then says one of
//                   the "Expressions"; never ends by itself
//   CFollowTask     "Follow": walks toward another character whenever the path to it
//                   is longer than the distance, and stands in between
//   CInteractTask   "Interact": walks beside a world object and uses it
//
// A composite's next(i) is asked with 0 whenever a sub-task ends in a later tick,
// and with 1, 2 ... only while sub-tasks end one after another within one
// nextAction; so a chain of sub-tasks that all end at once is cut off (the wander
// and the others stand from some i on).
//
// The character owns its task, a composite its current sub-task, an action task its
// action until it hands it out.
//
// Sections: ---- CCharacterTask ----, ---- CActionTask ----, ---- CCompositeTask ----,
// ---- CPathTask ----, ---- composite tasks ----
#pragma once

#include <cstdint>

#include "world/cell_position.h"
#include "world/character.h"

class CAreaCell;
class CCharacterAction;
class CCompositeTask;
class CWorldObject;

// ---- CCharacterTask ----

class CCharacterTask {
 public:
  explicit CCharacterTask(CCharacter* character) : mCharacter(character) {}
  virtual ~CCharacterTask() = default;
  CCharacterTask(const CCharacterTask&) = delete;
  CCharacterTask& operator=(const CCharacterTask&) = delete;

  virtual const char* name() const { return nullptr; }
  // Whether the task is about that character (a follow task about the one followed).
  virtual bool isTarget(const CCharacter*) const { return false; }
  // Whether the task is about that object (an interact task about its target).
  virtual bool isAbout(const CWorldObject*) const { return false; }
  // The next action, which the caller takes over; null when the task is over.
  virtual CCharacterAction* nextAction() { return nullptr; }
  virtual void stop() {}
  // Invalidates the cells on which the task draws its trail.
  virtual void refreshTrail() {}
  // Draws the task's trail on the cell the area view is painting.
  virtual void drawTrail(const CCellPos&) {}

  CCharacter* character() const { return mCharacter; }
  CCompositeTask* parent() const { return mParent; }
  void setParent(CCompositeTask* parent) { mParent = parent; }

 protected:
  CCharacter* mCharacter;
  CCompositeTask* mParent = nullptr;
};

// ---- CActionTask ----

class CActionTask : public CCharacterTask {
 public:
  // Takes the action.
  CActionTask(CCharacter* character, CCharacterAction* action) : CCharacterTask(character), mAction(action) {}
  ~CActionTask() override;
  const char* name() const override;
  // The action the first time, then null.
  CCharacterAction* nextAction() override;

 private:
  CCharacterAction* mAction;
};

// ---- CCompositeTask ----

class CCompositeTask : public CCharacterTask {
 public:
  using CCharacterTask::CCharacterTask;
  ~CCompositeTask() override;
  const char* name() const override;
  CCharacterAction* nextAction() override;
  void stop() override { endSubtask(); }
  void refreshTrail() override;
  void drawTrail(const CCellPos& cell) override;
  // Makes the next sub-task (startSubtask) and returns true, or returns false when
  // the chain is over.
  virtual bool next(int32_t) { return false; }

  CCharacterTask* current() const { return mCurrent; }
  // Ends the current sub-task and takes the new one.
  void startSubtask(CCharacterTask* task);
  void endSubtask();

 private:
  CCharacterTask* mCurrent = nullptr;
};

// ---- CPathTask ----

class CPathTask : public CCharacterTask {
 public:
  // The path is found at once, from the character's cell on its area.
  CPathTask(CCharacter* character, const CCellPos& goal, bool strict, bool yield);
  CPathTask(CCharacter* character, const CCellRect& goal, bool strict, bool yield);
  const char* name() const override { return "Walk"; }
  // A step onto the next cell of the path; null once the path is walked, or when the
  // next cell is impassable, or taken by a character who does not step aside.
  CCharacterAction* nextAction() override;
  void stop() override;
  void refreshTrail() override;
  // The footprint on the cell, through the walker's recolouring at alpha 192.
  void drawTrail(const CCellPos& cell) override;

  // The icon of the "Footprints" family for the cell before the view's rotation:
  // 0 north, 2 east, 4 south, 6 west as the walker enters the cell, the odd ones
  // where it turns there; -1 when the cell is not on the path. A cell entered from
  // no neighbour shows the footprint drawn last (0 at first).
  int footprintIndex(const CCellPos& cell);

  const CCellRect& goal() const { return mGoal; }
  bool isStrict() const { return mStrict != 0; }
  bool yields() const { return mYield != 0; }
  CAreaCell* nextCell() const { return mNextCell; }
  const CCellList& path() const { return mPath; }

 private:
  void findPath();

  CCellRect mGoal;
  uint8_t mStrict;
  uint8_t mYield;
  CAreaCell* mNextCell = nullptr;
  CCellList mPath;
  int mLastFootprint = 0;
};

// ---- composite tasks ----

class CWanderTask : public CCompositeTask {
 public:
  using CCompositeTask::CCompositeTask;
  const char* name() const override { return "Wander"; }
  // Up to the sixth sub-task in a row: half the time a stand, 40 % a walk to a random
  // cell (strict, not yielding), 10 % an expression and a stand; then stands.
  bool next(int32_t index) override;
};

class CFollowTask : public CCompositeTask {
 public:
  CFollowTask(CCharacter* character, CCharacter* followed, uint8_t distance)
      : CCompositeTask(character), mFollowed(followed), mDistance(distance) {}
  const char* name() const override { return "Follow"; }
  bool isTarget(const CCharacter* character) const override { return character == mFollowed; }
  // A walk toward the followed character when the path to it (yielding) holds more
  // cells than the distance; a stand otherwise.
  bool next(int32_t index) override;

  CCharacter* followed() const { return mFollowed; }
  uint8_t distance() const { return mDistance; }

 private:
  CCharacter* mFollowed;
  uint8_t mDistance;
};

class CInteractTask : public CCompositeTask {
 public:
  CInteractTask(CCharacter* character, CWorldObject* target, uint8_t mode)
      : CCompositeTask(character), mTarget(target), mMode(mode) {}
  const char* name() const override { return "Interact"; }
  bool isAbout(const CWorldObject* object) const override { return object == mTarget; }
  // Beside the object: uses it and ends. Otherwise walks to its footprint (yielding;
  // the walk stops beside an impassable object) and tries again when that ends.
  bool next(int32_t index) override;

  CWorldObject* target() const { return mTarget; }
  uint8_t mode() const { return mMode; }

 private:
  CWorldObject* mTarget;
  uint8_t mMode;
};
