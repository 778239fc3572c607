/*
 * Tests how styles, looks, look schemes and the look registry are built from description text and
 * then put on a canvas. Cases write a few keys as text, have them parsed into nodes, build a
 * style, look or scheme from those, and read back its fields or the pixels it drew. The fixture
 * holds the memory, graphics and UI manager objects the lookups depend on, and the manager's
 * lifetime is also that of the global look registry. Parsed texts are kept until the test ends,
 * because nodes are handed around by reference.
 */
#include "ui/look.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

namespace {

uint16_t rgb(uint8_t r, uint8_t g, uint8_t b) { return CColor(r, g, b).toRGB565(); }

// For a polymorphic class, typeid on a reference gives the class of the object itself, so a
// CFrameLook held through a CLook pointer is reported as CFrameLook. Comparing with that is
// stricter than a dynamic_cast, which would also accept a subclass.
template <class T>
const std::type_info& classOf(const T& object) {
  return typeid(object);
}

// A look class that counts the hooks the factories call.
class CCountedLook : public CLook {
 public:
  using CLook::CLook;
  // Copying takes the counters along. A look derived from one whose onLoaded already ran therefore
  // starts at loaded == 1 and reaches 2 after its own call, which the factory test below relies
  // on.
  CCountedLook(const CCountedLook& other) = default;
  void onLoaded(const CDescriptionNode& /*node*/) override { ++loaded; }
  void onCloned() override { ++cloned; }
  int loaded = 0;
  int cloned = 0;
};

// Members are built in the order they are declared and destroyed in reverse, so the manager finds
// memory and graphics in place, the test looks load into a running manager, and the parsed texts
// go first. Keep that order when adding members.
class LookTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a half-loaded
  // fixture and dereferences looks that are not there.
  void SetUp() override { ASSERT_TRUE(fixture.load()); }

  // A style made from the keys of "S { keys }".
  std::unique_ptr<CStyle> style(const std::string& keys) {
    // The vector holds pointers, so when it grows the DescriptionText objects stay where they are
    // and nodes taken from them earlier remain valid.
    texts.push_back(std::make_unique<DescriptionText>("S { " + keys + " }"));
    return std::make_unique<CStyle>(texts.back()->node("S"));
  }
  // The node "name { keys }" (or "name:class { keys }"), kept for the test.
  const CDescriptionNode& node(const std::string& head, const std::string& keys) {
    texts.push_back(std::make_unique<DescriptionText>(head + " { " + keys + " }"));
    // The text is searched by the name alone: "Gauge:Counted" gives "Gauge". Without a colon find
    // returns npos, and substr then takes the whole head.
    std::string name = head.substr(0, head.find(':'));
    return texts.back()->node(name.c_str());
  }
  // A scheme built from "Name { children }", owned by the test.
  std::unique_ptr<CLookScheme> scheme(const std::string& children) {
    return std::make_unique<CLookScheme>(node("Scheme", children));
  }

  // The canvas row by row: '.' black, 'W' white, 'R' red, 'B' blue, 'G' the scheme
  // frame's green, 'F' the grey (128) fore colour, '?' anything else.
  std::string rows(const CMemoryCanvas& canvas) const {
    // Pixels are compared as RGB565 values, so both sides went through the same rounding. A '|'
    // closes each row, so a 4 by 3 canvas left black reads "....|....|....|".
    std::string text;
    for (int16_t y = 0; y < canvas.getSize().height; ++y) {
      for (int16_t x = 0; x < canvas.getSize().width; ++x) {
        uint16_t v = *canvas.pixelAddress(x, y);
        text += v == 0                      ? '.'
                : v == rgb(255, 255, 255)   ? 'W'
                : v == rgb(255, 0, 0)       ? 'R'
                : v == rgb(0, 0, 255)       ? 'B'
                : v == rgb(0, 64, 0)        ? 'G'
                : v == rgb(128, 128, 128)   ? 'F'
                                            : '?';
      }
      text += '|';
    }
    return text;
  }

  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  CUIManager manager;
  looks::TestLooks fixture;
  std::vector<std::unique_ptr<DescriptionText>> texts;
};

}  // namespace

// ---- styles ----

TEST_F(LookTest, OpacityAndBitmapDecideTheTransparentFlagOnlyWhileItIsClear) {
  struct Case {
    const char* keys;
    int opacity;
    bool transparent;
  };
  // Keys act in the order they are written. Opacity(200) sets the flag and a later Opacity(255)
  // does not clear it; only Opaque does, and it leaves the opacity number alone, hence 128 after
  // Translucent. A bitmap with transparency sets the flag again when it follows Opaque, while
  // Test.Panel leaves it as it was. 300 is stored as 300 - 256 = 44.
  const Case cases[] = {
      {"", 255, false},
      {"Transparent; Opacity(255);", 255, true},
      {"Opacity(255);", 255, false},
      {"Opacity(200);", 200, true},
      {"Opacity(200); Opacity(255);", 255, true},
      {"Opacity(200); Opaque; Opacity(255);", 255, false},
      {"Translucent; Opaque;", 128, false},  // half strength, yet covering its rectangle
      {"Opacity(300);", 44, true},           // the low 8 bits
      {"Opacity;", 0, true},
      {"Bitmap(\"Test.Glass\");", 255, true},
      {"Bitmap(\"Glass\"); Opaque;", 255, false},
      {"Opaque; Bitmap(\"Glass\");", 255, true},
      {"Bitmap(\"Test.Panel\");", 255, false},
      {"Opacity(200); Bitmap(\"Test.Panel\");", 200, true},
      {"Bitmap(\"Test.Nothing\");", 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto s = style(c.keys);
    EXPECT_EQ(s->getOpacity(), c.opacity);
    EXPECT_EQ(s->isTransparent(), c.transparent);
  }
}

TEST_F(LookTest, StyleKeysFindTheirPicturesIconsFontsAndFilters) {
  // Names are given both with and without their "Test." prefix, here and in the checks: Panel must
  // be the same bitmap as Test.Panel, and the font asked for as Test.Small the same one as Small.
  auto s = style(
      "ForeColor(1, 2, 3); BackColor(clWhite); TextColor(4, 5); TextAlign(taCenter); Filter:GrayFilter;"
      "Bitmap(Panel); Icon(\"Faces.Sad\"); Font(\"Test.Small\");");
  EXPECT_EQ(s->getForeColor().toRGB565(), rgb(1, 2, 3));
  EXPECT_EQ(s->getBackColor().toRGB565(), rgb(255, 255, 255));
  EXPECT_EQ(s->getTextColor().toRGB565(), 0) << "two values give black";
  EXPECT_EQ(s->getTextAlign(), taCenter);
  ASSERT_NE(s->getFilter(), nullptr);
  // The style must hold a new CGrayFilter and not the shared global one, since the copy further
  // down is expected to get its own filter as well.
  EXPECT_NE(s->getFilter(), gGrayFilter) << "a filter of its own";
  EXPECT_NE(dynamic_cast<CGrayFilter*>(s->getFilter()), nullptr);
  EXPECT_EQ(s->getBitmap(), graphics.findBitmap("Test.Panel"));
  ASSERT_NE(s->getIcon(), nullptr);
  EXPECT_EQ(s->getIcon(), graphics.findIcon("Test.Faces.Sad"));
  ASSERT_NE(s->getFont(), nullptr);
  EXPECT_EQ(s->getFont(), graphics.findFont("Small"));

  // Names the registry lacks leave none; alignments it does not know keep the last.
  auto t = style("Filter:GrayFilter; Filter:NoSuchFilter; Bitmap(Panel); Bitmap(None); Icon(Faces); Font(None);"
                 "TextAlign(taRight); TextAlign(middle); TextAlign;");
  // The second Filter key finds nothing and clears the one the first had set; Bitmap(None) does
  // the same to Panel. TextAlign differs: an unknown word or an empty key leaves taRight standing.
  EXPECT_EQ(t->getFilter(), nullptr);
  EXPECT_EQ(t->getBitmap(), nullptr);
  EXPECT_EQ(t->getIcon(), nullptr) << "an icon name needs a dot";
  EXPECT_EQ(t->getFont(), nullptr);
  EXPECT_EQ(t->getTextAlign(), taRight);

  // Unknown keys are not taken; a copy clones the filter and shares the rest.
  EXPECT_FALSE(s->loadProperty(node("Bevel", "")));
  EXPECT_FALSE(s->loadProperty(node("Colour", "")));
  // The filter is checked by address and by class: a different object, yet still a CGrayFilter.
  // Fonts, icons and bitmaps compare equal by address because they come from the graphics registry
  // and are not duplicated.
  CStyle copy(*s);
  ASSERT_NE(copy.getFilter(), nullptr);
  EXPECT_NE(copy.getFilter(), s->getFilter());
  EXPECT_EQ(classOf(*copy.getFilter()), typeid(CGrayFilter));
  EXPECT_EQ(copy.getFont(), s->getFont());
  EXPECT_EQ(copy.getIcon(), s->getIcon());
  EXPECT_EQ(copy.getBitmap(), s->getBitmap());
  EXPECT_EQ(copy.getTextAlign(), taCenter);
}

// ---- looks ----

TEST_F(LookTest, DisabledWinsOverSelectedAndTheLookItselfServesWhenNeitherApplies) {
  struct Case {
    const char* keys;
    bool enabled, selected;
    const char* expected;
  };
  // The control's state only matters if the look has a style for it. With only Selected present, a
  // control that is both disabled and selected falls through to the selected style; with only
  // Disabled present, an enabled and selected one gets the look itself.
  const Case cases[] = {
      {"Disabled; Selected;", false, true, "disabled"},
      {"Selected;", false, true, "selected"},
      {"Disabled; Selected;", true, true, "selected"},
      {"Disabled; Selected;", false, false, "disabled"},
      {"Disabled;", true, true, "look"},
      {"", false, true, "look"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + (c.enabled ? " enabled" : " disabled") + (c.selected ? " selected" : ""));
    CLook look("Box", "Box");
    look.loadAll(node("L", c.keys));
    CControl control(nullptr, 0, 0, 4, 4);
    control.setEnabled(c.enabled);
    control.setSelected(c.selected);
    const CStyle* chosen = look.stateStyle(control);
    // stateStyle returns a pointer to one of the look's own styles or to the look, so the choice
    // is identified by address. Comparing fields would not do, as the state styles start as copies
    // of the look and can hold equal values.
    std::string which = chosen == &look                    ? "look"
                        : chosen == look.getDisabledStyle() ? "disabled"
                        : chosen == look.getSelectedStyle() ? "selected"
                                                            : "?";
    EXPECT_EQ(which, c.expected);
  }
}

TEST_F(LookTest, AStateStyleTakesTheLooksFieldsAsTheyAreWhenItsBlockIsRead) {
  CLookScheme* test = looks::TestLooks::scheme();
  // The order of the keys is the point. Disabled is read before BackColor and so copies the
  // scheme's blue of 128, while Selected is read after it and copies (1, 2, 3). Swapping the keys
  // would swap the expected values.
  const CDescriptionNode& box = node("Box", "Disabled { ForeColor(9, 9, 9); } BackColor(1, 2, 3); Selected;");
  std::unique_ptr<CLook> look(gLookRegistry->createLook(test, box));
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->getBackColor().toRGB565(), rgb(1, 2, 3));
  ASSERT_NE(look->getDisabledStyle(), nullptr);
  EXPECT_EQ(look->getDisabledStyle()->getBackColor().toRGB565(), rgb(0, 0, 128)) << "the scheme's Window style";
  EXPECT_EQ(look->getDisabledStyle()->getForeColor().toRGB565(), rgb(9, 9, 9));
  EXPECT_EQ(look->getDisabledStyle()->getFont(), graphics.findFont("Test.Small"));
  ASSERT_NE(look->getSelectedStyle(), nullptr);
  EXPECT_EQ(look->getSelectedStyle()->getBackColor().toRGB565(), rgb(1, 2, 3));
}

TEST_F(LookTest, ApplyPutsTheStateStyleOnTheCanvasAndDrawFillsInsideTheBorderAndFramesTheBand) {
  CBufferCanvas canvas(CSize(5, 4));
  canvas.makeCurrent();
  CLook look("Box", "Box");
  // Disabled comes last so that its style inherits the fore colour, the border's look and a
  // filter, the filter as a clone of its own. Only BackColor and Opacity differ from the look.
  look.loadAll(node("L", "ForeColor(255, 255, 255); BackColor(255, 0, 0); Border(1, 1, 2, 1); Filter:GrayFilter;"
                         "Disabled { BackColor(0, 0, 255); Opacity(200); }"));
  CControl control(nullptr, 0, 0, 5, 4);
  look.apply(control);
  EXPECT_EQ(look.getCurrentStyle(), &look);
  EXPECT_EQ(canvas.getFilter(), look.getFilter());
  canvas.setFilter(nullptr);  // the fill in plain colours
  // Border(1, 1, 2, 1) is left, top, right, bottom. On 5 by 4 pixels the fill covers columns 1 and
  // 2 of rows 1 and 2 in the back colour, and the band around it, two pixels wide on the right,
  // takes the fore colour.
  look.draw(control);
  EXPECT_EQ(rows(canvas), "WWWWW|WRRWW|WRRWW|WWWWW|");

  control.setEnabled(false);
  look.apply(control);
  EXPECT_EQ(look.getCurrentStyle(), look.getDisabledStyle());
  EXPECT_EQ(canvas.getBackColor().toRGB565(), rgb(0, 0, 255));
  EXPECT_EQ(canvas.getOpacity(), 200);
  EXPECT_NE(canvas.getFilter(), nullptr) << "the Disabled style's own copy";
  EXPECT_NE(canvas.getFilter(), look.getFilter());
  // The canvas is declared before the look and so outlives it. Clearing the filter keeps the
  // canvas from ending up with a pointer to a filter that died with the look's style.
  canvas.setFilter(nullptr);
}

TEST_F(LookTest, OpacityZeroDrawsNeitherFillNorFrame) {
  CBufferCanvas canvas(CSize(4, 3));
  canvas.makeCurrent();
  for (const char* keys : {"Opacity(0);", "Disabled { Opacity(0); }", "Bitmap(Panel); Opacity(0);"}) {
    SCOPED_TRACE(keys);
    CLook look("Box", "Box");
    // The visible settings are placed in front of the keys under test, so a Disabled block copies
    // the red back colour and would show it if the fill were drawn.
    look.loadAll(node("L", std::string("BackColor(255, 0, 0); Border(1); ") + keys));
    CControl control(nullptr, 0, 0, 4, 3);
    // The control is disabled in all three cases. In the first and third there is no Disabled
    // style, so the look itself serves; in the second the zero comes only from the state style,
    // which shows that draw goes by the style apply chose.
    control.setEnabled(false);
    look.apply(control);
    canvas.setOpacity(255);  // would the look draw, the canvas would show it
    look.draw(control);
    // The three cases share one canvas, which stays black only while none of them draws. A failure
    // in an early case can therefore make the later ones fail too.
    EXPECT_EQ(rows(canvas), "....|....|....|");
  }
}

TEST_F(LookTest, ABitmapIsDrawnAsAFrameWithTheBevelsCornersOnceAndTheRestTiled) {
  CBufferCanvas canvas(CSize(6, 6));
  canvas.makeCurrent();
  CLook* tile = looks::TestLooks::scheme()->findLook("Tile");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->getBevel(), CMargins(1));
  CControl control(nullptr, 0, 0, 6, 6);
  tile->apply(control);
  tile->draw(control);
  // With a bevel of 1 on 6 by 6 pixels, the edges are one pixel wide and the middle is 4 by 4. The
  // single B in the top left shows that the corner is drawn once and not repeated by the tiling.
  EXPECT_EQ(rows(canvas), "BWWWWW|WRRRRW|WRRRRW|WRRRRW|WRRRRW|WWWWWW|");
}

// ---- schemes ----

TEST_F(LookTest, ASchemeServesTheFirstLookOfANameAndBuildsEveryOther) {
  // The first Window child becomes the scheme's default style and is not listed as a look, which
  // is why findLook("Window") gives null. Both Buttons are built, but a search by name stops at
  // the first, with Border(1).
  auto s = scheme("Window { BackColor(1, 1, 1); } Button { Border(1); } Button { Border(2); } Window { Border(5); }");
  ASSERT_EQ(s->getLooks().getCount(), 2) << "both Buttons; no Window";
  EXPECT_EQ(s->findLook("Button"), s->getLooks().at(0));
  EXPECT_EQ(s->findLook("Button")->getBorder(), CMargins(1));
  EXPECT_EQ(s->findLook("Button")->getBackColor().toRGB565(), rgb(1, 1, 1));
  EXPECT_EQ(s->findLook("Window"), nullptr);
  EXPECT_EQ(s->findLook(nullptr), nullptr);
}

TEST_F(LookTest, ASchemeWithoutAWindowChildHasTheDefaultStyle) {
  auto s = scheme("Box { Border(1); }");
  // These are the values a look falls back on when neither it nor its scheme sets them: white fore
  // and text colours on opaque black. Box below receives the white fore colour that way.
  const CStyle& defaults = s->getDefaultStyle();
  EXPECT_EQ(defaults.getForeColor().toRGB565(), rgb(255, 255, 255));
  EXPECT_EQ(defaults.getTextColor().toRGB565(), rgb(255, 255, 255));
  EXPECT_EQ(defaults.getBackColor().toRGB565(), 0);
  EXPECT_EQ(defaults.getOpacity(), 255);
  EXPECT_FALSE(defaults.isTransparent());
  EXPECT_EQ(s->findLook("Box")->getForeColor().toRGB565(), rgb(255, 255, 255));
}

TEST_F(LookTest, AChildsClassPicksItsLookClassAndItsNameTheControlsItServes) {
  // std::type_info cannot be copied, so the table holds references. The objects typeid refers to
  // live until the program ends.
  struct Case {
    const char* name;
    const std::type_info& look;
    const char* baseName;
  };
  // Main:Window is a look and not the default style: it is the child's name that makes it the
  // default, not its class. Odd names a class without a factory and still yields a look, which
  // keeps the unknown class as its base name.
  auto s = scheme("Frame { } Caption:Frame { } Box { } Odd:NoSuchLook { } Main:Window { }");
  const Case cases[] = {
      {"Frame", typeid(CFrameLook), "Frame"},       // a child without a class is of its name's
      {"Caption", typeid(CFrameLook), "Frame"},     // a class of its own with a toolkit look
      {"Box", typeid(CLook), "Box"},                // no factory: a plain look
      {"Odd", typeid(CLook), "NoSuchLook"},
      {"Main", typeid(CLook), "Window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLook* look = s->findLook(c.name);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(classOf(*look), c.look);
    EXPECT_STREQ(look->getBaseName(), c.baseName);
  }

  // Controls of the class name Caption take that look from their form's scheme.
  auto* form = new CForm(flWindow, 0, 0, 50, 50);
  auto* caption = new CControl(form, 0, 0, 10, 10);
  caption->setClassName("Caption");
  caption->create();
  auto* other = new CControl(form, 0, 10, 10, 10);
  other->setClassName("Label");
  other->create();
  // The scheme is set after both controls were created, so this also checks that a new scheme
  // reaches existing children. Label has no entry in it and is left without a look instead of
  // receiving some general one.
  form->setScheme(s.get());
  EXPECT_EQ(caption->getLook(), s->findLook("Caption"));
  EXPECT_EQ(other->getLook(), nullptr);
  // The form was given the scheme as a raw pointer, so it is deleted here, while the unique_ptr
  // still keeps the scheme alive.
  delete form;
}

TEST_F(LookTest, EveryStyleNodeOfEveryDocumentBecomesASchemeInLoadOrderAndAFormsStyleKeyPicksOne) {
  for (const char* text : {"One:Style { Box { Border(1); } } Box:Frame(1, 2);", "Two:Style { } Three:Style { }"}) {
    CMemoryStream in(text, uint32_t(std::strlen(text)));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(in));
  }
  const CPtrList<CLookScheme>& schemes = gLookRegistry->getSchemes();
  // loadSchemes goes through all documents again and does not skip those already read, so Test
  // appears a second time. Starting at the earlier count limits the name list to what this call
  // added.
  int before = schemes.getCount();
  EXPECT_EQ(gLookRegistry->loadSchemes(), 4) << "the fixture's Test again, then One, Two, Three";
  std::vector<std::string> names;
  for (int i = before; i < schemes.getCount(); ++i) names.push_back(schemes.at(i)->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"Test", "One", "Two", "Three"}));
  EXPECT_EQ(gLookRegistry->findScheme("Test"), schemes.at(0)) << "the first of a name";
  EXPECT_EQ(gLookRegistry->findScheme("Four"), nullptr);
  EXPECT_EQ(gLookRegistry->findScheme(nullptr), nullptr);

  DescriptionText text("F { .Style(One); } G { .Style(Four); }");
  CForm form(flWindow, 0, 0, 10, 10);
  EXPECT_TRUE(form.loadProperty(*text.node("F").findAttribute("Style")));
  EXPECT_EQ(form.getScheme(), gLookRegistry->findScheme("One"));
  // An unknown scheme name still counts as a property the form takes. It replaces the scheme One
  // set just before with null, so a misspelt name does not leave the old scheme in place.
  EXPECT_TRUE(form.loadProperty(*text.node("G").findAttribute("Style")));
  EXPECT_EQ(form.getScheme(), nullptr);
}

// ---- factories and the registry ----

TEST_F(LookTest, TheUIManagerMakesTheRegistryWithTheToolkitsFactoriesInOrder) {
  ASSERT_NE(gLookRegistry, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < gLookRegistry->getFactories().getCount(); ++i)
    names.push_back(gLookRegistry->getFactories().at(i)->getName());
  // The whole vector is compared, so a factory that is added, removed or moved fails the test. A
  // new toolkit look needs its name entered here at its place in the order.
  EXPECT_EQ(names, (std::vector<std::string>{"Window", "Frame", "Button", "ComboBox", "CheckBox", "Dialog",
                                             "DropDownItem", "DropDownList", "EditBox", "Hint", "Label", "ListItem",
                                             "ListBox", "MenuBarItem", "MenuBar", "PageTab", "Panel", "PopupMenuItem",
                                             "PopupMenu", "ProgressBar", "ScrollBar", "Console", "TitleBar"}));
  const CDescriptionNode& frame = node("Frame", "");
  std::unique_ptr<CLook> look(gLookRegistry->createLook(looks::TestLooks::scheme(), frame));
  EXPECT_EQ(classOf(*look), typeid(CFrameLook));
  // Without a scheme no look is made, even for a class whose factory exists.
  EXPECT_EQ(gLookRegistry->createLook(nullptr, frame), nullptr);
}

TEST_F(LookTest, ASecondFactoryOfANameChangesNothing) {
  CLookFactory* first = gLookRegistry->findFactory("Frame");
  // The registry accepts the second factory, but a search by name still ends at the first. The
  // look created next is therefore a CFrameLook and not the plain CLook this factory would make.
  gLookRegistry->addFactory(new CLookFactoryOf<CLook>("Frame"));
  EXPECT_EQ(gLookRegistry->findFactory("Frame"), first);
  std::unique_ptr<CLook> look(gLookRegistry->createLook(looks::TestLooks::scheme(), node("Frame", "")));
  EXPECT_EQ(classOf(*look), typeid(CFrameLook));
  EXPECT_EQ(gLookRegistry->findFactory(nullptr), nullptr);
  EXPECT_EQ(gLookRegistry->findFactory("Nothing"), nullptr);
}

TEST_F(LookTest, FactoriesCreateCopyCloneAndDeriveLooksOfTheirClass) {
  gLookRegistry->addFactory(new CLookFactoryOf<CCountedLook>("Counted"));
  CLookScheme* test = looks::TestLooks::scheme();
  // Of "Gauge:Counted", the part after the colon picks the factory and the part before it names
  // the look. Border, Bevel and Selected are set so that the copies below have something to carry
  // over.
  std::unique_ptr<CLook> made(
      gLookRegistry->createLook(test, node("Gauge:Counted", "Border(2); Bevel(1, 3); Selected { Opacity(9); }")));
  auto* counted = dynamic_cast<CCountedLook*>(made.get());
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(counted->loaded, 1);
  EXPECT_STREQ(made->getName(), "Gauge");
  EXPECT_EQ(made->getBackColor().toRGB565(), rgb(0, 0, 128)) << "from the scheme's default style";

  // Derived: a full copy under the same names, the node's keys over it.
  std::unique_ptr<CLook> derived(gLookRegistry->deriveLook(made.get(), node("Own", "BackColor(1, 2, 3);")));
  auto* copy = dynamic_cast<CCountedLook*>(derived.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->loaded, 2) << "the copy's count, then its own onLoaded";
  EXPECT_STREQ(derived->getName(), "Gauge");
  EXPECT_STREQ(derived->getBaseName(), "Counted");
  EXPECT_EQ(derived->getBevel(), CMargins(1, 3));
  EXPECT_EQ(derived->getBackColor().toRGB565(), rgb(1, 2, 3));
  ASSERT_NE(derived->getSelectedStyle(), nullptr);
  // The state style is equal in content but a separate object, so each look can be changed or
  // destroyed without touching the other's.
  EXPECT_NE(derived->getSelectedStyle(), made->getSelectedStyle());
  EXPECT_EQ(derived->getSelectedStyle()->getOpacity(), 9);

  std::unique_ptr<CLook> cloned(gLookRegistry->cloneLook(made.get()));
  auto* clone = dynamic_cast<CCountedLook*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  // Cloning calls onCloned once on the new look. The source was not cloned from anything, so the
  // count of 1 cannot have been copied.
  EXPECT_EQ(clone->cloned, 1);
  EXPECT_EQ(cloned->getBorder(), CMargins(2));
  EXPECT_EQ(cloned->getCurrentStyle(), nullptr);

  // A derived factory makes the same class under its own name.
  CLookFactory* gauge = gLookRegistry->findFactory("Counted")->derive("Gauge");
  gLookRegistry->addFactory(gauge);
  std::unique_ptr<CLook> byDerived(gLookRegistry->createLook(test, node("Meter:Gauge", "")));
  EXPECT_EQ(classOf(*byDerived), typeid(CCountedLook));
  EXPECT_STREQ(gauge->getName(), "Gauge");
}

TEST_F(LookTest, ALookNotOfItsFactorysClassIsCopiedAsAPlainLook) {
  // Made while no factory of its base name existed.
  CLook plain("Frame", "Frame");
  plain.loadAll(node("L", "Border(3); Disabled;"));
  // The base name Frame leads to the CFrameLook factory, but the object is a plain CLook. The copy
  // follows the object's class, keeping its border and Disabled style. When derived below it takes
  // the node's name, Own, whereas the look derived by its own factory above kept the name Gauge.
  std::unique_ptr<CLook> cloned(gLookRegistry->cloneLook(&plain));
  EXPECT_EQ(classOf(*cloned), typeid(CLook));
  EXPECT_EQ(cloned->getBorder(), CMargins(3));
  EXPECT_NE(cloned->getDisabledStyle(), nullptr);
  std::unique_ptr<CLook> derived(gLookRegistry->deriveLook(&plain, node("Own", "")));
  EXPECT_EQ(classOf(*derived), typeid(CLook));
  EXPECT_STREQ(derived->getName(), "Own");
  EXPECT_EQ(gLookRegistry->cloneLook(nullptr), nullptr);
  EXPECT_EQ(gLookRegistry->deriveLook(nullptr, node("Own", "")), nullptr);
}

TEST_F(LookTest, AnOwnLookKeepsTheSchemeLooksBevelBorderAndStateStylesOnlyWhenItsBaseNameHasAFactory) {
  struct Case {
    const char* className;
    bool kept;
  };
  // Both looks have the same keys and differ only in name: Frame has a factory, Box has none.
  // Differences in the results can thus only come from that.
  auto s = scheme(
      "Frame { Bevel(2); Border(3); Disabled; Selected; BackColor(1, 2, 3); }"
      "Box { Bevel(2); Border(3); Disabled; Selected; BackColor(1, 2, 3); }");
  const Case cases[] = {{"Frame", true}, {"Box", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    auto* form = new CForm(flWindow, 0, 0, 50, 50);
    // The scheme has to be in place before the control loads, because the .Look block is laid over
    // the look the scheme holds for the control's class.
    form->setScheme(s.get());
    DescriptionText text(std::string("C:") + c.className + "(0, 0, 10, 10) { .Look { ForeColor(4, 5, 6); } }");
    auto* control = new CControl(form, text.node("C"));
    control->load(text.node("C"));
    CLook* own = control->getOwnLook();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(control->getLook(), own);
    EXPECT_EQ(own->getForeColor().toRGB565(), rgb(4, 5, 6));
    EXPECT_EQ(own->getBackColor().toRGB565(), rgb(1, 2, 3)) << "the style fields come along either way";
    // Each comparison is itself compared with the flag, so the Box case does not merely skip the
    // check but demands that the value was lost.
    EXPECT_EQ(own->getBevel() == CMargins(2), c.kept);
    EXPECT_EQ(own->getBorder() == CMargins(3), c.kept);
    EXPECT_EQ(own->getDisabledStyle() != nullptr, c.kept);
    EXPECT_EQ(own->getSelectedStyle() != nullptr, c.kept);
    EXPECT_EQ(classOf(*own), c.kept ? typeid(CFrameLook) : typeid(CLook));
    delete form;
  }
}

// ---- the tests' looks ----

TEST_F(LookTest, TheTestSchemesWindowStyleCarriesTheTestFontWhichMeasuresText) {
  const CStyle& window = looks::TestLooks::scheme()->getDefaultStyle();
  CFont* font = window.getFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->getHeight(), fonts::kSmallHeight);
  EXPECT_EQ(font->textExtent("AB"), CSize(7, 6)) << "3 + Tracking 1 + 3";
  EXPECT_EQ(font->textWidth("\x01"), 0) << "codes below 32 have no glyph";
  // M is 5 wide, '!' is 1, and the tracking of 1 stands between them: 7. As with "AB", nothing is
  // added after the last letter.
  EXPECT_EQ(font->textWidth("M!"), 5 + 1 + 1);
}

// This test does without the fixture, whose own UI manager would already have created the registry
// and made the first check fail.
TEST(LookRegistry, LivesFromTheUIManagersConstructionToItsDestruction) {
  EXPECT_EQ(gLookRegistry, nullptr);
  {
    CUIManager manager;
    ASSERT_NE(gLookRegistry, nullptr);
    DescriptionText text("Plain:Style { Box { Border(1); } }");
    // The registry takes over the scheme and deletes it along with itself, so the test must not.
    // The inner scope ends the manager before the last check looks at the global pointer.
    gLookRegistry->addScheme(new CLookScheme(text.node("Plain")));
    EXPECT_NE(gLookRegistry->findScheme("Plain"), nullptr);
  }
  EXPECT_EQ(gLookRegistry, nullptr) << "deleted with its schemes and factories";
}
