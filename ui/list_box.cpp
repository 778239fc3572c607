/*
 * Keeps a column of rows that live as children of the scroll frame, while the box tracks them in
 * its own list and joins them through one selection link. A pen press on a row goes to the box's
 * select, which changes the link; the link's callback emits "Default", and the blink follows if it
 * is on. The scroll frame has to exist before a row is built, because the row's constructor takes
 * it as parent. Box and row point at each other, so whichever goes first has to detach the other.
 */
#include "ui/list_box.h"

#include "core/description.h"
#include "core/platform.h"
#include "core/strings.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"
#include "ui/signal.h"

// ---- CListBox ----

CListBox::CListBox(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, bool showIcons)
    : CFrame(parent, x, y, width, height), mShowIcons(showIcons) {
  setClassName("ListBox");
}

CListBox::CListBox(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  mShowIcons = node.attributeBoolValue("ShowIcons", false);
  mFlash = node.attributeBoolValue("Flash", false);
}

CListBox::~CListBox() {
  // The rows go with the scroll frame, after the link and the list they point at.
  for (int i = 0; i < mItems.getCount(); ++i) {
    // The rows are still alive after this body. Their destructor leaves the list alone when the
    // owner is null, so it cannot reach into a box that is already gone.
    mItems.at(i)->mOwner = nullptr;
    mItems.at(i)->setLink(nullptr);
  }
  mItems.removeAll();
}

void CListBox::load(const CDescriptionNode& node) {
  CFrame::load(node);
  // A row needs the scroll frame as its parent, so without one no rows are read. Children of other
  // classes are passed over below.
  if (!makeScrollFrame()) return;
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    if (!child->hasClass("ListItem")) continue;
    if (CListItem* row = new CListItem(this, *child)) row->load(*child);
  }
}

bool CListBox::makeScrollFrame() {
  // Every addItem comes through here; once the frame is known, the search and the bar setup are
  // not repeated.
  if (mScrollFrame) return true;
  CScrollBar* bar = nullptr;
  for (int i = 0; i < getChildren().getCount(); ++i) {
    CControl* child = getChildren().at(i);
    // The first child with the name and the right type wins. One with the name but another type
    // casts to null, so the search goes on and may end in a new frame.
    if (!mScrollFrame && child->nameEquals("ScrollFrame")) mScrollFrame = dynamic_cast<CScrollFrame*>(child);
    if (!bar && child->nameEquals("ScrollBar")) bar = dynamic_cast<CScrollBar*>(child);
  }
  if (!mScrollFrame) {
    mScrollFrame = new CScrollFrame(this);
    if (!mScrollFrame) return false;
    mScrollFrame->create();
  }
  if (!bar) {
    bar = new CScrollBar(this, alRight);
    if (bar) bar->create();
  }
  mScrollFrame->setScrollBar(bar);
  return true;
}

CSignal* CListBox::createSignal(const char* name) {
  CSignal* signal = CFrame::createSignal(name);
  // The frame's own names go first; a "Flash" signal is made only when somebody asks for it by
  // name.
  if (signal || !namesEqual(name, "Flash")) return signal;
  return keepSignal(new CSignal("Flash"));
}

CListItem* CListBox::addItem(const char* caption, CDrawable* icon, int32_t data) {
  if (!makeScrollFrame()) return nullptr;
  CListItem* row = new CListItem(this, caption, icon, data);
  if (row) row->create();
  return row;
}

void CListBox::clearItems() {
  // Deleting the current member leaves the link without one, calling nobody.
  while (int count = mItems.getCount()) {
    // Taking rows from the end keeps the indexes valid: three rows go as 2, 1, 0. The owner is
    // cleared before the delete so that the row's destructor does not remove it a second time.
    CListItem* row = mItems.removeAt(count - 1);
    row->mOwner = nullptr;
    delete row;
  }
  if (isShowing(true)) invalidate();
}

CListItem* CListBox::findItem(const char* name, int32_t data) const {
  for (int i = 0; i < mItems.getCount(); ++i) {
    CListItem* row = mItems.at(i);
    // Both conditions must hold, and 0 is the wildcard, so a row whose data is 0 cannot be looked
    // up by that value.
    if ((!name || row->nameEquals(name)) && (data == 0 || row->getData() == data)) return row;
  }
  return nullptr;
}

CListItem* CListBox::getSelected() const { return dynamic_cast<CListItem*>(mSelection.getCurrent()); }

int CListBox::getSelectedIndex() const {
  CListItem* selected = getSelected();
  return selected ? mItems.indexOf(selected) : -1;
}

void CListBox::select(CListItem* row) {
  mSelection.select(row);
  // This does not ask whether the selection changed, so choosing the selected row again still
  // blinks it.
  if (mFlash && row) flash(row);
}

void CListBox::selectIndex(int index) {
  if (index >= 0 && index < mItems.getCount()) select(mItems.at(index));
}

void CListBox::selectByName(const char* name) {
  // A null name matches any row, so it selects the first one.
  if (CListItem* row = findItem(name, 0)) select(row);
}

void CListBox::flash(CListItem* row) {
  if (!row) return;
  // The count must stay even for the flag to end as it began: a selected row goes off, on, off, on
  // in about 200 ms. The flip does not repaint, hence the refresh at each step. Without a platform
  // the flips run with no pause.
  for (int i = 0; i < 4; ++i) {
    row->flip();
    refresh();
    if (gPlatform) gPlatform->sleep(kFlashStep);
  }
  emit("Flash", row);
}

// The link deals in selectables; the cast gives handlers the row, and a null member stays null.
void CListBox::CLink::onChanged(CSelectable* member) { mBox->emitDefault(dynamic_cast<CListItem*>(member)); }

// ---- CListItem ----

CListItem::CListItem(CListBox* owner, const char* caption, CDrawable* icon, int32_t data)
    : CControl(owner->getScrollFrame(), alTop), mOwner(owner), mIcon(icon), mData(data) {
  setClassName("ListItem");
  mCaption = caption;
  join();
}

CListItem::CListItem(CListBox* owner, const CDescriptionNode& node)
    : CControl(owner->getScrollFrame(), node), mOwner(owner) {
  // Set after the base has read the node, so a row stacks from the top whatever alignment the base
  // chose.
  mAlign = alTop;
  mCaption = node.value(0);
  const char* icon = node.value(1);
  if (icon && gGraphicsRegistry) mIcon = gGraphicsRegistry->findIcon(icon);
  join();
}

void CListItem::join() {
  // Only a row the list accepted gets the link, since the box's destructor finds the rows to
  // unlink through that list.
  if (mOwner->mItems.add(this)) setLink(&mOwner->mSelection);
}

CListItem::~CListItem() {
  // The owner is null when the box has already let the row go, in clearItems or in its destructor.
  if (mOwner) mOwner->mItems.remove(this);
  mOwner = nullptr;
}

void CListItem::onLookChanged() {
  // The row takes its height from its look; with a look of another class it keeps the height it
  // has.
  if (const auto* look = dynamic_cast<const CListItemLook*>(mCurrentLook)) setHeight(look->getItemHeight());
}

bool CListItem::penDown(const CPenEvent& /*event*/) {
  if (!isEnabled(true)) return false;
  const auto* look = dynamic_cast<const CListItemLook*>(mCurrentLook);
  // The sound starts before the selection, because select does not return until a blink is over.
  if (look && look->getSound()) look->getSound()->play(false);
  if (mOwner) mOwner->select(this);
  return true;
}

// ---- looks ----

void CListBoxLook::draw(const CControl& control) {
  drawOwnBitmap(control);
}

CListItemLook::CListItemLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {
  // Set before the keys are loaded, so that an "Opaque" key can still clear it.
  mTransparent = true;
}

bool CListItemLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Height"))
    mHeight = node.scaledValue(0, mHeight);
  else if (namesEqual(key, "IconSpace"))
    mIconSpace = node.scaledValue(0, mIconSpace);
  else if (namesEqual(key, "TextOffset"))
    mTextOffset = node.scaledValue(0, mTextOffset);
  else if (namesEqual(key, "Sound"))
    mSound = gSoundManager ? gSoundManager->findSound(node.value(0)) : nullptr;
  else
    return false;
  return true;
}

void CListItemLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  CCanvas& canvas = *currentCanvas;
  const CRect area(CPoint(), control.getExtent());
  if (control.isSelected()) {
    canvas.fill(area);
    canvas.frame(area);
  }
  const auto* row = dynamic_cast<const CListItem*>(&control);
  const bool icons = row && row->getOwner() && row->getOwner()->isShowIcons();
  if (icons && row->getIcon()) row->getIcon()->drawCentredInRect(CRect(CPoint(), CSize(mIconSpace, mHeight)));
  // With a TextOffset of 4 and an IconSpace of 20 the text starts at 24 while icons are shown,
  // else at 4; a 120 wide row leaves it 96 or 116.
  const int16_t left = int16_t(mTextOffset + (icons ? mIconSpace : 0));
  // The selection fill and the icon use the opacity that apply set; the text is drawn at full
  // opacity whatever the style says.
  canvas.setOpacity(255);
  if (mFont && control.getCaption())
    mFont->drawTextInRect(CRect(CPoint(left, 0), CSize(int16_t(control.getWidth() - left), control.getHeight())),
                          control.getCaption(), taLeft, false);
}
