/*
 * Checks the colour filters against exact results. A filter has four operations: filteredColour
 * and filtered return a changed colour or pixel, while colourOnto and pixelOnto write to a
 * destination pixel, which some kinds read and others ignore. Expected pixels are given as their
 * 5, 6 and 5 bit fields, so rounding shows. The later tests cover what clones copy or share, how a
 * composite replaces its filters, and how the registry builds filters from description nodes or
 * hands out its own instances.
 */
#include "media/filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "media/graphics.h"
#include "support/description_text.h"

namespace {

std::string show(const CColor& c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// The fields of a pixel at their own precision (5, 6, 5 bits).
std::string fields(uint16_t pixel) {
  // Shifts bind tighter than &, so the middle field is (pixel >> 5) & 0x3F: 0x1234 gives 2, 17 and
  // 20.
  return std::to_string(pixel >> 11) + "," + std::to_string(pixel >> 5 & 0x3F) + "," + std::to_string(pixel & 0x1F);
}

// What each of the four operations makes of a fixed set of inputs, for comparing
// filters with their clones.
std::string behaviour(const CFilter& filter) {
  std::string out;
  const CColor colours[] = {CColor(255, 0, 0), CColor(100, 128, 255), CColor(7, 200, 33)};
  const uint16_t pixels[] = {0x0000, 0xF800, 0x1234, 0xFFFF};
  for (const CColor& c : colours) out += show(filter.filteredColour(c)) + " ";
  for (uint16_t v : pixels) out += std::to_string(filter.filtered(v)) + " ";
  for (const CColor& c : colours) {
    // A fresh destination for each input, so that one result does not feed into the next.
    uint16_t d = 0x1234;
    filter.colourOnto(&d, c);
    out += std::to_string(d) + " ";
  }
  for (uint16_t v : pixels) {
    uint16_t d = 0x4321;
    filter.pixelOnto(&d, v);
    out += std::to_string(d) + " ";
  }
  return out;
}

}  // namespace

TEST(Filter, KindsThroughTheirFourOperations) {
  const CColor white(255, 255, 255), black(0, 0, 0);
  CNullFilter null;
  // Averages the three channels: 255 / 3 = 85. Pixel 0xF800 gives a slightly darker gray than the
  // colour (255, 0, 0), because its red of 31 widens to 248 and 248 / 3 = 82, which is 20 in the
  // green field where 85 is 21.
  CGrayFilter gray;
  CLightFilter light;
  CShadeFilter shade;
  // Inverts field by field: 0x1234 holds 2, 17, 20 and gives 31 - 2 = 29, 63 - 17 = 46 and 31 - 20
  // = 11. The two writing operations invert the destination and ignore what is passed in.
  CInverseFilter inverse;
  CAddFilter add(CColor(16, 16, 16));
  // A pixel is widened first: white's 31 and 63 become 248 and 252, less 16 is 232 and 236, which
  // go back to fields 29 and 59.
  CSubFilter sub(CColor(16, 16, 16));
  // A channel becomes value x factor >> 8, so a factor of 255 is not quite neutral: 200 x 255 >> 8
  // = 199, and 200 x 128 >> 8 = 100.
  CScaleFilter scale(CColor(128, 255, 0));
  // A pixel is mixed by halving both sides before adding, which drops both low bits: red on red
  // gives 31 / 2 + 31 / 2 = 30, not 31. The colour form adds first: (0 + 255) / 2 = 127.
  CGlassFilter glass(CColor(255, 0, 0));
  CAlphaFilter alpha(128);
  // A channel moves by (target - value) x 64 >> 8. Going down, the shift of a negative number
  // rounds away from zero: 201 toward 0 is -12864 >> 8 = -51, so 150. The writing operations blend
  // over the filter's own black rather than the destination, and they round differently: white
  // comes out as 8, 16, 8 from colourOnto and 7, 15, 7 from pixelOnto.
  CBlendFilter blend(black, 64);
  CBlendFilter blendWhite(white, 64);
  // The primary filter runs first: gray makes red 255 into 85 and light doubles that to 170. The
  // other way round, light leaves the red at 255 and gray gives 85.
  CCompositeFilter grayThenLight(&gray, &light);
  CCompositeFilter lightThenGray(&light, &gray);
  // Drawing through a back filter runs the inner filter on the destination and ignores the colour
  // or value passed in, while the two returning operations work on their argument.
  CBackFilter backSub(&sub);
  CBackFilter backGray(&gray);

  enum Op { opColour, opPixel, opColourOnto, opPixelOnto };
  struct Case {
    const char* what;
    const CFilter* filter;
    Op op;
    CColor colour;         // opColour, opColourOnto
    uint16_t value;        // opPixel, opPixelOnto
    uint16_t destination;  // opColourOnto, opPixelOnto
    const char* expected;  // a colour for opColour, the fields of a pixel otherwise
  };
  // Fields that an operation does not use hold black or 0, and the switch below does not read
  // them.
  const Case cases[] = {
      {"null changes no colour", &null, opColour, CColor(1, 2, 3), 0, 0, "1,2,3"},
      {"null writes no colour", &null, opColourOnto, white, 0, 0x1234, "2,17,20"},
      {"null writes no pixel", &null, opPixelOnto, black, 0xFFFF, 0x1234, "2,17,20"},
      {"null passes pixels", &null, opPixel, black, 0x1234, 0, "2,17,20"},
      {"gray of red", &gray, opColour, CColor(255, 0, 0), 0, 0, "85,85,85"},
      {"gray of a pixel goes through its expansion", &gray, opPixel, black, 0xF800, 0, "10,20,10"},
      {"gray drawn", &gray, opColourOnto, CColor(255, 0, 0), 0, 0xFFFF, "10,21,10"},
      {"gray put", &gray, opPixelOnto, black, 0xF800, 0xFFFF, "10,20,10"},
      {"light doubles, 128 and up saturate", &light, opColour, CColor(100, 128, 255), 0, 0, "200,255,255"},
      {"light of a pixel", &light, opPixel, black, 0x2104, 0, "8,16,8"},
      {"shade halves", &shade, opColour, CColor(255, 7, 100), 0, 0, "127,3,50"},
      {"shade of white is 0x7BEF", &shade, opPixel, black, 0xFFFF, 0, "15,31,15"},
      {"inverse of a colour", &inverse, opColour, CColor(255, 0, 55), 0, 0, "0,255,200"},
      {"inverse of a pixel", &inverse, opPixel, black, 0x1234, 0, "29,46,11"},
      {"inverse drawn inverts the destination", &inverse, opColourOnto, white, 0, 0x1234, "29,46,11"},
      {"inverse put inverts the destination", &inverse, opPixelOnto, black, 0xFFFF, 0x1234, "29,46,11"},
      {"add caps at 255", &add, opColour, CColor(250, 0, 16), 0, 0, "255,16,32"},
      {"add of black is 0x1082", &add, opPixel, black, 0x0000, 0, "2,4,2"},
      {"add drawn tints the destination, any colour", &add, opColourOnto, white, 0, 0x0000, "2,4,2"},
      {"add put tints the destination", &add, opPixelOnto, black, 0xFFFF, 0x0000, "2,4,2"},
      {"sub floors at 0", &sub, opColour, CColor(250, 0, 16), 0, 0, "234,0,0"},
      {"sub of a pixel", &sub, opPixel, black, 0xFFFF, 0, "29,59,29"},
      {"sub drawn tints the destination", &sub, opColourOnto, black, 0, 0xFFFF, "29,59,29"},
      {"scale by (128, 255, 0)", &scale, opColour, CColor(200, 200, 200), 0, 0, "100,199,0"},
      {"scale of a pixel through its colour", &scale, opPixel, black, 0xFFFF, 0, "15,62,0"},
      {"glass averages with red", &glass, opColour, CColor(0, 200, 101), 0, 0, "127,100,50"},
      {"glass of a pixel by halves", &glass, opPixel, black, 0xFFFF, 0, "30,31,15"},
      {"glass drawn ignores the destination", &glass, opColourOnto, white, 0, 0x1234, "30,31,15"},
      {"glass put", &glass, opPixelOnto, black, 0xFFFF, 0x1234, "30,31,15"},
      {"alpha filters nothing", &alpha, opPixel, black, 0x1234, 0, "2,17,20"},
      {"alpha 128 draws white on black as 0x7BEF", &alpha, opColourOnto, white, 0, 0x0000, "15,31,15"},
      {"alpha 128 puts white on black as 0x7BEF", &alpha, opPixelOnto, black, 0xFFFF, 0x0000, "15,31,15"},
      {"blend toward black at 64", &blend, opColour, CColor(200, 100, 0), 0, 0, "150,75,0"},
      {"blend down rounds down: the signed shift", &blend, opColour, CColor(201, 101, 0), 0, 0, "150,75,0"},
      {"blend toward white", &blendWhite, opColour, CColor(0, 100, 255), 0, 0, "63,138,255"},
      {"blend of a pixel toward black", &blend, opPixel, black, 0xFFFF, 0, "23,47,23"},
      {"blend drawn onto the filter colour", &blend, opColourOnto, white, 0, 0xFFFF, "8,16,8"},
      {"blend put onto the filter colour", &blend, opPixelOnto, black, 0xFFFF, 0xFFFF, "7,15,7"},
      {"composite grays first, then lightens", &grayThenLight, opColour, CColor(255, 0, 0), 0, 0, "170,170,170"},
      {"the other order", &lightThenGray, opColour, CColor(255, 0, 0), 0, 0, "85,85,85"},
      {"back filters colours with its inner", &backGray, opColour, CColor(255, 0, 0), 0, 0, "85,85,85"},
      {"back drawn re-filters the destination", &backSub, opColourOnto, white, 0, 0xFFFF, "29,59,29"},
      {"back put ignores the value", &backGray, opPixelOnto, black, 0x0000, 0xF800, "10,20,10"},
  };
  for (const Case& c : cases) {
    std::string got;
    switch (c.op) {
      case opColour:
        got = show(c.filter->filteredColour(c.colour));
        break;
      case opPixel:
        got = fields(c.filter->filtered(c.value));
        break;
      case opColourOnto: {
        uint16_t d = c.destination;
        c.filter->colourOnto(&d, c.colour);
        got = fields(d);
        break;
      }
      case opPixelOnto: {
        uint16_t d = c.destination;
        c.filter->pixelOnto(&d, c.value);
        got = fields(d);
        break;
      }
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
  uint16_t d = 0;
  add.colourOnto(&d, CColor(90, 40, 200));
  EXPECT_EQ(d, 0x1082);
}

TEST(Filter, BackAndCompositeWithoutFiltersChangeNothing) {
  CBackFilter back;
  CCompositeFilter composite;
  // The casts give both list elements one type; without them the loop's initializer list could not
  // be deduced.
  for (const CFilter* filter : {static_cast<const CFilter*>(&back), static_cast<const CFilter*>(&composite)}) {
    EXPECT_EQ(show(filter->filteredColour(CColor(1, 2, 3))), "1,2,3");
    EXPECT_EQ(filter->filtered(0x1234), 0x1234);
  }
  // One variable serves all three writes: it must still be 0x1234 after the two back writes, so
  // the composite's change to 0x4321 stands out.
  uint16_t d = 0x1234;
  back.colourOnto(&d, CColor(255, 255, 255));
  back.pixelOnto(&d, 0x4321);
  EXPECT_EQ(d, 0x1234) << "a back filter without an inner one leaves the destination";
  composite.pixelOnto(&d, 0x4321);
  EXPECT_EQ(d, 0x4321) << "an empty composite puts the value as it is";
}

TEST(Filter, ClonesKeepParametersAndDropTheName) {
  CGrayFilter gray;
  CSubFilter sub("Sub");
  sub.setColor(CColor(40, 0, 200));
  // Declared after gray and sub, so it is destroyed before them: the back filter in it points to
  // sub without owning it.
  std::vector<std::unique_ptr<CFilter>> originals;
  originals.emplace_back(new CGrayFilter("GrayFilter"));
  originals.emplace_back(new CLightFilter("LightFilter"));
  originals.emplace_back(new CShadeFilter("ShadeFilter"));
  originals.emplace_back(new CInverseFilter("InverseFilter"));
  originals.emplace_back(new CAddFilter(CColor(16, 32, 64)));
  originals.emplace_back(new CSubFilter(CColor(16, 32, 64)));
  originals.emplace_back(new CScaleFilter(CColor(128, 255, 0)));
  originals.emplace_back(new CGlassFilter(CColor(0, 255, 10)));
  originals.emplace_back(new CAlphaFilter("AlphaFilter", 77));
  originals.emplace_back(new CBlendFilter(CColor(9, 99, 199), 200));
  originals.emplace_back(new CCompositeFilter(&gray, &sub));
  originals.emplace_back(new CBackFilter(&sub));
  for (const auto& original : originals) {
    // clone hands over a new object that the caller has to delete.
    std::unique_ptr<CFilter> copy(original->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), nullptr);
    EXPECT_EQ(behaviour(*copy), behaviour(*original));
  }

  // Callers of clone must be ready for null, which a null filter returns; there is nothing to free
  // here.
  EXPECT_EQ(CNullFilter("NullFilter").clone(), nullptr);

  CCompositeFilter composite(&gray, &sub);
  std::unique_ptr<CCompositeFilter> compositeCopy(static_cast<CCompositeFilter*>(composite.clone()));
  EXPECT_NE(compositeCopy->getPrimary(), composite.getPrimary()) << "a composite clones both of its filters";
  EXPECT_NE(compositeCopy->getSecondary(), composite.getSecondary());
  EXPECT_NE(composite.getPrimary(), &gray) << "and keeps clones of what it is given";

  CBackFilter back(&sub);
  // Both back filters now point to the same sub, which therefore has to outlive them.
  std::unique_ptr<CBackFilter> backCopy(static_cast<CBackFilter*>(back.clone()));
  EXPECT_EQ(backCopy->getInner(), &sub) << "a back filter's clone shares its inner filter";
}

TEST(Filter, SetFiltersReplacesWithClonesEvenOfItsOwn) {
  CGrayFilter gray;
  CLightFilter light;
  CCompositeFilter composite(&gray, &light);
  // The argument is the composite's own secondary filter, so its clone has to be made before the
  // old filters are freed; freeing first would clone a dead object.
  composite.setFilters(composite.getSecondary(), nullptr);
  ASSERT_NE(composite.getPrimary(), nullptr);
  EXPECT_EQ(composite.getSecondary(), nullptr);
  EXPECT_EQ(show(composite.filteredColour(CColor(100, 0, 0))), "200,0,0") << "the light filter moved to primary";

  CNullFilter null;
  // The primary slot ends up empty and is skipped, so gray alone acts: 255 / 3 = 85.
  composite.setFilters(&null, &gray);
  EXPECT_EQ(composite.getPrimary(), nullptr) << "a null filter clones to nothing";
  EXPECT_EQ(show(composite.filteredColour(CColor(255, 0, 0))), "85,85,85");
}

TEST(Filter, FactoriesMakeEveryKindFromNodes) {
  // Has to outlive the filters made below, since the one for Under points to the registry's own
  // SubFilter instance.
  CGraphicsRegistry registry;
  DescriptionText doc(
      "Gone : NullFilter; Grey : GrayFilter; Bright : LightFilter; Dim : ShadeFilter; Flip : InverseFilter;"
      "Warm : AddFilter(40, 0, 0); Cool : SubFilter(clWhite); Half : ScaleFilter(128, 128, 128);"
      "Pane : GlassFilter(clGray); Faint : AlphaFilter(300); Usual : AlphaFilter;"
      "Fog : BlendFilter(200, 100, 0); Mist : BlendFilter(64); Tint : BlendFilter;"
      "Both : CompositeFilter { Primary : GrayFilter; Secondary : LightFilter; }"
      "Under : BackFilter(SubFilter); Lost : BackFilter(NoSuchFilter);"
      "Odd : MaxFilter;");
  std::vector<std::unique_ptr<CFilter>> made;
  // The checks below go by position, so an entry inserted in the middle of the text shifts the
  // indices after it, and the static_casts would not notice the wrong kind.
  auto node = [&doc](int i) -> const CDescriptionNode& { return *doc.root().childAt(i); };
  for (int i = 0; i < 18; ++i) made.emplace_back(registry.createFilter(node(i)));

  for (int i = 0; i < 17; ++i) {
    ASSERT_NE(made[i], nullptr) << node(i).name();
    EXPECT_EQ(made[i]->getName(), node(i).name()) << "the filter takes the node's name";
  }
  EXPECT_EQ(made[17], nullptr) << "no factory of that name";
  EXPECT_NE(dynamic_cast<CNullFilter*>(made[0].get()), nullptr);
  EXPECT_EQ(show(made[1]->filteredColour(CColor(255, 0, 0))), "85,85,85");
  EXPECT_EQ(show(made[2]->filteredColour(CColor(100, 0, 0))), "200,0,0");
  EXPECT_EQ(show(made[3]->filteredColour(CColor(100, 0, 0))), "50,0,0");
  EXPECT_EQ(show(made[4]->filteredColour(CColor(100, 0, 0))), "155,255,255");
  EXPECT_EQ(show(made[5]->filteredColour(CColor(100, 0, 0))), "140,0,0");
  // clWhite takes 255 from each channel, and the floor at 0 leaves black.
  EXPECT_EQ(show(made[6]->filteredColour(CColor(100, 0, 0))), "0,0,0");
  EXPECT_EQ(show(made[7]->filteredColour(CColor(100, 0, 0))), "50,0,0");
  EXPECT_EQ(show(static_cast<CColorFilter*>(made[8].get())->getColor()), "128,128,128");
  // 300 - 256 = 44: a level that is too large wraps and is not capped at 255.
  EXPECT_EQ(static_cast<CAlphaFilter*>(made[9].get())->getLevel(), 44) << "cut to the low byte";
  EXPECT_EQ(static_cast<CAlphaFilter*>(made[10].get())->getLevel(), 128);
  auto* fog = static_cast<CBlendFilter*>(made[11].get());
  EXPECT_EQ(show(fog->getColor()), "200,100,0");
  EXPECT_EQ(fog->getLevel(), 200) << "three colour values also make the red the level";
  auto* mist = static_cast<CBlendFilter*>(made[12].get());
  EXPECT_EQ(show(mist->getColor()), "0,0,0") << "a single value naming no colour leaves black";
  EXPECT_EQ(mist->getLevel(), 64);
  // With no value given the level is 128, the same default as AlphaFilter's.
  EXPECT_EQ(static_cast<CBlendFilter*>(made[13].get())->getLevel(), 128);
  EXPECT_EQ(show(made[14]->filteredColour(CColor(255, 0, 0))), "170,170,170");
  EXPECT_EQ(static_cast<CBackFilter*>(made[15].get())->getInner(), registry.findFilter("SubFilter"));
  EXPECT_EQ(static_cast<CBackFilter*>(made[16].get())->getInner(), nullptr) << "no instance of that name";
}

TEST(Filter, RegistryHoldsReadyMadeInstancesByName) {
  CGraphicsRegistry registry;
  // These kinds have both a factory and a ready-made instance, and the instance carries the kind's
  // name.
  const char* kinds[] = {"NullFilter",  "GrayFilter", "CompositeFilter", "BackFilter",  "LightFilter", "ShadeFilter",
                         "AddFilter",   "SubFilter",  "GlassFilter",     "AlphaFilter", "BlendFilter", "InverseFilter"};
  for (const char* kind : kinds) {
    CFilter* filter = registry.findFilter(kind);
    ASSERT_NE(filter, nullptr) << kind;
    EXPECT_STREQ(filter->getName(), kind);
    EXPECT_NE(registry.findFactory(kind), nullptr) << kind;
  }
  EXPECT_EQ(registry.findFilter("ScaleFilter"), nullptr) << "a factory but no instance";
  EXPECT_NE(registry.findFactory("ScaleFilter"), nullptr);
  EXPECT_EQ(registry.findFilter(nullptr), nullptr);
  // Lookup by name minds the case, and a miss gives null.
  EXPECT_EQ(registry.findFactory("grayfilter"), nullptr);
  EXPECT_EQ(static_cast<CAlphaFilter*>(registry.findFilter("AlphaFilter"))->getLevel(), 128);
  // The registry's null filter is a real object that can be found, even though cloning it gives
  // null.
  EXPECT_EQ(registry.findFilter("NullFilter")->clone(), nullptr);
}
