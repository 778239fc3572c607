// Area sprites, skill effects and the pictures of a character model.
#include "world/area_sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/pixel_picture.h"
#include "test_view.h"
#include "world/character.h"
#include "world/effect_sprite.h"
#include "world/model_filter.h"
#include "world/model_poses.h"
#include "world/palette_cache.h"
#include "world/skill_template.h"

namespace {

// Records what it is asked to draw.
class TestSprite : public CAreaSprite {
 public:
  int16_t drawOffset() const override { return 3; }
  int16_t height() const override { return 10; }
  void draw() override {
    // Takes the origin and opacity off the current canvas, because paint() sets them there before
    // it calls draw().
    ++draws;
    origin = currentCanvas->getOrigin();
    opacity = currentCanvas->getOpacity();
  }
  int draws = 0;
  CPoint origin;
  uint8_t opacity = 0;
};

class TestCharacter : public CCharacter {
 public:
  TestCharacter() : CCharacter("NPC", 27) {}
  // Height 60 and offset 5 enter the lifts in EffectLiftFollowsTheAnchor.
  int16_t height() const override { return 60; }
  int16_t drawOffset() const override { return 5; }
  void draw() override {}
};

// A family of `count` icons side by side, each w x h and filled with its number.
CPixelPicture* numberedStrip(int count, int16_t w, int16_t h) {
  // Filled row by row across the whole strip: two icons 3 wide give 1 1 1 2 2 2 in each row. The
  // numbers start at 1, so a pixel of 0 means that no icon was drawn there.
  std::vector<uint16_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < count; ++i)
      for (int x = 0; x < w; ++x) pixels.push_back(uint16_t(i + 1));
  return CPixelPicture::rgb565(nullptr, int16_t(count * w), h, pixels);
}

class SpriteTest : public ::testing::Test {
 protected:
  SpriteTest() {
    view.grid.setCellSize(8);
    view.grid.setGrid(4, 4);
    view.grid.setExtent(CSize(80, 64));
    auto* set = new CGraphicsSet("Fx");
    set->addIconFamily(new CIconFamily(text.node("Sparks"), numberedStrip(4, 8, 20)));
    // Hollow names no icons, so this family is empty although it has a picture.
    set->addIconFamily(new CIconFamily(text.node("Hollow"), CPixelPicture::filled(nullptr, 8, 8, 0)));
    set->addIconFamily(new CIconFamily(text.node("Walk5"), numberedStrip(5, 4, 4)));
    set->addIconFamily(new CIconFamily(text.node("Walk1"), numberedStrip(1, 4, 4)));
    graphics.addSet(set);
  }

  // Names the icons of the families above; in the walk families S is the still picture and M1 to
  // M4 the moving ones. Declared first, so it is destroyed after the registry and the view.
  DescriptionText text{
      "Sparks(ipHorizontal) { A; B; C; D; }"
      "Hollow(ipHorizontal);"
      "Walk5(ipHorizontal) { S; M1; M2; M3; M4; }"
      "Walk1(ipHorizontal) { S; }"};
  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  TestView view;
};

}  // namespace

TEST_F(SpriteTest, BoundsRiseByOffsetAndHeightAndFollowTheView) {
  TestSprite sprite;
  sprite.setCellRect(CRect(CPoint(8, 16), CSize(8, 8)));
  sprite.show();
  CRect mapped = view.grid.cellSpaceRectToScreen(sprite.cellRect());
  // The box rises by 3 + 10 = 13 at the top but grows by 10, so its bottom edge ends 3 above that
  // of the mapped rectangle.
  EXPECT_EQ(sprite.screenRect(), CRect(mapped.topLeft() - CPoint(0, 13), mapped.size() + CSize(0, 10)));
  ASSERT_EQ(view.sprites.getCount(), 1);
  ASSERT_EQ(view.dirty.size(), 1u);
  EXPECT_EQ(view.dirty[0], TestView::show(sprite.screenRect()));

  // Moving invalidates where it was and where it is.
  CRect before = sprite.screenRect();
  sprite.setCellRect(CRect(CPoint(16, 16), CSize(8, 8)));
  sprite.updatePosition();
  ASSERT_EQ(view.dirty.size(), 3u);
  EXPECT_EQ(view.dirty[1], TestView::show(before));
  EXPECT_EQ(view.dirty[2], TestView::show(sprite.screenRect()));

  // Painting: only where the clip meets it, at its corner, dimmed at 128.
  CBufferCanvas canvas(CSize(80, 64));
  // draw() looks at currentCanvas, so the canvas must be current before paint().
  canvas.makeCurrent();
  sprite.setDimmed(true);
  sprite.paint();
  EXPECT_EQ(sprite.draws, 1);
  EXPECT_EQ(sprite.origin, sprite.screenRect().topLeft());
  EXPECT_EQ(sprite.opacity, 128);
  ASSERT_TRUE(canvas.setClip(CRect(CPoint(0, 0), CSize(1, 1))));
  sprite.paint();
  EXPECT_EQ(sprite.draws, 1) << "outside the clip nothing is drawn";

  sprite.hide();
  EXPECT_EQ(view.sprites.getCount(), 0);
  EXPECT_TRUE(sprite.screenRect().isEmpty());
  {
    // Goes out of scope while still shown, with no call of hide().
    TestSprite shown;
    shown.show();
    EXPECT_EQ(view.sprites.getCount(), 1);
  }
  EXPECT_EQ(view.sprites.getCount(), 0) << "a deleted sprite leaves the draw list";
}

TEST_F(SpriteTest, WithoutAViewSpritesOnlyKeepTheirOwnState) {
  // The calls below reach no view; the fixture's view still exists, and its empty lists show that
  // nothing was sent to it.
  CGameInterface::install(nullptr);
  TestSprite sprite;
  sprite.setCellRect(CRect(CPoint(8, 8), CSize(8, 8)));
  sprite.show();
  sprite.updatePosition();
  sprite.invalidate();
  sprite.hide();
  EXPECT_TRUE(view.dirty.empty());
  EXPECT_EQ(view.sprites.getCount(), 0);
  CGameInterface::install(&view);
}

TEST_F(SpriteTest, EffectRunsItsFramesThenEndsItself) {
  DescriptionText skills("Zap { Effect(Sparks); Delay(3); Speed(1); Repeat(2); Priority(ptBehind); }");
  CSkillTemplate zap(skills.node("Zap"));
  TestCharacter hero;
  hero.setCellRect(CRect(CPoint(16, 16), CSize(8, 8)));
  CEffectSprite* effect = CEffectSprite::create(&zap, &hero);
  ASSERT_NE(effect, nullptr);
  // From here hero.effectSprite() tells whether the effect still runs, as it turns null when the
  // effect ends.
  hero.setEffectSprite(effect);
  EXPECT_EQ(effect->drawLayer(), 0);
  EXPECT_EQ(effect->height(), 20);
  // The character's centre is (20, 20). Half of the 8 x 20 icon is 4 x 10, so the corner is (20 -
  // 2, 20 - 5).
  EXPECT_EQ(effect->cellRect(), CRect(CPoint(18, 15), CSize(4, 10))) << "half the icon, centred on the character";
  effect->show();

  // The effect draws centred in a box of its screen size at the canvas origin.
  CBufferCanvas canvas(effect->screenRect().size());
  canvas.makeCurrent();
  const CSize box = canvas.getSize();
  std::string repaints, frames;
  // The limit of 25 lies past the expected end at 19, so an effect that never ends fails the
  // checks and does not hang the test.
  for (int tick = 1; tick <= 25 && hero.effectSprite(); ++tick) {
    view.dirty.clear();
    effect->tick();
    if (!view.dirty.empty()) repaints += std::to_string(tick) + " ";
    if (!hero.effectSprite()) break;
    canvas.setSize(box);
    effect->draw();
    // The middle pixel holds the number of the icon drawn, or 0 before the delay is over.
    frames += std::to_string(*canvas.pixelAddress(int16_t(box.width / 2), int16_t(box.height / 2)));
  }
  // Speed 1 holds a frame for 2 ticks, so 4 frames shown twice take 4 * 2 * 2 = 16 ticks: 3 to 18.
  // Tick 19 still repaints, but the loop breaks off before it adds a digit.
  EXPECT_EQ(repaints, "3 5 7 9 11 13 15 17 19 ") << "first frame at 3, a new one every second tick, the end at 19";
  EXPECT_EQ(frames, "001122334411223344") << "nothing before the delay, then the four frames twice";
  EXPECT_EQ(hero.effectSprite(), nullptr);
  EXPECT_EQ(view.sprites.getCount(), 0);
}

TEST_F(SpriteTest, EffectLiftFollowsTheAnchor) {
  DescriptionText skills(
      "Feet { Effect(Sparks); Anchor(eaFeet); Offset(2); } Chest { Effect(Sparks); Offset(2); }"
      "Head { Effect(Sparks); Anchor(eaHead); Offset(2); } Once { Effect(Sparks); Delay(2); Repeat(0); }"
      "None { Effect(Hollow); } Missing;");
  TestCharacter hero;
  const struct {
    const char* skill;
    int lift;
  } cases[] = {{"Feet", 7}, {"Chest", 27}, {"Head", 67}};  // offset 5 + 2; chest (60 - 20) / 2 more
  for (const auto& c : cases) {
    CSkillTemplate skill(skills.node(c.skill));
    std::unique_ptr<CEffectSprite> effect(CEffectSprite::create(&skill, &hero));
    ASSERT_NE(effect, nullptr) << c.skill;
    EXPECT_EQ(effect->lift(), c.lift) << c.skill;
    EXPECT_EQ(effect->drawOffset(), c.lift);
  }

  // Repeat 0 ends at the first tick that reaches the delay.
  CSkillTemplate once(skills.node("Once"));
  CEffectSprite* effect = CEffectSprite::create(&once, &hero);
  // Delay is 2: the first tick falls short of it, the second reaches it and ends the effect.
  hero.setEffectSprite(effect);
  effect->tick();
  EXPECT_EQ(hero.effectSprite(), effect);
  effect->tick();
  EXPECT_EQ(hero.effectSprite(), nullptr);

  // A family without icons, or no family, makes no effect.
  LogCapture log;
  // None names a family that has no icons, Missing has no Effect key; the log gets a line for
  // both.
  CSkillTemplate none(skills.node("None")), missing(skills.node("Missing"));
  EXPECT_EQ(CEffectSprite::create(&none, &hero), nullptr);
  EXPECT_EQ(CEffectSprite::create(&missing, &hero), nullptr);
  EXPECT_EQ(log.lines(), 2);
}

TEST_F(SpriteTest, PosesCycleTheMovingIconsAndHoldTheFirst) {
  DescriptionText model(
      "Animation { .Offset(1, 2);"
      "  Walk { .Offset(10, 20); North(Walk5, 3, 4); South(Walk1); }"
      "  Attack { East(Walk5); } }");
  LogCapture log;
  CModelPoses poses(model.node("Animation"));
  EXPECT_EQ(log.lines(), 1) << "the one-icon family is noted";

  std::string standing, walking, attacking, single;
  for (uint32_t counter = 0; counter < 6; ++counter) {
    // Direction 0 is North, 2 East and 4 South. Standing uses the first icon whatever the counter;
    // moving uses icon 1 + counter % 4 of Walk5, so counter 4 is back at M1.
    standing += poses.picture(counter, pkStand, 0)->getName();
    walking += std::string(poses.picture(counter, pkWalk, 0)->getName()) + " ";
    attacking += std::string(poses.picture(counter, pkAttack, 2)->getName()) + " ";
    single += poses.picture(counter, pkWalk, 4)->getName();
  }
  EXPECT_EQ(standing, "SSSSSS");
  EXPECT_EQ(walking, "M1 M2 M3 M4 M1 M2 ");
  EXPECT_EQ(attacking, "M1 M2 M3 M4 M1 M2 ");
  EXPECT_EQ(single, "SSSSSS") << "one icon: the moving pose shows the still one";
  // At counter 7 a moving pose would show M4; defending holds the first icon of the Attack family.
  EXPECT_STREQ(poses.picture(7, pkDefend, 2)->getName(), "S");
  EXPECT_EQ(poses.picture(0, pkWalk, 2), nullptr) << "no East walk family";
  EXPECT_EQ(poses.picture(0, pkWalk, 1), nullptr) << "diagonals stay empty";
  EXPECT_EQ(poses.picture(0, 4, 0), nullptr) << "no such pose";
  EXPECT_EQ(poses.walk().frameCount(0), 5);
  EXPECT_EQ(poses.walk().frameCount(2), 0);

  // Offsets add up from the whole animation, the pose set and the direction: (1 + 10 + 3, 2 + 20 +
  // 4). South names none of its own, so it stops at (11, 22), and standing uses the Walk set.
  EXPECT_EQ(poses.offset(pkWalk, 0), CPoint(14, 26));
  EXPECT_EQ(poses.offset(pkStand, 4), CPoint(11, 22));
  EXPECT_EQ(poses.offset(pkDefend, 0), CPoint(1, 2)) << "the attack set has no offsets";
  EXPECT_EQ(poses.offset(9, 0), CPoint(1, 2));

  CModelPoses empty(CDescriptionNode::emptyNode());
  EXPECT_EQ(empty.picture(3, pkWalk, 0), nullptr);
}

TEST_F(SpriteTest, PaletteCacheRecoloursPalettePicturesOnly) {
  DescriptionText text(
      "Cloth(ipHorizontal) { S; M; } Skin(ipHorizontal) { S; M; } Key(255, 0, 0, 200);"
      "Animation { Walk { North(Fx2.Cloth); East(Fx2.Skin); } }");
  auto* set = new CGraphicsSet("Fx2");
  set->addIconFamily(
      new CIconFamily(text.node("Cloth"), CPixelPicture::palette(nullptr, 2, 1, {0xF800, 0x07E0}, {}, {0, 1})));
  set->addIconFamily(new CIconFamily(text.node("Skin"), CPixelPicture::filled(nullptr, 2, 1, 0xF800)));
  graphics.addSet(set);
  CModelPoses poses(text.node("Animation"));
  CModelFilter filter(text.node("Key"));
  filter.setColor(CColor(0, 0, 255));
  CPaletteCache cache(&filter);
  poses.buildPalettes(cache);

  CPicture* cloth = graphics.findIconFamily("Cloth")->getBitmap();
  CPicture* skin = graphics.findIconFamily("Skin")->getBitmap();
  CPalette* recoloured = cache.lookup(cloth);
  ASSERT_NE(recoloured, nullptr);
  // The red entry expands to 248, and 255 * 248 / 256 gives a blue of 247.
  EXPECT_EQ(recoloured->getEntries()[0], CColor(0, 0, 247).toRGB565()) << "red takes the blue";
  EXPECT_EQ(recoloured->getEntries()[1], 0x07E0) << "green is far from the key";
  EXPECT_EQ(cache.lookup(skin), nullptr) << "not a palette picture";
  cache.add(cloth);
  EXPECT_EQ(cache.lookup(cloth), recoloured) << "a picture is stored once";

  // Building the cache leaves the pictures as they are; applyPalettes() sets the recoloured
  // palette on them, and null takes it off again. The pictures live in the fixture's registry,
  // longer than this cache.
  poses.applyPalettes(&cache);
  EXPECT_EQ(cloth->getPaletteOverride(), recoloured);
  EXPECT_EQ(skin->getPaletteOverride(), nullptr);
  poses.applyPalettes(nullptr);
  EXPECT_EQ(cloth->getPaletteOverride(), nullptr);
}
