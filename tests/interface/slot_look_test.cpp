// The slot look drawn into a canvas of its own and read back pixel by pixel: the
// strip's tile for each state, the selection frame, background, rune mark, picture,
// glow and count.
#include "interface/slot_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/canvas.h"
#include "slot_fixture.h"

namespace slots {
namespace {

constexpr uint16_t kApple = 0x07E0;
constexpr uint16_t kMagenta = 0xF81F;

class SlotLookTest : public SlotTest {
 protected:
  // The slot drawn by its look over a canvas filled with `ground`.
  void paint(CItemSlot* slot, uint16_t ground = 0x1234) {
    canvas.setBackColor(CColor::fromPixel(ground));
    canvas.setOpacity(255);
    canvas.setFilter(nullptr);
    canvas.makeCurrent();
    canvas.resetClip();
    canvas.resetOrigin();
    canvas.fill(CRect(CPoint(), CSize(40, 40)));
    CLook* look = slot->getLook();
    ASSERT_NE(look, nullptr);
    look->apply(*slot);
    look->draw(*slot);
  }
  uint16_t at(int x, int y) const { return *canvas.pixelAddress(int16_t(x), int16_t(y)); }
  // Whether anything but the plain tile shows in the count's corner.
  bool countDrawn(uint16_t tile) const {
    for (int y = 21; y < 32; ++y)
      for (int x = 19; x < 32; ++x)
        if (at(x, y) != tile) return true;
    return false;
  }

  CBufferCanvas canvas{CSize(40, 40)};
};

TEST_F(SlotLookTest, TheTileFollowsTheSlotsState) {
  CWorldObject* ring = carried(hero, "Ring", "ring", 0);
  struct Case {
    const char* name;
    bool selected, equipped, dragging, highlighted, disabled;
    int tile;
  };
  const Case cases[] = {
      {"normal", false, false, false, false, false, 0},
      {"selected", true, false, false, false, false, 1},
      {"dragging", false, false, true, false, false, 1},
      {"lit", false, false, false, true, false, 1},
      {"equipped", false, true, false, false, false, 2},
      {"equipped and selected", true, true, false, false, false, 3},
      {"disabled", false, false, false, false, true, 4},
      {"disabled, selected and equipped", true, true, false, false, true, 4},
  };
  CItemSlot* slot = itemSlot("Bag1");
  ASSERT_EQ(slot->getExtent(), CSize(32, 32));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show("Bag1", hero, ring);
    hero->equipment().findBySlot(world->findSlot("Hand"))->setObject(c.equipped ? ring : nullptr);
    slot->setSelected(c.selected);
    slot->setDragging(c.dragging);
    slot->setHighlighted(c.highlighted);
    slot->setEnabled(!c.disabled);
    paint(slot);
    EXPECT_EQ(at(2, 2), kTiles[c.tile]);
    // The selection frame in the look's fore colour.
    EXPECT_EQ(at(0, 0), c.selected ? kMagenta : kTiles[c.tile]);
    EXPECT_EQ(at(31, 31), c.selected ? kMagenta : kTiles[c.tile]);
    EXPECT_EQ(at(32, 32), 0x1234);
  }
}

TEST_F(SlotLookTest, ThePictureBackgroundAndRuneMark) {
  CSkillTemplate* fireball = skill("Fireball", 1);
  CSkillTemplate* heal = skill("Heal", 0);
  CItemSlot* spell = itemSlot("Spell");
  // Usable now: the picture as it is; not usable: grey; while dragged: half seen.
  spell->setSkill(fireball);
  paint(spell);
  EXPECT_EQ(at(16, 16), kApple);
  EXPECT_EQ(at(11, 16), kTiles[0]);
  spell->setSkill(heal);
  paint(spell);
  CColor grey = CColor::fromPixel(at(16, 16));
  EXPECT_NE(at(16, 16), kApple);
  // Grey, within the precision of the five and six bit channels.
  EXPECT_NEAR(grey.red, grey.green, 8);
  spell->setSkill(fireball);
  spell->setDragging(true);
  paint(spell);
  EXPECT_NE(at(16, 16), kApple);
  EXPECT_NE(at(16, 16), kTiles[1]);
  // An empty place shows its background; a filled one with a rune socket the mark.
  paint(itemSlot("Hand"));
  EXPECT_EQ(at(16, 16), kApple);
  paint(itemSlot("Bag0"));
  EXPECT_EQ(at(16, 16), kTiles[0]);
  CWorldObject* ring = carried(hero, "Ring", "ring", 0, "Bag0");
  game.take();
  paint(itemSlot("Bag0"));
  EXPECT_EQ(game.take(), (std::vector<std::string>{"info ring"}));
  EXPECT_EQ(at(0, 0), kTiles[0]);
  game.runes.insert(ring->id().getSerial());
  paint(itemSlot("Bag0"));
  EXPECT_EQ(at(0, 0), 0xFFE0);
  EXPECT_EQ(at(4, 4), kTiles[0]);
}

TEST_F(SlotLookTest, TheCountIsDrawnForStacksAndForEverySkill) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0, "Bag0");
  CSkillTemplate* fireball = skill("Fireball", 1);
  struct Case {
    const char* slot;
    bool isSkill;
    uint16_t count;
    bool drawn;
  };
  for (const Case& c : {Case{"Bag0", false, 1, false}, Case{"Bag0", false, 0, false}, Case{"Bag0", false, 2, true},
                        Case{"Spell", true, 0, true}, Case{"Spell", true, 1, true}}) {
    SCOPED_TRACE(std::string(c.slot) + " " + std::to_string(c.count));
    CItemSlot* slot = itemSlot(c.slot);
    if (c.isSkill)
      slot->setSkill(fireball);
    else
      slot->setObject(apple);
    slot->setCount(c.count);
    paint(slot);
    EXPECT_EQ(countDrawn(kTiles[0]), c.drawn);
  }
}

TEST_F(SlotLookTest, AFullGlowOnA32PixelSlotDrawsSixteenFadingFrames) {
  carried(hero, "Apple", "apple", 0, "Bag0");
  CItemSlot* slot = itemSlot("Bag0");
  slot->setGlowColor(CColor(255, 255, 255));
  slot->setGlowLevel(255);
  paint(slot);
  // The outermost frame at full opacity, each further one inwards fainter.
  EXPECT_EQ(at(0, 16), 0xFFFF);
  EXPECT_EQ(at(31, 16), 0xFFFF);
  for (int x = 1; x < 12; ++x) EXPECT_LE(CColor::fromPixel(at(x, 16)).red, CColor::fromPixel(at(x - 1, 16)).red) << x;
  EXPECT_LT(CColor::fromPixel(at(11, 16)).red, CColor::fromPixel(at(0, 16)).red);
  // The sixteenth frame, at (15, 15), still lies over the picture.
  EXPECT_NE(at(15, 15), kApple);
  slot->setGlowLevel(0);
  paint(slot);
  EXPECT_EQ(at(0, 16), kTiles[0]);
  EXPECT_EQ(at(15, 15), kApple);
}

TEST_F(SlotLookTest, ALookWithoutABitmapDrawsNoTile) {
  CItemSlot* bare = itemSlot("Bare");
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(dynamic_cast<CSlotLook*>(bare->getLook()), nullptr);
  EXPECT_EQ(bare->getExtent(), CSize(0, 0));
  paint(bare);
  EXPECT_EQ(at(0, 0), 0x1234);
  EXPECT_EQ(at(2, 2), 0x1234);
}

}  // namespace
}  // namespace slots
