// The portrait on a character card: its flashes and floating numbers as time
// passes, and the action gauge painted into a canvas of its own.
#include "interface/portrait.h"

#include <gtest/gtest.h>

#include <string>

#include "card_fixture.h"
#include "media/canvas.h"
#include "media/filter.h"

namespace cards {
namespace {

// Two ways of driving one portrait meet here, taken from the first card of a freshly filled party
// bar. Flash tests call the change methods, let time run with pass(), and read back the sums,
// colour, level and text. Paint tests write the vitals, refresh the member, paint over a known
// ground and count 16-bit pixels of an exact value. The sweep arithmetic is checked apart from
// both, through a static function that needs no portrait.
std::string rgb(const CColor& c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// The buffer starts uninitialised, so changeText must terminate it even with nothing to show; the
// empty-text check relies on that.
std::string textOf(const CPortrait* portrait) {
  char text[24];
  portrait->changeText(text, int(sizeof text));
  return text;
}

class PortraitTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    partyBar()->setParty(party(1));
    // A fatal failure here leaves SetUp before at(0) is reached and skips the test body.
    ASSERT_EQ(partyBar()->cards().getCount(), 1);
    portrait = partyBar()->cards().at(0)->portrait();
    ASSERT_NE(portrait, nullptr);
  }
  // The member's TIME and its maximum, read back through the vitals request.
  void setTime(int32_t time, int32_t maximum) {
    game.vitals[1][3] = time;
    game.vitals[1][7] = maximum;
    member(1)->refreshVitals();
  }
  // The portrait, 10 x 8, painted over a red canvas.
  void paint() {
    portrait->setExtent(CSize(10, 8));
    canvas.setBackColor(CColor::fromPixel(kGround));
    canvas.setFilter(nullptr);
    canvas.setOpacity(255);
    // paint() takes no canvas argument, so this one must be current before the fill and the
    // portrait draw.
    canvas.makeCurrent();
    canvas.resetClip();
    canvas.resetOrigin();
    canvas.fill(CRect(CPoint(), CSize(10, 8)));
    portrait->paint();
  }
  // The canvas has 10 x 8 = 80 pixels, so a count of 80 means the whole portrait has that value.
  int count(uint16_t value) const {
    int n = 0;
    for (int16_t y = 0; y < 8; ++y)
      for (int16_t x = 0; x < 10; ++x) n += *canvas.pixelAddress(x, y) == value;
    return n;
  }

  static constexpr uint16_t kGround = 0xF800;
  CPortrait* portrait = nullptr;
  CBufferCanvas canvas{CSize(10, 8)};
};

TEST_F(PortraitTest, ChangesWithinAFlashAddUpAndExperienceReplacesHitPoints) {
  portrait->addHPChange(-5);
  pass(500);
  portrait->addHPChange(-3);
  EXPECT_EQ(portrait->hpChange(), -8);
  EXPECT_EQ(textOf(portrait), "HP\n-8");
  EXPECT_EQ(rgb(portrait->flashColor()), "255,0,0");
  EXPECT_EQ(portrait->flashLevel(), CPortrait::kFlashLevel);

  // -8 + 10 leaves +2, which turns the flash from red to green.
  portrait->addHPChange(10);
  EXPECT_EQ(rgb(portrait->flashColor()), "0,255,0") << "the sum is a gain now";
  portrait->addXPChange(12);
  EXPECT_EQ(portrait->hpChange(), 0);
  EXPECT_EQ(textOf(portrait), "XP\n+12");
  EXPECT_EQ(rgb(portrait->flashColor()), "255,255,0");

  portrait->addHPChange(0);
  EXPECT_EQ(portrait->xpChange(), 0);
  EXPECT_EQ(textOf(portrait), "") << "a change of nothing shows nothing";
}

// The level loses 10 per 100 of time: 190 at 1050 reaches 0 after 1900 more, at 2950. By 3050 the
// number and timer are gone. The second round catches state left over from the first.
TEST_F(PortraitTest, AFlashHoldsThenFadesAndALaterFlashFadesToo) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    portrait->addHPChange(4);
    pass(950);
    EXPECT_EQ(portrait->flashLevel(), 200);
    pass(100);
    EXPECT_EQ(portrait->flashLevel(), 190);
    pass(1900);
    EXPECT_EQ(portrait->flashLevel(), 0);
    EXPECT_EQ(portrait->hpChange(), 4) << "the number stays a moment longer";
    pass(100);
    EXPECT_EQ(portrait->hpChange(), 0);
    EXPECT_EQ(portrait->getTimer(), nullptr);
    pass(1000);
  }
}

// The border counts each corner once: 2 * 32 + 2 * 22 = 108. A zero maximum must yield 0, and 250
// of 100 is held at 108.
TEST_F(PortraitTest, TheGaugeSweepsWithinTheBorder) {
  struct Case {
    int16_t time, maximum;
    int32_t steps;
  };
  // 32 x 24 has 108 border pixels.
  const Case cases[] = {{100, 100, 108}, {50, 100, 54}, {0, 100, 0}, {1, 0, 0}, {-3, 100, 0}, {250, 100, 108}};
  for (const Case& c : cases)
    EXPECT_EQ(CPortrait::sweepSteps(c.time, c.maximum, 32, 24), c.steps) << c.time << "/" << c.maximum;
}

TEST_F(PortraitTest, AFullGaugeGreysTheWholePortraitAndNoneLeavesItAlone) {
  uint16_t darkened = kGround, greyed;
  CSubFilter(CColor(16, 16, 16)).filterPixel(darkened);
  greyed = darkened;
  CGrayFilter().filterPixel(greyed);
  // Were the two values equal, the counts below could not tell grey from merely darkened.
  ASSERT_NE(darkened, greyed);

  setTime(100, 100);
  paint();
  EXPECT_EQ(count(greyed), 80);
  setTime(400, 100);
  paint();
  EXPECT_EQ(count(greyed), 80) << "delayed beyond the maximum";

  // sweepSteps gives 0 for this TIME and for -3 alike; only the painted pixels tell them apart.
  setTime(0, 100);
  paint();
  EXPECT_EQ(count(kGround), 80);

  // A waiting character's TIME is below 0: darkened, without a line.
  setTime(-3, 100);
  paint();
  EXPECT_EQ(count(darkened), 80);

  setTime(50, 100);
  paint();
  EXPECT_GT(count(greyed), 0);
  EXPECT_GT(count(darkened), 0);
}

}  // namespace
}  // namespace cards
