// What a character visibly does on its area, one World tick (100 ms) at a time:
// stand, take one step, defend, attack. The character owns its action and ticks it
// until the action reports done; an action cut off before that gets `finish`.
//
//   Stand   6..15 ticks; now and then (1 in 100 ticks) turns a quarter left or right,
//           unless it is the main game form's current character
//   Walk    one step onto a neighbouring cell: the logical move happens when the
//           action is made, the sprite then slides a fifth of the way per tick (5
//           ticks); cut off, it snaps to the new cell. Only a Walk runs on when the
//           character gets a new task.
//   Defend  6..15 ticks
//   Attack  7 ticks, redrawing the pose each tick (the animation follows the World's
//           tick count)
//
// The kind is the pose the character shows while it runs (pkStand, pkWalk, pkDefend,
// pkAttack).
#pragma once

#include <cstdint>

#include "world/cell_position.h"
#include "world/model_poses.h"

class CCharacter;

class CCharacterAction {
 public:
  virtual ~CCharacterAction() = default;
  CCharacterAction(const CCharacterAction&) = delete;
  CCharacterAction& operator=(const CCharacterAction&) = delete;

  virtual const char* name() const { return nullptr; }
  // One World tick; true when the action is done.
  virtual bool tick() { return true; }
  // The action is ended before it is done.
  virtual void finish() {}

  CCharacter* character() const { return mCharacter; }
  int32_t kind() const { return mKind; }
  bool keepsOnNewTask() const { return mKeepOnNewTask != 0; }

 protected:
  CCharacterAction(CCharacter* character, int32_t kind, bool keepOnNewTask = false)
      : mCharacter(character), mKind(kind), mKeepOnNewTask(keepOnNewTask ? 1 : 0) {}
  // True once the counter has run out; counts it down.
  bool countDown() { return mCounter-- == 0; }

  CCharacter* mCharacter;
  int32_t mKind;
  uint8_t mKeepOnNewTask;
  // Ticks left; for a Walk, whether its step started.
  uint16_t mCounter = 0;
};

class CStandAction : public CCharacterAction {
 public:
  explicit CStandAction(CCharacter* character);
  const char* name() const override { return "Stand"; }
  bool tick() override;
};

class CWalkAction : public CCharacterAction {
 public:
  // Faces the cell and moves onto it at once; the step does not start when the cell
  // cannot take the character.
  CWalkAction(CCharacter* character, const CCellPos& cell);
  const char* name() const override { return "Walk"; }
  bool tick() override;
  void finish() override;
  bool started() const { return mCounter != 0; }
};

class CDefendAction : public CCharacterAction {
 public:
  explicit CDefendAction(CCharacter* character);
  const char* name() const override { return "Defend"; }
  bool tick() override { return countDown(); }
};

class CAttackAction : public CCharacterAction {
 public:
  explicit CAttackAction(CCharacter* character);
  const char* name() const override { return "Attack"; }
  bool tick() override;
};
