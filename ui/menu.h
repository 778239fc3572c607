// Menus: the menu bar docked along a side of a form, the popup menu that opens
// beside an entry, at a point or beside a rectangle, and their entries.
//
// Chains. Any entry may own a submenu, so popups chain from a root (a menu bar, or a
// popup opened by code). Each menu keeps its entries in a group that knows the
// current entry, the one whose submenu is open; a popup's group hands a chosen entry
// up to its owner entry's group, so the choice reaches the root, and closing the
// chain closes every popup up to the root and clears the root's current entry.
//
// The pen. Pen down on an enabled entry makes it current and opens its submenu; a
// second pen down on the current entry folds the submenu again. Pen up over an
// entry that has a caption and no submenu chooses it: the chain closes first, then
// the root hears itemChosen, then the entry emits "Default". An entry with a
// submenu emits "Default" each time the submenu opens, so a handler can fill it,
// and is never chosen. A pen down outside an open popup closes it and goes on to
// what lies below, except on the popup's own owner entry, whose pen down folds it.
//
// Popups size themselves to their shown entries whenever they open. A separator
// (an entry without caption) shows only after a shown captioned entry, and none
// ends the menu; a menu taller than the screen takes the screen's height and
// scrolls its entries by whole pixels.
//
// Ownership. An entry owns its submenu; a popup made by code belongs to that code.
// The frames own their entries as children; a group only lists them.
//
// Sections: ---- CMenuItemGroup ----, ---- CMenuItem ----, ---- CMenuBar ----,
// ---- CMenuBarItem ----, ---- CPopupMenu ----, ---- CPopupMenuItem ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/frame.h"

class CDrawable;
class CMenuBar;
class CMenuItem;
class CPopupMenu;
class CPopupMenuItem;
class CScrollBar;
class CScrollFrame;

// ---- CMenuItemGroup ----

class CMenuItemGroup {
 public:
  // `owner` is the frame whose children the entries are.
  CMenuItemGroup(CFrame* owner, int itemAlign) : mOwner(owner), mItemAlign(itemAlign) {}
  // The entries lose their group; none is deleted.
  virtual ~CMenuItemGroup();
  CMenuItemGroup(const CMenuItemGroup&) = delete;
  CMenuItemGroup& operator=(const CMenuItemGroup&) = delete;

  // Stores the entry and makes it the selected member of the owner form's focus
  // link (null clears the link's selection).
  virtual void setCurrent(CMenuItem* item);
  // Whether the choice was taken; the base takes none.
  virtual bool itemChosen(CMenuItem* item);
  // The base clears the current entry.
  virtual void closeChain();

  const CPtrList<CMenuItem>& getItems() const { return mItems; }
  CMenuItem* getCurrent() const { return mCurrent; }
  CFrame* getOwner() const { return mOwner; }
  int getItemAlign() const { return mItemAlign; }
  // Depth first: each entry, then its submenu's entries; null when none matches.
  CMenuItem* findItem(const char* name) const;

  // For the entries themselves.
  void addItem(CMenuItem* item) { mItems.add(item); }
  void removeItem(CMenuItem* item);

 private:
  CFrame* mOwner;
  int mItemAlign;
  CMenuItem* mCurrent = nullptr;
  CPtrList<CMenuItem> mItems;
};

// ---- CMenuItem ----

class CMenuItem : public CControl {
 public:
  // In the group's owner with the group's alignment; appended to the group.
  CMenuItem(CMenuItemGroup* group, const char* caption, void* value);
  // Value 0 the caption; child nodes make a submenu of them.
  CMenuItem(CMenuItemGroup* group, const CDescriptionNode& node);
  // Deletes the submenu, then leaves the group.
  ~CMenuItem() override;

  // Places and opens the submenu; nothing without one.
  virtual void openSubmenu() {}
  // Closes the chain, tells the root, emits "Default".
  virtual void choose();

  // The alignment comes from the group, the size from the look.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}
  bool penDown(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;

  void* getValue() const { return mValue; }
  void setValue(void* value) { mValue = value; }
  CMenuItemGroup* getGroup() const { return mGroup; }
  CPopupMenu* getSubmenu() const { return mSubmenu; }
  // A new empty submenu in place of the old one, created.
  CPopupMenu* createSubmenu();
  bool hasCaption() const { return mCaption && *mCaption; }

 protected:
  friend class CMenuItemGroup;
  friend class CPopupMenu;

  void* mValue = nullptr;
  CMenuItemGroup* mGroup = nullptr;
  CPopupMenu* mSubmenu = nullptr;  // owned
};

// ---- CMenuBar ----

class CMenuBar : public CFrame {
 public:
  CMenuBar(CFrame* parent, int align);
  CMenuBar(CFrame* parent, const CDescriptionNode& node);
  ~CMenuBar() override;

  // Value 0 the alignment (alTop when missing); nothing else.
  void loadPlacement(const CDescriptionNode& node) override;
  // The frame's children, then "MenuItem" nodes as entries.
  bool loadChild(const CDescriptionNode& node) override;
  // Size × Size (docking stretches the other side) and the look's Border.
  void onLookChanged() override;

  CMenuItem* addItem(const char* caption);
  CMenuItemGroup& getGroup() { return mGroup; }

 private:
  CMenuItemGroup mGroup;
};

// ---- CMenuBarItem ----

class CMenuBarItem : public CMenuItem {
 public:
  CMenuBarItem(CMenuBar* bar, const char* caption);
  CMenuBarItem(CMenuBar* bar, const CDescriptionNode& node);

  // The caption's width plus ExtraSpace, by the current height.
  CSize getPreferredExtent() const override;
  void onCaptionChanged() override;
  void onLookChanged() override;
  // "Default" first, then the submenu below the entry and the bar's Border.
  void openSubmenu() override;

  CMenuBar* getMenuBar() const { return mBar; }

 private:
  CMenuBar* mBar;
};

// ---- CPopupMenu ----

class CPopupMenu : public CForm {
 public:
  // The submenu of `owner`, in its form's scheme, in place of its old submenu.
  explicit CPopupMenu(CMenuItem* owner);
  CPopupMenu(const CDescriptionNode& node, CMenuItem* owner);
  // A menu opened by code, without owner entry.
  explicit CPopupMenu(const CDescriptionNode& node);
  // Closed with its own steps, then out of its owner entry.
  ~CPopupMenu() override;

  // At the start of every opening; derived menus fill their entries here.
  virtual void onPopup() {}
  // The chosen entry's way to the root: the base hands it to the owner entry's
  // group, so a menu at the root of a chain overrides it to take the choice.
  virtual bool itemChosen(CMenuItem* item);
  // Before an entry of this menu becomes the current one (null: none), so that a
  // derived menu can build the entry's submenu just before it opens.
  virtual void currentChanging(CMenuItem* /*item*/) {}

  // A popup's place and size are always worked out.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}
  // The frame's children, then "MenuItem" nodes as entries and "Separator" nodes as
  // separators.
  bool loadChild(const CDescriptionNode& node) override;
  void onLookChanged() override;
  // The owner entry loses its highlight, an open submenu closes, no entry stays current.
  void onHide() override;
  // A pen on the owner entry leaves the popup open; anywhere else it closes.
  bool penDownOutside(const CPenEvent& event) override;

  CPopupMenuItem* addItem(const char* caption, CDrawable* icon, void* value);
  // Shows the separators that belong and sizes the popup to its shown entries.
  void arrangeItems();
  // Open at a screen point, to its left or above it where the screen ends.
  void popupAt(const CPoint& point);
  // Open to the right of `rect` or below it, on the other side where the screen ends.
  void popupBeside(const CRect& rect, bool toTheRight);

  CMenuItem* getOwnerItem() const { return mOwnerItem; }
  CMenuItemGroup& getGroup() { return mGroup; }
  CScrollFrame* getScrollFrame() const { return mScrollFrame; }
  CScrollBar* getScrollBar() const { return mScrollBar; }

 private:
  friend class CMenuItem;

  // Its group hands choices and the closing of the chain on upward.
  class CGroup : public CMenuItemGroup {
   public:
    CGroup(CPopupMenu* menu, CFrame* owner) : CMenuItemGroup(owner, alTop), mMenu(menu) {}
    void setCurrent(CMenuItem* item) override {
      mMenu->currentChanging(item);
      CMenuItemGroup::setCurrent(item);
    }
    bool itemChosen(CMenuItem* item) override { return mMenu->itemChosen(item); }
    void closeChain() override;

   private:
    CPopupMenu* mMenu;
  };

  CScrollFrame* makeScrollFrame();
  void setUpMenu(CMenuItem* owner);

  CScrollFrame* mScrollFrame;  // child
  CGroup mGroup;
  uint8_t mSwallowPen = 0;
  CMenuItem* mOwnerItem = nullptr;
  CScrollBar* mScrollBar = nullptr;  // child
};

// ---- CPopupMenuItem ----

class CPopupMenuItem : public CMenuItem {
 public:
  // No caption, icon or value: a separator.
  CPopupMenuItem(CPopupMenu* menu, const char* caption, CDrawable* icon, void* value);
  // Value 0 the caption; value 1 an icon's name, or "true" for a tick.
  CPopupMenuItem(CPopupMenu* menu, const CDescriptionNode& node);

  // With a caption: IconSpace + the caption's width + ExtraSpace, by the current
  // height; a separator (0, 0).
  CSize getPreferredExtent() const override;
  // The look's Height with a caption, its Separator without.
  void onCaptionChanged() override;
  void onLookChanged() override;
  // "Default" first, then the submenu to the right of the entry and the menu's Border.
  void openSubmenu() override;

  CPopupMenu* getMenu() const { return mMenu; }
  CDrawable* getIcon() const { return mIcon; }
  // Kept for the code that fills the menu; no look draws it.
  bool isTicked() const { return mTicked != 0; }
  void setTicked(bool flag);

 private:
  void fitHeight();
  void arrangeMenu();

  CPopupMenu* mMenu;
  CDrawable* mIcon = nullptr;
  uint8_t mTicked = 0;
};
