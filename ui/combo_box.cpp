/*
 * Joins a box that shows the current choice to a popup form that lists the entries. The box
 * creates its list, and the two point at each other; whichever is destroyed first clears the
 * other's pointer. Entries are children of the list's scroll frame and enter themselves in the
 * list's array and selection link as they are constructed. A pen press on an entry selects it, the
 * link reports the change to the box, and the box repaints and emits "Default" with the entry. The
 * looks supply the sizes that the list adds up when it opens.
 */
#include "ui/combo_box.h"

#include "core/description.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "ui/button.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

int32_t screenWidth() { return gUIManager ? gUIManager->getScreenWidth() : 0; }
int32_t screenHeight() { return gUIManager ? gUIManager->getScreenHeight() : 0; }

}  // namespace

// ---- CComboBox ----

CComboBox::CComboBox(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, bool showIcons)
    : CFrame(parent, x, y, width, height) {
  setClassName("ComboBox");
  setUp();
  // The list makes itself this box's list.
  if (CDropDownList* list = new CDropDownList(this, showIcons)) list->create();
}

CComboBox::CComboBox(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  // Registers the "DropDown" handler before there is a button, since onLookChanged looks it up by
  // that name.
  setUp();
  if (CDropDownList* list = new CDropDownList(this, node)) {
    list->create();
    list->loadContent(node);
  }
}

void CComboBox::setUp() { addHandler(CMethodHandler::bind<&CComboBox::DropDown>("DropDown", this)); }

CComboBox::~CComboBox() {
  if (CDropDownList* list = mList) {
    // Both pointers are cleared before the delete, so the list's destructor does not reach back
    // into a box that is being destroyed.
    mList = nullptr;
    list->mOwner = nullptr;
    if (gUIManager) delete list;
  }
}

void CComboBox::DropDown() {
  // An empty list does not open.
  if (mList && mList->getItems().getCount() > 0) mList->open();
}

void CComboBox::loadPlacement(const CDescriptionNode& node) { CControl::loadPlacement(node); }

void CComboBox::enableButton() {
  if (mButton) mButton->setEnabled(mList && mList->getItems().getCount() > 0);
}

void CComboBox::onLookChanged() {
  CFrame::onLookChanged();
  if (!mCurrentLook) return;
  // The button gets its bitmap when constructed, so each new look needs a new button. Clearing the
  // pointer keeps enableButton from using the deleted one if no new button can be made.
  delete mButton;
  mButton = nullptr;
  const auto* look = dynamic_cast<const CComboBoxLook*>(mCurrentLook);
  mButton = new CBitmapButton(this, 0, 0, look ? look->getButtonBitmap() : nullptr, true, false);
  if (!mButton) return;
  mButton->create();
  mButton->setAlign(alRight);
  mButton->connectDefault(findHandler("DropDown"));
  enableButton();
}

bool CComboBox::penDown(const CPenEvent& event) {
  // Opens the list when CFrame does not take the press itself; either way the press counts as
  // handled.
  if (!CFrame::penDown(event)) DropDown();
  return true;
}

void CComboBox::selectionChanged(CDropDownItem* item) {
  // Button and picture are brought up to date before the signal goes out.
  enableButton();
  invalidate();
  emitDefault(item);
}

// ---- CDropDownList ----

CDropDownList::CDropDownList(CComboBox* owner, bool showIcons) : CForm(flPopup, alNone), mShowIcons(showIcons) {
  setUp(owner);
}

CDropDownList::CDropDownList(CComboBox* owner, const CDescriptionNode& node) : CForm(flPopup, alNone) {
  mShowIcons = node.attributeBoolValue("ShowIcons", false);
  // Must come before the loop: entries take the scroll frame as their parent, and one marked
  // Default may be selected at once, which needs the link to the owner.
  setUp(owner);
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    if (!child->hasClass("ListItem")) continue;
    // The pointer is not kept here, as the entry adds itself to mItems in join.
    if (CDropDownItem* item = new CDropDownItem(this, *child)) item->create();
  }
}

void CDropDownList::setUp(CComboBox* owner) {
  setClassName("DropDownList");
  mOwner = owner;
  if (owner) {
    owner->mList = this;
    if (CForm* form = owner->getForm()) setScheme(form->getScheme());
  }
  mScrollFrame = new CScrollFrame(this);
  if (mScrollFrame) mScrollFrame->create();
  mScrollBar = new CScrollBar(this, alRight);
  if (mScrollBar) mScrollBar->create();
  if (mScrollFrame) mScrollFrame->setScrollBar(mScrollBar);
}

CDropDownList::~CDropDownList() {
  // The box tests mList for null wherever it uses it, so it carries on without a list.
  if (mOwner && mOwner->mList == this) mOwner->mList = nullptr;
  mOwner = nullptr;
  // The entries go with the scroll frame, after the link and the list they point at.
  for (int i = 0; i < mItems.getCount(); ++i) {
    // Without this, the entry's destructor would later try to remove itself from an array that no
    // longer exists.
    mItems.at(i)->mList = nullptr;
    mItems.at(i)->setLink(nullptr);
  }
  mItems.removeAll();
}

void CDropDownList::CLink::onChanged(CSelectable* member) {
  // The owner is null once the box is gone, and changes then go unreported.
  if (mList->mOwner) mList->mOwner->selectionChanged(dynamic_cast<CDropDownItem*>(member));
}

void CDropDownList::open() {
  // The size comes first because place decides from it whether the list fits below the box;
  // showing comes last, so the list appears where it belongs.
  resize();
  place();
  show();
}

// Takes the widest visible entry and the sum of their heights, then adds the border. Three entries
// 16 high, the widest 70, with borders of 1 give 72 by 50; under a box 100 wide the list becomes
// 100 by 50.
void CDropDownList::resize() {
  int32_t width = 0, height = 0;
  for (int i = 0; i < mItems.getCount(); ++i) {
    const CDropDownItem* item = mItems.at(i);
    if (!item->isShowing(false)) continue;
    const int16_t preferred = item->preferredWidth();
    if (preferred > width) width = preferred;
    height += item->getHeight();
  }
  if (mCurrentLook) {
    width += mCurrentLook->getBorder().horizontal();
    height += mCurrentLook->getBorder().vertical();
  }
  // Twenty entries of 16 with borders of 1 need 322; on a screen 160 high the list is cut to 160
  // and widened by the scroll bar, so the bar does not cover the captions.
  if (height > screenHeight()) {
    height = screenHeight();
    if (mScrollBar) width += mScrollBar->getWidth();
  }
  if (mOwner && width < mOwner->getWidth()) width = mOwner->getWidth();
  // Applied last, so the screen limits the list even when the box is wider.
  if (width > screenWidth()) width = screenWidth();
  setExtent(CSize(int16_t(width), int16_t(height)));
}

void CDropDownList::place() {
  if (!mOwner) return;
  const CRect owner = mOwner->getScreenRect();
  const int32_t width = getWidth(), height = getHeight();
  int32_t x = owner.left();
  int32_t y = int32_t(owner.top()) + owner.height();
  // Goes above the box when there is no room below: on a screen 160 high, a box at 130 that is 16
  // high would put a list of 50 at 146, ending at 196, so it moves to 80.
  if (y + height > screenHeight()) y = owner.top() - height;
  if (x + width > screenWidth()) x = screenWidth() - width;
  if (y + height > screenHeight()) y = screenHeight() - height;
  if (x < 0) x = 0;
  // Zero is checked last, so a list that fits neither below nor above starts at the top edge: a
  // box at 60 with a list of 90 would give -30, which becomes 0.
  if (y < 0) y = 0;
  setTopLeft(CPoint(int16_t(x), int16_t(y)));
}

CDropDownItem* CDropDownList::addItem(const char* caption, CDrawable* icon, int32_t data) {
  // The scroll frame is the parent of every entry, so without it none can be made.
  if (!mScrollFrame) return nullptr;
  CDropDownItem* item = new CDropDownItem(this, caption, icon, data);
  if (!item) return nullptr;
  item->create();
  // A hidden list needs no work here, since open measures and places it.
  if (isShowing(false)) {
    resize();
    place();
  }
  return item;
}

void CDropDownList::clearItems() {
  if (mOwner) mOwner->setSelected(false);
  // Deleting the current member leaves the link without one, calling nobody.
  while (int count = mItems.getCount()) {
    CDropDownItem* item = mItems.removeAt(count - 1);
    // The entry is already out of the array, so its destructor must not look for the list again.
    item->mList = nullptr;
    delete item;
  }
  if (mOwner) mOwner->invalidate();
}

// Returns the first match. A null name fits any entry and a data of 0 fits any value, so an entry
// cannot be sought by a data of 0.
CDropDownItem* CDropDownList::findItem(const char* name, int32_t data) const {
  for (int i = 0; i < mItems.getCount(); ++i) {
    CDropDownItem* item = mItems.at(i);
    if ((!name || item->nameEquals(name)) && (data == 0 || item->getData() == data)) return item;
  }
  return nullptr;
}

CDropDownItem* CDropDownList::getSelected() const { return dynamic_cast<CDropDownItem*>(mSelection.getCurrent()); }

int CDropDownList::getSelectedIndex() const {
  CDropDownItem* selected = getSelected();
  return selected ? mItems.indexOf(selected) : -1;
}

void CDropDownList::selectIndex(int index) {
  // An index out of range leaves the selection as it is.
  if (index >= 0 && index < mItems.getCount()) mSelection.select(mItems.at(index));
}

void CDropDownList::selectByName(const char* name) {
  // An unknown name changes nothing; a null name selects the first entry, because findItem lets it
  // match any.
  if (CDropDownItem* item = findItem(name, 0)) mSelection.select(item);
}

void CDropDownList::onLookChanged() {
  CForm::onLookChanged();
  if (isShowing(false)) resize();
}

void CDropDownList::onShow() {
  CForm::onShow();
  if (CDropDownItem* selected = getSelected()) selected->scrollIntoView();
}

bool CDropDownList::penDownOutside(const CPenEvent& /*event*/) {
  Close();
  // The press that closes the list is used up here.
  return true;
}

// ---- CDropDownItem ----

CDropDownItem::CDropDownItem(CDropDownList* list, const char* caption, CDrawable* icon, int32_t data)
    : CControl(list->getScrollFrame(), alTop), mList(list), mIcon(icon), mData(data) {
  setClassName("DropDownItem");
  mCaption = caption;
  join();
}

CDropDownItem::CDropDownItem(CDropDownList* list, const CDescriptionNode& node)
    : CControl(list->getScrollFrame(), node), mList(list) {
  setClassName("DropDownItem");
  // Set after the base class has read the node, so the entries stack from the top whatever it
  // says.
  mAlign = alTop;
  mCaption = node.value(0);
  const char* icon = node.value(1);
  if (icon && gGraphicsRegistry) mIcon = gGraphicsRegistry->findIcon(icon);
  mDefault = node.attributeBoolValue("Default", false);
  loadContent(node);
  // Comes last because joining may select the entry and report it to the box, which by then needs
  // its caption, icon and Default mark.
  join();
}

void CDropDownItem::join() {
  // An entry that cannot be added gets no link either, so the selection never holds one the list
  // does not know.
  if (!mList->mItems.add(this)) return;
  setLink(&mList->mSelection);
  // The first entry marked Default is the initial choice.
  if (mDefault && !mList->mSelection.getCurrent()) select();
}

CDropDownItem::~CDropDownItem() {
  // mList is null when the list has already let go of the entry, as in clearItems and the list's
  // destructor.
  if (mList) mList->mItems.remove(this);
  mList = nullptr;
}

int16_t CDropDownItem::preferredWidth() const {
  const auto* look = dynamic_cast<const CDropDownItemLook*>(mCurrentLook);
  if (!look) return 0;
  CFont* font = look->getFont();
  // A caption of 40 with an ExtraSpace of 6 gives 46, and an IconSpace of 18 makes it 64 when the
  // list shows icons.
  int32_t width = (font && mCaption ? font->textWidth(mCaption) : 0) + look->getExtraSpace();
  if (mList && mList->isShowIcons()) width += look->getIconSpace();
  return int16_t(width);
}

void CDropDownItem::onCaptionChanged() {
  CControl::onCaptionChanged();
  if (mList && mList->isShowing(false)) mList->resize();
}

void CDropDownItem::onLookChanged() {
  // resize adds up these heights, so they must be set before the list is measured.
  if (const auto* look = dynamic_cast<const CDropDownItemLook*>(mCurrentLook)) setHeight(look->getItemHeight());
}

bool CDropDownItem::penDown(const CPenEvent& /*event*/) {
  if (!isEnabled(true)) return false;
  select();
  return true;
}

bool CDropDownItem::penUp(const CPenEvent& event) {
  // Lifting the pen off the entry keeps the list open, with the selection penDown made.
  if (!getScreenRect().contains(event.position())) return true;
  select();
  // Closed before the signal, so handlers run with the list out of the way.
  if (mList) mList->Close();
  emitDefault(this);
  return true;
}

// ---- looks ----

bool CComboBoxLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Height"))
    mHeight = node.scaledValue(0, mHeight);
  else if (namesEqual(key, "IconSpace"))
    mIconSpace = node.scaledValue(0, mIconSpace);
  else if (namesEqual(key, "TextOffset"))
    mTextOffset = node.scaledValue(0, mTextOffset);
  else if (namesEqual(key, "ButtonBitmap"))
    mButtonBitmap = gGraphicsRegistry ? gGraphicsRegistry->findBitmap(node.value(0)) : nullptr;
  else
    return false;
  return true;
}

void CComboBoxLook::draw(const CControl& control) {
  drawOwnBitmap(control);
  const auto* box = dynamic_cast<const CComboBox*>(&control);
  CDropDownList* list = box ? box->getList() : nullptr;
  CDropDownItem* entry = list ? list->getSelected() : nullptr;
  if (!entry || !currentCanvas) return;
  CCanvas& canvas = *currentCanvas;
  const CRect client = box->getClientRect();
  int16_t indent = mTextOffset;
  // Depends on the list, not on the entry's own icon, so the caption keeps its place when an entry
  // has none.
  if (list->isShowIcons()) indent = int16_t(indent + mIconSpace);
  const CRect text(CPoint(int16_t(client.left() + indent), client.top()),
                   CSize(int16_t(client.width() - indent), client.height()));
  const CLook* entryLook = entry->getLook();
  const CStyle* colours = entryLook;
  // The box's Disabled style replaces the entry's colours when either the box or the entry is
  // disabled; without such a style the entry's own stay.
  if ((!control.isEnabled(true) || !entry->isEnabled(true)) && getDisabledStyle()) colours = getDisabledStyle();
  if (colours) canvas.setTextColor(colours->getTextColor());
  // Keeps text and icon off the border. The rectangle is in the control's coordinates, so the
  // canvas origin is added for the clip; with nothing left to paint, drawing ends here.
  if (!canvas.intersectClip(getBorder().innerRect(CRect(CPoint(), control.getExtent())) + canvas.getOrigin())) return;
  if (mFont && entry->getCaption()) mFont->drawTextInRect(text, entry->getCaption(), taLeft, false);
  if (list->isShowIcons() && entry->getIcon())
    entry->getIcon()->drawCentredInRect(CRect(client.topLeft(), CSize(mIconSpace, client.height())));
}

void CDropDownListLook::draw(const CControl& control) { drawOwnBitmap(control); }

bool CDropDownItemLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Height"))
    mHeight = node.scaledValue(0, mHeight);
  else if (namesEqual(key, "IconSpace"))
    mIconSpace = node.scaledValue(0, mIconSpace);
  else if (namesEqual(key, "TextOffset"))
    mTextOffset = node.scaledValue(0, mTextOffset);
  else if (namesEqual(key, "ExtraSpace"))
    mExtraSpace = node.scaledValue(0, mExtraSpace);
  else
    return false;
  return true;
}

void CDropDownItemLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  CCanvas& canvas = *currentCanvas;
  const CRect area(CPoint(), control.getExtent());
  if (control.isSelected()) {
    canvas.fill(area);
    canvas.frame(area);
  }
  // Only the background above is painted with the opacity the canvas came with; icon and caption
  // are drawn at full strength.
  canvas.setOpacity(255);
  const auto* item = dynamic_cast<const CDropDownItem*>(&control);
  const bool icons = item && item->getList() && item->getList()->isShowIcons();
  if (icons && item->getIcon())
    item->getIcon()->drawCentredInRect(CRect(CPoint(), CSize(mIconSpace, control.getHeight())));
  // The icon column is kept free for each entry of a list with icons, so the captions line up.
  const int16_t left = int16_t(mTextOffset + (icons ? mIconSpace : 0));
  if (mFont && control.getCaption())
    mFont->drawTextInRect(CRect(CPoint(left, 0), CSize(int16_t(control.getWidth() - left), control.getHeight())),
                          control.getCaption(), taLeft, false);
}
