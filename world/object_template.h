// Object templates (library "Objects"): what every world object is made from. A
// template is a picture template that also says how many cells the thing covers,
// whether characters pass it, whether things stand on it (a platform) or go into it
// (a capacity), and which game item it stands for.
//
// Keys, after the picture template's ("Key n": value n of the child of that name):
//   "TemplateName" 0  the game item template; none for pure scenery
//   "Group" 0         the designer's grouping name
//   "Rise" 0          pixels above the ground, scaled by the design scale
//   "Size" 0, 1       cells wide and high (default 1 x 1)
//   "Capacity" 0, then "SpaceCapacity" 0 with that as default; a result of 0 with a
//                     true "Container" child becomes 10
//   "Platform", "Passable", "Cuttable", "Interactive"  flags; a flag child is true
//                     when its value 0 is "true" or it has no value. Passable
//                     defaults to a "Height" of 0, Cuttable to Passable, Interactive
//                     to having slots
//   "Slots"           its children name the equipment slots the object fits; made
//                     only when the child has children
//
// The kind is set by the kind's factory: 0 plain, 1 Item, 2 Equipment, 3 Large,
// 4 Fixed or Sign, 5 Wall. A Wall-kind object covers no cells: it hangs on one side
// of one cell, on a wall sprite whose state equals its wallType.
//
// Sections: ---- CObjectTemplate ----, ---- kinds ----, ---- CWallObjectTemplate ----
#pragma once

#include <cstdint>

#include "world/cell_position.h"
#include "world/picture_template.h"

class CSlotTemplateList;
class CWorldObject;

enum : int32_t { okPlain = 0, okItem = 1, okEquipment = 2, okLarge = 3, okFixed = 4, okWall = 5 };

// Wall states and a Wall-kind object's wall type share these numbers.
enum : int32_t { wtSolid = 0, wtWindow = 1, wtDoorway = 2 };

// ---- CObjectTemplate ----

class CObjectTemplate : public CPictureTemplate {
 public:
  static constexpr uint8_t kContainerCapacity = 10;

  CObjectTemplate(const CDescriptionNode& node, int32_t kind);
  // Deletes the slot list.
  ~CObjectTemplate() override;

  // With a bitmap: a 1 x 1 template without a symmetry takes stPoint when its bitmap
  // is one tile wide, stLine when two, stNone otherwise (larger ones stNone); then
  // the frame size, and the height becomes what rises above the ground diamond of
  // the footprint: frame height - cell size x (width + height).
  void prepare(const CDescriptionNode& node) override;
  // A new loose object of this template, owned by the caller; null when out of memory.
  virtual CWorldObject* createObject();

  const char* templateName() const { return mTemplateName; }
  const char* group() const { return mGroup; }
  int32_t kind() const { return mKind; }
  bool isWallKind() const { return mKind == okWall; }
  int16_t rise() const { return mRise; }
  const CCellSize& size() const { return mSize; }
  bool isSquare() const { return mSize.width() == mSize.height(); }
  uint8_t capacity() const { return mCapacity; }
  bool isPlatform() const { return mPlatform != 0; }
  bool isPassable() const { return mPassable != 0; }
  bool isCuttable() const { return mCuttable != 0; }
  bool isInteractive() const { return mInteractive != 0; }
  // Null when the template fits no slot.
  const CSlotTemplateList* slots() const { return mSlots; }

 protected:
  const char* mTemplateName;
  const char* mGroup;
  int32_t mKind;
  int16_t mRise;
  CCellSize mSize;
  uint8_t mCapacity;
  uint8_t mPlatform;
  uint8_t mPassable;
  uint8_t mCuttable;
  uint8_t mInteractive;
  CSlotTemplateList* mSlots = nullptr;
};

// ---- kinds ----

// Item and Equipment objects are picked up by a character whose use of them the
// object does not handle.
class CItemObjectTemplate : public CObjectTemplate {
 public:
  explicit CItemObjectTemplate(const CDescriptionNode& node) : CObjectTemplate(node, okItem) {}
};

class CEquipmentObjectTemplate : public CObjectTemplate {
 public:
  explicit CEquipmentObjectTemplate(const CDescriptionNode& node) : CObjectTemplate(node, okEquipment) {}
};

class CLargeObjectTemplate : public CObjectTemplate {
 public:
  explicit CLargeObjectTemplate(const CDescriptionNode& node) : CObjectTemplate(node, okLarge) {}
};

class CFixedObjectTemplate : public CObjectTemplate {
 public:
  explicit CFixedObjectTemplate(const CDescriptionNode& node) : CObjectTemplate(node, okFixed) {}
};

// Of the Fixed kind; its objects are signs.
class CSignObjectTemplate : public CObjectTemplate {
 public:
  explicit CSignObjectTemplate(const CDescriptionNode& node) : CObjectTemplate(node, okFixed) {}
  CWorldObject* createObject() override;
};

// ---- CWallObjectTemplate ----

// Always 1 x 1 and never a platform. "WallType" 0: "wtSolid", "wtWindow" or
// "wtDoorway"; another word or none is solid.
class CWallObjectTemplate : public CObjectTemplate {
 public:
  explicit CWallObjectTemplate(const CDescriptionNode& node);

  // Settles the symmetry from how many strips of twice the cell size the bitmap
  // holds (1 stPoint, 2 stLine, else stNone); stands frame height - cell size high.
  void prepare(const CDescriptionNode& node) override;

  int32_t wallType() const { return mWallType; }

 private:
  int32_t mWallType;
};
