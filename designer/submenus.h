// The popup menus the design menu hangs under its entries, each made for one popup
// of it and deleted or replaced at its next preparation:
// - the region menu ("RegionMenu") under "This": the region under a one-cell
//   selection, to edit, delete or visit its target;
// - the object menus ("ObjectMenu") under "Object", one per object in the stack on
//   the selected cell, chained through their "Platform" items: edit, remove, move by
//   a cell, turn; a move or turn that does not fit leaves the object as it was and
//   says so on the message line;
// - the platform menu ("PlatformMenu") at the end of that chain: the object
//   templates, grouped by their "Group" in byte-wise order, then after a separator
//   in library order, each with a direction menu ("DirectionMenu") whose choice
//   places a new object of the template on the cell or on the last object's
//   platform; the designer's preview shows the template of the entry in reach;
// - the character menus under "Character": the character menu ("CharacterMenu") for
//   the character on the cell (turn it, take it off the area), else the list of the
//   characters outside every area, to place one on the cell.
//
// A cell of the area becomes a local cell of an object through its whole chain:
// the area cell into the local cell of the object standing in the area, then into
// the local cell of the object on that one's platform, and so on.
//
// The captions are cut to their 64-byte buffers.
//
// Sections: ---- CRegionMenu ----, ---- CObjectMenu ----, ---- CPlatformMenu ----,
// ---- CCharacterMenu ----, ---- CPlaceCharacterMenu ----
#pragma once

#include <cstdint>

#include "ui/menu.h"
#include "world/cell_position.h"

class CAreaExit;
class CCharacter;
class CObjectTemplate;
class CWorldObject;

// The entry of that name below the group; null, logged, when the layout lacks it.
CMenuItem* findItem(const CMenuItemGroup& group, const char* layout, const char* name);

// The local cell of the object for a cell of its area, through its platform chain.
CCellPos localCellOf(const CWorldObject& object, const CCellPos& areaCell);
// The description node of the layout; null, logged, when there is none.
const CDescriptionNode* menuLayout(const char* layout);

// ---- CRegionMenu ----

class CRegionMenu : public CPopupMenu {
 public:
  CRegionMenu(const CDescriptionNode& node, CMenuItem* owner, CAreaExit* region);
  ~CRegionMenu() override;
  void load(const CDescriptionNode& node) override;
  // After the owners up the chain passed the entry on: "Edit", "Delete", "Target".
  bool itemChosen(CMenuItem* item) override;

  CAreaExit* region() const { return mRegion; }
  CMenuItem* item(const char* name) { return getGroup().findItem(name); }

 private:
  CAreaExit* mRegion;
  CMenuItem* mCaption = nullptr;
  CMenuItem* mEdit = nullptr;
  CMenuItem* mDelete = nullptr;
  CMenuItem* mTarget = nullptr;
  char mCaptionText[64] = {};
};

// ---- CObjectMenu ----

class CObjectMenu : public CPopupMenu {
 public:
  CObjectMenu(const CDescriptionNode& node, CMenuItem* owner, CWorldObject* object);
  ~CObjectMenu() override;
  void load(const CDescriptionNode& node) override;

  CWorldObject* object() const { return mObject; }
  CMenuItem* platformItem() const { return mPlatform; }
  const char* caption() const { return mCaptionText; }

  void Edit();
  void Remove();
  void MoveNorth() { move(0, -1); }
  void MoveEast() { move(1, 0); }
  void MoveSouth() { move(0, 1); }
  void MoveWest() { move(-1, 0); }
  void TurnRound() { turn(2); }
  void TurnCW() { turn(1); }
  void TurnCCW() { turn(-1); }

 private:
  void move(int8_t columns, int8_t rows);
  void turn(int32_t turns);
  CWorldObject* mObject;
  CMenuItem* mCaption = nullptr;
  CMenuItem* mPlatform = nullptr;
  char mCaptionText[64] = {};
};

// ---- CPlatformMenu ----

class CPlatformMenu : public CPopupMenu {
 public:
  // `owner` is null to place on the cell itself.
  CPlatformMenu(const CDescriptionNode& node, CMenuItem* ownerItem, CWorldObject* platformOwner);
  void load(const CDescriptionNode& node) override;
  void onHide() override;
  // A direction menu's entry: a new object of its item's template placed.
  bool itemChosen(CMenuItem* item) override;

  CWorldObject* platformOwner() const { return mPlatformOwner; }

 private:
  CWorldObject* mPlatformOwner;
};

class CPlatformMenuItem : public CPopupMenuItem {
 public:
  CPlatformMenuItem(CPopupMenu* menu, CPlatformMenu* platformMenu, CObjectTemplate* objectTemplate);
  // Selected: the direction menu made the first time, and the preview shows the
  // template; no longer selected: the preview is cleared.
  void setSelected(bool flag) override;

  CObjectTemplate* objectTemplate() const { return mTemplate; }
  CPlatformMenu* platformMenu() const { return mPlatformMenu; }

 private:
  CPlatformMenu* mPlatformMenu;
  CObjectTemplate* mTemplate;
};

// ---- CCharacterMenu ----

class CCharacterMenu : public CPopupMenu {
 public:
  CCharacterMenu(const CDescriptionNode& node, CMenuItem* owner, CCharacter* character);
  ~CCharacterMenu() override;
  void load(const CDescriptionNode& node) override;
  // "Remove"; everything else passes on.
  bool itemChosen(CMenuItem* item) override;

  CCharacter* character() const { return mCharacter; }
  const char* caption() const { return mCaptionText; }

  void TurnRound() { turn(4); }
  void TurnCW() { turn(2); }
  void TurnCCW() { turn(-2); }

 private:
  void turn(int8_t eighths);
  CCharacter* mCharacter;
  CMenuItem* mCaption = nullptr;
  CMenuItem* mRemove = nullptr;
  char mCaptionText[64] = {};
};

// ---- CPlaceCharacterMenu ----

class CPlaceCharacterMenu : public CPopupMenu {
 public:
  // One entry per character outside the areas, in the World's order.
  explicit CPlaceCharacterMenu(CMenuItem* owner);
  bool itemChosen(CMenuItem* item) override;
};
