/*
 * Turns a description node into the settings world objects share, in two stages. The constructors
 * read the keys, with later defaults built on earlier results; prepare then derives symmetry,
 * frame size and height from the bitmap. createObject is virtual, so code holding only a base
 * template still gets the right object class.
 */
#include "world/object_template.h"

#include <cstring>

#include "core/description.h"
#include "media/picture.h"
#include "world/cell_view_geometry.h"
#include "world/game_interface.h"
#include "world/slot_template.h"
#include "world/world_object.h"

namespace {

// stPoint for one unit of width, stLine for two, stNone otherwise or without a unit.
int32_t symmetryFromUnits(int width, int unit) {
  // Whole division, so partial units are dropped: width 150 with unit 64 counts as 2 and gives
  // stLine, width 40 counts as 0 and gives stNone.
  int units = unit > 0 ? width / unit : 0;
  return units == 1 ? stPoint : units == 2 ? stLine : stNone;
}

uint8_t flagOf(const CDescriptionNode& node, const char* key, bool defaultValue) {
  return node.childBoolValue(key, defaultValue) ? 1 : 0;
}

}  // namespace

// ---- CObjectTemplate ----

CObjectTemplate::CObjectTemplate(const CDescriptionNode& node, int32_t kind)
    : CPictureTemplate(node),
      mTemplateName(templateValue(node, "TemplateName", 0)),
      mGroup(templateValue(node, "Group", 0)),
      mKind(kind),
      mRise(designScale().scale(templateInt(node, "Rise", 0, 0))),
      mSize(uint8_t(templateInt(node, "Size", 0, 1)), uint8_t(templateInt(node, "Size", 1, 1))) {
  int capacity = templateInt(node, "Capacity", 0, 0);
  // "SpaceCapacity" wins where present: 4 and 12 give 12, while 4 alone stays 4.
  capacity = templateInt(node, "SpaceCapacity", 0, capacity);
  mCapacity = uint8_t(capacity);
  if (mCapacity == 0 && node.childBoolValue("Container", false)) mCapacity = kContainerCapacity;
  mPlatform = flagOf(node, "Platform", false);
  // mHeight is still the value from the description here, since prepare replaces it later. The
  // flags must be read in this order because each result can be the default of the next.
  mPassable = flagOf(node, "Passable", mHeight == 0);
  mCuttable = flagOf(node, "Cuttable", mPassable != 0);
  const CDescriptionNode* slots = node.findChild("Slots");
  if (slots && slots->childCount() > 0) {
    mSlots = new CSlotTemplateList;
    if (mSlots) mSlots->build(*slots);
  }
  mInteractive = flagOf(node, "Interactive", mSlots != nullptr);
}

CObjectTemplate::~CObjectTemplate() { delete mSlots; }

void CObjectTemplate::prepare(const CDescriptionNode& /*node*/) {
  // Without a bitmap there is nothing to measure, and the values from the description stand.
  if (!mBitmap) return;
  // Zero means no symmetry was given; a given one is kept.
  if (mSymmetry == 0)
    mSymmetry = mSize.width() == 1 && mSize.height() == 1 ? symmetryFromUnits(mBitmap->getWidth(), viewTileWidth())
                                                          : stNone;
  computeFrameSize();
  // Needs the frame size computed just before. With a cell size of 16, a 2 x 1 object in a frame
  // 80 high gets 80 - 16 * 3 = 32.
  mHeight = int16_t(mFrameSize.height - viewCellSize() * (mSize.width() + mSize.height()));
}

CWorldObject* CObjectTemplate::createObject() { return new CWorldObject(this); }

// ---- kinds ----

CWorldObject* CSignObjectTemplate::createObject() { return new CSignObject(this); }

// ---- CWallObjectTemplate ----

namespace {

int32_t wallTypeOf(const char* word) {
  if (!word) return wtSolid;
  if (std::strcmp(word, "wtWindow") == 0) return wtWindow;
  if (std::strcmp(word, "wtDoorway") == 0) return wtDoorway;
  return wtSolid;
}

}  // namespace

CWallObjectTemplate::CWallObjectTemplate(const CDescriptionNode& node)
    : CObjectTemplate(node, okWall), mWallType(wallTypeOf(templateValue(node, "WallType", 0))) {
  // Set after the base constructor has read the keys, so "Size" and "Platform" have no effect on a
  // wall object.
  mSize.set(1, 1);
  mPlatform = 0;
}

void CWallObjectTemplate::prepare(const CDescriptionNode& /*node*/) {
  if (!mBitmap) return;
  int16_t c = viewCellSize();
  // With a cell size of 16 a strip is 32 wide, so a bitmap 64 wide gives stLine.
  if (mSymmetry == 0) mSymmetry = symmetryFromUnits(mBitmap->getWidth(), 2 * c);
  computeFrameSize();
  mHeight = int16_t(mFrameSize.height - c);
}
