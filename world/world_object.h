// World objects: every thing that lies or stands in the world (a sword, a chest, a
// table, a door in a wall, a sign), made from an object template. An object is an
// area sprite with an id shared with its game item, optional contents (templates
// with a capacity), an optional platform grid (platform templates) and at most one
// place: in an area, or on another object's platform. An object on a platform also
// has an area placement, derived from the platform's.
//
// The object record (little-endian, strings in CString's stream form):
//   id               8 bytes
//   template name    string; it must name the template the record was made by
//   reserved string  empty for every object but a sign, which keeps its text here
//                    (the text does not survive a save otherwise; older files hold
//                    an empty string, read as no text)
//   platform grid    only for a platform template: the grid's form
//   contents         only for a template with a capacity: the collection's form
//
// Placing goes through the owner, which accepts or refuses (CArea::placeObject,
// CObjectGrid::occupy). An object already placed is not placed again before it is
// removed, and a platform never goes onto its own grid or one standing on it. A
// move or turn that the owner refuses puts the object back where it was.
//
// Sections: ---- CWorldObject ----, ---- CSignObject ----
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "core/unique_id.h"
#include "media/color.h"
#include "world/area_sprite.h"
#include "world/cell_position.h"

class CArea;
class CCharacter;
class CObjectCollection;
class CObjectGrid;
class CObjectTemplate;
class CPlacement;

// How far reading a record got.
enum : int { rrComplete = 0, rrStopped = 1, rrRefused = 2 };

// ---- CWorldObject ----

class CWorldObject : public CAreaSprite {
 public:
  // Makes the platform grid and the contents the template asks for.
  explicit CWorldObject(CObjectTemplate* objectTemplate);
  // Deletes the grid and the contents with their objects, and both placements.
  ~CWorldObject() override;

  bool isWorldObject() const override { return true; }
  int32_t drawLayer() const override { return 1; }
  // The area placement's rise.
  int16_t drawOffset() const override;
  int16_t height() const override;
  bool canDim() const override { return true; }
  // Through the view's highlight filter while highlighted; view (facing - rotation) mod 4.
  void draw() override;
  // An animated object is redrawn on every (frame delay + 1)-th animation tick.
  void tick() override;
  // Asks the game (request 29); when the game cannot answer, a container opens its
  // contents for the actor. True when handled. `mode` 0 asks for the game's mode 1.
  virtual bool interact(CCharacter* actor, uint8_t mode);
  // Opens the object's editor in the designer; true when it has one.
  virtual bool designerEdit() { return false; }

  const CUniqueId& id() const { return mId; }
  void setId(const CUniqueId& id) { mId = id; }
  CObjectTemplate* objectTemplate() const { return mTemplate; }
  CObjectGrid* platformGrid() const { return mPlatformGrid; }
  CObjectCollection* contents() const { return mContents; }
  CPlacement* areaPlacement() const { return mAreaPlacement; }
  CPlacement* platformPlacement() const { return mPlatformPlacement; }
  // Both take the placement over and delete the one before.
  void setAreaPlacement(CPlacement* placement);
  void setPlatformPlacement(CPlacement* placement);
  // The platform placement when there is one, else the area placement.
  CPlacement* placement() const;
  // The cells the area placement covers; empty without one.
  CCellRect footprint() const;

  // ---- placing ----
  bool placeInArea(CArea* area, const CCellPos& cell, int32_t rise, int32_t facing);
  // Rings of growing Manhattan distance around the cell, columns outer and rows
  // inner, with one random facing for every try and the template's rise.
  bool placeNear(CArea* area, const CCellPos& cell);
  // The first cell and facing that takes it: columns outer, rows, then facings 0..3.
  bool placeInRect(CArea* area, const CCellRect& rect);
  bool placeOnPlatform(CObjectGrid* grid, const CCellPos& local, int32_t facing);
  // Back to the loose objects; nothing for an object without a place.
  void removeFromPlacement();
  bool moveBy(int8_t columns, int8_t rows);
  bool rotate(const CCellPos& pivot, int32_t turns);
  bool rotateInPlace(int32_t turns) { return rotate(CCellPos(0, 0), turns); }
  // Derives the area placement on a platform, updates the objects on this one's
  // grid, then sets the sprite's cell-plane rectangle from the area placement.
  void updateCellRect();
  // The colour of a cell of the object (local coordinates) on the area view's map
  // of occupied cells; a platform shows what stands on that cell.
  CColor mapColor(const CCellPos& local) const;

  // ---- stream form ----
  // rrRefused when the id, name or reserved string is damaged or the name is not
  // the template's; rrStopped when the grid or contents stopped early (the object
  // keeps what they read). `depth` counts the records around it.
  int read(CInputStream& in, int depth = 0);
  void write(COutputStream& out) const;

 protected:
  // The reserved string of the record: written empty and ignored on reading, except
  // by kinds that keep a text there.
  virtual const CString* reservedText() const { return nullptr; }
  virtual void takeReservedText(const CString& /*text*/) {}

 private:
  // Leaves the owner's cells, or comes back to them; the placement stays.
  void releaseCells();
  bool occupyCells();
  // True when the grid belongs to this object or to one standing on it.
  bool holdsGrid(const CObjectGrid* grid) const;

  CUniqueId mId;
  CObjectTemplate* mTemplate;
  CObjectGrid* mPlatformGrid = nullptr;
  CObjectCollection* mContents = nullptr;
  CPlacement* mAreaPlacement = nullptr;
  CPlacement* mPlatformPlacement = nullptr;
};

// ---- CSignObject ----

// A sign shows its text to the player when the game does not handle its use; the
// designer edits it in the sign editor.
class CSignObject : public CWorldObject {
 public:
  using CWorldObject::CWorldObject;

  bool interact(CCharacter* actor, uint8_t mode) override;
  bool designerEdit() override;

  const CString& text() const { return mText; }
  // Copies the text; null empties it.
  void setText(const char* text);

 protected:
  const CString* reservedText() const override { return &mText; }
  void takeReservedText(const CString& text) override { setText(text.c_str()); }

 private:
  CString mText;
};
