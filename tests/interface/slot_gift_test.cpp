// Giving an item by dropping it on a party member's card: the slot tests' world
// with a party bar of 40-pixel cards beside the slots, for a party of the hero and
// the trader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "read_box.h"
#include "slot_fixture.h"
#include "world/party.h"
#include "world/world_events.h"

namespace slots {
namespace {

constexpr const char* kCards =
    "CharacterCard(40, 40, alTop);\n"
    "MessageBox { Message:Label(4, 4, 120, 12, \"\"); }\n"
    "CardBar {\n"
    "  CardScroll:ScrollBar(0, 0, alRight) { .Hidden; }\n"
    "  CardFrame:ScrollFrame(alClient) { .ScrollBar(Frame.CardScroll); .Step(40); }\n"
    "}\n";

std::string giftLayout() {
  std::string layout = kSlotLayout;
  layout.insert(layout.rfind('}'), "  PartyBar:CardBar(200, 120, 40, 140);\n");
  return layout;
}

// Counts the World's etWorldObjectDropped events.
class DropListener : public CService {
 public:
  DropListener() : CService("drops") {}
  void onEvent(CBusEvent* event) override {
    if (event->getType() == etWorldObjectDropped) ++drops;
  }
  int drops = 0;
};

class GiftTest : public SlotTest {
 protected:
  GiftTest() : SlotTest(giftLayout(), kCards) {
    party = new CParty(hero);
    party->addMember(trader);
    if (!cards()) return;
    cards()->setParty(party);
    // As the Card task shows it.
    cards()->show();
  }
  ~GiftTest() override {
    if (cards()) cards()->setParty(nullptr);
    delete party;
  }
  void SetUp() override {
    SlotTest::SetUp();
    ASSERT_NE(cards(), nullptr);
    ASSERT_EQ(cards()->cards().getCount(), 2);
    ASSERT_NE(card(hero), nullptr);
    ASSERT_NE(card(trader), nullptr);
  }

  CCardBar* cards() const { return dynamic_cast<CCardBar*>(form->partyBar()); }
  CCharacterCard* card(CCharacter* character) const { return cards()->findCard(character); }
  // The first card moved over the second: the pen at its centre is on both.
  void stack(CCharacterCard* top, CCharacterCard* under) {
    CPoint at = under->getTopLeft();
    for (CCharacterCard* card : {under, top}) {
      card->setAlign(alNone);
      card->setTopLeft(at);
    }
    ASSERT_EQ(top->getScreenRect(), under->getScreenRect());
  }
  bool carries(CCharacter* character, CWorldObject* object) const {
    return character->inventory().indexOf(object) >= 0;
  }

  CParty* party = nullptr;
  DropListener listener;
  std::vector<std::string> box;
};

TEST_F(GiftTest, AnItemDroppedOnAMembersCardIsGivenWithoutADropEventEvenPastTheGiversOwnCard) {
  struct Case {
    const char* name;
    bool stacked;  // the giver's card lies over the receiver's
  };
  for (const Case& c : {Case{"plain", false}, Case{"under the giver's card", true}}) {
    SCOPED_TRACE(c.name);
    CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
    if (c.stacked) stack(card(hero), card(trader));
    game.take();
    drag(centre("Bag0"), {centre(card(trader))});
    EXPECT_TRUE(carries(trader, apple));
    EXPECT_FALSE(carries(hero, apple));
    EXPECT_TRUE(itemSlot("Bag0")->isEmpty());
    EXPECT_EQ(game.take(), (std::vector<std::string>{"drop apple", "pick apple"}));
    EXPECT_EQ(listener.drops, 0);
    EXPECT_FALSE(card(trader)->isSelected());
    EXPECT_TRUE(box.empty());
  }
  // Blocking ends with the gift.
  hero->removeFromInventory(carried(hero, "Pear", "pear", 1), false);
  EXPECT_EQ(listener.drops, 1);
}

TEST_F(GiftTest, NothingIsGivenFromTheEquipmentOrToTheGiverAlone) {
  CWorldObject* ring = carried(hero, "Ring", "ring", 0, "Hand");
  itemSlot("Hand")->setCharacter(hero);
  handLink()->setObject(ring);
  game.take();
  drag(centre("Hand"), {centre(card(trader))});
  EXPECT_TRUE(carries(hero, ring));
  EXPECT_EQ(game.take(), std::vector<std::string>{});

  CWorldObject* apple = carried(hero, "Apple", "apple", 1, "Bag0");
  drag(centre("Bag0"), {centre(card(hero))});
  EXPECT_TRUE(carries(hero, apple));
  EXPECT_EQ(itemSlot("Bag0")->object(), apple);
  EXPECT_EQ(game.take(), std::vector<std::string>{});
}

TEST_F(GiftTest, ARefusedGiftGoesBackToItsPlaceAndSaysSo) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 5, "Bag0");
  trader->inventory().setCapacity(0);
  // The trader's pick is asked and answered before the World finds no room; the
  // box reader waits in the queue from then on.
  bool posted = false;
  game.onPick = [&](const CUniqueId&) {
    if (!posted) manager.postEvent(new ReadBox(box));
    posted = true;
  };
  drag(centre("Bag0"), {centre(card(trader))});
  EXPECT_EQ(box, (std::vector<std::string>{"Can not give item", "Trader did not take the Apple."}));
  EXPECT_TRUE(carries(hero, apple));
  EXPECT_EQ(hero->inventory().slotOf(apple), 5);
  EXPECT_EQ(itemSlot("Bag0")->object(), apple);
  EXPECT_EQ(listener.drops, 0);
  EXPECT_EQ(manager.getModalDepth(), 0);
}

}  // namespace
}  // namespace slots
