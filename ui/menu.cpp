/*
 * Runs menus from the pen to the chosen entry, and sizes and places the popups in between. A pen
 * down goes to an entry, which tells its group and opens its submenu; a choice and the closing of
 * the chain then climb from group to owner entry to the next group until no owner is left. Entry,
 * submenu and group point at one another, so each destructor cuts the links to itself before the
 * others can follow them. Opening a popup fills it, measures its entries, then places it, in that
 * order.
 */
#include "ui/menu.h"

#include "core/description.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "ui/menu_looks.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"
#include "ui/ui_manager.h"

// ---- CMenuItemGroup ----

CMenuItemGroup::~CMenuItemGroup() {
  // The entries outlive the group and are deleted later as children of the frame. With mGroup null
  // their destructors do not call removeItem on a group that is gone.
  for (int i = 0; i < mItems.getCount(); ++i) mItems.at(i)->mGroup = nullptr;
  mItems.removeAll();
  mCurrent = nullptr;
}

void CMenuItemGroup::setCurrent(CMenuItem* item) {
  mCurrent = item;
  // The current entry is stored even when the owner has no form; only the focus link is then left
  // alone.
  if (CForm* form = mOwner ? mOwner->getForm() : nullptr) form->getFocusLink().select(item);
}

bool CMenuItemGroup::itemChosen(CMenuItem* /*item*/) { return false; }

void CMenuItemGroup::closeChain() { setCurrent(nullptr); }

CMenuItem* CMenuItemGroup::findItem(const char* name) const {
  for (int i = 0; i < mItems.getCount(); ++i) {
    CMenuItem* item = mItems.at(i);
    if (item->nameEquals(name)) return item;
    if (CPopupMenu* submenu = item->getSubmenu())
      if (CMenuItem* found = submenu->getGroup().findItem(name)) return found;
  }
  return nullptr;
}

void CMenuItemGroup::removeItem(CMenuItem* item) {
  mItems.remove(item);
  // Cleared directly rather than through setCurrent, because the entry is on its way out: neither
  // currentChanging nor the focus link hears of it.
  if (mCurrent == item) mCurrent = nullptr;
}

// ---- CMenuItem ----

CMenuItem::CMenuItem(CMenuItemGroup* group, const char* caption, void* value)
    : CControl(group->getOwner(), group->getItemAlign()), mValue(value), mGroup(group) {
  mCaption = caption;
  group->addItem(this);
}

CMenuItem::CMenuItem(CMenuItemGroup* group, const CDescriptionNode& node)
    : CControl(group->getOwner(), node), mGroup(group) {
  // Replaces whatever alignment the node gave the control, so that all entries of a group line up
  // alike.
  mAlign = group->getItemAlign();
  mCaption = node.value(0);
  // The node's own entries become the submenu's, which makes itself this entry's.
  if (node.childCount() > 0)
    if (CPopupMenu* submenu = new CPopupMenu(node, this)) submenu->load(node);
  group->addItem(this);
}

CMenuItem::~CMenuItem() {
  if (CPopupMenu* submenu = mSubmenu) {
    // Both links are cut before the delete. The submenu's destructor closes it, and onHide would
    // otherwise reach back through mOwnerItem into an entry that is half destroyed.
    mSubmenu = nullptr;
    submenu->mOwnerItem = nullptr;
    if (gUIManager) delete submenu;
  }
  if (mGroup) mGroup->removeItem(this);
  mGroup = nullptr;
}

CPopupMenu* CMenuItem::createSubmenu() {
  // The new menu deletes the old one as it takes its place.
  CPopupMenu* submenu = new CPopupMenu(this);
  if (submenu) submenu->create();
  return submenu;
}

bool CMenuItem::penDown(const CPenEvent& /*event*/) {
  if (!isEnabled(true)) return false;
  // An entry without a submenu has nothing to fold, so pressing it again just makes it current
  // once more.
  if (isSelected() && mSubmenu) {
    // A second pen down on the open entry folds its submenu.
    if (mGroup) mGroup->setCurrent(nullptr);
    mSubmenu->Close();
  } else {
    // setCurrent has to come before the test of mSubmenu: in a popup it calls currentChanging,
    // where a derived menu may build the very submenu that is opened next.
    if (mGroup) mGroup->setCurrent(this);
    if (mSubmenu) openSubmenu();
  }
  return true;
}

bool CMenuItem::penUp(const CPenEvent& event) {
  // Slid off before the lift, an entry with a submenu, a separator: no choice.
  if (getScreenRect().contains(event.position()) && hasCaption() && !mSubmenu) choose();
  return true;
}

void CMenuItem::choose() {
  CMenuItemGroup* group = mGroup;
  if (group) {
    group->closeChain();
    // The answer is ignored: "Default" is emitted whether or not the root took the choice.
    group->itemChosen(this);
  }
  emitDefault(this);
}

// ---- CMenuBar ----

CMenuBar::CMenuBar(CFrame* parent, int align) : CFrame(parent, align), mGroup(this, alLeft) { setClassName("MenuBar"); }

CMenuBar::CMenuBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node), mGroup(this, alLeft) {}

// The group goes first and leaves the entries without one; the frame deletes them.
CMenuBar::~CMenuBar() = default;

void CMenuBar::loadPlacement(const CDescriptionNode& node) { setAlign(node.alignValue(0, alTop)); }

bool CMenuBar::loadChild(const CDescriptionNode& node) {
  if (CFrame::loadChild(node)) return true;
  if (!node.hasClass("MenuItem")) return false;
  CMenuBarItem* item = new CMenuBarItem(this, node);
  if (item) item->load(node);
  return item != nullptr;
}

void CMenuBar::onLookChanged() {
  CFrame::onLookChanged();
  // Any other kind of look leaves the bar's size and border as they were.
  const auto* look = dynamic_cast<const CMenuBarLook*>(mCurrentLook);
  if (!look) return;
  setExtent(CSize(look->getSize(), look->getSize()));
  setBorder(look->getBorder());
}

CMenuItem* CMenuBar::addItem(const char* caption) {
  CMenuBarItem* item = new CMenuBarItem(this, caption);
  if (item) item->create();
  return item;
}

// ---- CMenuBarItem ----

CMenuBarItem::CMenuBarItem(CMenuBar* bar, const char* caption)
    : CMenuItem(&bar->getGroup(), caption, nullptr), mBar(bar) {
  setClassName("MenuBarItem");
}

CMenuBarItem::CMenuBarItem(CMenuBar* bar, const CDescriptionNode& node) : CMenuItem(&bar->getGroup(), node), mBar(bar) {
  // Set here as well, so that an entry read from a "MenuItem" node has the same class name as one
  // made by code; a control's look is found by that name.
  setClassName("MenuBarItem");
}

CSize CMenuBarItem::getPreferredExtent() const {
  const auto* look = dynamic_cast<const CMenuBarItemLook*>(mCurrentLook);
  if (!look) return mExtent;
  CFont* font = look->getFont();
  // A missing font or caption counts as width 0. A caption 40 wide with an extra space of 12 makes
  // the entry 52 wide.
  int16_t text = font && mCaption ? font->textWidth(mCaption) : 0;
  return CSize(int16_t(text + look->getExtraSpace()), mExtent.height);
}

void CMenuBarItem::onCaptionChanged() { setExtent(getPreferredExtent()); }

void CMenuBarItem::onLookChanged() { setExtent(getPreferredExtent()); }

void CMenuBarItem::openSubmenu() {
  if (!mSubmenu) return;
  // A handler may fill the submenu, or take it away.
  emitDefault(this);
  CPopupMenu* submenu = getSubmenu();
  if (!submenu) return;
  // Clears the selection left in the submenu's own form, so that it opens with no entry selected.
  submenu->getFocusLink().select(nullptr);
  submenu->popupBeside(mBar->getBorder().outerRect(getScreenRect()), false);
}

// ---- CPopupMenu ----

CPopupMenu::CPopupMenu(CMenuItem* owner)
    : CForm(flPopup, alNone), mScrollFrame(makeScrollFrame()), mGroup(this, mScrollFrame) {
  setUpMenu(owner);
}

CPopupMenu::CPopupMenu(const CDescriptionNode& node, CMenuItem* owner)
    : CForm(flPopup, node), mScrollFrame(makeScrollFrame()), mGroup(this, mScrollFrame) {
  setUpMenu(owner);
}

CPopupMenu::CPopupMenu(const CDescriptionNode& node)
    : CForm(flPopup, node), mScrollFrame(makeScrollFrame()), mGroup(this, mScrollFrame) {
  setUpMenu(nullptr);
}

// Called from the constructors' initializer lists. mScrollFrame is declared before mGroup and so
// is set first; swapping the two members would give the group an unset pointer as the owner of its
// entries.
CScrollFrame* CPopupMenu::makeScrollFrame() {
  CScrollFrame* frame = new CScrollFrame(this);
  if (frame) frame->setType(stVertical);
  return frame;
}

void CPopupMenu::setUpMenu(CMenuItem* owner) {
  setClassName("PopupMenu");
  mAlign = alNone;
  if (mScrollFrame) {
    mScrollFrame->create();
    mScrollBar = new CScrollBar(this, alRight);
    if (mScrollBar) {
      mScrollBar->create();
      // Whole pixels: a menu taller than the screen scrolls smoothly.
      mScrollFrame->setStep(1);
      mScrollFrame->setScrollBar(mScrollBar);
    }
  }
  mOwnerItem = owner;
  if (!owner) return;
  // The scheme is taken over before any entry is loaded or added, so that the entries find their
  // looks in the same scheme as the owner's form.
  if (CForm* form = owner->getForm()) setScheme(form->getScheme());
  // The old submenu goes before the new one is stored. Its destructor clears owner->mSubmenu while
  // that still points to it; stored first, the new menu would be the one deleted.
  delete owner->mSubmenu;
  owner->mSubmenu = this;
}

CPopupMenu::~CPopupMenu() {
  // Its own closing steps run only while it is still a popup menu.
  Close();
  // The owner's pointer is cleared only while it still names this menu, so a submenu that has
  // replaced it stays linked.
  if (mOwnerItem && mOwnerItem->mSubmenu == this) mOwnerItem->mSubmenu = nullptr;
  mOwnerItem = nullptr;
}

// Climbs one level per call through the owner entry's group. At a popup without an owner entry the
// answer is false unless a derived menu overrides this.
bool CPopupMenu::itemChosen(CMenuItem* item) {
  CMenuItemGroup* up = mOwnerItem ? mOwnerItem->getGroup() : nullptr;
  return up && up->itemChosen(item);
}

// Recursive up the chain. For an entry chosen in popup B, opened from popup A on a menu bar, B is
// cleared and closed, then A, and last the bar's group clears its current entry.
void CPopupMenu::CGroup::closeChain() {
  setCurrent(nullptr);
  mMenu->Close();
  CMenuItem* owner = mMenu->getOwnerItem();
  if (owner && owner->getGroup()) owner->getGroup()->closeChain();
}

bool CPopupMenu::loadChild(const CDescriptionNode& node) {
  if (CForm::loadChild(node)) return true;
  if (node.hasClass("MenuItem")) {
    CPopupMenuItem* item = new CPopupMenuItem(this, node);
    if (item) item->load(node);
    return item != nullptr;
  }
  if (node.hasClass("Separator")) {
    // A null caption is what makes the entry a separator. Nothing is read from the node, so it is
    // created rather than loaded.
    CPopupMenuItem* separator = new CPopupMenuItem(this, nullptr, nullptr, nullptr);
    if (separator) separator->create();
    return separator != nullptr;
  }
  return false;
}

void CPopupMenu::onLookChanged() {
  CForm::onLookChanged();
  if (mCurrentLook) setBorder(mCurrentLook->getBorder());
  // The new look may bring another border, which is part of the popup's size. A hidden popup is
  // measured when it next opens.
  if (isShowing(false)) arrangeItems();
}

void CPopupMenu::onHide() {
  CForm::onHide();
  if (mOwnerItem && mOwnerItem->getGroup()) mOwnerItem->getGroup()->setCurrent(nullptr);
  // Read before the submenu closes, because that submenu's own onHide clears this group's current
  // entry.
  CMenuItem* current = mGroup.getCurrent();
  if (current && current->getSubmenu()) current->getSubmenu()->Close();
  mGroup.setCurrent(nullptr);
}

// A pen on the owner entry must not close the popup here: onHide would clear the current entry,
// and the entry's penDown would then find itself unselected and open the menu again instead of
// folding it.
bool CPopupMenu::penDownOutside(const CPenEvent& event) {
  // The owner entry's own pen down folds the popup.
  if (mOwnerItem && mOwnerItem->getScreenRect().contains(event.position())) return false;
  Close();
  return mSwallowPen != 0;
}

CPopupMenuItem* CPopupMenu::addItem(const char* caption, CDrawable* icon, void* value) {
  CPopupMenuItem* item = new CPopupMenuItem(this, caption, icon, value);
  if (!item) return nullptr;
  item->create();
  // Only now has the entry its look, and with it its size.
  if (isShowing(false)) arrangeItems();
  return item;
}

void CPopupMenu::arrangeItems() {
  const CPtrList<CMenuItem>& items = mGroup.getItems();
  int32_t width = 0, height = 0;
  bool afterCaption = false;
  for (int i = 0; i < items.getCount(); ++i) {
    CMenuItem* item = items.at(i);
    const bool captioned = item->hasCaption();
    // A hidden captioned entry leaves afterCaption alone. With Open, separator, hidden Save,
    // separator, Quit, the first separator shows and the second is hidden, so two never meet.
    if (!captioned) item->setVisible(afterCaption);
    if (!item->isShowing(false)) continue;
    const CSize preferred = item->getPreferredExtent();
    if (preferred.width > width) width = preferred.width;
    // Takes the actual height, not the preferred one: a separator prefers (0, 0) but still takes
    // up the height its look gave it.
    height += item->getHeight();
    afterCaption = captioned;
  }
  // No separator ends the menu.
  for (int i = items.getCount() - 1; i >= 0; --i) {
    CMenuItem* item = items.at(i);
    // Runs from the end up to the last shown captioned entry, passing over hidden ones. With Open
    // 20 high, a separator 6 high and a hidden Save, the height of 26 drops to 20 and the
    // separator is hidden.
    if (item->hasCaption()) {
      if (item->isShowing(false)) break;
      continue;
    }
    if (item->isShowing(false)) height -= item->getHeight();
    item->hide();
  }
  // An empty extent is the sign by which popupAt and popupBeside know that there is nothing to
  // open.
  if (width == 0 || height == 0) {
    setExtent(CSize());
    return;
  }
  const CMargins& border = getBorder();
  width += border.horizontal();
  height += border.vertical();
  // Without a UI manager the menu's own size stands in for the screen, so neither limit below
  // applies.
  const int32_t screenWidth = gUIManager ? gUIManager->getScreenWidth() : width;
  const int32_t screenHeight = gUIManager ? gUIManager->getScreenHeight() : height;
  // A menu 300 high on a screen of 240 becomes 240 high, and a scroll bar 12 wide turns a width of
  // 100 into 112 so that the captions keep their room. The width limit comes after this because
  // the bar adds to it.
  if (height > screenHeight) {
    height = screenHeight;
    if (mScrollBar) width += mScrollBar->getWidth();
  }
  if (width > screenWidth) width = screenWidth;
  setExtent(CSize(int16_t(width), int16_t(height)));
}

void CPopupMenu::popupAt(const CPoint& point) {
  // onPopup comes first because it may add entries, and the size must count them.
  onPopup();
  arrangeItems();
  const int32_t width = getWidth(), height = getHeight();
  if (width == 0 || height == 0) return;
  const int32_t screenWidth = gUIManager ? gUIManager->getScreenWidth() : 0;
  const int32_t screenHeight = gUIManager ? gUIManager->getScreenHeight() : 0;
  int32_t x = point.x, y = point.y;
  // The menu flips to the other side of the point: at x 250, 100 wide on a screen of 320, it would
  // end at 350 and so starts at 150. If the flip goes below 0, the menu starts at the screen's
  // edge instead.
  if (x + width > screenWidth) x -= width;
  if (y + height > screenHeight) y -= height;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  setTopLeft(CPoint(int16_t(x), int16_t(y)));
  Open();
}

void CPopupMenu::popupBeside(const CRect& rect, bool toTheRight) {
  onPopup();
  arrangeItems();
  const int32_t width = getWidth(), height = getHeight();
  if (width == 0 || height == 0) return;
  const int32_t screenWidth = gUIManager ? gUIManager->getScreenWidth() : 0;
  const int32_t screenHeight = gUIManager ? gUIManager->getScreenHeight() : 0;
  int32_t x = rect.left(), y = rect.top();
  // Only the opening direction flips. For a rectangle from 200 to 280 and a menu 100 wide on a
  // screen of 320, x would be 280 and becomes 200 - 100 = 100.
  if (toTheRight) {
    x = int32_t(rect.left()) + rect.width();
    if (x + width > screenWidth) x = rect.left() - width;
  } else {
    y = int32_t(rect.top()) + rect.height();
    if (y + height > screenHeight) y = rect.top() - height;
  }
  // Along the other direction the menu slides back instead: at y 200, 100 high on a screen of 240,
  // it moves to 140. The tests against 0 come last, so a menu larger than the screen keeps its top
  // left corner in view.
  if (x + width > screenWidth) x = screenWidth - width;
  if (y + height > screenHeight) y = screenHeight - height;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  setTopLeft(CPoint(int16_t(x), int16_t(y)));
  Open();
}

// ---- CPopupMenuItem ----

CPopupMenuItem::CPopupMenuItem(CPopupMenu* menu, const char* caption, CDrawable* icon, void* value)
    : CMenuItem(&menu->getGroup(), caption, value), mMenu(menu), mIcon(icon) {
  setClassName("PopupMenuItem");
  arrangeMenu();
}

CPopupMenuItem::CPopupMenuItem(CPopupMenu* menu, const CDescriptionNode& node)
    : CMenuItem(&menu->getGroup(), node), mMenu(menu) {
  setClassName("PopupMenuItem");
  const char* second = node.value(1);
  if (second && gGraphicsRegistry) mIcon = gGraphicsRegistry->findIcon(second);
  // An icon wins over the tick: the word "true" ticks the entry only when no icon of that name was
  // found.
  mTicked = !mIcon && namesEqual(second, "true");
  arrangeMenu();
}

CSize CPopupMenuItem::getPreferredExtent() const {
  if (!hasCaption()) return CSize();
  const auto* look = dynamic_cast<const CPopupMenuItemLook*>(mCurrentLook);
  // Without its look the entry asks for no width; a menu with only such entries has width 0 and
  // does not open.
  if (!look) return CSize(0, mExtent.height);
  CFont* font = look->getFont();
  // An icon space of 20, a caption 50 wide and an extra space of 10 give 80.
  int32_t width = int32_t(look->getIconSpace()) + (font ? font->textWidth(mCaption) : 0) + look->getExtraSpace();
  return CSize(int16_t(width), mExtent.height);
}

// Also needed when the caption changes, since gaining or losing it turns a separator into an entry
// or back, and the two have different heights.
void CPopupMenuItem::fitHeight() {
  const auto* look = dynamic_cast<const CPopupMenuItemLook*>(mCurrentLook);
  if (look) setHeight(hasCaption() ? look->getItemHeight() : look->getSeparatorHeight());
}

void CPopupMenuItem::arrangeMenu() {
  // A hidden menu needs no work here, as each opening arranges it afresh.
  if (mMenu && mMenu->isShowing(false)) mMenu->arrangeItems();
}

void CPopupMenuItem::onCaptionChanged() {
  // The height must be right before arrangeMenu, which adds up the entries' actual heights.
  fitHeight();
  invalidate();
  arrangeMenu();
}

void CPopupMenuItem::onLookChanged() { fitHeight(); }

void CPopupMenuItem::openSubmenu() {
  if (!mSubmenu) return;
  emitDefault(this);
  // Read again after the handlers of "Default", which may have replaced the submenu or removed it.
  CPopupMenu* submenu = getSubmenu();
  if (!submenu) return;
  submenu->getFocusLink().select(nullptr);
  submenu->popupBeside(mMenu->getBorder().outerRect(getScreenRect()), true);
}

void CPopupMenuItem::setTicked(bool flag) {
  // Setting the same state again causes no redraw.
  if (uint8_t(flag) == mTicked) return;
  mTicked = flag;
  if (isShowing(true)) invalidate();
}
