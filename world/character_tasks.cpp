// Sections: ---- CActionTask ----, ---- CCompositeTask ----, ---- CPathTask ----,
// ---- footprints ----, ---- composite tasks ----
#include "world/character_tasks.h"

#include <cstdlib>

#include "core/description_registry.h"
#include "core/host/host.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/cell_view_geometry.h"
#include "world/character_actions.h"
#include "world/game_interface.h"
#include "world/model_filter.h"
#include "world/model_template.h"
#include "world/placement.h"
#include "world/world_object.h"

// ---- CActionTask ----

CActionTask::~CActionTask() { delete mAction; }

const char* CActionTask::name() const { return mAction ? mAction->name() : nullptr; }

// Ownership passes to the caller. A second call answers null, which tells a composite task that
// this one is finished; the destructor deletes an action nobody fetched.
CCharacterAction* CActionTask::nextAction() {
  CCharacterAction* action = mAction;
  mAction = nullptr;
  return action;
}

// ---- CCompositeTask ----

CCompositeTask::~CCompositeTask() { delete mCurrent; }

const char* CCompositeTask::name() const { return mCurrent ? mCurrent->name() : nullptr; }

void CCompositeTask::refreshTrail() {
  if (mCurrent) mCurrent->refreshTrail();
}

void CCompositeTask::drawTrail(const CCellPos& cell) {
  if (mCurrent) mCurrent->drawTrail(cell);
}

// Takes ownership of the task and ends the former one first. Null just ends it.
void CCompositeTask::startSubtask(CCharacterTask* task) {
  endSubtask();
  mCurrent = task;
  if (!task) return;
  task->setParent(this);
  task->refreshTrail();
}

void CCompositeTask::endSubtask() {
  CCharacterTask* task = mCurrent;
  if (!task) return;
  // Cleared first, so name and drawTrail no longer reach the task while it is being ended.
  mCurrent = nullptr;
  // Must come before stop, which empties a path: with no cells left to invalidate, the old
  // footprints would stay on screen.
  task->refreshTrail();
  task->stop();
  delete task;
}

// The index counts the subtasks tried within this call, not over the life of the task. A subtask
// that finishes after earlier actions leads to next(0), a fresh decision; one that yields nothing
// at once leads to next(1), where following and interacting fall back to standing. That keeps the
// loop from running forever.
CCharacterAction* CCompositeTask::nextAction() {
  int32_t index = 0;
  if (!mCurrent) {
    if (!next(0) || !mCurrent) return nullptr;
    index = 1;
  }
  for (;;) {
    if (CCharacterAction* action = mCurrent->nextAction()) return action;
    endSubtask();
    if (!next(index) || !mCurrent) return nullptr;
    ++index;
  }
}

// ---- CPathTask ----

CPathTask::CPathTask(CCharacter* character, const CCellPos& goal, bool strict, bool yield)
    : CPathTask(character, CCellRect(goal.column(), goal.row(), 1, 1), strict, yield) {}

CPathTask::CPathTask(CCharacter* character, const CCellRect& goal, bool strict, bool yield)
    : CCharacterTask(character), mGoal(goal), mStrict(strict ? 1 : 0), mYield(yield ? 1 : 0) {
  findPath();
  const CCharacterLocation* location = character->location();
  // Until the first step this is the cell the character stands on, which gives the first footprint
  // its direction.
  mNextCell = location && location->area() ? location->area()->cellAtPos(location->cell()) : nullptr;
}

void CPathTask::findPath() {
  const CCharacterLocation* location = mCharacter->location();
  if (location && location->area())
    location->area()->findPathToRect(mCharacter, mGoal, mPath, mStrict != 0, mYield != 0);
  else
    mPath.removeAll();
}

CCharacterAction* CPathTask::nextAction() {
  if (mPath.getCount() == 0) {
    refreshTrail();
    findPath();
    if (mPath.getCount() == 0) return nullptr;
    refreshTrail();
  }
  // The path is stored goal first, so the next step is the last element and can be removed without
  // moving the others.
  mNextCell = mPath.at(mPath.getCount() - 1);
  if (!mNextCell->isPassable()) return nullptr;
  // An occupied cell ends the walk unless this task yields and the one standing there steps aside.
  // Null makes the composite end this task and decide again.
  if (CCharacter* standing = mNextCell->character())
    if (!(mYield && standing->stepAside(mCharacter, mPath, true))) return nullptr;
  // Invalidated here because refreshTrail covers only cells still in the path, and this one is
  // about to leave it.
  mNextCell->invalidate();
  mPath.removeAt(mPath.getCount() - 1);
  return new CWalkAction(mCharacter, mNextCell->position());
}

void CPathTask::stop() {
  mPath.removeAll();
  mNextCell = nullptr;
}

void CPathTask::refreshTrail() {
  for (int i = 0; i < mPath.getCount(); ++i) mPath.at(i)->invalidate();
}

// ---- footprints ----

namespace {

// The direction of a step between orthogonal neighbours, -1 for any other pair.
int stepDirection(const CAreaCell* from, const CAreaCell* to) {
  if (!from || !to) return -1;
  int dx = to->position().column() - from->position().column(), dy = to->position().row() - from->position().row();
  if (dx == 0 && dy == -1) return 0;
  if (dx == 1 && dy == 0) return 2;
  if (dx == 0 && dy == 1) return 4;
  if (dx == -1 && dy == 0) return 6;
  return -1;
}

}  // namespace

int CPathTask::footprintIndex(const CCellPos& cell) {
  // Searched from the walker's end: the path holds a cell once.
  for (int i = mPath.getCount() - 1; i >= 0; --i) {
    CAreaCell* here = mPath.at(i);
    if (here->position() != cell) continue;
    // The neighbour on the walker's side has the higher index; for the last element it is the cell
    // being stepped on.
    CAreaCell* from = i + 1 < mPath.getCount() ? mPath.at(i + 1) : mNextCell;
    CAreaCell* to = i > 0 ? mPath.at(i - 1) : nullptr;
    int in = stepDirection(from, here), out = stepDirection(here, to);
    // Without a usable way in, the footprint computed last is repeated.
    if (in < 0) return mLastFootprint;
    // A turn shows the diagonal between the way in and the way out.
    int index = in;
    // In by 0 and out by 2 gives 1; in by 0 and out by 6 gives 7. At the goal the way out is -1,
    // which matches neither test, so the footprint stays straight.
    if (out == (in + 2) % 8) index = (in + 1) % 8;
    if (out == (in + 6) % 8) index = (in + 7) % 8;
    mLastFootprint = index;
    return index;
  }
  return -1;
}

void CPathTask::drawTrail(const CCellPos& cell) {
  int index = footprintIndex(cell);
  CCanvas* canvas = currentCanvas;
  CIconFamily* family = gGraphicsRegistry ? gGraphicsRegistry->findIconFamily("Footprints") : nullptr;
  if (index < 0 || !canvas || !family) return;
  CWorldView* view = areaView();
  int rotation = view ? view->geometry().rotation() : 0;
  // Each step of rotation is a quarter turn, two of the eight directions. Adding 8 first keeps the
  // dividend from going negative: index 0 at rotation 3 gives 2.
  CIcon* icon = family->iconAt((index + 8 - 2 * rotation) % 8);
  if (!icon) return;
  CModelTemplate* model = mCharacter->model();
  CModelFilter* filter = model ? model->filter() : nullptr;
  if (filter) filter->setColor(mCharacter->color());
  canvas->setFilter(filter);
  canvas->setOpacity(192);
  // The view paints a cell with the canvas origin at the cell's.
  icon->draw(0, 0);
  // The canvas is shared, so what is painted next would otherwise inherit the filter and the
  // opacity.
  canvas->setFilter(nullptr);
  canvas->setOpacity(255);
}

// ---- composite tasks ----

namespace {

CCharacterTask* standTask(CCharacter* character) {
  return new CActionTask(character, new CStandAction(character));
}

}  // namespace

bool CWanderTask::next(int32_t index) {
  // Below 50 the character stands, from 50 to 89 it walks to a random cell, from 90 it may speak
  // and then stands. After six subtasks without an action r is 0, so unreachable cells cannot keep
  // the search going.
  int r = index <= 5 ? host::random() % 100 : 0;
  const CCharacterLocation* location = mCharacter->location();
  CArea* area = location ? location->area() : nullptr;
  if (r >= 50 && r < 90 && area && area->columns() > 0 && area->rows() > 0) {
    uint8_t column = uint8_t(host::random() % area->columns());
    uint8_t row = uint8_t(host::random() % area->rows());
    startSubtask(new CPathTask(mCharacter, CCellPos(column, row), true, false));
    return true;
  }
  if (r >= 90) {
    // An "Expressions" node without children has nothing to say.
    const CDescriptionNode* expressions =
        gDescriptionRegistry ? gDescriptionRegistry->findNode("Expressions") : nullptr;
    if (expressions && expressions->childCount() > 0)
      if (const CDescriptionNode* said = expressions->childAt(host::random() % expressions->childCount()))
        mCharacter->say(said->value(0), nullptr);
  }
  startSubtask(standTask(mCharacter));
  return true;
}

// The distance is measured only when a decision starts at 0, so a walk heads for the cell where
// the followed character stood then. That cell being occupied, the walk, which does not yield,
// stops in front of it.
bool CFollowTask::next(int32_t index) {
  const CCharacterLocation* own = mCharacter->location();
  const CCharacterLocation* theirs = mFollowed ? mFollowed->location() : nullptr;
  // A character on another area cannot be walked to: its cell there means nothing here.
  if (index == 0 && own && theirs && own->area() == theirs->area()) {
    int32_t length = mCharacter->pathLength(theirs->cell(), false, true);
    if (length > mDistance) {
      startSubtask(new CPathTask(mCharacter, theirs->cell(), false, false));
      return true;
    }
  }
  startSubtask(standTask(mCharacter));
  return true;
}

// False ends the task's turn without an action. After the walk the index is 0 again, so the target
// is checked anew and used once it is adjacent. If no step was possible, the character stands for
// one action before the next try.
bool CInteractTask::next(int32_t index) {
  if (index > 0) {
    startSubtask(standTask(mCharacter));
    return true;
  }
  const CCharacterLocation* own = mCharacter->location();
  const CPlacement* place = mTarget ? mTarget->areaPlacement() : nullptr;
  if (!own || !place || place->area() != own->area()) return false;
  CCellRect footprint = mTarget->footprint();
  if (own->isNextTo(footprint)) {
    mCharacter->useObject(mTarget, mMode);
    return false;
  }
  startSubtask(new CPathTask(mCharacter, footprint, false, true));
  return true;
}
