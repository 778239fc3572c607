/*
 * Builds templates from short description texts and checks what they read from their keys, what
 * they fall back to when a key is absent, and how they treat unknown or oversized values. The
 * fixture first fills a graphics registry, a sound manager, a string table and a world with slots.
 * Templates get none of these as arguments and still find them, so the services must be alive and
 * filled before a template is built. Most tests then run a table of cases, one description node to
 * a row.
 */
#include "world/template.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/pixel_picture.h"
#include "world/affect_template.h"
#include "world/job_template.h"
#include "world/model_filter.h"
#include "world/model_poses.h"
#include "world/model_template.h"
#include "world/race_template.h"
#include "world/skill_template.h"
#include "world/sound_cue.h"
#include "world/world_service.h"

namespace {

// Graphics, sounds, strings and slots for the templates to find.
class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() {
    auto* set = new CGraphicsSet("Art");
    set->addBitmap(CPixelPicture::filled("Crest", 4, 4, 0));
    set->addBitmap(CPixelPicture::filled("Blob", 6, 3, 0));
    set->addIconFamily(new CIconFamily(art.node("Sparks"), CPixelPicture::filled(nullptr, 16, 8, 0)));
    set->addIconFamily(new CIconFamily(art.node("Faces"), CPixelPicture::filled(nullptr, 16, 8, 0)));
    // WalkNorth has three icons of 10 x 24 and Still has one of 10 x 18; the two heights return in
    // the model test.
    set->addIconFamily(new CIconFamily(art.node("WalkNorth"), CPixelPicture::filled(nullptr, 30, 24, 0)));
    set->addIconFamily(new CIconFamily(art.node("Still"), CPixelPicture::filled(nullptr, 10, 18, 0)));
    graphics.addSet(set);
    auto* sounds = new CSoundSet("Sfx");
    sounds->addSound(new CWave("Boom"));
    sounds->addSound(new CWave("Fire"));
    audio.addSet(sounds);
    strings.addSection(&*art.root().findChild("Names"));
    strings.addSection(&*art.root().findChild("Notes"));
    // No slot is called Tail, which the race test relies on.
    for (const char* slot : {"Head", "Hands", "Feet"})
      world.slots().add(new CSlotTemplate(*art.root().findChild(slot)));
  }

  // Shown stands in the Names section as well, to prove that a template's own value wins.
  DescriptionText art{
      "Sparks(ipHorizontal) { A; B; C; D; }"
      "Faces(ipHorizontal) { Smile; Frown; }"
      "WalkNorth(ipHorizontal) { Still; Step1; Step2; }"
      "Still(ipHorizontal) { Only; }"
      "Names:Strings { Tabled(\"From the table\"); Shown(\"Not this\"); }"
      "Notes:Strings { Tabled(\"A note\"); }"
      "Head; Hands; Feet;"};
  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  CWaveOutSoundManager audio;
  CStringTable strings;
  CWorldService world;
};

}  // namespace

TEST_F(TemplateTest, DisplayNamesCommentsPicturesAndSoundsFallBack) {
  DescriptionText text(
      "Bare; Shown(\"Given\"); Named { Name(\"Child name\"); } Tabled;"
      "Pictured(x, Crest) { Sound(Boom); Comment(\"Own\"); } ByChild { Picture(Faces.Frown); } Crest; Fire;");
  const struct {
    const char* name;
    const char* names;  // the library's names section
    const char* displayName;
    const char* comment;
  } cases[] = {
      {"Bare", nullptr, "Bare", nullptr},
      {"Bare", "Names", "Bare", nullptr},
      {"Shown", "Names", "Given", nullptr},  // its own value beats the table
      {"Named", nullptr, "Child name", nullptr},
      {"Tabled", "Names", "From the table", "A note"},
      {"Tabled", nullptr, "Tabled", "A note"},
      {"Pictured", "Names", "x", "Own"},
  };
  for (const auto& c : cases) {
    CTemplate t(text.node(c.name));
    // The arguments are the sections for names, comments, pictures and sounds. With no names
    // section, Tabled shows its own name although the table has a text for it.
    t.resolveDefaults(c.names, "Notes", nullptr, nullptr);
    EXPECT_STREQ(t.displayName(), c.displayName) << c.name;
    EXPECT_STREQ(t.comment(), c.comment) << c.name;
  }

  CTemplate pictured(text.node("Pictured"));
  // Picture and sound are there without resolveDefaults(), since the node names them itself: its
  // second value gives the picture, its Sound key the sound.
  EXPECT_EQ(pictured.picture(), graphics.findBitmap("Crest"));
  EXPECT_EQ(pictured.sound(), audio.findSound("Boom"));
  CTemplate byChild(text.node("ByChild"));
  EXPECT_EQ(byChild.picture(), graphics.findIcon("Faces.Frown"));
  // The sections name a drawable or sound after the template.
  CTemplate bySection(text.node("Crest"));
  bySection.resolveDefaults(nullptr, nullptr, "Art", "Sfx");
  EXPECT_EQ(bySection.picture(), graphics.findBitmap("Crest"));
  // The Sfx section holds no Crest, so the sound stays null; a section without the name is no
  // error.
  EXPECT_EQ(bySection.sound(), nullptr);
  CTemplate fire(text.node("Fire"));
  fire.resolveDefaults(nullptr, nullptr, "Art", "Sfx");
  EXPECT_EQ(fire.picture(), nullptr);
  EXPECT_EQ(fire.sound(), audio.findSound("Fire"));
  EXPECT_TRUE(fire.hasName("Fire"));
  EXPECT_FALSE(fire.hasName("fire"));
  EXPECT_FALSE(fire.hasName(nullptr));
}

TEST_F(TemplateTest, RacesAndJobs) {
  DescriptionText text(
      "Elf { AllowMaster; Slots { Hands; Tail; Head; } EquipmentLayout(Tall); }"
      "Orc { AllowMaster(false); } Imp { AllowMaster(true); } Ent;");
  CDescriptionRegistry registry;
  const std::string layouts = "Tall:Frame; Tall:EquipmentLayout { Grid; }";
  CMemoryStream stream(layouts.data(), uint32_t(layouts.size()));
  // The race takes no registry, so its layout is looked up through this one, which is filled
  // before the races are built.
  registry.addDocument(new CDescriptionDocument(stream));
  CRaceTemplate elf(text.node("Elf"));
  EXPECT_TRUE(elf.allowMaster());
  ASSERT_EQ(elf.slots().getCount(), 2) << "a name no slot has is left out";
  EXPECT_STREQ(elf.slots().at(0)->name(), "Hands");
  // The order is the race's own: Hands before Head, although the world lists Head first.
  EXPECT_STREQ(elf.slots().at(1)->name(), "Head");
  ASSERT_NE(elf.equipmentLayout(), nullptr);
  // Two nodes are called Tall, and the Frame comes first; the class picks the right one.
  EXPECT_EQ(elf.equipmentLayout(), registry.findNode("Tall", "EquipmentLayout")) << "found by name and class";
  EXPECT_EQ(CRaceTemplate(text.node("Orc")).equipmentLayout(), nullptr);

  const struct {
    const char* name;
    // A bare key means true, a value in brackets decides for itself, and no key means false. Races
    // and jobs read it alike.
    bool allow;
  } cases[] = {{"Elf", true}, {"Orc", false}, {"Imp", true}, {"Ent", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CJobTemplate(text.node(c.name)).allowMaster(), c.allow) << c.name;
    EXPECT_EQ(CRaceTemplate(text.node(c.name)).allowMaster(), c.allow) << c.name;
  }
}

TEST_F(TemplateTest, AffectColours) {
  DescriptionText text("Burn { Color(200, 40, 300); } Chill { Color(clWhite); } Calm; Odd { Color(1, 2); }");
  CAffectTemplate burn(text.node("Burn"));
  EXPECT_TRUE(burn.hasColor());
  // 300 is 256 + 44, so the low byte is 44.
  EXPECT_EQ(burn.color().toRGB565(), CColor(200, 40, 44).toRGB565()) << "each value cut to a byte";
  EXPECT_EQ(CAffectTemplate(text.node("Chill")).color().toRGB565(), 0xFFFF);
  CAffectTemplate calm(text.node("Calm"));
  EXPECT_FALSE(calm.hasColor());
  EXPECT_FALSE(calm.color().differs(CColor()));
  CAffectTemplate odd(text.node("Odd"));
  // An incomplete colour still counts as given: hasColor() tells Odd from Calm, though both
  // colours equal the default one.
  EXPECT_TRUE(odd.hasColor());
  EXPECT_FALSE(odd.color().differs(CColor())) << "two values give black";
}

TEST_F(TemplateTest, SkillKeysAndTheirDefaults) {
  DescriptionText text(
      "Plain { Anchor(eaHead); Filter:LightFilter; Repeat(0); Priority(ptBehind); }"
      "Head { Effect(Sparks); Anchor(eaHead); Priority(ptFront); }"
      "Feet { Effect(Art.Sparks); Anchor(eaFeet); Priority(ptAbove); }"
      "Knee { Effect(Sparks); Anchor(eaKnee); Filter:LightFilter; Offset(-7); Delay(3); Speed(1); Repeat(300); }"
      "Loud { Sound(Boom); SfxDelay(4); SfxDuration(9); }");
  const struct {
    const char* name;
    bool effect;
    // Without the keys the values are chest, 2 and 1. Repeat(300) keeps its low byte, 300 - 256 =
    // 44, and the unknown anchor eaKnee falls back to the chest.
    int anchor, priority, repeat;
    bool filter;
  } cases[] = {
      {"Plain", false, eaChest, 0, 0, false},  // no effect: neither anchor nor filter is read
      {"Head", true, eaHead, 2, 1, false},
      {"Feet", true, eaFeet, 2, 1, false},  // any other priority word is in front
      {"Knee", true, eaChest, 2, 44, true},
      {"Loud", false, eaChest, 2, 1, false},
  };
  for (const auto& c : cases) {
    CSkillTemplate skill(text.node(c.name));
    EXPECT_EQ(skill.effect() != nullptr, c.effect) << c.name;
    EXPECT_EQ(skill.anchor(), c.anchor) << c.name;
    EXPECT_EQ(skill.priority(), c.priority) << c.name;
    EXPECT_EQ(skill.repeat(), c.repeat) << c.name;
    EXPECT_EQ(skill.effectFilter() != nullptr, c.filter) << c.name;
    EXPECT_EQ(skill.state(), 0);
  }
  CSkillTemplate knee(text.node("Knee"));
  EXPECT_EQ(knee.offset(), -7);
  EXPECT_EQ(knee.delay(), 3);
  EXPECT_EQ(knee.speed(), 1);
  EXPECT_EQ(knee.effect(), graphics.findIconFamily("Sparks"));
  knee.setState(2);
  EXPECT_EQ(knee.state(), 2);
  EXPECT_EQ(knee.createSoundCue(), nullptr) << "no sound, no cue";

  // The template is a temporary and is gone after this line, so the cue has to carry its own delay
  // and duration. The caller owns the cue.
  std::unique_ptr<CSoundCue> cue(CSkillTemplate(text.node("Loud")).createSoundCue());
  ASSERT_NE(cue, nullptr);
  EXPECT_EQ(cue->sound, audio.findSound("Boom"));
  EXPECT_EQ(cue->delay, 4);
  EXPECT_EQ(cue->duration, 9);
}

TEST_F(TemplateTest, ModelFilterRecoloursOnlyAboveTheThreshold) {
  DescriptionText text("Red(255, 0, 0, 200); Default; Wrapped(0, 0, 255, 456);");
  CModelFilter red(text.node("Red"));
  // The key says which colour to replace, setColor() what to put in its place.
  red.setColor(CColor(0, 0, 255));
  const struct {
    CColor in;
    // The new blue is 255 scaled by w: 255 * 200 / 256 = 199, and for full red 255 * 255 / 256 =
    // 254. A colour whose s is below the threshold of 200 comes back as it was.
    uint8_t r, g, b;
  } cases[] = {
      {CColor(200, 10, 10), 0, 0, 199},      // m 256, w 200, s 252
      {CColor(200, 200, 10), 200, 200, 10},  // s 178: unchanged
      {CColor(0, 0, 0), 0, 0, 0},
      {CColor(255, 0, 0), 0, 0, 254},
  };
  for (const auto& c : cases) {
    CColor out = red.filteredColour(c.in);
    EXPECT_EQ(out.red, c.r) << int(c.in.red) << "," << int(c.in.green) << "," << int(c.in.blue);
    EXPECT_EQ(out.green, c.g);
    EXPECT_EQ(out.blue, c.b);
  }
  // Pixels take the same path through their 8-bit expansion.
  EXPECT_EQ(red.filtered(CColor(248, 0, 0).toRGB565()), CColor(0, 0, 247).toRGB565());

  CModelFilter plain(text.node("Default"));
  plain.setColor(CColor(0, 0, 255));
  EXPECT_EQ(plain.threshold(), 200);
  EXPECT_FALSE(plain.filteredColour(CColor(200, 10, 10)).differs(CColor(200, 10, 10))) << "a black key changes nothing";
  EXPECT_EQ(CModelFilter(text.node("Wrapped")).threshold(), 200) << "456 keeps its low byte";
}

TEST_F(TemplateTest, ModelHeightComesFromTheMovingWalkPictureFacingNorth) {
  DescriptionText text(
      "Tall { Height(50); Size(2); Portraits(Faces); Shadow(Blob); }"
      "Derived { Animation { Walk { North(WalkNorth); } } }"
      "Single { Animation { Walk { North(Still); } } }"
      "Bare;");
  // Built before the log capture starts, so nothing it may log is counted below.
  CModelTemplate tall(text.node("Tall"));
  EXPECT_EQ(tall.height(), 50);
  EXPECT_EQ(tall.size(), 2);
  EXPECT_EQ(tall.portraits(), graphics.findIconFamily("Faces"));
  EXPECT_EQ(tall.shadow(), graphics.findBitmap("Blob"));
  ASSERT_NE(tall.filter(), nullptr);
  // Tall describes no filter, so the model makes one with the default threshold.
  EXPECT_EQ(tall.filter()->threshold(), 200);
  // Present although Tall has no Animation node.
  ASSERT_NE(tall.poses(), nullptr);

  LogCapture log;
  CModelTemplate derived(text.node("Derived"));
  EXPECT_EQ(derived.height(), 24) << "the second icon of the Walk North family";
  EXPECT_EQ(derived.size(), 1);
  EXPECT_EQ(log.lines(), 0);

  // One icon cannot cycle: the moving pose is the still one, and the log says so.
  CModelTemplate single(text.node("Single"));
  EXPECT_EQ(single.height(), 18);
  EXPECT_EQ(log.lines(), 1);

  CModelTemplate bare(text.node("Bare"));
  EXPECT_EQ(bare.height(), 0) << "nothing to derive it from";
  // The count includes the line from Single; Bare adds one more, and its height stays 0.
  EXPECT_EQ(log.lines(), 2);
}

TEST_F(TemplateTest, SlotsAreFoundByExactName) {
  EXPECT_STREQ(world.findSlot("Hands")->name(), "Hands");
  EXPECT_EQ(world.findSlot("hands"), nullptr);
  EXPECT_EQ(world.findSlot(nullptr), nullptr);
  const struct {
    const char* text;
    // 9 is the fallback passed in below; it lies outside the results 1 to 3, so it shows that the
    // word was not recognised. Words match by exact case, and null takes the fallback too.
    int symmetry;
  } cases[] = {{"stNone", 1}, {"stPoint", 2}, {"stLine", 3}, {"stnone", 9}, {nullptr, 9}, {"", 9}};
  for (const auto& c : cases)
    EXPECT_EQ(CWorldService::parseSymmetry(c.text, 9), c.symmetry) << (c.text ? c.text : "null");
}
