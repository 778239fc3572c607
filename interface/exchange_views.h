// The exchange views: two inventories side by side as grids of object slots with
// one selection across both, an inventory bar and a stats brief (collapsed at the
// start). The area form shows one as its content view: the container view (a
// character and a container's contents: take one item or all) and the trade view
// (a customer and a trader: buy and sell, with the price shown). Items also move
// between the grids by drag and drop (item_slot_drops.cpp).
//
// Each view's own node ("ContainerView", "TradeView") gives the content of the
// frame "InfoFrame" of the shared layout "ExchangeView". Opening a view again
// rebuilds both grids from the World: slot blocks ("ObjectSlots") up to each
// collection's capacity, each object in the slot of its place number. A part a
// layout lacks costs one log line; what needs it then does nothing.
//
// Slots report their selection through their "Select" signal to "OnSelectSlot",
// which the toolkit delivers once the pen's event is done.
//
// Sections: ---- CExchangeView ----, ---- CContainerView ----, ---- CTradeView ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "ui/frame.h"
#include "ui/selection_link.h"

class CCharacter;
class CImage;
class CInventoryBar;
class CItemSlot;
class CLabel;
class CObjectCollection;
class CObjectSlot;
class CStatsBrief;
class CWorldObject;

// ---- CExchangeView ----

class CExchangeView : public CFrame {
 public:
  CExchangeView(CFrame* parent, const CDescriptionNode& node);
  ~CExchangeView() override;

  // The frame's load, the content of "ExchangeView", its parts; the brief collapsed.
  void load(const CDescriptionNode& node) override;

  // Does nothing here.
  virtual void UpdateData() {}
  // Selects nothing and shows the area view again.
  virtual void Close();
  // The brief previews the slot's object while the slot is selected.
  virtual void OnSelectSlot(CItemSlot* slot);

  CFrame* priFrame() const { return mPriFrame; }
  CFrame* secFrame() const { return mSecFrame; }
  const CPtrList<CControl>& priSlots() const { return mPriSlots; }
  const CPtrList<CControl>& secSlots() const { return mSecSlots; }
  CSelectionLink& selection() { return mSelection; }
  // The selected slot when it holds an object; null otherwise.
  CObjectSlot* selectedObjectSlot() const;

 protected:
  // The frame shows the collection: one slot per place, each with the view's link,
  // the collection, its place number and the character (null for a container's),
  // its Default signal on "UpdateData" and its "Select" on "OnSelectSlot".
  void fillGrid(CFrame* frame, CObjectCollection* collection, CCharacter* character, CPtrList<CControl>& slots);
  void repaintGrids();

  CFrame* mPriFrame = nullptr;
  CFrame* mSecFrame = nullptr;
  CFrame* mInfoFrame = nullptr;
  CInventoryBar* mInventoryBar = nullptr;
  CStatsBrief* mStatsBrief = nullptr;
  CPtrList<CControl> mPriSlots;
  CPtrList<CControl> mSecSlots;

 private:
  void selectSlotHandler(void* sender);
  void leaveSlots(CPtrList<CControl>& slots);

  CSelectionLink mSelection;
};

// ---- CContainerView ----

class CContainerView : public CExchangeView {
 public:
  CContainerView(CFrame* parent, const CDescriptionNode& node);
  ~CContainerView() override;

  void load(const CDescriptionNode& node) override;
  // The character's inventory beside the container's contents; a null container
  // keeps the one shown before.
  void openContainer(CCharacter* character, CWorldObject* container);
  void UpdateData() override;
  // The base's close; an empty loose-drop container (the World's default
  // container) then leaves its area and is deleted.
  void Close() override;

  // ---- handlers ----
  // The selected object of the contents goes to the character; back to its place
  // when the character cannot take it.
  void Pick();
  // Each object of the contents in turn; what is not taken keeps its place.
  void PickAll();

  CCharacter* character() const { return mCharacter; }
  CWorldObject* container() const { return mContainer; }

 private:
  CCharacter* mCharacter = nullptr;
  CWorldObject* mContainer = nullptr;
  CObjectCollection* mContents = nullptr;
};

// ---- CTradeView ----

class CTradeView : public CExchangeView {
 public:
  CTradeView(CFrame* parent, const CDescriptionNode& node);
  ~CTradeView() override;

  // The base's load, then the info frame's parts, all five hidden.
  void load(const CDescriptionNode& node) override;
  // The trader's inventory in the game's stock order beside the customer's.
  void openTrade(CCharacter* customer, CCharacter* trader);
  // The same trader for a new customer.
  void openTrade(CCharacter* customer) { openTrade(customer, mTrader); }
  void UpdateData() override;
  // The selected item's picture, name and price, and Buy or Sell by whose it is.
  void OnSelectSlot(CItemSlot* slot) override;

  // ---- handlers ----
  void Buy();
  void Sell();
  // The information dialog of the selected item; nothing without one.
  void ShowDetails();

  CCharacter* customer() const { return mCustomer; }
  CCharacter* trader() const { return mTrader; }
  CLabel* costLabel() const { return mCostLabel; }
  CControl* buyButton() const { return mBuyButton; }
  CControl* sellButton() const { return mSellButton; }

  // The price as the cost label says it: "worthless", "%d coins", "%d gems" or
  // "%d coins, %d gems".
  static void showPrice(CLabel* label, uint16_t coins, uint16_t gems);

 private:
  // Request 30 between owner and receiver for the object; true when it executed,
  // with its outcome.
  bool trade(CCharacter* owner, CCharacter* receiver, CWorldObject* object, int32_t& outcome);
  void showInfo(bool shown);

  CCharacter* mCustomer = nullptr;
  CCharacter* mTrader = nullptr;
  CObjectSlot* mSelected = nullptr;
  CImage* mPicture = nullptr;
  CLabel* mNameLabel = nullptr;
  CLabel* mCostLabel = nullptr;
  CControl* mBuyButton = nullptr;
  CControl* mSellButton = nullptr;
};

extern CContainerView* gContainerView;
extern CTradeView* gTradeView;
