// The container and trade views and the item menus on the fixture of
// sheet_fixture.h: what each shows of the World and the game's answers, what moves
// and what stays, and which entries a menu offers for a place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system_event.h"
#include "interface/exchange_views.h"
#include "interface/info_dialog.h"
#include "interface/item_menus.h"
#include "read_box.h"
#include "sheet_fixture.h"
#include "world/area.h"
#include "world/area_cell.h"

namespace {

using sheet::SheetTest;

// Tests how items move between a character, a trader, a container and an area through the exchange
// views and the two item menus. The fixture's game keeps its answers and a log of the requests in
// items, so a test sets an answer, acts on a view or menu and then compares both the log and the
// World's inventories. Selections are delivered by the UI manager, so choose runs some time after
// selecting. Dialogs that hold up their caller are read and closed by an event posted before the
// call.
class ExchangeTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    ASSERT_NE(gContainerView, nullptr);
    ASSERT_NE(gTradeView, nullptr);
    ASSERT_NE(gInventoryMenu, nullptr);
    ASSERT_NE(gEquipmentMenu, nullptr);
    trader = make("Trader");
  }
  // The slot at the place of one of the view's grids.
  static CObjectSlot* at(const CPtrList<CControl>& slots, int place) {
    // A place past the end gives null, as does a control that is not an object slot.
    return place < slots.getCount() ? dynamic_cast<CObjectSlot*>(slots.at(place)) : nullptr;
  }
  // The slot selected as a tap selects it, its "Select" delivered.
  void choose(CExchangeView* view, CObjectSlot* slot) {
    view->selection().select(slot);
    passTicks(manager, 10);
  }
  bool holds(CCharacter* owner, CWorldObject* thing) const { return owner->inventory().contains(thing); }
  // A small meadow in the World with the hero standing in it.
  CArea* meadow() {
    CAreaCreation record;
    record.name = "Meadow";
    record.columns = 3;
    record.rows = 3;
    CArea* area = CArea::create(record);
    // The cells have to exist before the hero can be placed on the middle one.
    for (uint8_t c = 0; c < 3; ++c)
      for (uint8_t r = 0; r < 3; ++r) area->makeCell(c, r);
    world->addArea(area);
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function returning void.
    EXPECT_TRUE(hero->moveTo(area, CCellPos(1, 1), 4));
    return area;
  }
  // Null counts as not shown, so a missing control fails a check instead of crashing it; enabled
  // and entries treat null alike.
  static bool shown(const CControl* control) { return control && control->isShowing(false); }
  static bool enabled(const CMenuItem* item) { return item && item->isEnabled(false); }
  static int entries(const CMenuItem* item) {
    // An entry without a submenu counts as having none, the same as an empty submenu.
    return item && item->getSubmenu() ? item->getSubmenu()->getGroup().getItems().getCount() : 0;
  }

  CCharacter* trader = nullptr;
};

// ---- the trade view ----

TEST_F(ExchangeTest, ThePriceReadsInCoinsGemsBothOrWorthless) {
  struct Case {
    int32_t coins, gems;
    const char* shown;
  };
  const Case cases[] = {{0, 0, "worthless"}, {5, 0, "5 coins"}, {0, 2, "2 gems"}, {3, 4, "3 coins, 4 gems"}};
  carried(trader, "Ring", 0, "ring");
  form->showTradeView(hero, trader);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The answers are set before the slot is chosen, as the price is asked for on selection.
    items.coins = c.coins;
    items.gems = c.gems;
    // The selection is dropped first, so choosing the same slot again is a new selection and the
    // price is read afresh.
    gTradeView->selection().select(nullptr);
    choose(gTradeView, at(gTradeView->secSlots(), 0));
    EXPECT_TRUE(shown(gTradeView->costLabel()));
    EXPECT_EQ(text(gTradeView->costLabel()), c.shown);
    // The trader's item is bought, not sold.
    EXPECT_TRUE(shown(gTradeView->buyButton()));
    EXPECT_FALSE(shown(gTradeView->sellButton()));
  }
  // Showing the price already logs a "trade" request, though nothing has been bought. Tests that
  // look for trades must clear the log after choosing.
  EXPECT_EQ(items.lines.back(), "trade ring");
}

// Posted before the information dialog runs: notes its title and closes it.
class ReadInfo : public CSystemEvent {
 public:
  // Keeps a reference, so the list must live until the event has been dispatched.
  explicit ReadInfo(std::vector<std::string>& seen) : mSeen(seen) {}
  bool dispatch() override {
    // Without an open modal form the top is not asked for, and a modal form of another type gives
    // null; either way nothing is noted.
    auto* info = gUIManager->getModalDepth() ? dynamic_cast<CInfoDialog*>(gUIManager->getModalTop()) : nullptr;
    if (!info) return false;
    mSeen.push_back(info->title().c_str() ? info->title().c_str() : "");
    // Closing ends the modal run, which lets the call that opened the dialog return to the test.
    info->Close();
    return true;
  }

 private:
  std::vector<std::string>& mSeen;
};

// The trade view's details and the inventory menu's Examine ask the game for the
// selected item's details and show them under "Item Info"; with nothing selected
// nothing is asked.
TEST_F(ExchangeTest, DetailsAndExamineOpenTheItemsInformation) {
  carried(trader, "Ring", 0, "ring");
  form->showTradeView(hero, trader);
  items.lines.clear();
  // No ReadInfo is posted here, since with nothing selected no dialog may open.
  gTradeView->ShowDetails();
  EXPECT_TRUE(items.lines.empty()) << "nothing selected";
  choose(gTradeView, at(gTradeView->secSlots(), 0));
  std::vector<std::string> seen;
  // Has to be posted first: ShowDetails returns only after the dialog is closed, and this event is
  // what closes it.
  manager.postEvent(new ReadInfo(seen));
  gTradeView->ShowDetails();
  EXPECT_EQ(seen, std::vector<std::string>{"Item Info"});
  EXPECT_EQ(items.lines.back(), "info ring");

  form->ShowArea();
  carried(hero, "Apple", 0, "apple");
  open(gInventoryPage);
  auto* slot = dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0));
  // Holding the slot opens the menu for it, which gives Examine its item.
  ASSERT_TRUE(slot->hold(CPoint()));
  seen.clear();
  manager.postEvent(new ReadInfo(seen));
  gInventoryMenu->Examine();
  EXPECT_EQ(seen, std::vector<std::string>{"Item Info"});
  EXPECT_EQ(items.lines.back(), "info apple");
}

TEST_F(ExchangeTest, SelectingAnEmptySlotHidesThePriceAndBothButtons) {
  carried(hero, "Apple", 0, "apple");
  form->showTradeView(hero, trader);
  // An item is chosen first, so that the price and the Sell button are showing and there is
  // something to hide.
  choose(gTradeView, at(gTradeView->priSlots(), 0));
  EXPECT_TRUE(shown(gTradeView->sellButton()));
  EXPECT_TRUE(shown(gTradeView->costLabel()));
  choose(gTradeView, at(gTradeView->priSlots(), 1));
  EXPECT_FALSE(shown(gTradeView->costLabel()));
  EXPECT_FALSE(shown(gTradeView->buyButton()));
  EXPECT_FALSE(shown(gTradeView->sellButton()));
}

// Each row gives the game's outcome and who holds the ring afterwards. With outcome 0 the customer
// has it, with 1 and 2 the trader keeps it, and with 3 neither has it. The rows with the game's
// drop must end the same way, though the ring has left the trader's inventory before the view
// acts: {0, true} still gives it to the customer.
TEST_F(ExchangeTest, ABuyMovesTheItemByTheGamesAnswer) {
  struct Case {
    int32_t outcome;
    bool gameDrops, customerHas, traderHas;
  };
  // Traded; refused; cannot pay; delivered to the customer's home; each that moves
  // the item also with the game's own drop, which takes it out of the trader's
  // World inventory before the view moves it.
  const Case cases[] = {{0, false, true, false}, {1, false, false, true}, {2, false, false, true},
                        {3, false, false, false}, {0, true, true, false},  {3, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.outcome) + (c.gameDrops ? " with the game's drop" : ""));
    CWorldObject* ring = carried(trader, "Ring", 0, "ring");
    items.tradeOutcome = c.outcome;
    // Cleared in each pass, or the handler of an earlier row would also run in a later one.
    items.onTrade = nullptr;
    if (c.gameDrops)
      items.onTrade = [this](const CUniqueId& seller, const CUniqueId& item) {
        EXPECT_TRUE(seller.equals(trader->id()));
        // The item is looked up by its id in the seller's inventory, so the view comes back from
        // the request to a trader who no longer holds it.
        trader->removeFromInventory(trader->inventory().findById(item), false);
      };
    form->showTradeView(hero, trader);
    choose(gTradeView, at(gTradeView->secSlots(), 0));
    gTradeView->Buy();
    EXPECT_EQ(holds(hero, ring), c.customerHas);
    EXPECT_EQ(holds(trader, ring), c.traderHas);
    // The view opened again, nothing selected.
    EXPECT_EQ(gTradeView->selection().getCurrent(), nullptr);
    // Whoever holds the ring gives it up, so the next row starts with place 0 free on both sides.
    if (holds(hero, ring)) hero->removeFromInventory(ring, false);
    if (holds(trader, ring)) trader->removeFromInventory(ring, false);
  }
}

TEST_F(ExchangeTest, BuyingWithAFullInventorySaysSoAndMovesNothing) {
  fill(hero);
  CWorldObject* ring = carried(trader, "Ring", 0, "ring");
  form->showTradeView(hero, trader);
  choose(gTradeView, at(gTradeView->secSlots(), 0));
  // Cleared after choosing, because the selection itself logs a "trade" line for the price, which
  // the check below would take for a purchase.
  items.lines.clear();
  std::vector<std::string> box;
  // Posted before Buy, which opens the message box and waits until it is closed.
  manager.postEvent(new ReadBox(box));
  gTradeView->Buy();
  EXPECT_EQ(box, (std::vector<std::string>{"Can not buy item", "Inventory is full."}));
  // Only the slots' paints asked about items (request 18); nothing was traded.
  for (const std::string& line : items.lines) EXPECT_NE(line.rfind("trade ", 0), 0u) << line;
  EXPECT_TRUE(holds(trader, ring));
}

TEST_F(ExchangeTest, ASoldItemReachesTheTraderAlsoWhenTheGamesDropTookItOutFirst) {
  CWorldObject* apple = carried(hero, "Apple", 0, "apple");
  items.tradeOutcome = 0;
  items.onTrade = [this](const CUniqueId& seller, const CUniqueId& item) {
    // On a sale the seller is the hero, the reverse of a purchase.
    EXPECT_TRUE(seller.equals(hero->id()));
    hero->removeFromInventory(hero->inventory().findById(item), false);
  };
  form->showTradeView(hero, trader);
  choose(gTradeView, at(gTradeView->priSlots(), 0));
  gTradeView->Sell();
  // The view must not depend on finding the apple with the hero: the drop has removed it already,
  // and it still has to arrive at the trader.
  EXPECT_FALSE(holds(hero, apple));
  EXPECT_TRUE(holds(trader, apple));
}

TEST_F(ExchangeTest, SellingToAFullTraderDoesNothing) {
  fill(trader);
  CWorldObject* apple = carried(hero, "Apple", 0, "apple");
  form->showTradeView(hero, trader);
  choose(gTradeView, at(gTradeView->priSlots(), 0));
  // Drops the price request made by the selection, so an empty log proves that Sell asked the game
  // nothing.
  items.lines.clear();
  gTradeView->Sell();
  EXPECT_TRUE(items.lines.empty());
  EXPECT_TRUE(holds(hero, apple));
  // The refused sale leaves the selection as it was, unlike a purchase, after which nothing is
  // selected.
  EXPECT_EQ(gTradeView->selection().getCurrent(), at(gTradeView->priSlots(), 0));
}

// ---- the container view ----

TEST_F(ExchangeTest, PickAllKeepsWhatDoesNotFitInItsPlaces) {
  while (hero->inventory().getCount() < 26) carried(hero, "Apple", CObjectCollection::kNoSlot);
  CWorldObject* chest = object("Chest", "chest");
  CWorldObject* first = object("Ring", "first");
  CWorldObject* second = object("Glove", "second");
  CWorldObject* third = object("Crown", "third");
  chest->contents()->add(first, 0);
  // Place 1 stays empty, so the check on places 2 and 3 would notice items being moved up to close
  // the gap.
  chest->contents()->add(second, 2);
  chest->contents()->add(third, 3);
  form->showContainerView(hero, chest);
  EXPECT_TRUE(gContainerView->isShowing(false));
  EXPECT_EQ(at(gContainerView->secSlots(), 2)->object(), second);
  // A slot on the container's side has an object but no character.
  EXPECT_EQ(at(gContainerView->secSlots(), 2)->character(), nullptr);
  gContainerView->PickAll();
  EXPECT_TRUE(holds(hero, first));
  // What did not fit keeps its own place instead of being put back at the first free one.
  EXPECT_EQ(chest->contents()->slotOf(second), 2);
  EXPECT_EQ(chest->contents()->slotOf(third), 3);
  EXPECT_EQ(at(gContainerView->secSlots(), 3)->object(), third);
}

TEST_F(ExchangeTest, PickTakesTheSelectedItemOrPutsItBack) {
  CWorldObject* chest = object("Chest", "chest");
  CWorldObject* ring = object("Ring", "ring");
  chest->contents()->add(ring, 1);
  form->showContainerView(hero, chest);
  // Makes the game refuse the pick, so the ring has to be back in place 1 afterwards.
  items.failing.insert(rtGamePickItem);
  choose(gContainerView, at(gContainerView->secSlots(), 1));
  gContainerView->Pick();
  EXPECT_EQ(chest->contents()->slotOf(ring), 1);
  items.failing.clear();
  // Picks again without choosing: the selection has outlived the refused attempt.
  gContainerView->Pick();
  EXPECT_TRUE(holds(hero, ring));
  EXPECT_EQ(chest->contents()->getCount(), 0);
}

TEST_F(ExchangeTest, ClosingAnEmptyLooseDropContainerRemovesItAndAnEmptyChestStays) {
  CArea* area = meadow();
  CWorldObject* bag = object("Bundle", "bag");
  CWorldObject* chest = object("Chest", "chest");
  ASSERT_TRUE(bag->placeInArea(area, CCellPos(0, 0), 0, 0));
  ASSERT_TRUE(chest->placeInArea(area, CCellPos(2, 2), 0, 0));
  // The id is copied while the bag exists; after closing, the World is asked by id because the
  // pointer may no longer be used.
  const CUniqueId bagId = bag->id();
  // Both containers are empty and lie in the same area, so only their kind decides that the bag
  // goes and the chest stays.
  for (CWorldObject* container : {chest, bag}) {
    form->showContainerView(hero, container);
    gContainerView->Close();
    EXPECT_FALSE(gContainerView->isShowing(false));
  }
  EXPECT_EQ(world->findObject(bagId), nullptr);
  // The cell must let go of the bag too, not just the World's list of objects.
  EXPECT_EQ(area->cellAt(0, 0)->object(), nullptr);
  EXPECT_TRUE(area->objects().contains(chest));
  EXPECT_EQ(area->cellAt(2, 2)->object(), chest);
}

TEST_F(ExchangeTest, TheViewsCoverEachOtherAndShowAreaHidesThemAll) {
  CWorldObject* chest = object("Chest", "chest");
  form->showContainerView(hero, chest);
  form->showTradeView(hero, trader);
  EXPECT_FALSE(gContainerView->isShowing(false));
  EXPECT_TRUE(gTradeView->isShowing(false));
  form->showCharacterView(hero);
  EXPECT_FALSE(gTradeView->isShowing(false));
  // The view still opens and covers the character view although no container is given.
  form->showContainerView(hero, nullptr);
  EXPECT_FALSE(gCharacterView->isShowing(false));
  // A null container keeps the one shown before.
  EXPECT_EQ(gContainerView->container(), chest);
  form->ShowArea();
  // The casts give the three views one common type, which the braced list needs.
  for (CControl* view : {static_cast<CControl*>(gCharacterView), static_cast<CControl*>(gContainerView),
                         static_cast<CControl*>(gTradeView)})
    EXPECT_FALSE(view->isShowing(false));
}

// ---- the inventory menu ----

TEST_F(ExchangeTest, AWornItemsMenuOffersOnlyUnequipBesidesExamine) {
  CCharacter* other = make("Other");
  // With another member in the party Give has someone to give to, so it is disabled here because
  // the ring is worn and not for want of a receiver.
  partyOf({hero, other});
  CWorldObject* ring = carried(hero, "Ring", 0);
  // A worn item stays in the inventory and is also set in the equipment; that is how the inventory
  // slot can show a worn ring.
  hero->equipment().findBySlot(world->findSlot("Hand"))->setObject(ring);
  open(gInventoryPage);
  auto* slot = dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0));
  EXPECT_TRUE(slot->hold(CPoint()));
  EXPECT_TRUE(gInventoryMenu->isShowing(true));
  EXPECT_EQ(gInventoryMenu->slot(), slot);
  EXPECT_TRUE(slot->isSelected());
  for (const char* name : {"Equip", "Drop", "Give", "Use"}) EXPECT_FALSE(enabled(gInventoryMenu->entry(name))) << name;
  EXPECT_TRUE(enabled(gInventoryMenu->entry("Unequip")));
  EXPECT_TRUE(enabled(gInventoryMenu->entry("Examine")));
}

TEST_F(ExchangeTest, EquipOffersThePlacesTheRaceHasAndGiveTheOtherMembers) {
  struct Case {
    const char* item;
    int members;
    int equipEntries, giveEntries;
  };
  // A crown is worn on the feet, which a human lacks.
  const Case cases[] = {{"Ring", 1, 1, 0}, {"Crown", 1, 0, 0}, {"Ring", 3, 1, 2}, {"Apple", 2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.members));
    // Each row uses a new character, so no item, party or equipment carries over from the row
    // before.
    CCharacter* character = make("Holder");
    std::vector<CCharacter*> members = {character};
    for (int i = 1; i < c.members; ++i) members.push_back(make("Member"));
    if (c.members > 1) {
      // The holder comes in through the constructor and only the others are added. The fixture's
      // list keeps the party alive after this block.
      parties.push_back(std::make_unique<CParty>(character));
      for (size_t i = 1; i < members.size(); ++i) parties.back()->addMember(members[i]);
    }
    carried(character, c.item, 0);
    open(gInventoryPage, character);
    gInventoryMenu->openFor(dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0)));
    CMenuItem* equip = gInventoryMenu->entry("Equip");
    bool wearable = std::string(c.item) != "Apple";
    // Equip is hidden for something that cannot be worn, but shown disabled for a crown, which can
    // be worn though not by this race.
    EXPECT_EQ(shown(equip), wearable);
    if (wearable) EXPECT_EQ(enabled(equip), c.equipEntries > 0);
    EXPECT_EQ(entries(equip), c.equipEntries);
    EXPECT_EQ(enabled(gInventoryMenu->entry("Give")), c.giveEntries > 0);
    EXPECT_EQ(entries(gInventoryMenu->entry("Give")), c.giveEntries);
    // In these rows Use is open just for the apple, the one item that is not worn.
    EXPECT_EQ(enabled(gInventoryMenu->entry("Use")), !wearable);
    gInventoryMenu->Close();
  }
}

TEST_F(ExchangeTest, TheSubmenusEntriesEquipAndGiveThroughTheWorld) {
  CCharacter* other = make("Other");
  partyOf({hero, other});
  CWorldObject* ring = carried(hero, "Ring", 0, "ring");
  open(gInventoryPage);
  auto* slot = dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0));
  gInventoryMenu->openFor(slot);
  // The submenu is filled by openFor, so its entries have to be fetched after that call.
  CMenuItem* place = gInventoryMenu->entry("Equip")->getSubmenu()->getGroup().getItems().at(0);
  EXPECT_TRUE(gInventoryMenu->itemChosen(place));
  EXPECT_EQ(items.lines.back(), "equip ring Hand");
  EXPECT_TRUE(hero->equipment().containsObject(ring));

  // Takes the ring off directly, without a game request. While it was worn, Give would be
  // disabled.
  hero->equipment().findBySlot(world->findSlot("Hand"))->setObject(nullptr);
  gInventoryMenu->openFor(slot);
  CMenuItem* member = gInventoryMenu->entry("Give")->getSubmenu()->getGroup().getItems().at(0);
  // The entry carries the member as its value, which is how itemChosen knows the receiver.
  EXPECT_EQ(member->getValue(), other);
  EXPECT_TRUE(gInventoryMenu->itemChosen(member));
  // The ring moves in the World, and the slot on the open page is emptied with it.
  EXPECT_TRUE(holds(other, ring));
  EXPECT_EQ(slot->object(), nullptr);
}

TEST_F(ExchangeTest, AContainerPlacesMenuLeavesOnlyExamineEnabled) {
  CWorldObject* chest = object("Chest", "chest");
  chest->contents()->add(object("Ring"), 0);
  form->showContainerView(hero, chest);
  CObjectSlot* slot = at(gContainerView->secSlots(), 0);
  // The same inventory menu serves the container's places, but here the item belongs to no
  // character.
  EXPECT_TRUE(slot->hold(CPoint()));
  EXPECT_TRUE(enabled(gInventoryMenu->entry("Examine")));
  for (const char* name : {"Use", "Equip", "Unequip", "Give", "Drop"})
    EXPECT_FALSE(enabled(gInventoryMenu->entry(name))) << name;
  // An empty place opens nothing.
  gInventoryMenu->Close();
  // Closed beforehand, so a menu left from the first hold cannot pass for one opened by the empty
  // place.
  EXPECT_FALSE(at(gContainerView->secSlots(), 1)->hold(CPoint()));
  EXPECT_FALSE(gInventoryMenu->isShowing(true));
}

TEST_F(ExchangeTest, DropPutsTheItemOnTheCharactersCellAndNothingHappensOutsideAnArea) {
  CWorldObject* apple = carried(hero, "Apple", 0, "apple");
  open(gInventoryPage);
  gInventoryMenu->openFor(dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0)));
  items.lines.clear();
  gInventoryMenu->Drop();
  // The hero is in no area yet, so Drop has no cell to put the apple on and does not even ask the
  // game.
  EXPECT_TRUE(items.lines.empty());
  EXPECT_TRUE(holds(hero, apple));

  // Puts the hero on cell (1, 1), where the apple is expected below.
  CArea* area = meadow();
  // The page and the menu are opened again, so the second Drop starts from the hero's new
  // position.
  open(gInventoryPage);
  gInventoryMenu->openFor(dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0)));
  gInventoryMenu->Drop();
  // The log was cleared before the first attempt, so one line in all shows that only the second
  // reached the game.
  EXPECT_EQ(items.lines, std::vector<std::string>{"drop apple"});
  EXPECT_FALSE(holds(hero, apple));
  EXPECT_EQ(area->cellAt(1, 1)->object(), apple);
  // The sheet shows the bag without it.
  EXPECT_EQ(dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0))->object(), nullptr);
}

// ---- the equipment menu ----

TEST_F(ExchangeTest, AnEmptyPlacesEquipListsEachFittingTemplateOnce) {
  struct Case {
    std::vector<const char*> carried;
    int entries;
  };
  // Entries count templates, not items: Ring, Glove, Ring gives 2. Crown and Apple give 0, as
  // neither fits the hand.
  const Case cases[] = {{{"Ring", "Ring"}, 1}, {{"Ring", "Glove", "Ring"}, 2}, {{"Crown", "Apple"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    CCharacter* character = make("Holder");
    // The index is also the inventory place, so at(0) below is the first item named in the row.
    for (size_t i = 0; i < c.carried.size(); ++i) carried(character, c.carried[i], uint8_t(i));
    open(gEquipmentPage, character);
    auto* hand = dynamic_cast<CObjectSlot*>(gEquipmentPage->slots().at(1));
    // The place is found by index, so its name is checked before anything relies on it being the
    // hand.
    ASSERT_STREQ(hand->getName(), "Hand");
    EXPECT_TRUE(hand->hold(CPoint()));
    EXPECT_TRUE(gEquipmentMenu->isShowing(true));
    // An empty place has no item to examine or take off, so these entries are hidden and not just
    // disabled.
    EXPECT_FALSE(shown(gEquipmentMenu->entry("Examine")));
    EXPECT_FALSE(shown(gEquipmentMenu->entry("Unequip")));
    EXPECT_TRUE(shown(gEquipmentMenu->entry("Equip")));
    EXPECT_EQ(entries(gEquipmentMenu->entry("Equip")), c.entries);
    // With nothing fitting, Equip stays visible but cannot be opened.
    EXPECT_EQ(enabled(gEquipmentMenu->entry("Equip")), c.entries > 0);
    if (c.entries > 0) {
      // The first of a template in inventory order.
      CMenuItem* first = gEquipmentMenu->entry("Equip")->getSubmenu()->getGroup().getItems().at(0);
      // For two rings the single entry stands for the first one, not for the template as such.
      EXPECT_EQ(first->getValue(), character->inventory().at(0));
      EXPECT_TRUE(gEquipmentMenu->itemChosen(first));
      // Both sides are checked: the slot on the page and the character's equipment must name the
      // same item.
      EXPECT_EQ(hand->object(), character->inventory().at(0));
      EXPECT_TRUE(character->equipment().containsObject(hand->object()));
    }
    gEquipmentMenu->Close();
  }
}

TEST_F(ExchangeTest, AWornPlacesMenuOffersExamineAndUnequip) {
  CWorldObject* ring = carried(hero, "Ring", 0, "ring");
  // Set before the page is opened, so the slot shows the ring from the start.
  hero->equipment().findBySlot(world->findSlot("Hand"))->setObject(ring);
  open(gEquipmentPage);
  auto* hand = dynamic_cast<CObjectSlot*>(gEquipmentPage->slots().at(1));
  gEquipmentMenu->openFor(hand);
  EXPECT_TRUE(shown(gEquipmentMenu->entry("Examine")));
  EXPECT_TRUE(shown(gEquipmentMenu->entry("Unequip")));
  EXPECT_FALSE(shown(gEquipmentMenu->entry("Equip")));
  gEquipmentMenu->Unequip();
  // Unequip goes through the game, and only then are the slot and the equipment expected to be
  // empty.
  EXPECT_EQ(items.lines.back(), "unequip ring");
  EXPECT_EQ(hand->object(), nullptr);
  EXPECT_FALSE(hero->equipment().containsObject(ring));
}

// ---- cards ----

TEST_F(ExchangeTest, AnotherMembersCardReopensTheViewForThatMemberWithTheSameContainerOrTrader) {
  CCharacter* other = make("Other");
  partyOf({hero, other});
  // Going through null makes the next call a real change of character, now that the party exists.
  form->setCharacter(nullptr);
  form->setCharacter(hero);
  partyBar()->show();
  auto tap = [&](CCharacter* character) {
    CCharacterCard* card = partyBar()->findCard(character);
    // A failed ASSERT leaves only the lambda, so the checks after a tap still run.
    ASSERT_NE(card, nullptr);
    // Taken from the card's position at the time of each tap, as the views opened in between may
    // have changed the screen.
    CPoint point = card->getScreenRect().topLeft() + CPoint(1, 42);
    penDown(manager, point);
    penUp(manager, point);
    // Runs the clock on, so that whatever the tap has posted or timed is finished before the
    // checks.
    passTicks(manager, 1000);
  };
  CWorldObject* chest = object("Chest", "chest");
  form->showContainerView(hero, chest);
  tap(other);
  EXPECT_EQ(gContainerView->character(), other);
  EXPECT_EQ(gContainerView->container(), chest);
  // The view's own slots must follow the new member too, not just its character.
  EXPECT_EQ(at(gContainerView->priSlots(), 0)->character(), other);
  // A tap on the card of the member already shown closes the view instead of opening it again.
  tap(other);
  EXPECT_FALSE(gContainerView->isShowing(false));

  form->showTradeView(other, trader);
  tap(hero);
  EXPECT_TRUE(gTradeView->isShowing(false));
  EXPECT_EQ(gTradeView->customer(), hero);
  // Only the customer changes; the trader is carried over from the view that was open.
  EXPECT_EQ(gTradeView->trader(), trader);
}

}  // namespace
