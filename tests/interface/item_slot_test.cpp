// Item slots in the area form: what each drop, double tap and trash does to the
// World and to the slots, and which requests reach the game.
#include "interface/item_slot.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "slot_fixture.h"
#include "ui/signal.h"
#include "world/character_tasks.h"

namespace slots {
namespace {

using Lines = std::vector<std::string>;

class ItemSlotTest : public SlotTest {
 protected:
  // Each call makes a new counter that starts at zero, so a loop that calls it on each pass reads
  // only that pass's signals. Call it before the step under test, as earlier signals are not
  // counted.
  int& defaults(const char* slot) {
    // The handler keeps the address of this int. In a std::vector a later call could move the ints
    // and leave earlier handlers pointing at freed memory.
    int& count = signals.emplace_back(0);
    // Counts the slot's Default signals; the slot owns it.
    auto* counter = new CCallbackHandler("Count", &count, [](void* n) { ++*static_cast<int*>(n); });
    itemSlot(slot)->addHandler(counter);
    itemSlot(slot)->connectDefault(counter);
    return count;
  }
  // References into it stay valid as it grows.
  std::deque<int> signals;
};

TEST_F(ItemSlotTest, SlotsTakeTheirSizeFromTheLookAndTheirPlaceFromTheDescription) {
  CItemSlot* hand = itemSlot("Hand");
  EXPECT_EQ(hand->getExtent(), CSize(32, 32));
  EXPECT_EQ(hand->getTopLeft(), CPoint(80, 0));
  EXPECT_EQ(hand->equipmentPlace(), world->findSlot("Hand"));
  EXPECT_NE(hand->background(), nullptr);
  EXPECT_EQ(objectSlot("Bag0")->kind(), CItemSlot::skObject);
  // Only a slot whose description names an equipment place has one; for an inventory place this is
  // null, which tells the two apart.
  EXPECT_EQ(objectSlot("Bag0")->equipmentPlace(), nullptr);
  EXPECT_EQ(itemSlot("Buff")->kind(), CItemSlot::skAffect);
  EXPECT_EQ(itemSlot("Short0")->kind(), CItemSlot::skShortcut);
  // With an empty description no place is given, and 255 is the number that stands for none.
  EXPECT_EQ(CObjectSlot(nullptr, CDescriptionNode::emptyNode()).placeNumber(), 255);
  // The bar's shortcuts share one link: one selected at a time, a second tap deselects.
  ASSERT_EQ(bar()->slotCount(), 2);
  // Pen down and up at the same point make a tap, not a drag.
  down(centre("Short0"));
  up(centre("Short0"));
  EXPECT_EQ(bar()->selectedSlot(), bar()->slots().at(0));
  down(centre("Short1"));
  up(centre("Short1"));
  EXPECT_EQ(bar()->selectedSlot(), bar()->slots().at(1));
  EXPECT_FALSE(itemSlot("Short0")->isSelected());
  down(centre("Short1"));
  up(centre("Short1"));
  EXPECT_EQ(bar()->selectedSlot(), nullptr);
}

// The ring is carried at place 0 and worn on the hand link at once. The drop on Bag1 ends without
// a request, so the ring is neither unequipped nor moved, and no drag form is left behind.
TEST_F(ItemSlotTest, AnEquippedItemDraggedOntoAnInventoryPlaceStaysEquipped) {
  CWorldObject* ring = carried(hero, "Ring", "ring", 0, "Hand");
  ASSERT_TRUE(hero->equipObject(handLink(), ring, false));
  drag("Hand", "Bag1");
  EXPECT_EQ(handLink()->object(), ring);
  EXPECT_EQ(itemSlot("Hand")->object(), ring);
  EXPECT_EQ(itemSlot("Bag1")->object(), nullptr);
  EXPECT_TRUE(game.take().empty());
  EXPECT_EQ(dragForm(), nullptr);
}

TEST_F(ItemSlotTest, ADropOnAnOccupiedPlaceCombinesFirstAndSwapsOnlyWhenRefused) {
  // The same drop runs twice, and only the game's answer to the interaction differs.
  for (bool combines : {true, false}) {
    SCOPED_TRACE(combines ? "combined" : "swapped");
    CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
    CWorldObject* pear = carried(hero, "Pear", "pear", 1, "Bag1");
    int& signalled = defaults("Bag1");
    game.combines = combines;
    drag("Bag0", "Bag1");
    // The dragged item comes first in the request and the item under the pen second. It is sent in
    // both passes, so the swap is only what happens after a refusal.
    EXPECT_EQ(game.take(), (Lines{"interact apple pear 1 1"}));
    // A combination signals; a swap is a plain change of place and does not.
    EXPECT_EQ(signalled, combines ? 1 : 0);
    // The game only answers yes here and uses nothing up, so after a combination both items are
    // still at their old places. After a refusal the apple goes from 0 to 1 and the pear from 1 to
    // 0.
    EXPECT_EQ(itemSlot("Bag0")->object(), combines ? apple : pear);
    EXPECT_EQ(itemSlot("Bag1")->object(), combines ? pear : apple);
    EXPECT_EQ(hero->inventory().slotOf(apple), combines ? 0 : 1);
    EXPECT_EQ(hero->inventory().slotOf(pear), combines ? 1 : 0);
    // Both places must be free again before the next pass puts a new apple and pear there.
    hero->inventory().remove(apple);
    hero->inventory().remove(pear);
  }
}

TEST_F(ItemSlotTest, AMoveWithinOneInventoryChangesThePlaceWithoutSignalling) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  int& signalled = defaults("Bag1");
  drag("Bag0", "Bag1");
  // The World's place number has to change along with the slots: the apple was carried at 0 and
  // Bag1 stands for 1.
  EXPECT_EQ(hero->inventory().slotOf(apple), 1);
  EXPECT_EQ(itemSlot("Bag1")->object(), apple);
  EXPECT_TRUE(itemSlot("Bag1")->isSelected());
  EXPECT_EQ(itemSlot("Bag0")->object(), nullptr);
  // The emptied place is still the hero's.
  EXPECT_EQ(itemSlot("Bag0")->character(), hero);
  EXPECT_EQ(signalled, 0);
  EXPECT_TRUE(game.take().empty());
}

TEST_F(ItemSlotTest, WhatCannotBeDraggedOrDropped) {
  // The skill given -1 cannot be dragged and the one given 1 can. Further down, skillUsability
  // returns the same -1 for a skill that is not in the hero's list.
  skill("Sword", -1);
  skill("Fireball", 1);
  itemSlot("Weapon")->setSkill(world->findSkill("Sword"));
  itemSlot("Spell")->setSkill(world->findSkill("Fireball"));
  itemSlot("Buff")->setTemplate(world->findSkill("Heal"));
  EXPECT_FALSE(itemSlot("Weapon")->canDrag());
  EXPECT_TRUE(itemSlot("Spell")->canDrag());
  // canAccept is asked directly, without a drag, so the answer depends on what the source slot
  // holds and not on the pen.
  EXPECT_FALSE(itemSlot("Short0")->canAccept(*itemSlot("Weapon")));
  EXPECT_TRUE(itemSlot("Short0")->canAccept(*itemSlot("Spell")));
  // A skill outside the controlled character's list is always in effect.
  itemSlot("Spell")->setSkill(world->findSkill("Heal"));
  EXPECT_FALSE(itemSlot("Spell")->canDrag());
  EXPECT_EQ(skillUsability(world->findSkill("Heal")), -1);
  // Puts a draggable skill back, since the last drag of this test needs Spell to hold one.
  itemSlot("Spell")->setSkill(world->findSkill("Fireball"));
  // A refused source never gets as far as a drag: no form appears, the slot is not marked as
  // dragging and the target stays empty.
  for (const char* source : {"Buff", "Weapon"}) {
    SCOPED_TRACE(source);
    drag(source, "Short0");
    EXPECT_EQ(dragForm(), nullptr);
    EXPECT_FALSE(itemSlot(source)->isDragging());
    EXPECT_EQ(itemSlot("Short0")->skill(), nullptr);
  }
  drag("Spell", "Short0");
  EXPECT_EQ(itemSlot("Short0")->skill(), world->findSkill("Fireball"));
  // An equipment item is no shortcut; an item is.
  carried(hero, "Glove", "glove", 0, "Bag0");
  EXPECT_FALSE(itemSlot("Short1")->canAccept(*itemSlot("Bag0")));
  carried(hero, "Apple", "apple", 1, "Bag1");
  EXPECT_TRUE(itemSlot("Short1")->canAccept(*itemSlot("Bag1")));
}

TEST_F(ItemSlotTest, AShortcutIsAReference) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  drag("Bag0", "Short1");
  EXPECT_EQ(itemSlot("Short1")->object(), apple);
  // Unlike a drop on another inventory place, this one leaves the source as it was.
  EXPECT_EQ(itemSlot("Bag0")->object(), apple);
  EXPECT_EQ(hero->inventory().indexOf(apple), 0);
  // The whole bar went into the hero's list.
  ASSERT_EQ(hero->shortcuts().getCount(), 2);
  // The index in the hero's list is the position on the bar. Short1 fills entry 1, and the empty
  // Short0 is written too, as entry 0 with a null object.
  EXPECT_EQ(hero->shortcuts().at(1)->object, apple);
  EXPECT_EQ(hero->shortcuts().at(0)->object, nullptr);
  // Two shortcuts exchange what they hold.
  drag("Short1", "Short0");
  EXPECT_EQ(itemSlot("Short0")->object(), apple);
  EXPECT_EQ(itemSlot("Short1")->object(), nullptr);
  EXPECT_EQ(hero->shortcuts().at(0)->object, apple);
  // Trashing the shortcut only clears it.
  drag(centre("Short0"), {centre("TrashCan")});
  EXPECT_EQ(itemSlot("Short0")->object(), nullptr);
  // The apple is still carried and no drop request was sent, unlike the trashing of an inventory
  // item.
  EXPECT_EQ(hero->inventory().indexOf(apple), 0);
  EXPECT_FALSE(bar()->trashCan()->isLit());
  EXPECT_TRUE(game.take().empty());
}

TEST_F(ItemSlotTest, TakingFromAContainer) {
  struct Case {
    const char* name;
    bool fails;
    bool consumed;
  };
  // The three ways a pick can end: the coin arrives, the game refuses it, or the game accepts it
  // and the coin is destroyed by the picking itself.
  for (const Case& c : {Case{"taken", false, false}, Case{"refused", true, false}, Case{"used up", false, true}}) {
    SCOPED_TRACE(c.name);
    CWorldObject* coin = inChest("Apple", "coin", 1, "Box1");
    int& signalled = defaults("Bag1");
    if (c.fails) game.failing.insert(rtGamePickItem);
    if (c.consumed)
      game.onPick = [this](const CUniqueId& item) {
        // This runs inside the pick request, so the coin is gone before the drop has finished.
        // From here on the test's own coin pointer must not be followed in this pass.
        CArea* where = nullptr;
        world->deleteObject(world->findObject(item, &where));
      };
    drag("Box1", "Bag1");
    EXPECT_EQ(game.take(), (Lines{"pick coin"}));
    if (c.fails) {
      // Back at its old place, shown where it was.
      EXPECT_EQ(chest->contents()->slotOf(coin), 1);
      EXPECT_EQ(itemSlot("Box1")->object(), coin);
      EXPECT_EQ(itemSlot("Bag1")->object(), nullptr);
      EXPECT_EQ(signalled, 0);
    } else {
      EXPECT_EQ(itemSlot("Box1")->object(), nullptr);
      // A used up coin must not be shown, or the slot would keep a pointer to a deleted object.
      EXPECT_EQ(itemSlot("Bag1")->object(), c.consumed ? nullptr : coin);
      if (!c.consumed) EXPECT_EQ(hero->inventory().slotOf(coin), 1);
      EXPECT_EQ(chest->contents()->getCount(), 0);
      // The pick succeeded even when the coin was used up, so both cases signal once.
      EXPECT_EQ(signalled, 1);
    }
    game.failing.clear();
    game.onPick = nullptr;
    // A used up coin was deleted in onPick, so only the other two cases have something to clear
    // away.
    if (!c.consumed) {
      // The coin is with the hero after a success and in the chest after a refusal, so it is
      // removed from both.
      hero->inventory().remove(coin);
      chest->contents()->remove(coin);
    }
    itemSlot("Bag1")->setObject(nullptr);
  }
}

TEST_F(ItemSlotTest, PuttingIntoAContainer) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  int& signalled = defaults("Box0");
  // The first drag is refused and must leave the apple where it was; the second, with the refusal
  // lifted, moves it.
  game.failing.insert(rtGameDropItem);
  drag("Bag0", "Box0");
  EXPECT_EQ(hero->inventory().indexOf(apple), 0);
  EXPECT_EQ(itemSlot("Bag0")->object(), apple);
  game.failing.clear();
  drag("Bag0", "Box0");
  // Both attempts reached the game, since take() was not called between them.
  EXPECT_EQ(game.take(), (Lines{"drop apple", "drop apple"}));
  EXPECT_EQ(chest->contents()->slotOf(apple), 0);
  // indexOf gives the position in the collection, or -1 when the object is not there, while slotOf
  // gives the place number.
  EXPECT_EQ(hero->inventory().indexOf(apple), -1);
  EXPECT_EQ(itemSlot("Box0")->object(), apple);
  EXPECT_EQ(itemSlot("Bag0")->object(), nullptr);
  // The counter was set up before both drags, so 1 means that the refused one did not signal.
  EXPECT_EQ(signalled, 1);
}

TEST_F(ItemSlotTest, ADoubleTapOnAnEmptyEquipmentPlaceEquipsTheFirstFittingFreeItem) {
  // No slot is named for these items, so the double tap has to find them in the hero's inventory
  // and not in what the slots show.
  carried(hero, "Apple", "apple", 0);
  CWorldObject* worn = carried(hero, "Ring", "worn", 1);
  CWorldObject* glove = carried(hero, "Glove", "glove", 2);
  carried(hero, "Ring", "ring", 3);
  // The worn ring is on the head: equipped elsewhere, so passed over.
  ASSERT_TRUE(hero->equipObject(hero->equipment().findBySlot(world->findSlot("Head")), worn, false));
  int& signalled = defaults("Hand");
  EXPECT_TRUE(itemSlot("Hand")->doubleTap(CPenEvent(centre("Hand"))));
  // In inventory order the apple at 0 does not fit, the ring at 1 is worn and the glove at 2 is
  // free, so the glove is asked for and the ring at 3 is not reached.
  EXPECT_EQ(game.take(), (Lines{"equip glove Hand"}));
  EXPECT_EQ(handLink()->object(), glove);
  EXPECT_EQ(itemSlot("Hand")->object(), glove);
  // Again: it comes off.
  EXPECT_TRUE(itemSlot("Hand")->doubleTap(CPenEvent(centre("Hand"))));
  EXPECT_EQ(game.take(), (Lines{"unequip glove"}));
  EXPECT_EQ(handLink()->object(), nullptr);
  EXPECT_EQ(itemSlot("Hand")->object(), nullptr);
  EXPECT_EQ(signalled, 0);
  // Nothing fits any more when the game refuses.
  game.failing.insert(rtGameEquipItem);
  EXPECT_FALSE(itemSlot("Hand")->doubleTap(CPenEvent(centre("Hand"))));
  // A refusal moves the search on to the next fitting item. Glove and ring are both tried, and the
  // double tap fails once none is left.
  EXPECT_EQ(game.take(), (Lines{"equip glove Hand", "equip ring Hand"}));
}

TEST_F(ItemSlotTest, DroppingOnAnEquipmentPlaceSwapsWhatIsWorn) {
  CWorldObject* ring = carried(hero, "Ring", "ring", 0, "Hand");
  ASSERT_TRUE(hero->equipObject(handLink(), ring, false));
  CWorldObject* glove = carried(hero, "Glove", "glove", 1, "Bag1");
  int& signalled = defaults("Hand");
  // An apple does not fit: the hand is no target.
  carried(hero, "Apple", "apple", 2, "Bag0");
  drag("Bag0", "Hand");
  // The drop is turned down before the game is asked.
  EXPECT_TRUE(game.take().empty());
  drag("Bag1", "Hand");
  // The worn ring must come off first, as the link holds one object at a time.
  EXPECT_EQ(game.take(), (Lines{"unequip ring", "equip glove Hand"}));
  EXPECT_EQ(handLink()->object(), glove);
  EXPECT_EQ(itemSlot("Hand")->object(), glove);
  EXPECT_TRUE(itemSlot("Hand")->isSelected());
  EXPECT_EQ(signalled, 0);
}

TEST_F(ItemSlotTest, TradingBetweenTwoCharacters) {
  // Of these answers 1 is the refusal. With 0 the apple arrives at the trader's place, and with 3
  // it leaves the hero but does not appear in the slot.
  for (int32_t outcome : {0, 3, 1}) {
    SCOPED_TRACE(outcome);
    CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
    // The trader's goods sit in the container row for this test.
    objectSlot("Box0")->setCharacter(trader);
    objectSlot("Box0")->setCollection(&trader->inventory());
    objectSlot("Box0")->setPlaceNumber(4);
    int& signalled = defaults("Box0");
    game.tradeOutcome = outcome;
    drag("Bag0", "Box0");
    EXPECT_EQ(game.take(), (Lines{"trade apple"}));
    EXPECT_EQ(hero->inventory().indexOf(apple) >= 0, outcome == 1);
    EXPECT_EQ(itemSlot("Bag0")->object(), outcome == 1 ? apple : nullptr);
    EXPECT_EQ(itemSlot("Box0")->object(), outcome == 0 ? apple : nullptr);
    // A trade that went through signals even when the apple is not shown afterwards, as with 3.
    EXPECT_EQ(signalled, outcome == 1 ? 0 : 1);
    if (outcome == 0) EXPECT_EQ(trader->inventory().slotOf(apple), 4);
    hero->inventory().remove(apple);
    trader->inventory().remove(apple);
    itemSlot("Box0")->setObject(nullptr);
  }
}

TEST_F(ItemSlotTest, AnActivatedInventoryItemSignalsAndEmptiesItsPlaceWhenItLeft) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  int& signalled = defaults("Bag0");
  EXPECT_FALSE(itemSlot("Bag0")->doubleTap(CPenEvent(centre("Bag0"))));
  EXPECT_EQ(game.take(), (Lines{"interact Hero apple 0 1"}));
  EXPECT_EQ(signalled, 0);
  game.interacts = true;
  EXPECT_TRUE(itemSlot("Bag0")->doubleTap(CPenEvent(centre("Bag0"))));
  EXPECT_EQ(signalled, 1);
  // The apple was activated but is still in the inventory, so its place keeps showing it.
  EXPECT_EQ(itemSlot("Bag0")->object(), apple);
  // A slot of someone outside the party does nothing.
  show("Bag0", trader, apple);
  EXPECT_FALSE(itemSlot("Bag0")->doubleTap(CPenEvent(centre("Bag0"))));
  EXPECT_EQ(signalled, 1);
}

TEST_F(ItemSlotTest, TrashingAnInventoryItemRemovesItAndAnEquippedOneComesOffFirst) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  drag(centre("Bag0"), {centre("TrashCan")});
  EXPECT_EQ(game.take(), (Lines{"drop apple"}));
  EXPECT_EQ(hero->inventory().indexOf(apple), -1);
  EXPECT_EQ(itemSlot("Bag0")->object(), nullptr);
  EXPECT_FALSE(bar()->trashCan()->isLit());
  CWorldObject* ring = carried(hero, "Ring", "ring", 1, "Hand");
  ASSERT_TRUE(hero->equipObject(handLink(), ring, false));
  game.failing.insert(rtGameUnequipItem);
  drag(centre("Hand"), {centre("TrashCan")});
  // The refused unequip stops the trashing: no drop request follows and the ring stays worn.
  EXPECT_EQ(game.take(), (Lines{"unequip ring"}));
  EXPECT_EQ(handLink()->object(), ring);
  game.failing.clear();
  drag(centre("Hand"), {centre("TrashCan")});
  EXPECT_EQ(game.take(), (Lines{"unequip ring", "drop ring"}));
  EXPECT_EQ(hero->inventory().indexOf(ring), -1);
  EXPECT_EQ(itemSlot("Hand")->object(), nullptr);
}

TEST_F(ItemSlotTest, AShortcutUsedOnACharacterOrAnObject) {
  CSkillTemplate* fireball = skill("Fireball", 1);
  auto* shortcut = dynamic_cast<CShortcutSlot*>(itemSlot("Short0"));
  shortcut->setSkill(fireball);
  game.interacts = true;
  // On a character the shortcut asks the game at once, as the request line shows.
  EXPECT_TRUE(shortcut->useOnCharacter(trader));
  EXPECT_EQ(game.take(), (Lines{"interact Hero Trader 0 0"}));
  CWorldObject* apple = object("Apple", "apple");
  EXPECT_TRUE(shortcut->useOnObject(apple));
  // On an object the shortcut gives the hero a task with that object as its target.
  auto* task = dynamic_cast<CInteractTask*>(hero->task());
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->target(), apple);
  // Without a controlled character nobody can use the shortcut, so both calls fail.
  form->setCharacter(nullptr);
  EXPECT_FALSE(shortcut->useOnObject(apple));
  EXPECT_FALSE(shortcut->useOnCharacter(trader));
  hero->endTask();
}

}  // namespace
}  // namespace slots
