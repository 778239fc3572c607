// The page control: several pages in the same place, one shown at a time, and a
// row or column of tabs that switches between them.
//
// Description form: a "PageControl" node whose child named "TabsFrame" (docked to a
// side) holds the tabs, whose child named "PageFrame" (optional) holds the pages,
// and whose children of class "Page" are the pages: value 0 the caption, value 1 an
// icon name, "Default" to show it first (the first such page wins), the page's own
// children its controls. Neither frame node carries a class of its own, and "Page"
// names no control class: the page control takes these nodes itself. Without a
// "PageFrame" the control makes a client-aligned one; without a "TabsFrame" it makes
// one docked at the top, as high as a tab of its scheme.
//
// Tabs lie in a row (alLeft) in a tabs frame docked at the top or bottom, else in a
// column (alTop); each takes the size its caption and icon need in its look.
//
// Pages start hidden and show only through setActivePage: in code, by a tap on a
// tab that is not the shown one, through showFirstPage, or by a "Default" page.
//
// Ownership: the page frame owns the pages and the tabs frame the tabs, while each
// page deletes its tab with it. Whichever goes first, what is left forgets it: a
// tab its page, a page its tab or its page control.
//
// Sections: ---- CTabsFrame ----, ---- CPageControl ----, ---- CPage ----,
// ---- CPageTab ----, ---- CPageTabLook ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "ui/control.h"
#include "ui/frame.h"
#include "ui/look.h"

class CDrawable;
class CPage;
class CPageTab;

// ---- CTabsFrame ----

class CTabsFrame : public CFrame {
 public:
  // alNone, alClient and alCenter become alTop.
  CTabsFrame(CFrame* parent, int align);
  CTabsFrame(CFrame* parent, const CDescriptionNode& node);
  // The tabs forget the frame before it deletes them.
  ~CTabsFrame() override;

  // The values as for any control, then the same docking: four values leave it at
  // the top with their height, a width or height with a side docks it there with
  // that size.
  void loadPlacement(const CDescriptionNode& node) override;

  // In creation order.
  const CPtrList<CPageTab>& getTabs() const { return mTabs; }
  // What a new tab takes: alLeft (a row) at the top or bottom, else alTop (a column).
  int tabAlign() const;

 private:
  friend class CPageTab;
  CPtrList<CPageTab> mTabs;
};

// ---- CPageControl ----

class CPageControl : public CFrame {
 public:
  CPageControl(CFrame* parent, const CDescriptionNode& node);
  // The pages forget the control, then the frame deletes both frames.
  ~CPageControl() override;

  // The frame's children first; then "TabsFrame" and "PageFrame". Other nodes,
  // "Page" ones among them, are not taken here.
  bool loadChild(const CDescriptionNode& node) override;
  // The frame's load, the frames it lacks, then a page for every "Page" child in
  // node order.
  void load(const CDescriptionNode& node) override;
  // A frame of the control that goes is forgotten.
  void removeChild(CControl* control) override;

  CTabsFrame* getTabsFrame() const { return mTabsFrame; }
  CFrame* getPageFrame() const { return mPageFrame; }
  // In creation order.
  const CPtrList<CPage>& getPages() const { return mPages; }
  CPage* getActivePage() const { return mActivePage; }
  // Hides the shown page and shows this one (none for null), repainting both tabs;
  // nothing for the shown page or a page of another control.
  void setActivePage(CPage* page);
  // The first page, or none when there are no pages.
  void showFirstPage();

 private:
  friend class CPage;
  // The tabs frame and the page frame, each made when missing.
  void makeFrames();

  CTabsFrame* mTabsFrame = nullptr;
  CFrame* mPageFrame = nullptr;
  CPtrList<CPage> mPages;
  CPage* mActivePage = nullptr;
};

// ---- CPage ----

class CPage : public CFrame {
 public:
  // Client-aligned and hidden in the control's page frame, with its tab in the tabs
  // frame; the icon is not owned and may be null.
  CPage(CPageControl* pageControl, const char* caption, CDrawable* icon);
  // The same from a node: the caption its value 0, the icon named by value 1 (none
  // when absent or unknown); shown when it says "Default" and no page is yet.
  CPage(CPageControl* pageControl, const CDescriptionNode& node);
  // Out of the control's pages (no longer the shown one), its tab deleted.
  ~CPage() override;

  // A page's values are its caption and icon, not its place.
  void loadPlacement(const CDescriptionNode& /*node*/) override {}
  // The tab shows the new caption too.
  void onCaptionChanged() override;

  CPageControl* getPageControl() const { return mPageControl; }
  CPageTab* getTab() const { return mTab; }
  // Makes the page the shown one, unless it shows already.
  void activate();

 private:
  friend class CPageControl;
  friend class CPageTab;
  static CFrame* pageFrameOf(CPageControl* pageControl);
  void join(const char* caption, CDrawable* icon);

  CPageControl* mPageControl = nullptr;
  CPageTab* mTab = nullptr;  // owned
};

// ---- CPageTab ----

class CPageTab : public CControl {
 public:
  // Aligned by the tabs frame; class and look name "PageTab".
  CPageTab(CTabsFrame* tabsFrame, CPage* page, const char* caption, CDrawable* icon);
  ~CPageTab() override;

  void onCaptionChanged() override;
  void onLookChanged() override;
  // The shown page's tab declines, so the pen goes on to what lies below; any other
  // shows its page.
  bool penDown(const CPenEvent& event) override;

  CPage* getPage() const { return mPage; }
  CDrawable* getIcon() const { return mIcon; }
  // The caption's width in the look's font plus ExtraSpace, plus IconSpace and the
  // icon's width with an icon; the look's Height. Without a look the size stays.
  void autoSize();

 private:
  friend class CPage;
  friend class CTabsFrame;

  CTabsFrame* mTabsFrame = nullptr;
  CPage* mPage = nullptr;
  CDrawable* mIcon = nullptr;
};

// ---- CPageTabLook ----

class CPageTabLook : public CLook {
 public:
  static constexpr int16_t kHeight = 15, kIconSpace = 15, kExtraSpace = 20;

  CPageTabLook(const char* name, const char* baseName);
  CPageTabLook(const CStyle& base, const CDescriptionNode& node);
  CPageTabLook(const CPageTabLook& other) = default;

  // "Height", "IconSpace", "ExtraSpace" (scaled), after the keys of every look.
  bool loadProperty(const CDescriptionNode& node) override;
  // The shown page's tab filled in the look's BackColor and outlined in the fore
  // colour, other tabs on what lies below; the icon centred in the first IconSpace
  // pixels and the caption centred in the rest, or in the whole tab without an icon.
  void draw(const CControl& control) override;

  int16_t getHeight() const { return mHeight; }
  int16_t getIconSpace() const { return mIconSpace; }
  int16_t getExtraSpace() const { return mExtraSpace; }

 private:
  int16_t mHeight = kHeight;
  int16_t mIconSpace = kIconSpace;
  int16_t mExtraSpace = kExtraSpace;
};
