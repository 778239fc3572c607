// Sections: ---- CCharacterLocation ----, ---- CCharacter: life ----, ---- CCharacter: stream form ----,
// ---- CCharacter: sprite ----, ---- CCharacter: places ----, ---- CCharacter: actions and tasks ----
#include "world/character.h"

#include <cstdlib>

#include "core/log.h"
#include "core/service_bus.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "world/area.h"
#include "world/affect_template.h"
#include "world/area_cell.h"
#include "world/cell_view_geometry.h"
#include "world/character_actions.h"
#include "world/character_tasks.h"
#include "world/effect_sprite.h"
#include "world/game_requests.h"
#include "world/game_interface.h"
#include "world/job_template.h"
#include "world/model_filter.h"
#include "world/model_poses.h"
#include "world/model_template.h"
#include "world/palette_cache.h"
#include "world/party.h"
#include "world/race_template.h"
#include "world/record_stream_p.h"
#include "world/skill_template.h"
#include "world/world_events.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

const char* nameOf(const CTemplate* item) { return item ? item->name() : nullptr; }

// The anchor on a cell: its middle, c pixels per cell.
CPoint cellMiddle(const CCellPos& cell, int c) {
  // With c = 16, cell (3, 2) has its middle at (56, 40).
  int h = c / 2;
  return CPoint(int16_t(h + c * cell.column()), int16_t(h + c * cell.row()));
}

// The affect flash: every channel moves toward the affect's colour by the
// strength, out of 255.
class CAffectTint : public CFilter {
 public:
  void set(const CColor& color, int strength) {
    mColor = color;
    // Above 255 the blend would overshoot the affect's colour and wrap in the 8-bit channel.
    mStrength = strength < 255 ? strength : 255;
  }
  void filterColour(CColor& c) const override {
    // The difference is signed, so a channel can fall as well as rise. A channel of 100 moving
    // toward 200 at strength 50 becomes 100 + 100 * 50 / 255 = 119.
    c.red = uint8_t(c.red + (mColor.red - c.red) * mStrength / 255);
    c.green = uint8_t(c.green + (mColor.green - c.green) * mStrength / 255);
    c.blue = uint8_t(c.blue + (mColor.blue - c.blue) * mStrength / 255);
  }

 private:
  CColor mColor;
  int mStrength = 0;
};

// One filter serves all characters, so draw sets its colour and strength just before use and takes
// it off the canvas before returning.
CAffectTint sAffectTint;

}  // namespace

// ---- CCharacterLocation ----

CCharacterLocation::CCharacterLocation(CArea* area, const CCellPos& cell, int32_t facing)
    : mArea(area), mCell(cell), mFacing(facing & 7) {}

// Only the four even facings are chosen: 0 toward lower rows, 2 toward higher columns, 4 toward
// higher rows and 6 toward lower columns. A tie between the axes goes to the rows, and the
// character's own cell leaves the facing as it was.
void CCharacterLocation::faceToward(const CCellPos& cell) {
  if (cell == mCell) return;
  int dx = std::abs(cell.column() - mCell.column()), dy = std::abs(cell.row() - mCell.row());
  if (dy >= dx)
    mFacing = mCell.row() < cell.row() ? 4 : 0;
  else
    mFacing = mCell.column() < cell.column() ? 2 : 6;
}

// True inside the rectangle as well as on the ring of cells around it, diagonals included. A
// rectangle with left 3 and width 2 accepts columns 2 to 5; at left or top 0 there is no lower
// cell to test for.
bool CCharacterLocation::isNextTo(const CCellRect& rect) const {
  int column = mCell.column(), row = mCell.row();
  return (rect.left() == 0 || column >= rect.left() - 1) && column <= rect.left() + rect.width() &&
         (rect.top() == 0 || row >= rect.top() - 1) && row <= rect.top() + rect.height();
}

// ---- CCharacter: life ----

CCharacter::CCharacter(const char* className, uint8_t inventoryCapacity)
    : CConsoleService(nullptr, nullptr), mClassName(className), mInventory(inventoryCapacity) {}

CCharacter::~CCharacter() {
  if (gServiceBus) gServiceBus->invalidateEventsFor(this);
  if (mParty) mParty->removeMember(this);
  mParty = nullptr;
  deleteRecolouredPictures();
  delete mTask;
  mTask = nullptr;
  delete mAction;
  mAction = nullptr;
  delete mLocation;
  mLocation = nullptr;
  // The member is cleared before the delete, so code reached from the sprite's destructor finds no
  // sprite here.
  CEffectSprite* sprite = mEffectSprite;
  mEffectSprite = nullptr;
  delete sprite;
  closeSpeech();
}

bool CCharacter::isControlled() const { return this == CGameInterface::current().controlledCharacter(); }

// The model's filter is shared, so it is given this character's colour right before the palettes
// are built from it. The old cache goes first even when the model has no filter or poses, which
// leaves the character in the model's own colours.
void CCharacter::makeRecolouredPictures() {
  deleteRecolouredPictures();
  if (!mModel || !mModel->filter() || !mModel->poses()) return;
  mModel->filter()->setColor(mColor);
  mRecolouredPictures = new CPaletteCache(mModel->filter());
  if (mRecolouredPictures) mModel->poses()->buildPalettes(*mRecolouredPictures);
}

void CCharacter::deleteRecolouredPictures() {
  delete mRecolouredPictures;
  mRecolouredPictures = nullptr;
}

void CCharacter::setup(const CCharacterCreation& record) {
  setName(record.identifierName);
  mIdentifierName.assignText(record.identifierName);
  mDisplayName.assignText(record.displayName);
  mLevel = record.level;
  mHasColor = record.hasColor;
  mTranslucent = record.translucent;
  mColor = record.color;
  mModel = record.model;
  mRace = record.race;
  mJob = record.job;
  CString prompt(record.identifierName);
  prompt.append(">");
  setPrompt(prompt.c_str());
  // The colour and the model must already be stored, since the palettes are made from both.
  if (mHasColor && mModel) makeRecolouredPictures();
  if (mRace) mEquipment.build(mRace->slots());
}

// A null name, race or job means no change, while the colour flag and translucency are taken from
// the record every time. A new race rebuilds the equipment for its slots.
void CCharacter::alter(const CCharacterAlteration& record) {
  if (record.displayName) mDisplayName.assignText(record.displayName);
  mHasColor = record.hasColor;
  mTranslucent = record.translucent;
  if (mHasColor) {
    mColor = record.color;
    makeRecolouredPictures();
  } else {
    // Without colour the model's own colours show again.
    deleteRecolouredPictures();
  }
  if (record.race) {
    mRace = record.race;
    mEquipment.build(mRace->slots());
  }
  if (record.job) mJob = record.job;
  invalidate();
}

// ---- CCharacter: stream form ----

namespace {

// The fixed fields after the five strings: flags, colour, level, experience, vitals.
constexpr uint32_t kFixedBytes = 2 + 5 + 1 + 4 + 4 + 16;
// A shortcut entry's smallest form: an id, an empty name and the value.
constexpr uint32_t kSmallestShortcut = 8 + 2 + 2;

}  // namespace

// Reads the fields in the order write puts them out. Members are filled as the stream is consumed,
// so a false return can leave the character partly read; the caller must not treat it as
// unchanged.
bool CCharacter::read(CInputStream& in) {
  if (!hasBytes(in, 8)) {
    logLine("Character record: the stream ends inside a record");
    return false;
  }
  mId.read(in);
  CString identifier, display, model, race, job;
  // The strings go into locals and the fixed block is checked in one go. The reads down to the
  // vitals rely on that check and have none of their own, so a new fixed field must be added to
  // kFixedBytes too.
  if (!readRecordString(in, identifier) || !readRecordString(in, display) || !readRecordString(in, model) ||
      !readRecordString(in, race) || !readRecordString(in, job) || !hasBytes(in, kFixedBytes)) {
    logLine("Character record: the stream ends inside a record");
    return false;
  }
  mIdentifierName = identifier;
  mDisplayName = display;
  const char* who = mIdentifierName.c_str() ? mIdentifierName.c_str() : "";
  CWorldService* world = gWorldService;
  // A name that is not found leaves a null template. Model and job may stay null, but a named race
  // that is missing ends the read further down.
  mModel = world ? world->findModel(model.c_str()) : nullptr;
  mRace = world ? world->findRace(race.c_str()) : nullptr;
  mJob = world ? world->findJob(job.c_str()) : nullptr;
  mHasColor = in.readU8();
  mTranslucent = in.readU8();
  mColor.read(in);
  mLevel = in.readU8();
  mExperience = int32_t(in.readU32());
  mExperienceToNext = int32_t(in.readU32());
  for (uint16_t& vital : mVitals) vital = in.readU16();

  setName(mIdentifierName.c_str());
  CString prompt(mIdentifierName);
  prompt.append(">");
  setPrompt(prompt.c_str());
  deleteRecolouredPictures();
  if (mHasColor) makeRecolouredPictures();

  // Shortcut entries point at inventory objects, so they are dropped before the inventory is read
  // anew.
  mShortcuts.deleteItems();
  if (!mRace && !race.isEmpty()) {
    // The links that follow the inventory are one per slot of the race: without it
    // their count, and so everything after them, is unknown.
    logLine("Character %s: unknown race %s; reading stops", who, race.c_str());
    return false;
  }
  if (!mInventory.readFrom(in, 1)) {
    logLine("Character %s: the inventory stopped early; reading stops", who);
    return false;
  }
  mEquipment.deleteItems();
  if (mRace) mEquipment.build(mRace->slots());
  // The stream holds no link count: there is one 8-byte id per slot just built, so ten slots need
  // 80 bytes.
  if (!hasBytes(in, uint32_t(mEquipment.getCount()) * 8)) {
    logLine("Character %s: the stream ends inside the equipment", who);
    return false;
  }
  // The ids are resolved against the inventory, which therefore has to be read first.
  mEquipment.read(in, mInventory);
  if (!hasBytes(in, 2)) {
    logLine("Character %s: the stream ends before the shortcuts", who);
    return false;
  }
  uint16_t count = in.readU16();
  // The stored count is not trusted for the allocation. A count of 65535 with 120 bytes left
  // reserves room for 10 entries, as each takes at least 12.
  uint32_t fits = bytesLeft(in) / kSmallestShortcut;
  mShortcuts.setCapacity(uint16_t(count < fits ? count : fits));
  for (uint16_t i = 0; i < count; ++i) {
    CUniqueId objectId;
    CString skill;
    // Leaves the loop without a message; the count comparison after it logs the shortage and fails
    // the read.
    if (!hasBytes(in, 8)) break;
    objectId.read(in);
    if (!readRecordString(in, skill) || !hasBytes(in, 2)) {
      logLine("Character %s: the stream ends inside the shortcuts", who);
      return false;
    }
    auto* entry = new CShortcutEntry;
    if (!entry) return false;
    entry->object = mInventory.findById(objectId);
    entry->skill = world ? world->findSkill(skill.c_str()) : nullptr;
    entry->value = in.readU16();
    if (!mShortcuts.add(entry)) {
      delete entry;
      return false;
    }
  }
  if (mShortcuts.getCount() < count) {
    logLine("Character %s: the stream ends inside the shortcuts", who);
    return false;
  }
  return true;
}

// The order and widths here must match read. The equipment carries no count of its own, so the
// race name written before it is what tells the reader how many links follow.
void CCharacter::write(COutputStream& out) const {
  mId.write(out);
  writeRecordString(out, mIdentifierName.c_str());
  writeRecordString(out, mDisplayName.c_str());
  writeRecordString(out, nameOf(mModel));
  writeRecordString(out, nameOf(mRace));
  writeRecordString(out, nameOf(mJob));
  out.writeU8(mHasColor);
  out.writeU8(mTranslucent);
  mColor.write(out);
  out.writeU8(mLevel);
  out.writeU32(uint32_t(mExperience));
  out.writeU32(uint32_t(mExperienceToNext));
  for (uint16_t vital : mVitals) out.writeU16(vital);
  mInventory.write(out);
  mEquipment.write(out);
  out.writeU16(uint16_t(mShortcuts.getCount()));
  for (int i = 0; i < mShortcuts.getCount(); ++i) {
    // An entry without an object writes a default id in its place, which keeps the entry layout
    // the same for the reader.
    const CShortcutEntry* entry = mShortcuts.at(i);
    (entry->object ? entry->object->id() : CUniqueId()).write(out);
    writeRecordString(out, nameOf(entry->skill));
    out.writeU16(entry->value);
  }
}

// ---- CCharacter: sprite ----

int16_t CCharacter::height() const { return mModel ? mModel->height() : 0; }

bool CCharacter::isInShownArea() const {
  return mLocation && mLocation->area() && mLocation->area() == CGameInterface::current().shownArea();
}

// Picks the frame for the current action, facing and tick, then sets the screen rectangle around
// it. The rectangle is empty when there is no view, no frame or the character's area is not the
// one shown.
void CCharacter::placeBounds() {
  CWorldView* view = areaView();
  int pose = mAction ? mAction->kind() : pkStand;
  int direction = 0;
  CModelPoses* poses = mModel ? mModel->poses() : nullptr;
  if (mLocation) {
    int rotation = view ? view->geometry().rotation() : 0;
    // Facings are eighths of a turn and view rotations are quarters, hence the factor 2. Facing 0
    // under rotation 1 gives (0 - 2) & 7 = 6.
    direction = (mLocation->facing() - 2 * rotation) & 7;
    uint32_t ticks = gWorldService ? gWorldService->tickCount() : 0;
    mFramePicture = poses ? poses->picture(ticks, pose, direction) : nullptr;
  }
  if (!view || !isInShownArea() || !mFramePicture) {
    mScreenRect.clear();
    return;
  }
  CPoint foot = view->geometry().cellToScreen(mAnchor);
  CPoint offset = poses ? poses->offset(pose, direction) : CPoint();
  int16_t w = mFramePicture->getWidth(), h = mFramePicture->getHeight();
  // The anchor is the middle of the picture's bottom edge. A 40 by 60 picture with its foot at
  // (200, 150) and no offset starts at (180, 90).
  mScreenRect = CRect(CPoint(int16_t(foot.x - w / 2 + offset.x), int16_t(foot.y - h + offset.y)), CSize(w, h));
}

void CCharacter::draw() {
  CCanvas* canvas = currentCanvas;
  CWorldView* view = areaView();
  if (mModel && mModel->shadow())
    mModel->shadow()->drawCentredAt(CPoint(int16_t(mScreenRect.width() / 2), mScreenRect.height()));
  CModelPoses* poses = mModel ? mModel->poses() : nullptr;
  // The poses belong to the model and may serve other characters, so the palettes are put on for
  // this draw only and taken off at the end.
  if (poses && mRecolouredPictures) poses->applyPalettes(mRecolouredPictures);
  if (canvas && view && view->isHighlighted(this)) canvas->setFilter(view->highlightFilter());
  if (canvas && mFlashAffect) {
    // The strength follows the count that onTick lowers, so the flash fades: 12 ticks left give
    // 120 of 255. Set after the highlight, it replaces that filter while it lasts.
    sAffectTint.set(mFlashAffect->color(), mFlashCount * 10);
    canvas->setFilter(&sAffectTint);
  }
  if (canvas && mTranslucent) canvas->setOpacity(128);
  if (mFramePicture) mFramePicture->draw(0, 0);
  if (canvas) {
    // The canvas is shared with whatever draws next, so opacity and filter go back to plain.
    canvas->setOpacity(255);
    canvas->setFilter(nullptr);
  }
  if (poses && mRecolouredPictures) poses->applyPalettes(nullptr);
}

// The first invalidate covers the old bounds and the second the new ones; without the first, a
// smaller or moved frame would leave remains of the old picture.
void CCharacter::updatePose() {
  invalidate();
  updateBounds();
  invalidate();
}

// Decides who gives way within one party. The controlled character and the leader have precedence
// as movers; otherwise the one earlier in the member list does, so member 2 yields to member 1 but
// not to member 3.
bool CCharacter::yieldsTo(const CCharacter* mover) const {
  if (!mParty || !mover || mover->party() != mParty) return false;
  if (mover->isControlled() || mover == mParty->leader()) return true;
  const CPtrList<CCharacter>& members = mParty->members();
  int moverIndex = members.indexOf(mover), ownIndex = members.indexOf(this);
  return moverIndex >= 0 && ownIndex >= 0 && moverIndex < ownIndex;
}

// ---- CCharacter: places ----

void CCharacter::setLocation(CCharacterLocation* location) {
  // The character owns its location. Passing the current one again must not delete it.
  if (location != mLocation) delete mLocation;
  mLocation = location;
  snapToCell();
}

bool CCharacter::moveTo(CArea* area, const CCellPos& cell, int32_t facing) {
  if (!area) return false;
  CCharacterLocation* old = mLocation;
  // The old cell is vacated first, so the character does not block itself when the target is the
  // cell it stands on. If the new cell refuses, it is put back through the old location, which is
  // still current.
  if (old && old->area()) old->area()->removeCharacter(this);
  auto* location = new CCharacterLocation(area, cell, facing);
  if (!location || !area->placeCharacter(this, location)) {
    delete location;
    if (old && old->area()) old->area()->placeCharacter(this);
    return false;
  }
  // Only once the cell takes the character: a failed move leaves it walking. Still on
  // the old location, so a step cut off snaps there and the trail goes from there.
  endAction();
  endTask();
  // A character is listed either by its area or, without one, by the world service, so it leaves
  // whichever list held it.
  if (old && old->area()) {
    old->area()->characters().remove(this);
    hide();
  } else if (gWorldService) {
    gWorldService->characters().remove(this);
  }
  delete old;
  mLocation = location;
  // Shows the sprite in a shown area: bounds, its place in the draw list, repainted.
  snapToCell();
  area->characters().add(this);
  CWorldService::send(new CWorldCharacterPlacedEvent(this));
  closeDialogs();
  updateExits();
  return true;
}

// Tries the cells column by column and stops at the first that takes the character, keeping its
// facing or using 4 when it had no location. The limit of 256 stops the 8-bit cell coordinates
// from wrapping to the far side.
bool CCharacter::moveToRect(CArea* area, const CCellRect& rect, bool search) {
  if (!area) return false;
  int32_t facing = mLocation ? mLocation->facing() : 4;
  for (int x = rect.left(); x < rect.left() + rect.width() && x < 256; ++x)
    for (int y = rect.top(); y < rect.top() + rect.height() && y < 256; ++y)
      if (moveTo(area, CCellPos(uint8_t(x), uint8_t(y)), facing)) return true;
  // Without the search the answer is the real one: no cell took the character,
  // which stays where it was.
  return search && placeNear(area, rect.center());
}

// Searches outward from the target in rings of growing column plus row distance, starting with the
// target itself. Each candidate is tried by really moving there, so a false return can leave the
// character in no area at all.
bool CCharacter::placeNear(CArea* area, const CCellPos& target) {
  if (!area) return false;
  int n = area->columns() > area->rows() ? area->columns() : area->rows();
  int column = target.column(), row = target.row();
  CCellList path;
  for (int i = 0; i < n; ++i)
    for (int x = column - i; x <= column + i; ++x)
      for (int y = row - i; y <= row + i; ++y) {
        if (x < 0 || y < 0 || x >= area->columns() || y >= area->rows()) continue;
        // The square loops cover the whole block around the target; this keeps its outer diamond,
        // for i = 1 four cells of nine.
        if (std::abs(x - column) + std::abs(y - row) != i) continue;
        if (!moveTo(area, CCellPos(uint8_t(x), uint8_t(y)), 4)) continue;
        // A path longer than the ring distance means a detour, for instance round a wall, so the
        // cell is near on the map but not on foot.
        if (area->findPath(this, target, path, false, false) && path.getCount() <= i) {
          faceCell(target);
          return true;
        }
        removeFromArea();
      }
  return false;
}

// The task and action end while the location still exists, since they may need it. The character
// then moves from the area's list to the world service's, and the view is told last.
void CCharacter::removeFromArea() {
  if (!mLocation) return;
  updateExits();
  endAction();
  endTask();
  CArea* area = mLocation->area();
  if (area) {
    area->removeCharacter(this);
    area->characters().remove(this);
  }
  hide();
  delete mLocation;
  mLocation = nullptr;
  // Off the area, the character is in none of its exits.
  updateExits();
  if (gWorldService) gWorldService->characters().add(this);
  CWorldService::send(new CWorldCharacterRemovedEvent(this));
  if (CWorldView* view = areaView()) view->forgetCharacter(this);
}

// Changes the occupied cell only; the anchor stays where it is, and advanceStep glides it over. A
// refused cell puts the old one back and returns false.
bool CCharacter::moveLocation(const CCellPos& cell) {
  if (!mLocation || !mLocation->area()) return false;
  CArea* area = mLocation->area();
  CCellPos old = mLocation->cell();
  // The old cell is vacated while the location still names it.
  area->removeCharacter(this);
  mLocation->setCell(cell);
  if (!area->placeCharacter(this)) {
    mLocation->setCell(old);
    area->placeCharacter(this);
    return false;
  }
  if (isInShownArea()) {
    CAreaCell* from = area->cellAtPos(old);
    CAreaCell* to = area->cellAtPos(cell);
    bool roofFrom = from && from->hasRoof(), roofTo = to && to->hasRoof();
    // Roofs turn see-through over the character and back.
    if (roofFrom != roofTo)
      if (CWorldView* view = areaView()) view->repaint();
  }
  return true;
}

void CCharacter::snapToCell() {
  if (!mLocation) return;
  int c = viewCellSize();
  const CCellPos& cell = mLocation->cell();
  mAnchor = cellMiddle(cell, c);
  // The rectangle lies one pixel inside the cell on each side: with c = 16, cell (3, 2) gives (49,
  // 33) and a size of 14 by 14.
  setCellRect(CRect(CPoint(int16_t(c * cell.column() + 1), int16_t(c * cell.row() + 1)),
                    CSize(int16_t(c - 2), int16_t(c - 2))));
  if (isInShownArea()) updatePosition();
}

bool CCharacter::advanceStep() {
  // Five calls from 0 complete a step, and the cap keeps the anchor from passing the target.
  mStepProgress = uint8_t(mStepProgress + 20 > 100 ? 100 : mStepProgress + 20);
  if (!mLocation) return mStepProgress == 100;
  int c = viewCellSize(), h = c / 2;
  CPoint from = cellMiddle(mStepOrigin, c), to = cellMiddle(mLocation->cell(), c);
  // Interpolates from the step's origin, not from the last anchor, so rounding does not add up.
  // Between x = 24 and x = 40, a progress of 40 gives 24 + 16 * 40 / 100 = 30.
  mAnchor = CPoint(int16_t(from.x + (to.x - from.x) * mStepProgress / 100),
                   int16_t(from.y + (to.y - from.y) * mStepProgress / 100));
  setCellRect(CRect(CPoint(int16_t(mAnchor.x - (h - 1)), int16_t(mAnchor.y - (h - 1))), cellRect().size()));
  if (isInShownArea()) {
    updatePosition();
    updateSpeechPosition();
    if (CWorldView* view = areaView()) {
      // Draw order and see-through state depend on where the sprite stands, so both follow the
      // position update.
      view->sortSprites();
      view->updateSeeThrough(true);
      if (isControlled()) view->followCharacter(this);
    }
  }
  return mStepProgress == 100;
}

void CCharacter::turnTo(int32_t facing) {
  if (!mLocation) return;
  mLocation->setFacing(facing);
  updatePose();
}

void CCharacter::faceCell(const CCellPos& cell) {
  if (!mLocation) return;
  mLocation->faceToward(cell);
  updatePose();
}

// Returns -1 both without an area and when no path is found; otherwise the number of cells in the
// path.
int32_t CCharacter::pathLength(const CCellPos& cell, bool strict, bool yield) {
  if (!mLocation || !mLocation->area()) return -1;
  CCellList path;
  if (!mLocation->area()->findPath(this, cell, path, strict, yield)) return -1;
  return path.getCount();
}

// Drops what still refers to the other character: the current task if it targets it, and pending
// actions aimed at it.
void CCharacter::forget(CCharacter* other) {
  if (mTask && mTask->isTarget(other)) endTask();
  bool dropped = false;
  // Runs backward because removing an entry shifts the later ones down.
  for (int i = mPendingActions.getCount() - 1; i >= 0; --i)
    if (mPendingActions.at(i)->target == other) {
      delete mPendingActions.removeAt(i);
      dropped = true;
    }
  if (dropped && isControlled()) CGameInterface::current().refreshSkillIcons();
}

// ---- CCharacter: actions and tasks ----

void CCharacter::retireAction(CCharacterAction* action) {
  // An action can end itself from inside its own tick. Deleting it there would pull the object
  // from under the running call, so it is only marked and onTick deletes it once tick has
  // returned.
  if (action && action == mBusyAction)
    mBusyActionEnded = 1;
  else
    delete action;
}

// The same deferral for a task that is replaced from within its nextAction.
void CCharacter::retireTask(CCharacterTask* task) {
  if (task && task == mBusyTask)
    mBusyTaskEnded = 1;
  else
    delete task;
}

void CCharacter::setAction(CCharacterAction* action) {
  if (action == mAction) return;
  CCharacterAction* old = mAction;
  // The member is empty while finish runs, so a call back into the character does not find the
  // outgoing action as the current one.
  mAction = nullptr;
  if (old) {
    old->finish();
    retireAction(old);
  }
  mAction = action;
  updatePose();
}

void CCharacter::setTask(CCharacterTask* task) {
  if (task == mTask) return;
  CCharacterTask* old = mTask;
  // Cleared before the old task refreshes its trail and stops, so neither sees it as current any
  // more.
  mTask = nullptr;
  if (old) {
    old->refreshTrail();
    old->stop();
    retireTask(old);
  }
  mTask = task;
  // An action that does not outlive a change of task ends here, after the new task is in place.
  if (mAction && !mAction->keepsOnNewTask()) endAction();
  if (mTask) mTask->refreshTrail();
}

// One step runs in order: the flash, the current action, the task's next action, then an idle
// fallback. A later stage is reached only when the earlier ones leave the character without an
// action and still in a location.
void CCharacter::onTick() {
  if (!mLocation) return;
  // The affect flash counts down first: the rest of the step may leave early.
  if (mFlashAffect) {
    if (mFlashCount <= 1) {
      mFlashAffect = nullptr;
      mFlashCount = 0;
    } else {
      --mFlashCount;
    }
    invalidate();
  }
  if (CCharacterAction* action = mAction) {
    mBusyAction = action;
    mBusyActionEnded = 0;
    bool done = action->tick();
    mBusyAction = nullptr;
    // The action was already detached through setAction, so mAction may hold its successor and
    // must not be cleared here.
    if (mBusyActionEnded) {
      delete action;
    } else if (done) {
      // Run out: deleted without finish.
      mAction = nullptr;
      delete action;
    }
    // The tick may have started another action or taken the character off the area; either ends
    // this step.
    if (mAction || !mLocation) return;
  }
  if (CCharacterTask* task = mTask) {
    mBusyTask = task;
    mBusyTaskEnded = 0;
    CCharacterAction* next = task->nextAction();
    mBusyTask = nullptr;
    setAction(next);
    // A task that ended itself during nextAction was only marked, and is deleted now. One that is
    // still current but offered no action has run out and is ended.
    if (mBusyTaskEnded)
      delete task;
    else if (!mAction)
      endTask();
    if (mAction || !mLocation) return;
  }
  CGameInterface& game = CGameInterface::current();
  CCharacter* leader = mParty ? mParty->leader() : nullptr;
  // In battle the idle character defends. Outside it, a party member that is neither leader nor
  // controlled follows the leader, and anyone else stands.
  if (game.inBattle())
    setAction(new CDefendAction(this));
  else if (leader && leader != this && !isControlled() && !mTask)
    // Its first action comes on the next tick.
    setTask(new CFollowTask(this, leader, 2));
  else
    setAction(new CStandAction(this));
}

void CCharacter::walkTo(const CCellPos& cell, bool strict, bool yield) {
  if (mLocation) setTask(new CPathTask(this, cell, strict, yield));
}

// The attack is played locally whether or not a request is sent; send only adds the request naming
// actor, target and skill. False means one of the two has no location or there is no target.
bool CCharacter::attack(CCharacter* target, CSkillTemplate* skill, bool send) {
  if (!mLocation || !target || !target->location()) return false;
  // Ended explicitly because setTask lets some actions run on.
  endAction();
  faceCell(target->location()->cell());
  setTask(new CActionTask(this, new CAttackAction(this)));
  if (send)
    if (auto* request = createGameRequest<CGamePerformActionRequest>()) {
      *request->actorId() = mId;
      *request->targetId() = target->id();
      *request->skillName() = nameOf(skill);
      request->execute();
      delete request;
    }
  return true;
}

// Answers whether this character is, or can get, out of the mover's way. With move false it only
// looks; with move true it also starts a walk to the cheapest free neighbouring cell off the path.
bool CCharacter::stepAside(CCharacter* mover, const CCellList& moverPath, bool move) {
  if (!mLocation || !mLocation->area() || !yieldsTo(mover)) return false;
  CArea* area = mLocation->area();
  CAreaCell* own = area->cellAtPos(mLocation->cell());
  // Not standing on the path counts as success, with nothing to do.
  if (!own || moverPath.indexOf(own) < 0) return true;
  CAreaCell* best = nullptr;
  for (int32_t direction = 0; direction < 8; ++direction) {
    CAreaCell* cell = area->neighbour(own->position(), direction, true);
    if (!cell || cell->character() || moverPath.indexOf(cell) >= 0) continue;
    if (!move) return true;
    // Reset before comparing, so a cost left by an earlier search does not decide. On equal costs
    // the first direction tried wins.
    cell->resetPathCost();
    if (!best || cell->pathNode().pathCost < best->pathNode().pathCost) best = cell;
  }
  if (!best) return false;
  setAction(new CWalkAction(this, best->position()));
  return true;
}
