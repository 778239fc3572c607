// Sections: ---- CExchangeView ----, ---- CContainerView ----, ---- CTradeView ----
#include "interface/exchange_views.h"

#include "core/description_registry.h"
#include "core/log.h"
#include "interface/area_form.h"
#include "interface/hud_notes.h"
#include "interface/info_dialog.h"
#include "interface/item_slot.h"
#include "interface/slot_blocks.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/signal.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/world_object.h"
#include "world/world_service.h"

// Each points to the view constructed last; a destructor resets it only while it still points to
// the dying view.
CContainerView* gContainerView = nullptr;
CTradeView* gTradeView = nullptr;

namespace {

constexpr const char* kExchangeLayout = "ExchangeView";

// The child "InfoFrame" of the view's own node into the info frame.
void loadInfo(CFrame* info, const char* viewNode) {
  if (!info || !gDescriptionRegistry) return;
  // Both views share the "ExchangeView" layout, so what differs between them, the content of the
  // info frame, is read from the node named after the view.
  const CDescriptionNode* node = gDescriptionRegistry->findNode(viewNode);
  const CDescriptionNode* content = node ? node->findChild("InfoFrame") : nullptr;
  if (!content) {
    logLine("%s: no part InfoFrame, left out", viewNode);
    return;
  }
  info->loadContent(*content);
  info->relayout(nullptr);
}

}  // namespace

// ---- CExchangeView ----

CExchangeView::CExchangeView(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  // fillGrid looks up "UpdateData" and "OnSelectSlot" by these names to connect the slots, so the
  // strings must stay the same in both places.
  addHandler(CMethodHandler::bind<&CExchangeView::UpdateData>("UpdateData", this));
  addHandler(CMethodHandler::bind<&CExchangeView::Close>("Close", this));
  addHandler(CMethodHandler::bind<&CExchangeView::selectSlotHandler>("OnSelectSlot", this));
}

CExchangeView::~CExchangeView() {
  // The slots die with the children, after the link: they leave it first.
  mSelection.forget(mSelection.getCurrent());
  leaveSlots(mPriSlots);
  leaveSlots(mSecSlots);
}

// The slots are reached through the list, so they give up the link before it is emptied. fillGrid
// calls this ahead of deleteSlotBlocks, so that the list holds no slot about to be deleted.
void CExchangeView::leaveSlots(CPtrList<CControl>& slots) {
  for (int i = 0; i < slots.getCount(); ++i) slots.at(i)->setLink(nullptr);
  slots.removeAll();
}

void CExchangeView::load(const CDescriptionNode& node) {
  CFrame::load(node);
  // The parts sought below come from the shared layout, so it has to be loaded before the first
  // findPart.
  loadFrom(kExchangeLayout);
  mPriFrame = dynamic_cast<CFrame*>(findPart("PriFrame", kExchangeLayout));
  mSecFrame = dynamic_cast<CFrame*>(findPart("SecFrame", kExchangeLayout));
  mInfoFrame = dynamic_cast<CFrame*>(findPart("InfoFrame", kExchangeLayout));
  mInventoryBar = dynamic_cast<CInventoryBar*>(findPart("InventoryBar", kExchangeLayout));
  mStatsBrief = dynamic_cast<CStatsBrief*>(findPart("StatsBrief", kExchangeLayout));
  if (mStatsBrief) mStatsBrief->Collapse();
  realign();
}

void CExchangeView::Close() {
  mSelection.select(nullptr);
  if (gAreaForm) gAreaForm->ShowArea();
}

void CExchangeView::OnSelectSlot(CItemSlot* slot) {
  // A slot that reports losing its selection, or no slot at all, clears the preview.
  if (mStatsBrief) mStatsBrief->preview(slot && slot->isSelected() ? slot->object() : nullptr);
}

void CExchangeView::selectSlotHandler(void* sender) {
  // The cast back from void is valid only for a pointer that was passed as a CControl. A sender
  // that is no item slot becomes null and counts as no selection.
  OnSelectSlot(dynamic_cast<CItemSlot*>(static_cast<CControl*>(sender)));
}

// An empty place can be selected too; it yields null here, so Pick, Buy and Sell treat it like no
// selection.
CObjectSlot* CExchangeView::selectedObjectSlot() const {
  auto* slot = dynamic_cast<CObjectSlot*>(mSelection.getCurrent());
  return slot && slot->object() ? slot : nullptr;
}

// Rebuilds one grid from nothing: the old slots leave the link, their blocks are deleted, new ones
// are made for the collection's capacity, and the objects are then put in by place. A null
// collection asks for a capacity of 0. The character, which may be null, marks whose slots these
// are.
void CExchangeView::fillGrid(CFrame* frame, CObjectCollection* collection, CCharacter* character,
                             CPtrList<CControl>& slots) {
  leaveSlots(slots);
  if (!frame) return;
  // Hidden while its children are deleted and made anew; shown again once every slot is filled.
  frame->hide();
  deleteSlotBlocks(frame);
  OnSelectSlot(nullptr);
  sizeSlotBlocks(frame, "ObjectSlots", "ObjectSlot", collection ? collection->capacity() : 0, slots);
  mSelection.select(nullptr);
  CHandler* update = findHandler("UpdateData");
  CHandler* select = findHandler("OnSelectSlot");
  for (int i = 0; i < slots.getCount(); ++i) {
    auto* slot = dynamic_cast<CObjectSlot*>(slots.at(i));
    if (!slot) continue;
    slot->setLink(&mSelection);
    slot->setCollection(collection);
    slot->setPlaceNumber(uint8_t(i));
    slot->setCharacter(character);
    slot->setObject(nullptr);
    if (update) slot->connectDefault(update);
    if (select) slot->connect("Select", select);
  }
  for (int i = 0; collection && i < collection->getCount(); ++i) {
    // The place decides the slot, not the index: two objects at places 0 and 3 fill slots 0 and 3
    // and leave 1 and 2 empty.
    uint8_t place = collection->slotAt(i);
    auto* slot = place < slots.getCount() ? dynamic_cast<CObjectSlot*>(slots.at(place)) : nullptr;
    // A stored collection may hold more objects than places: no slot is written past.
    if (!slot) {
      logLine("%s: no slot for place %d, left out of the grid", getName() ? getName() : "ExchangeView", int(place));
      continue;
    }
    slot->setObject(collection->at(i));
  }
  frame->show();
  show();
  if (mStatsBrief) mStatsBrief->preview(nullptr);
}

void CExchangeView::repaintGrids() {
  if (mPriFrame) mPriFrame->invalidate();
  if (mSecFrame) mSecFrame->invalidate();
}

// ---- CContainerView ----

CContainerView::CContainerView(CFrame* parent, const CDescriptionNode& node) : CExchangeView(parent, node) {
  gContainerView = this;
  addHandler(CMethodHandler::bind<&CContainerView::Pick>("Pick", this));
  addHandler(CMethodHandler::bind<&CContainerView::PickAll>("PickAll", this));
}

CContainerView::~CContainerView() {
  if (gContainerView == this) gContainerView = nullptr;
}

void CContainerView::load(const CDescriptionNode& node) {
  CExchangeView::load(node);
  // mInfoFrame is found by the base load, which must therefore run first.
  loadInfo(mInfoFrame, "ContainerView");
}

void CContainerView::openContainer(CCharacter* character, CWorldObject* container) {
  mCharacter = character;
  // A null container means the one already open: Pick and PickAll pass null to refill both grids
  // after moving objects.
  if (container) {
    mContainer = container;
    mContents = container->contents();
  }
  fillGrid(mPriFrame, mCharacter ? &mCharacter->inventory() : nullptr, mCharacter, mPriSlots);
  // The container's slots get no character, unlike those of the inventory above.
  fillGrid(mSecFrame, mContents, nullptr, mSecSlots);
  UpdateData();
}

void CContainerView::UpdateData() {
  if (mInventoryBar) mInventoryBar->showCharacter(mCharacter);
  if (mStatsBrief) mStatsBrief->preview(nullptr);
  repaintGrids();
}

void CContainerView::Close() {
  CExchangeView::Close();
  CObjectTemplate* loose = gWorldService ? gWorldService->defaultContainer() : nullptr;
  // Only an emptied container of the world's default template is deleted below; one of another
  // template, or one that still holds something, stays in the world.
  if (!mContainer || !mContents || mContents->getCount() != 0 || !loose || mContainer->objectTemplate() != loose)
    return;
  // The members are cleared before the object is deleted, since mContents came from that same
  // object and both would dangle. Pick and PickAll then do nothing until another container is
  // opened.
  CWorldObject* bag = mContainer;
  mContainer = nullptr;
  mContents = nullptr;
  bag->invalidate();
  bag->removeFromPlacement();
  gWorldService->deleteObject(bag);
}

void CContainerView::Pick() {
  CObjectSlot* slot = selectedObjectSlot();
  CWorldObject* object = slot ? slot->object() : nullptr;
  // Only what the container holds is taken from it.
  if (!object || !mCharacter || !mContents || !mContents->contains(object)) return;
  // The place is read while the object is still in the collection, so that a refused object can go
  // back exactly where it was.
  uint8_t place = mContents->slotOf(object);
  mContents->remove(object);
  // The object has already left the container when it is offered, so it is in one collection at a
  // time. On success both grids are rebuilt; on refusal the grids still match and need no refill.
  if (mCharacter->takeObject(object, true))
    openContainer(mCharacter, nullptr);
  else
    mContents->add(object, place);
}

void CContainerView::PickAll() {
  if (!mCharacter || !mContents) return;
  // The loop below removes objects and may add them again, so it walks a copy of the list rather
  // than the collection it changes.
  CPtrList<CWorldObject> held;
  for (int i = 0; i < mContents->getCount(); ++i) held.add(mContents->at(i));
  for (int i = 0; i < held.getCount(); ++i) {
    CWorldObject* object = held.at(i);
    uint8_t place = mContents->slotOf(object);
    mContents->remove(object);
    // A refused object returns to its place and the loop goes on, so later objects still get their
    // chance.
    if (!mCharacter->takeObject(object, true)) mContents->add(object, place);
  }
  // One refill after the loop covers all the objects, whether they were taken or refused.
  openContainer(mCharacter, nullptr);
}

// ---- CTradeView ----

CTradeView::CTradeView(CFrame* parent, const CDescriptionNode& node) : CExchangeView(parent, node) {
  gTradeView = this;
  addHandler(CMethodHandler::bind<&CTradeView::Buy>("Buy", this));
  addHandler(CMethodHandler::bind<&CTradeView::Sell>("Sell", this));
  addHandler(CMethodHandler::bind<&CTradeView::ShowDetails>("ShowDetails", this));
}

CTradeView::~CTradeView() {
  if (gTradeView == this) gTradeView = nullptr;
}

void CTradeView::load(const CDescriptionNode& node) {
  CExchangeView::load(node);
  loadInfo(mInfoFrame, "TradeView");
  // These parts belong to the "TradeView" node, whose info content loadInfo has just put in, so
  // the search comes after it.
  mPicture = dynamic_cast<CImage*>(findPart("Picture", "TradeView"));
  mNameLabel = dynamic_cast<CLabel*>(findPart("NameLabel", "TradeView"));
  mCostLabel = dynamic_cast<CLabel*>(findPart("CostLabel", "TradeView"));
  mBuyButton = findPart("BuyButton", "TradeView");
  mSellButton = findPart("SellButton", "TradeView");
  // Nothing is selected yet, so the picture, texts and both buttons stay hidden until OnSelectSlot
  // shows them.
  showInfo(false);
}

void CTradeView::showInfo(bool shown) {
  // The casts give the list a single element type, CControl pointer, which the loop needs to
  // deduce its type.
  for (CControl* part : {static_cast<CControl*>(mPicture), static_cast<CControl*>(mNameLabel),
                         static_cast<CControl*>(mCostLabel), mBuyButton, mSellButton})
    setShown(part, shown);
}

// Serves both to begin a trade and to refresh it: Buy and Sell call it again with the same two
// characters, so that both grids are rebuilt from the inventories.
void CTradeView::openTrade(CCharacter* customer, CCharacter* trader) {
  mCustomer = customer;
  mTrader = trader;
  // Place i for the game's i-th item of the stock.
  if (mTrader) mTrader->refreshInventorySlots();
  fillGrid(mPriFrame, mCustomer ? &mCustomer->inventory() : nullptr, mCustomer, mPriSlots);
  fillGrid(mSecFrame, mTrader ? &mTrader->inventory() : nullptr, mTrader, mSecSlots);
  mSelected = nullptr;
  selection().select(nullptr);
  UpdateData();
}

void CTradeView::UpdateData() {
  if (mInventoryBar) mInventoryBar->showCharacter(mCustomer);
  // The preview stays on the selected object here, whereas the container view clears it on each
  // update.
  if (mStatsBrief) mStatsBrief->preview(mSelected ? mSelected->object() : nullptr);
  repaintGrids();
}

void CTradeView::OnSelectSlot(CItemSlot* slot) {
  auto* objectSlot = dynamic_cast<CObjectSlot*>(slot);
  if (!objectSlot || !objectSlot->isSelected()) {
    // A slot that lost the selection to another one says so first.
    if (!objectSlot || objectSlot == mSelected) mSelected = nullptr;
    // When the selection moves from slot A to slot B, A's notice finds mSelected equal to A and
    // hides the info, then B's notice fills it again. A notice from a slot other than mSelected
    // changes nothing.
    if (!mSelected) showInfo(false);
    return;
  }
  CExchangeView::OnSelectSlot(slot);
  mSelected = objectSlot;
  CWorldObject* object = objectSlot->object();
  // An empty place becomes mSelected all the same, but has nothing to describe or trade.
  if (!object) {
    showInfo(false);
    return;
  }
  const CObjectTemplate* shape = object->objectTemplate();
  if (mPicture) mPicture->setPicture(shape ? shape->picture() : nullptr);
  setShown(mPicture, true);
  // fillGrid gave each slot its owner, and that decides the direction: the customer's own goods
  // offer the sell button, the trader's offer the buy button.
  bool customers = objectSlot->character() == mCustomer;
  setShown(mBuyButton, !customers);
  setShown(mSellButton, customers);
  if (auto* info = createGameRequest<CGameItemInfoRequest>()) {
    *info->itemId() = object->id();
    bool known = info->execute();
    // The text belongs to the request: the label keeps a copy.
    if (mNameLabel) mNameLabel->format("%s", known && info->itemName() ? info->itemName() : "");
    delete info;
  }
  setShown(mNameLabel, true);
  // The price comes from the same kind of request that trade() executes, here with priceOnly and
  // ignoreMoney set, which trade() leaves alone. Seller and buyer follow the owner of the slot; a
  // missing trader is given as a default id.
  auto* price = createGameRequest<CGameTradeRequest>();
  bool priced = false;
  if (price) {
    *price->sellerId() = customers ? mCustomer->id() : (mTrader ? mTrader->id() : CUniqueId());
    *price->buyerId() =
        customers ? (mTrader ? mTrader->id() : CUniqueId()) : (mCustomer ? mCustomer->id() : CUniqueId());
    *price->itemId() = object->id();
    *price->ignoreMoney() = 1;
    *price->priceOnly() = 1;
    priced = price->execute();
    if (priced) showPrice(mCostLabel, uint16_t(price->priceInCoins()), uint16_t(price->priceInGems()));
    delete price;
  }
  // Without a price the label is hidden, so the price of an earlier item is not shown for this
  // one.
  setShown(mCostLabel, priced);
}

// The four cases by example: 5 and 0 give "5 coins", 0 and 3 give "3 gems", 0 and 0 give
// "worthless", 5 and 3 give "5 coins, 3 gems". The order of the tests matters: the third checks
// only the coins, because the second has already caught gems without coins.
void CTradeView::showPrice(CLabel* label, uint16_t coins, uint16_t gems) {
  if (!label) return;
  if (coins > 0 && gems == 0)
    label->format("%d coins", int(coins));
  else if (coins == 0 && gems > 0)
    label->format("%d gems", int(gems));
  else if (coins == 0)
    label->format("%s", "worthless");
  else
    label->format("%d coins, %d gems", int(coins), int(gems));
}

// Returns whether the request was executed, which is not yet whether goods change hands; that is
// for the caller to read from outcome. Without a request outcome is left as it was, so callers
// start it at -1.
bool CTradeView::trade(CCharacter* owner, CCharacter* receiver, CWorldObject* object, int32_t& outcome) {
  auto* request = createGameRequest<CGameTradeRequest>();
  if (!request) return false;
  *request->sellerId() = owner->id();
  *request->buyerId() = receiver->id();
  *request->itemId() = object->id();
  bool executed = request->execute();
  // Read before the request is deleted, as the value is taken from it.
  outcome = executed ? request->outcome() : -1;
  delete request;
  return executed;
}

void CTradeView::Buy() {
  CObjectSlot* slot = selectedObjectSlot();
  CWorldObject* object = slot ? slot->object() : nullptr;
  // The object must be the trader's, so Buy does nothing while one of the customer's own items is
  // selected.
  if (!object || !mCustomer || !mTrader || !mTrader->inventory().contains(object)) return;
  // Checked before the request is executed, so that no purchase goes through for which the
  // customer has no room.
  if (mCustomer->inventory().isFull()) {
    showMessageBox("Can not buy item", "Inventory is full.", nullptr, mbNoButton);
    return;
  }
  int32_t outcome = -1;
  if (!trade(mTrader, mCustomer, object, outcome)) return;
  // Outcomes 0 and 3 both take the object from the trader, but only 0 hands it to the customer;
  // any other outcome moves nothing. The tests run left to right, so a failed removal also stops
  // the handover and the object never has two owners.
  if ((outcome == 0 || outcome == 3) && mTrader->removeFromInventory(object, false) && outcome == 0)
    mCustomer->takeObject(object, false);
  mSelected = nullptr;
  // Runs after every executed request, even one that moved nothing, so the grids and the selection
  // start afresh.
  openTrade(mCustomer, mTrader);
}

void CTradeView::Sell() {
  CObjectSlot* slot = selectedObjectSlot();
  CWorldObject* object = slot ? slot->object() : nullptr;
  if (!object || !mCustomer || !mTrader || !mCustomer->inventory().contains(object)) return;
  // A trader without room ends the sale before any request, and unlike in Buy no message appears.
  if (mTrader->inventory().isFull()) return;
  int32_t outcome = -1;
  if (!trade(mCustomer, mTrader, object, outcome)) return;
  // Mirrors Buy with the roles exchanged: 0 and 3 remove the object from the customer, and only 0
  // passes it to the trader.
  if ((outcome == 0 || outcome == 3) && mCustomer->removeFromInventory(object, false) && outcome == 0)
    mTrader->takeObject(object, false);
  mSelected = nullptr;
  openTrade(mCustomer, mTrader);
}

// Follows mSelected rather than the selection link, and passes null both without a selected slot
// and for an empty place.
void CTradeView::ShowDetails() { CInfoDialog::showItemInfo(mSelected ? mSelected->object() : nullptr); }
