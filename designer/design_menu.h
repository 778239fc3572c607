// The design menu ("DesignMenu"), the designer's main tool: in the advanced design
// mode the area view pops it up where the pen lifts after dragging a rectangle of
// cells, and every entry applies to that selection of the area form's current
// area: cells added or removed, floors, carpets and roofs laid, walls built along
// the selection's edges or between its cells, the region (exit) under it moved or
// its target visited. It exists with the game's layouts whether or not "System" is
// set, but only the designer's advanced mode pops it up.
//
// Its items are found by name through the submenus when it loads (a missing one is
// logged, and what needs it does nothing). The template entries of "Floor",
// "Carpet" and "Roof", and the wall menus under "North", "East", "South", "West" and
// "Room", are filled when the area form is shown with "System" ("fillTemplates"),
// replacing an earlier fill; the layout's own items (without a template, such as
// "None") stay. Each popup is prepared afresh from the selection: the caption, which
// items show, and the region entries, which the preparation deletes and lists again.
// Hiding the menu ends the selection display on the area view.
//
// Under "This", "Object" and "Character" hang the submenus of submenus.h, made
// afresh for each popup (the object menus only when "Object" becomes current, as
// the pen reaches it); "New" under "Region" opens the new region dialog over the
// selection.
//
// A choice reaches the menu last in the chain of its submenus (the wall menus pass
// everything on). Positions of the selection outside the area's grid are skipped.
//
// The wall menu ("WallMenu") is loaded from its layout onto each wall entry at every
// fill: "Type" (with "Solid", "Window", "Doorway") and "Object" (hidden for "Room"),
// one entry per wall template, and for the four sides one "Object" entry per object
// template of the Wall kind; the preparation shows "Type" and "Object" only for one
// existing cell with a wall on that side, and of the objects only those made for the
// wall's type.
//
// Sections: ---- CWallMenu ----, ---- CDesignMenu ----
#pragma once

#include <cstdint>

#include "ui/menu.h"

class CArea;
class CAreaCell;
class CCellRect;
class CMenuItem;

// ---- CWallMenu ----

class CWallMenu : public CPopupMenu {
 public:
  CWallMenu(const CDescriptionNode& node, CMenuItem* owner);
  // The layout's entries, then "Type" and "Object" found.
  void load(const CDescriptionNode& node) override;

  CMenuItem* typeItem() const { return mType; }
  CMenuItem* objectItem() const { return mObject; }
  // The entries of the "Object" submenu that carry a template.
  CPopupMenu* objectMenu() const;

 private:
  CMenuItem* mType = nullptr;
  CMenuItem* mObject = nullptr;
};

// ---- CDesignMenu ----

class CDesignMenu : public CPopupMenu {
 public:
  explicit CDesignMenu(const CDescriptionNode& node);
  ~CDesignMenu() override;

  void load(const CDescriptionNode& node) override;
  // The steps before each popup: caption, items shown, region entries.
  void onPopup() override;
  void onHide() override;
  // Applies the chosen entry; false for an entry it does not know.
  bool itemChosen(CMenuItem* item) override;
  // "Object" about to become current without a submenu: the object menus built.
  void currentChanging(CMenuItem* item) override;
  // The chain of object menus for the object stack on the selected cell, ending in
  // a platform menu where the last object has a free platform cell there.
  void buildObjectMenus();

  // The template entries and the wall menus, afresh (handler "fillTemplates").
  void fillTemplates();

  const char* caption() const;
  // The wall menu of side 0 to 3, 4 for "Room"; null before a fill.
  CWallMenu* wallMenu(int side) const;
  CMenuItem* item(const char* name);

 private:
  // What the chosen entries do, on the current area and the view's selection.
  bool applyCells(CMenuItem* item, CArea& area, const CCellRect& cells);
  bool applyTemplate(CMenuItem* item, CArea& area, const CCellRect& cells);
  bool applyRegion(CMenuItem* item, CArea& area, const CCellRect& cells);
  bool applyWall(CMenuItem* item, CArea& area, const CCellRect& cells);
  // The side of the wall menu whose chain holds the entry (0 to 3, 4 for "Room"), -1
  // for none; `menu` is the menu that holds it.
  int wallSide(const CMenuItem* item, CPopupMenu** menu) const;
  // The template entries of the item's submenu replaced by one per template.
  template <class List>
  void fillEntries(CMenuItem* owner, List& templates);

  CMenuItem* mCaption = nullptr;
  CMenuItem* mCell = nullptr;
  CMenuItem* mAdd = nullptr;
  CMenuItem* mRemove = nullptr;
  CMenuItem* mRegion = nullptr;
  CMenuItem* mThis = nullptr;
  CMenuItem* mTarget = nullptr;
  CMenuItem* mFloor = nullptr;
  CMenuItem* mCarpet = nullptr;
  CMenuItem* mWall = nullptr;
  CMenuItem* mWalls[5] = {};  // North, East, South, West, Room
  CMenuItem* mCleanup = nullptr;
  CMenuItem* mRoof = nullptr;
  CMenuItem* mObject = nullptr;
  CMenuItem* mCharacter = nullptr;
  // The caption alternates between two buffers, so a new text is a new pointer.
  char mCaptionText[2][64] = {};
  uint8_t mCaptionSlot = 0;
};

extern CDesignMenu* gDesignMenu;
