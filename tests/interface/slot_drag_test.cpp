// Dragging between item slots: the drag form's targets, the lit target and trash
// can, the picture, and drops that change nothing.
#include "interface/slot_drag_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/canvas.h"
#include "slot_fixture.h"
#include "ui/signal.h"

namespace slots {
namespace {

using Lines = std::vector<std::string>;

class SlotDragTest : public SlotTest {
 protected:
  // Pen down on the slot and out of it: the drag has started.
  CSlotDragForm* startDrag(const char* slot) {
    down(centre(slot));
    move(CPoint(int16_t(centre(slot).x + 30), int16_t(centre(slot).y + 30)));
    return dragForm();
  }
  std::vector<std::string> targetNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < dragForm()->targets().getCount(); ++i) names.push_back(dragForm()->targets().at(i)->getName());
    return names;
  }
};

TEST_F(SlotDragTest, TheFormCarriesThePictureUnderThePenOverTheTargetsCollectedAtTheStart) {
  form->findChild("Page", nullptr)->hide();
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  CSlotDragForm* drag = startDrag("Bag0");
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->source(), itemSlot("Bag0"));
  EXPECT_TRUE(itemSlot("Bag0")->isDragging());
  EXPECT_EQ(drag->getLayer(), flPopup);
  EXPECT_TRUE(drag->isTransparent());
  EXPECT_TRUE(drag->isShowing(false));
  EXPECT_EQ(drag->picture(), apple->objectTemplate()->picture());
  // Object places first, then shortcuts; not the hand it does not fit, not the
  // hidden page's place, not a slot of another class.
  EXPECT_EQ(targetNames(), (Lines{"Bag0", "Bag1", "Box0", "Box1", "Short0", "Short1"}));
  move(CPoint(100, 200));
  EXPECT_EQ(drag->getScreenRect(), CRect(CPoint(96, 196), CSize(8, 8)));
  EXPECT_EQ(drag->target(), nullptr);
  // The first target under the pen is lit, and unlit when the pen leaves it.
  move(centre("Bag1"));
  EXPECT_EQ(drag->target(), itemSlot("Bag1"));
  EXPECT_TRUE(itemSlot("Bag1")->isHighlighted());
  move(centre("Box0"));
  EXPECT_FALSE(itemSlot("Bag1")->isHighlighted());
  EXPECT_TRUE(itemSlot("Box0")->isHighlighted());
  // Showing the page now does not make its place a target.
  form->findChild("Page", nullptr)->show();
  move(centre("Hidden0"));
  EXPECT_EQ(drag->target(), nullptr);
  up(centre("Hidden0"));
  EXPECT_EQ(dragForm(), nullptr);
  EXPECT_FALSE(itemSlot("Bag0")->isDragging());
  EXPECT_EQ(itemSlot("Hidden0")->object(), nullptr);
  EXPECT_EQ(hero->inventory().slotOf(apple), 0);
}

TEST_F(SlotDragTest, DropsThatChangeNothing) {
  struct Case {
    const char* name;
    CPoint where;
  };
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  CWorldObject* pear = inChest("Pear", "pear", 0, "Box0");
  const Case cases[] = {
      {"empty screen", CPoint(120, 220)},
      {"a slot it does not fit", centre("Hand")},
      {"a place that refuses", centre("Box0")},
      {"the source", centre("Bag0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag(centre("Bag0"), {c.where});
    EXPECT_EQ(dragForm(), nullptr);
    EXPECT_EQ(itemSlot("Bag0")->object(), apple);
    EXPECT_FALSE(itemSlot("Bag0")->isDragging());
    EXPECT_EQ(itemSlot("Box0")->object(), pear);
    EXPECT_FALSE(itemSlot("Box0")->isHighlighted());
    EXPECT_EQ(hero->inventory().slotOf(apple), 0);
    EXPECT_EQ(chest->contents()->slotOf(pear), 0);
    EXPECT_TRUE(game.take().empty());
  }
}

TEST_F(SlotDragTest, TheTrashCanLightsOnlyForThingsThatMayBeThrownAndNotWhileOverTheLitTarget) {
  CTrashCan* can = bar()->trashCan();
  ASSERT_NE(can, nullptr);
  EXPECT_EQ(can->getExtent(), CSize(24, 24));
  carried(hero, "Apple", "apple", 0, "Bag0");
  startDrag("Bag0");
  move(centre("TrashCan"));
  EXPECT_TRUE(can->isLit());
  move(centre("Bag1"));
  EXPECT_FALSE(can->isLit());
  // Inside the lit target the light stays as it is.
  can->setLit(true);
  move(CPoint(int16_t(centre("Bag1").x + 3), centre("Bag1").y));
  EXPECT_TRUE(can->isLit());
  move(CPoint(120, 220));
  EXPECT_FALSE(can->isLit());
  up(CPoint(120, 220));
  // A skill is never thrown away.
  itemSlot("Spell")->setSkill(skill("Fireball", 1));
  startDrag("Spell");
  move(centre("TrashCan"));
  EXPECT_FALSE(can->isLit());
  up(centre("TrashCan"));
  EXPECT_EQ(itemSlot("Spell")->skill(), world->findSkill("Fireball"));
}

TEST_F(SlotDragTest, ASelectedTargetIsSelectedAgainAfterTheDropSoItsHandlersSeeTheNewContent) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  down(centre("Short0"));
  up(centre("Short0"));
  ASSERT_TRUE(itemSlot("Short0")->isSelected());
  int selects = 0;
  // Counts the slot's "Select" signals; the slot owns it.
  auto* counter = new CCallbackHandler("Count", &selects, [](void* n) { ++*static_cast<int*>(n); });
  itemSlot("Short0")->addHandler(counter);
  ASSERT_TRUE(itemSlot("Short0")->connect("Select", counter));
  drag("Bag0", "Short0");
  EXPECT_EQ(itemSlot("Short0")->object(), apple);
  EXPECT_TRUE(itemSlot("Short0")->isSelected());
  // Off and on again.
  EXPECT_EQ(selects, 2);
  // A refused drop selects nothing again.
  selects = 0;
  drag(centre("Bag0"), {CPoint(120, 220)});
  EXPECT_EQ(selects, 0);
}

TEST_F(SlotDragTest, ASkillsPictureIsGreyUnlessItIsUsableNow) {
  for (int32_t usability : {1, 0}) {
    SCOPED_TRACE(usability);
    hero->skills().deleteItems();
    itemSlot("Spell")->setSkill(skill("Fireball", usability));
    CSlotDragForm* drag = startDrag("Spell");
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(drag->getSurface(), nullptr);
    drag->getSurface()->setSize(drag->getExtent());
    drag->paintAll();
    CColor shown = drag->getSurface()->getPixel(4, 4);
    if (usability == 1)
      EXPECT_EQ(shown.toRGB565(), 0x07E0);
    else
      EXPECT_NEAR(shown.red, shown.green, 8);
    up(CPoint(120, 220));
  }
}

}  // namespace
}  // namespace slots
