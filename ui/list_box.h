// The list box: a column of selectable text rows, each with an optional icon, in a
// scroll frame with a vertical bar. At most one row is selected; selecting another
// emits the list box's "Default" with it, selecting the selected one emits nothing.
//
// Flash: a list box with it set also blinks the row it is asked to select, the selected
// one included: four flips of the row's flag 50 ms apart, each painted at once, through
// the platform's sleep (which keeps only painting and sound going), then "Flash" with
// the row. "Default" comes before the blink; the row's flag ends as it was.
//
// The scroll frame and bar are the description's children named "ScrollFrame" and
// "ScrollBar" when it has them, else new ones. A list box made from bounds has neither
// until its first row, which makes them the same way.
//
// Ownership: the scroll frame owns the rows; the item list only points at them, in
// creation order, and a row that goes leaves it.
//
// Sections: ---- CListBox ----, ---- CListItem ----, ---- looks ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "ui/control.h"
#include "ui/frame.h"
#include "ui/look.h"
#include "ui/selection_link.h"

class CDrawable;
class CListItem;
class CScrollFrame;
class CSoundResource;

// ---- CListBox ----

class CListBox : public CFrame {
 public:
  static constexpr uint32_t kFlashStep = 50;

  CListBox(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, bool showIcons);
  // "ShowIcons" and "Flash".
  CListBox(CFrame* parent, const CDescriptionNode& node);
  ~CListBox() override;

  // The frame's load, the scroll frame and bar, then a row for each "ListItem" child.
  void load(const CDescriptionNode& node) override;
  // The frame's names, then "Flash".
  CSignal* createSignal(const char* name) override;

  CScrollFrame* getScrollFrame() const { return mScrollFrame; }
  // Created; null when no row can be had.
  CListItem* addItem(const char* caption, CDrawable* icon, int32_t data);
  // No selection is left, and no signal says so.
  void clearItems();
  // A null name and a data of 0 match any.
  CListItem* findItem(const char* name, int32_t data) const;
  CListItem* getSelected() const;
  int getSelectedIndex() const;
  // Null clears the selection. The list box's own select stays the selectable one.
  using CFrame::select;
  void select(CListItem* row);
  // Nothing for an index outside the rows.
  void selectIndex(int index);
  void selectByName(const char* name);
  void selectFirst() { selectIndex(0); }
  void flash(CListItem* row);

  const CPtrList<CListItem>& getItems() const { return mItems; }
  bool isShowIcons() const { return mShowIcons != 0; }
  bool isFlash() const { return mFlash != 0; }
  void setFlash(bool flag) { mFlash = flag; }

 private:
  friend class CListItem;

  class CLink : public CSelectionLink {
   public:
    explicit CLink(CListBox* box) : mBox(box) {}
    void onChanged(CSelectable* member) override;

   private:
    CListBox* mBox;
  };

  // The scroll frame and bar, from the children of those names or new; false when there
  // is no scroll frame.
  bool makeScrollFrame();

  CLink mSelection{this};
  CScrollFrame* mScrollFrame = nullptr;  // child
  uint8_t mShowIcons = 0;
  uint8_t mFlash = 0;
  CPtrList<CListItem> mItems;
};

// ---- CListItem ----

class CListItem : public CControl {
 public:
  // Both stack at the top of the owner's scroll frame.
  CListItem(CListBox* owner, const char* caption, CDrawable* icon, int32_t data);
  // Value 0 the caption, value 1 an icon's name.
  CListItem(CListBox* owner, const CDescriptionNode& node);
  ~CListItem() override;

  int32_t getData() const { return mData; }
  void setData(int32_t value) { mData = value; }
  CDrawable* getIcon() const { return mIcon; }
  CListBox* getOwner() const { return mOwner; }

  // The node's values are no placement.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}
  void onLookChanged() override;
  // The look's Sound, then the owner selects the row.
  bool penDown(const CPenEvent& event) override;

 private:
  friend class CListBox;

  void join();
  // The selected flag alone: no signal, no repaint.
  void flip() { mSelected = !mSelected; }

  CListBox* mOwner;
  CDrawable* mIcon = nullptr;
  int32_t mData = 0;
};

// ---- looks ----

// Its Bitmap framed by the Bevel; without one nothing, not even a fill.
class CListBoxLook : public CLook {
 public:
  CListBoxLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CListBoxLook(const CListBoxLook& other) = default;

  void draw(const CControl& control) override;
};

// Transparent unless its keys say otherwise: it fills a row only while the row is
// selected. The icon column is IconSpace wide while the list box shows icons, whether
// the row has an icon or not.
class CListItemLook : public CLook {
 public:
  CListItemLook(const CStyle& base, const CDescriptionNode& node);
  CListItemLook(const CListItemLook& other) = default;

  // "Height", "IconSpace", "TextOffset" and "Sound" (a sound's name).
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  int16_t getItemHeight() const { return mHeight; }
  int16_t getIconSpace() const { return mIconSpace; }
  int16_t getTextOffset() const { return mTextOffset; }
  CSoundResource* getSound() const { return mSound; }

 private:
  int16_t mHeight = 0;
  int16_t mIconSpace = 0;
  int16_t mTextOffset = 0;
  CSoundResource* mSound = nullptr;
};
