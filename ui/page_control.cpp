/*
 * Shows one of several pages at a time and gives each page a tab that switches to it.
 * CPageControl::load sees that both frames exist before it creates pages; a page lies in the page
 * frame but puts its tab in the tabs frame. A tap goes from CPageTab::penDown through
 * CPage::activate to setActivePage, which hides the old page and shows the new one. These objects
 * point at one another across two branches of the control tree, so their destructors clear the
 * pointers that lead back to them.
 */
#include "ui/page_control.h"

#include <algorithm>

#include "core/description.h"
#include "core/strings.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "ui/form.h"
#include "ui/look_registry.h"

namespace {

constexpr const char* kTabClass = "PageTab";

// The tab look of the control's scheme; null when it has none of that class.
const CPageTabLook* schemeTabLook(const CControl& control) {
  CLookScheme* scheme = control.getForm() ? control.getForm()->getScheme() : nullptr;
  return scheme ? dynamic_cast<const CPageTabLook*>(scheme->findLook(kTabClass)) : nullptr;
}

// A tabs frame lies at a side: the free alignments and alClient become the top.
int dockedTabsFrame(int align) { return align == alNone || align == alClient || align == alCenter ? alTop : align; }

}  // namespace

// ---- CTabsFrame ----

CTabsFrame::CTabsFrame(CFrame* parent, int align) : CFrame(parent, dockedTabsFrame(align)) {
  setClassName("TabsFrame");
}

CTabsFrame::CTabsFrame(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  // While the CFrame constructor runs, a virtual call cannot reach this class's loadPlacement, so
  // the docking rule is applied here as well.
  mAlign = dockedTabsFrame(mAlign);
}

void CTabsFrame::loadPlacement(const CDescriptionNode& node) {
  // Read as for a control that starts free, so that a size the values give is not
  // taken by the top side first; docked at the top unless they dock it elsewhere.
  mAlign = alNone;
  CFrame::loadPlacement(node);
  setAlign(dockedTabsFrame(mAlign));
}

CTabsFrame::~CTabsFrame() {
  // Must happen in this body: mTabs is destroyed before the CFrame destructor runs, and a tab
  // deleted there would otherwise remove itself from a dead list.
  for (int i = 0; i < mTabs.getCount(); ++i) mTabs.at(i)->mTabsFrame = nullptr;
  mTabs.removeAll();
}

int CTabsFrame::tabAlign() const { return mAlign == alTop || mAlign == alBottom ? alLeft : alTop; }

// ---- CPageControl ----

CPageControl::CPageControl(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}

CPageControl::~CPageControl() {
  // Cut here for the same reason as in ~CTabsFrame: mPages no longer exists when the base
  // destructor runs, and a page with a null mPageControl leaves the list alone.
  for (int i = 0; i < mPages.getCount(); ++i) mPages.at(i)->mPageControl = nullptr;
  mPages.removeAll();
  mActivePage = nullptr;
}

bool CPageControl::loadChild(const CDescriptionNode& node) {
  if (CFrame::loadChild(node)) return true;
  if (node.hasName("TabsFrame")) {
    auto* frame = new CTabsFrame(this, node);
    if (!frame) return false;
    frame->load(node);
    mTabsFrame = frame;
    return true;
  }
  if (node.hasName("PageFrame")) {
    auto* frame = new CFrame(this, node);
    if (!frame) return false;
    frame->load(node);
    mPageFrame = frame;
    return true;
  }
  return false;
}

void CPageControl::load(const CDescriptionNode& node) {
  CFrame::load(node);
  // Pages get a pass of their own after this, since a "Page" node may stand before the "TabsFrame"
  // node while its tab needs that frame.
  makeFrames();
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    if (!child->hasClass("Page")) continue;
    // The pointer is not stored, because the page adds itself to mPages in join.
    if (CPage* page = new CPage(this, *child)) page->load(*child);
  }
}

void CPageControl::makeFrames() {
  if (!mTabsFrame) {
    // Pages put their tabs there; a control without one would have none to tap.
    mTabsFrame = new CTabsFrame(this, alTop);
    if (mTabsFrame) {
      const CPageTabLook* look = schemeTabLook(*this);
      mTabsFrame->setHeight(look ? look->getHeight() : CPageTabLook::kHeight);
      mTabsFrame->create();
    }
  }
  if (!mPageFrame) {
    mPageFrame = new CFrame(this, alClient);
    if (mPageFrame) {
      mPageFrame->setClassName("PageFrame");
      mPageFrame->create();
    }
  }
}

void CPageControl::removeChild(CControl* control) {
  CFrame::removeChild(control);
  if (control == mTabsFrame) mTabsFrame = nullptr;
  if (control == mPageFrame) mPageFrame = nullptr;
}

void CPageControl::setActivePage(CPage* page) {
  // Null passes this test while a page is shown, and then just hides that page.
  if (page == mActivePage || (page && page->mPageControl != this)) return;
  if (CPage* old = mActivePage) {
    old->hide();
    // CPageTabLook::draw asks whether the page is showing, so a tab's picture is out of date once
    // its page is hidden or shown.
    if (old->mTab) old->mTab->invalidate();
  }
  mActivePage = page;
  if (!page) return;
  page->show();
  if (page->mTab) page->mTab->invalidate();
}

void CPageControl::showFirstPage() { setActivePage(mPages.getCount() ? mPages.at(0) : nullptr); }

// ---- CPage ----

CFrame* CPage::pageFrameOf(CPageControl* pageControl) {
  // Runs as an argument to the CFrame constructor, before the page itself exists, hence static.
  // Making the frames here lets code add a page to a control that was never loaded.
  if (!pageControl) return nullptr;
  pageControl->makeFrames();
  return pageControl->mPageFrame;
}

CPage::CPage(CPageControl* pageControl, const char* caption, CDrawable* icon)
    : CFrame(pageFrameOf(pageControl), alClient), mPageControl(pageControl) {
  setClassName("Page");
  mCaption = caption;
  join(caption, icon);
}

CPage::CPage(CPageControl* pageControl, const CDescriptionNode& node)
    : CFrame(pageFrameOf(pageControl), node), mPageControl(pageControl) {
  // Overrides whatever alignment the base constructor took from the node, as this class's empty
  // loadPlacement is out of its reach.
  mAlign = alClient;
  mCaption = node.value(0);
  const char* iconName = node.value(1);
  join(mCaption, iconName && gGraphicsRegistry ? gGraphicsRegistry->findIcon(iconName) : nullptr);
  // Has to follow join, which hides the page and makes its tab; the other way round, join would
  // hide the page just shown.
  if (mPageControl && !mPageControl->mActivePage && node.attributeBoolValue("Default", false))
    mPageControl->setActivePage(this);
}

void CPage::join(const char* caption, CDrawable* icon) {
  // Set ahead of the early return, so that a page without a page control starts hidden too.
  mVisible = 0;
  if (!mPageControl) return;
  if (CTabsFrame* tabs = mPageControl->mTabsFrame) {
    mTab = new CPageTab(tabs, this, caption, icon);
    if (mTab) mTab->create();
  }
  mPageControl->mPages.add(this);
}

CPage::~CPage() {
  if (mPageControl) {
    mPageControl->mPages.remove(this);
    // No other page takes over: after the shown page is deleted none is active until setActivePage
    // or showFirstPage is called.
    if (mPageControl->mActivePage == this) mPageControl->mActivePage = nullptr;
    mPageControl = nullptr;
  }
  if (CPageTab* tab = mTab) {
    // Both links are cut before the delete, so that the tab's destructor does not come back to
    // this page.
    mTab = nullptr;
    tab->mPage = nullptr;
    // The tab lies in another branch of the tree: when the page no longer belongs to
    // a form, the form is going, and the tab must not reach it either.
    if (!mForm) tab->setForm(nullptr);
    delete tab;
  }
}

void CPage::onCaptionChanged() {
  CFrame::onCaptionChanged();
  if (mTab) mTab->setCaption(mCaption);
}

void CPage::activate() {
  if (!isShowing(false) && mPageControl) mPageControl->setActivePage(this);
}

// ---- CPageTab ----

CPageTab::CPageTab(CTabsFrame* tabsFrame, CPage* page, const char* caption, CDrawable* icon)
    : CControl(tabsFrame, tabsFrame ? tabsFrame->tabAlign() : alNone), mTabsFrame(tabsFrame), mPage(page), mIcon(icon) {
  setClassName(kTabClass);
  mCaption = caption;
  if (mTabsFrame) mTabsFrame->mTabs.add(this);
}

CPageTab::~CPageTab() {
  // A pointer is null here when that side went first: ~CTabsFrame clears mTabsFrame and ~CPage
  // clears mPage. A tab deleted on its own unhooks itself from both.
  if (mTabsFrame) mTabsFrame->mTabs.remove(this);
  if (mPage) mPage->mTab = nullptr;
}

void CPageTab::onCaptionChanged() {
  autoSize();
  invalidate();
}

void CPageTab::onLookChanged() {
  // The font, the spacing and the height all come from the look, so a new one means a new size.
  CControl::onLookChanged();
  autoSize();
}

bool CPageTab::penDown(const CPenEvent& /*event*/) {
  if (!mPage || mPage->isShowing(false)) return false;
  mPage->activate();
  return true;
}

void CPageTab::autoSize() {
  // A scheme without a tab look leaves the tab as it is rather than sizing it from
  // nothing; a look of another class sizes it by the defaults.
  if (!mCurrentLook) return;
  const auto* look = dynamic_cast<const CPageTabLook*>(mCurrentLook);
  int16_t height = look ? look->getHeight() : CPageTabLook::kHeight;
  int16_t iconSpace = look ? look->getIconSpace() : CPageTabLook::kIconSpace;
  int16_t extraSpace = look ? look->getExtraSpace() : CPageTabLook::kExtraSpace;
  CFont* font = mCurrentLook->getFont();
  // With the default spacing, a caption of 40 gives 40 + 20 = 60, and an icon 12 wide adds 15 + 12
  // for 87. The sum is kept in int and clamped, so a very long caption ends at 32767 instead of
  // wrapping to a negative width.
  int width = (font ? font->textWidth(getCaption()) : 0) + extraSpace;
  if (mIcon) width += iconSpace + mIcon->getWidth();
  setExtent(CSize(int16_t(std::clamp(width, 0, int(INT16_MAX))), height));
}

// ---- CPageTabLook ----

CPageTabLook::CPageTabLook(const char* name, const char* baseName) : CLook(name, baseName) {}

CPageTabLook::CPageTabLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}

bool CPageTabLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Height"))
    mHeight = node.scaledValue(0, kHeight);
  else if (namesEqual(key, "IconSpace"))
    mIconSpace = node.scaledValue(0, kIconSpace);
  else if (namesEqual(key, "ExtraSpace"))
    mExtraSpace = node.scaledValue(0, kExtraSpace);
  else
    return false;
  return true;
}

void CPageTabLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  // The look can be given a control that is no CPageTab; it then gets only its caption, with no
  // fill and no icon.
  const auto* tab = dynamic_cast<const CPageTab*>(&control);
  const CSize& extent = control.getExtent();
  CRect area(CPoint(), extent);
  currentCanvas->setBackColor(getBackColor());
  if (tab && tab->getPage() && tab->getPage()->isShowing(false)) {
    currentCanvas->fill(area);
    currentCanvas->frame(area);
  }
  CRect text = area;
  if (CDrawable* icon = tab ? tab->getIcon() : nullptr) {
    icon->drawCentredInRect(CRect(CPoint(), CSize(mIconSpace, extent.height)));
    // In a tab 87 wide with an IconSpace of 15, the caption is centred in the 72 pixels from x =
    // 15.
    text = CRect(CPoint(mIconSpace, 0), CSize(int16_t(extent.width - mIconSpace), extent.height));
  }
  if (CFont* font = getFont()) font->drawTextInRect(text, control.getCaption(), taCenter, false);
}
