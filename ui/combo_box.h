// The combo box shows the chosen entry of a list and opens that list, a popup form of
// its own, below itself (above it near the bottom of the screen) when tapped.
//
// The choice takes effect as soon as the pen touches an entry: the combo box emits
// "Default" with the entry then, so sliding off before the lift leaves the new choice
// and the list still open. Lifting the pen on the entry closes the list and the entry
// emits its own "Default". A tap anywhere outside the open list closes it and goes no
// further.
//
// The list takes the look scheme of the combo box's form, so it looks like the form
// that holds it. It sizes itself to its shown entries each time it opens (at least as
// wide as the combo box, at most the screen; one taller than the screen gets the
// screen's height and room for its scroll bar) and stays inside the screen.
//
// Ownership: the combo box owns its list, and the list's scroll frame owns the entries;
// the list's item list only points at them, in creation order. Whichever goes first
// leaves the others without a pointer to it.
//
// Sections: ---- CComboBox ----, ---- CDropDownList ----,
// ---- CDropDownItem ----, ---- looks ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/look.h"
#include "ui/selection_link.h"

class CBitmapButton;
class CDrawable;
class CDropDownItem;
class CDropDownList;
class CPicture;
class CScrollBar;
class CScrollFrame;

// ---- CComboBox ----

class CComboBox : public CFrame {
 public:
  CComboBox(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, bool showIcons);
  // The list is built from the same node, and takes its attributes and children too.
  CComboBox(CFrame* parent, const CDescriptionNode& node);
  ~CComboBox() override;

  CDropDownList* getList() const { return mList; }
  CBitmapButton* getDropDownButton() const { return mButton; }
  // The body of the handler "DropDown": opens the list when it has entries.
  void DropDown();

  // The control's placement, not the frame's.
  void loadPlacement(const CDescriptionNode& node) override;
  // A new drop-down button from the look's ButtonBitmap, docked at the right.
  void onLookChanged() override;
  // A tap the drop-down button does not take opens the list; always taken.
  bool penDown(const CPenEvent& event) override;

 private:
  friend class CDropDownList;

  void setUp();
  // From the list's selection link.
  void selectionChanged(CDropDownItem* item);
  void enableButton();

  CBitmapButton* mButton = nullptr;  // child
  CDropDownList* mList = nullptr;    // owned
};

// ---- CDropDownList ----

class CDropDownList : public CForm {
 public:
  CDropDownList(CComboBox* owner, bool showIcons);
  // "ShowIcons", and an entry for every "ListItem" child.
  CDropDownList(CComboBox* owner, const CDescriptionNode& node);
  ~CDropDownList() override;

  // Sized, placed, shown.
  void open();
  // Sized to the shown entries and the look's Border, inside the screen.
  void resize();
  // Below the owner, or above it where the screen ends.
  void place();

  // Created; the list is sized and placed again when it is showing.
  CDropDownItem* addItem(const char* caption, CDrawable* icon, int32_t data);
  // Nothing stays selected, and no signal says so.
  void clearItems();
  // A null name and a data of 0 match any.
  CDropDownItem* findItem(const char* name, int32_t data) const;
  CDropDownItem* getSelected() const;
  int getSelectedIndex() const;
  // Nothing for an index outside the entries.
  void selectIndex(int index);
  void selectByName(const char* name);
  void selectFirst() { selectIndex(0); }

  const CPtrList<CDropDownItem>& getItems() const { return mItems; }
  CSelectionLink& getSelection() { return mSelection; }
  bool isShowIcons() const { return mShowIcons != 0; }
  CComboBox* getOwner() const { return mOwner; }
  CScrollFrame* getScrollFrame() const { return mScrollFrame; }
  CScrollBar* getScrollBar() const { return mScrollBar; }

  void onLookChanged() override;
  // The selected entry scrolled into view.
  void onShow() override;
  // Closes the list and keeps the tap from what lies below.
  bool penDownOutside(const CPenEvent& event) override;

 private:
  friend class CComboBox;
  friend class CDropDownItem;

  class CLink : public CSelectionLink {
   public:
    explicit CLink(CDropDownList* list) : mList(list) {}
    void onChanged(CSelectable* member) override;

   private:
    CDropDownList* mList;
  };

  void setUp(CComboBox* owner);

  CLink mSelection{this};
  uint8_t mShowIcons = 0;
  CScrollFrame* mScrollFrame = nullptr;  // child
  CScrollBar* mScrollBar = nullptr;      // child
  CPtrList<CDropDownItem> mItems;
  CComboBox* mOwner = nullptr;
};

// ---- CDropDownItem ----

class CDropDownItem : public CControl {
 public:
  CDropDownItem(CDropDownList* list, const char* caption, CDrawable* icon, int32_t data);
  // Value 0 the caption, value 1 an icon's name; "Default" makes it the choice when
  // there is none yet. The node's attributes and children are applied here.
  CDropDownItem(CDropDownList* list, const CDescriptionNode& node);
  ~CDropDownItem() override;

  int32_t getData() const { return mData; }
  void setData(int32_t value) { mData = value; }
  CDrawable* getIcon() const { return mIcon; }
  bool isDefault() const { return mDefault != 0; }
  CDropDownList* getList() const { return mList; }
  // The caption in the look's font, ExtraSpace and, when the list shows them, the
  // icon's room; 0 without a look.
  int16_t preferredWidth() const;

  // The entry stands in a column: the node's values are no placement.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}
  void onCaptionChanged() override;
  void onLookChanged() override;
  // Chooses the entry at once.
  bool penDown(const CPenEvent& event) override;
  // Lifted on the entry: the list closes and the entry emits "Default".
  bool penUp(const CPenEvent& event) override;

 private:
  friend class CDropDownList;

  void join();

  CDropDownList* mList;
  CDrawable* mIcon = nullptr;
  int32_t mData = 0;
  uint8_t mDefault = 0;
};

// ---- looks ----

// The Bitmap framed by the Bevel, then the chosen entry's caption (and icon) in the
// client rectangle, TextOffset in; its text colour is the entry's unless the box or the
// entry is disabled and the look has a "Disabled" style.
class CComboBoxLook : public CLook {
 public:
  CComboBoxLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CComboBoxLook(const CComboBoxLook& other) = default;

  // "Height", "IconSpace", "TextOffset" and "ButtonBitmap" (a bitmap's name).
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  int16_t getItemHeight() const { return mHeight; }
  int16_t getIconSpace() const { return mIconSpace; }
  int16_t getTextOffset() const { return mTextOffset; }
  CPicture* getButtonBitmap() const { return mButtonBitmap; }

 private:
  int16_t mHeight = 0;
  int16_t mIconSpace = 0;
  int16_t mTextOffset = 0;
  CPicture* mButtonBitmap = nullptr;
};

// The Bitmap framed by the Bevel; nothing without one.
class CDropDownListLook : public CLook {
 public:
  CDropDownListLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CDropDownListLook(const CDropDownListLook& other) = default;

  void draw(const CControl& control) override;
};

// A selected entry filled and framed, then its icon and caption.
class CDropDownItemLook : public CLook {
 public:
  CDropDownItemLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}
  CDropDownItemLook(const CDropDownItemLook& other) = default;

  // "Height", "IconSpace", "TextOffset" and "ExtraSpace".
  bool loadProperty(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  int16_t getItemHeight() const { return mHeight; }
  int16_t getIconSpace() const { return mIconSpace; }
  int16_t getTextOffset() const { return mTextOffset; }
  int16_t getExtraSpace() const { return mExtraSpace; }

 private:
  int16_t mHeight = 0;
  int16_t mIconSpace = 0;
  int16_t mTextOffset = 0;
  int16_t mExtraSpace = 0;
};
