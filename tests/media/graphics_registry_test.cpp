/*
 * Exercises a registry that finds bitmaps, icon families, icons, fonts, filters and filter
 * factories by name, from sets added by hand or loaded from description text. Each fixture builds
 * its own registry over a movable memory object, so tests share no sets. Expected results are
 * mostly taken from the sets themselves and compared by address, which shows which object won when
 * names repeat. Constructing a registry fills global pointers and destroying it clears them, so
 * two registries should not be alive together. The last test watches destructors to fix the order
 * in which the machine's root object takes its parts down.
 */
#include "media/graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/host/headless_host.h"
#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/color.h"
#include "media/display.h"
#include "media/filter.h"
#include "media/font.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/pixel_picture.h"

namespace {

class TestFont : public CFont {
 public:
  explicit TestFont(const char* name) : CFont(name) {}
  // Draws nothing, because the tests only look fonts up by name and never draw with them.
  void drawGlyph(int16_t, int16_t, uint8_t) override {}
};

// A filter kind the registry does not know, as the toolkit's own are.
class MaxFilter : public CFilter {
 public:
  explicit MaxFilter(const CDescriptionNode& node) : CFilter(node) {}
  void filterColour(CColor& colour) const override { colour.setRGB(255, 255, 255); }
};

// Three sets, loaded in this order:
//   Design  bitmaps Logo (1 x 1), Arrows
//   Tiles   bitmap Logo (2 x 2), family Faces (Happy, Sad), font Small
//   Faces   bitmap Happy: a set named like the family
class GraphicsRegistryTest : public ::testing::Test {
 protected:
  // The name Logo occurs in two sets with different sizes, and Faces is both a set and a family,
  // so a lookup that takes a wrong turn returns a different object rather than the right one by
  // luck. The three raw pointers are for reading only: the registry deletes its sets, and a delete
  // here would free them twice.
  GraphicsRegistryTest() {
    design = new CGraphicsSet("Design");
    design->addBitmap(CPixelPicture::filled("Logo", 1, 1, 0));
    design->addBitmap(CPixelPicture::filled("Arrows", 1, 1, 0));
    tiles = new CGraphicsSet("Tiles");
    tiles->addBitmap(CPixelPicture::filled("Logo", 2, 2, 0));
    // The family needs a picture, since without one it has no icons. At 32 x 16 there is room for
    // two 16 x 16 icons side by side, Happy then Sad.
    tiles->addIconFamily(new CIconFamily(text.node("Faces"), CPixelPicture::filled(nullptr, 32, 16, 0)));
    tiles->addFont(new TestFont("Small"));
    faces = new CGraphicsSet("Faces");
    faces->addBitmap(CPixelPicture::filled("Happy", 3, 3, 0));
    registry.addSet(design);
    registry.addSet(tiles);
    registry.addSet(faces);
  }

  // Declared before the registry so that it is constructed first and destroyed last.
  CHostMovableMemory memory;
  CGraphicsRegistry registry;
  // The two literals join into one description. Glow is a node whose class is LightFilter, while
  // Other has the class GlowFilter, which matches no factory even though a node called Glow
  // exists.
  DescriptionText text{"Faces(ipHorizontal) { Happy; Sad; }"
                       "Glow:LightFilter; Other:GlowFilter; Brightest:MaxFilter;"};
  CGraphicsSet* design;
  CGraphicsSet* tiles;
  CGraphicsSet* faces;
};

}  // namespace

TEST_F(GraphicsRegistryTest, FindersFollowTheDotRules) {
  CIconFamily* family = tiles->findIconFamily("Faces");
  ASSERT_NE(family, nullptr);
  CIcon* happy = family->findIcon("Happy");
  CIcon* sad = family->findIcon("Sad");
  ASSERT_NE(sad, nullptr);
  const void* none = nullptr;
  // Without a dot the sets are searched in load order; with one, the part before it must be a full
  // set name and no other set is tried, so Tiles.Arrows fails although Design has Arrows. Icons
  // differ: one dot means family and icon, two mean set, family and icon. A drawable tries set and
  // bitmap first: Faces.Happy gives the 3 x 3 bitmap, but the set Faces has no Sad, so Faces.Sad
  // falls through to the icon of the family.
  const struct {
    const char* finder;
    const char* name;
    const void* expected;
  } cases[] = {
      {"bitmap", "Logo", design->findBitmap("Logo")},  // the set loaded first wins
      {"bitmap", "Tiles.Logo", tiles->findBitmap("Logo")},
      {"bitmap", "Tiles.Arrows", none},  // that set only
      {"bitmap", "Nowhere.Logo", none},
      {"bitmap", "Des.Logo", none},
      {"bitmap", nullptr, none},
      {"family", "Faces", family},
      {"family", "Tiles.Faces", family},
      {"family", "Design.Faces", none},
      {"font", "Small", tiles->getFonts().at(0)},
      {"font", "Tiles.Small", tiles->getFonts().at(0)},
      {"font", "Design.Small", none},
      {"font", nullptr, none},
      {"icon", "Faces", none},  // an icon name has a dot
      {"icon", "Faces.Sad", sad},
      {"icon", "Faces.Happy", happy},  // not the bitmap of the set Faces
      {"icon", "Tiles.Faces.Sad", sad},
      {"icon", "Design.Faces.Sad", none},  // that set only
      {"icon", "Faces.Faces.Sad", none},
      {"icon", nullptr, none},
      {"drawable", "Logo", design->findBitmap("Logo")},
      {"drawable", "Faces", none},  // no bitmap of that name, and no icon without a dot
      {"drawable", "Faces.Happy", faces->findBitmap("Happy")},  // the set's bitmap first
      {"drawable", "Faces.Sad", sad},                           // then the family's icon
      {"drawable", "Tiles.Faces.Sad", sad},
      {"drawable", nullptr, none},
  };
  for (const auto& c : cases) {
    // A null name is replaced by a word here because building a std::string from a null pointer is
    // undefined.
    SCOPED_TRACE(std::string(c.finder) + " " + (c.name ? c.name : "null"));
    const std::string finder = c.finder;
    // The casts give the branches of the conditional one common type. Any finder word other than
    // the first four runs findDrawable, so a new kind of row needs its own branch.
    const void* found = finder == "bitmap"     ? static_cast<const void*>(registry.findBitmap(c.name))
                        : finder == "family"   ? static_cast<const void*>(registry.findIconFamily(c.name))
                        : finder == "font"     ? static_cast<const void*>(registry.findFont(c.name))
                        : finder == "icon"     ? static_cast<const void*>(registry.findIcon(c.name))
                                               : static_cast<const void*>(registry.findDrawable(c.name));
    EXPECT_EQ(found, c.expected);
  }
  // Width 1 is the Logo of Design; the one in Tiles is 2 wide.
  EXPECT_EQ(registry.findBitmap("Logo")->getWidth(), 1);
  EXPECT_EQ(registry.findSet("Tiles"), tiles);
  // A prefix of a set name is not a match.
  EXPECT_EQ(registry.findSet("Tile"), nullptr);
  EXPECT_EQ(registry.findSet(nullptr), nullptr);
}

// Entries are added out of order on purpose, and then each is looked up again, because a binary
// search over a badly sorted list would still find some of them.
TEST_F(GraphicsRegistryTest, SetsSortTheirEntriesForBinarySearch) {
  CGraphicsSet set("S");
  for (const char* name : {"m", "B", "a", "Z", "ab"}) set.addBitmap(CPixelPicture::filled(name, 1, 1, 0));
  for (const char* name : {"z", "Y", "x"}) set.addFont(new TestFont(name));
  std::string order;
  for (int i = 0; i < set.getBitmaps().getCount(); ++i) order += std::string(set.getBitmaps().at(i)->getName()) + " ";
  for (int i = 0; i < set.getFonts().getCount(); ++i) order += std::string(set.getFonts().at(i)->getName()) + " ";
  // Bitmaps come first, then fonts. Capitals have lower byte values than small letters, so B and Z
  // precede a, and a precedes ab because it is a prefix of it.
  EXPECT_EQ(order, "B Z a ab m Y x z ");
  for (const char* name : {"m", "B", "a", "Z", "ab"}) EXPECT_NE(set.findBitmap(name), nullptr) << name;
  for (const char* name : {"z", "Y", "x"}) EXPECT_NE(set.findFont(name), nullptr) << name;
  EXPECT_EQ(set.findBitmap("abc"), nullptr);
  EXPECT_EQ(set.findFont("y"), nullptr) << "byte order: case counts";
  // With length 1 the name "ab" is read as "a". This lets a caller look up one part of a dotted
  // name without copying it.
  EXPECT_EQ(set.findBitmap("ab", 1), set.findBitmap("a")) << "only the given length is compared";
}

TEST_F(GraphicsRegistryTest, ReadyMadeFiltersAreNamedLikeTheirKindsAndReachableThroughTheirGlobals) {
  const struct {
    const char* name;
    const CFilter* global;
  } instances[] = {
      {"NullFilter", gNullFilter},   {"GrayFilter", gGrayFilter},     {"CompositeFilter", gCompositeFilter},
      {"BackFilter", gBackFilter},   {"LightFilter", gLightFilter},   {"ShadeFilter", gShadeFilter},
      {"AddFilter", gAddFilter},     {"SubFilter", gSubFilter},       {"GlassFilter", gGlassFilter},
      {"AlphaFilter", gAlphaFilter}, {"BlendFilter", gBlendFilter},   {"InverseFilter", gInverseFilter},
  };
  // For each kind, one name must lead to three things: the shared instance, that instance's own
  // name, and a factory that can make further ones.
  for (const auto& instance : instances) {
    SCOPED_TRACE(instance.name);
    ASSERT_NE(instance.global, nullptr);
    EXPECT_EQ(registry.findFilter(instance.name), instance.global);
    EXPECT_STREQ(instance.global->getName(), instance.name);
    EXPECT_NE(registry.findFactory(instance.name), nullptr);
  }
  EXPECT_NE(registry.findFactory("ScaleFilter"), nullptr);
  EXPECT_EQ(registry.findFilter("ScaleFilter"), nullptr) << "a factory but no ready-made instance";
  EXPECT_EQ(registry.findFilter(nullptr), nullptr);
  EXPECT_EQ(registry.findFactory(nullptr), nullptr);

  // The shared instances start with neutral contents: the wrapping filters hold no inner filters,
  // the coloured ones are black, and the levels are 128.
  EXPECT_EQ(gCompositeFilter->getPrimary(), nullptr);
  EXPECT_EQ(gCompositeFilter->getSecondary(), nullptr);
  EXPECT_EQ(gBackFilter->getInner(), nullptr);
  EXPECT_FALSE(gGlassFilter->getColor().differs(CColor(0, 0, 0)));
  EXPECT_FALSE(gBlendFilter->getColor().differs(CColor(0, 0, 0)));
  EXPECT_EQ(gAlphaFilter->getLevel(), 128);
  EXPECT_EQ(gBlendFilter->getLevel(), 128);
}

TEST_F(GraphicsRegistryTest, FiltersComeFromTheFactoryOfTheNodesClass) {
  // The factory is chosen by the node's class, LightFilter, but the new filter is named after the
  // node, Glow. The caller owns the result, hence the unique_ptr.
  std::unique_ptr<CFilter> made(registry.createFilter(text.node("Glow")));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made.get(), gLightFilter) << "a new filter, not the instance";
  EXPECT_STREQ(made->getName(), "Glow");
  // Doubling is capped at 255: 100 becomes 200, 128 would be 256 and 255 would be 510, so both end
  // at 255. The 128 is the smallest value that needs the cap.
  CColor lit = made->filteredColour(CColor(100, 128, 255));
  EXPECT_EQ(lit.red, 200);
  EXPECT_EQ(lit.green, 255);
  EXPECT_EQ(lit.blue, 255);
  // The same filter applied to a packed 16-bit pixel. These channels are small enough that none
  // overflows into its neighbour, so the result equals the whole number doubled.
  EXPECT_EQ(made->filtered(0x0841), 0x1082) << "each channel doubled";
  EXPECT_EQ(registry.createFilter(text.node("Other")), nullptr) << "no factory of that name";

  EXPECT_EQ(registry.createFilter(text.node("Brightest")), nullptr) << "before its factory is added";
  // The registry takes over the factory, and from then on the same node that gave null can be
  // created.
  registry.addFactory(new CFilterFactoryOf<MaxFilter>("MaxFilter"));
  std::unique_ptr<CFilter> brightest(registry.createFilter(text.node("Brightest")));
  ASSERT_NE(brightest, nullptr);
  // MaxFilter overrides only filterColour, so white from a black pixel shows that the packed form
  // goes through that override too.
  EXPECT_EQ(brightest->filtered(0), 0xFFFF);
  EXPECT_EQ(registry.findFilter("MaxFilter"), nullptr) << "a factory makes no instance";
}

TEST(GraphicsRegistryLife, ConstructionSetsRatiosColoursAndGlobalsThatDestructionClears) {
  CHostMovableMemory memory;
  {
    // The inner scope ends the registry's life before the checks below it, while the memory object
    // outlives both the registry and its canvases.
    CGraphicsRegistry registry;
    EXPECT_EQ(gGraphicsRegistry, &registry);
    EXPECT_EQ(registry.getGraphicsRatio(), CRatio(100, 100));
    EXPECT_EQ(registry.getIconRatio(), CRatio(100, 100));
    registry.setGraphicsRatio(CRatio(150, 100));
    registry.setIconRatio(CRatio(1, 2));
    EXPECT_EQ(registry.getGraphicsRatio(), CRatio(150, 100));
    EXPECT_EQ(registry.getIconRatio(), CRatio(1, 2));

    EXPECT_FALSE(gBlackColor.differs(CColor(0, 0, 0)));
    EXPECT_FALSE(gWhiteColor.differs(CColor(255, 255, 255)));
    EXPECT_FALSE(gGrayColor.differs(CColor(128, 128, 128)));

    // Declared after the registry, so both canvases are destroyed before it.
    std::unique_ptr<CMemoryCanvas> sized(registry.createCanvas(CSize(4, 3)));
    std::unique_ptr<CMemoryCanvas> bare(registry.createCanvas());
    // The casts confirm the concrete kind of canvas, which the unchecked static_casts further down
    // rely on.
    ASSERT_NE(dynamic_cast<CHandleCanvas*>(sized.get()), nullptr);
    ASSERT_NE(dynamic_cast<CHandleCanvas*>(bare.get()), nullptr);
    EXPECT_EQ(sized->getSize(), CSize(4, 3));
    EXPECT_NE(static_cast<CHandleCanvas*>(sized.get())->getBlock(), nullptr);
    EXPECT_EQ(bare->getSize(), CSize());
    EXPECT_EQ(bare->getPixels(), nullptr);
    // A canvas made without a size has no pixels; giving it a size is what allocates its block.
    bare->setSize(CSize(2, 2));
    EXPECT_NE(static_cast<CHandleCanvas*>(bare.get())->getBlock(), nullptr) << "pixels once sized";
  }
  EXPECT_EQ(gGraphicsRegistry, nullptr);
  // The list is built after the registry is gone, so it copies the current values of the globals.
  // Built earlier, it would hold the old addresses.
  for (const CFilter* global : std::vector<const CFilter*>{
           gNullFilter, gGrayFilter, gCompositeFilter, gBackFilter, gLightFilter, gShadeFilter, gAddFilter,
           gSubFilter, gGlassFilter, gAlphaFilter, gBlendFilter, gInverseFilter})
    EXPECT_EQ(global, nullptr);
}

// ---- sets from descriptions ----

namespace {

// The "Void" root as a tree in memory:
//   art/design/Logo.png, Logo.png.old, Old.png.bak, notes.txt, Shout.PNG, .png
//   art/design/inner/, art/other/deep/
class GraphicsSetLoading : public ::testing::Test {
 protected:
  // The file names probe the scan for ".png": Logo.png.old and Old.png.bak have it in the middle,
  // Shout.PNG differs in case, and .png has nothing in front of it. The folder deep lies two
  // levels below art, so looking for it directly in art must fail.
  GraphicsSetLoading() {
    for (const char* path : {"art/design/Logo.png", "art/design/Logo.png.old", "art/design/Old.png.bak",
                             "art/design/notes.txt", "art/design/Shout.PNG", "art/design/.png"})
      files.root()->makeFile(path, 0);
    files.root()->makeDirectory("art/design/inner");
    files.root()->makeDirectory("art/other/deep");
  }
  // Returns the folder object held by the tree, so tests can compare folders by address.
  CDirectory* at(const char* path) { return files.root()->findDirectory(path, false); }

  CHostMovableMemory memory;
  CGraphicsRegistry registry;
  CFileSystem files;
  LogCapture log;
};

// The brackets keep an empty name visible: a list holding one empty name gives "[]", while an
// empty list gives "".
std::string fileNames(const CGraphicsSet& set) {
  std::string names;
  for (int i = 0; i < set.getFileNames().getCount(); ++i) names += std::string("[") + set.getFileNames().textAt(i) + "]";
  return names;
}

}  // namespace

// A node without a value keeps the folder it was given, and a value may be a path such as
// design/inner. A null folder gives null without a log line, which keeps one missing parent from
// being reported again by each child.
TEST_F(GraphicsSetLoading, AValueZeroNamesAFolderDirectlyBelowOrIsLogged) {
  DescriptionText text{"Same; Design(\"design\"); Inner(\"design/inner\"); Deep(\"deep\"); Lost(\"lost\");"};
  const struct {
    const char* node;
    CDirectory* given;
    CDirectory* expected;
    const char* logged;
  } cases[] = {
      {"Same", at("art"), at("art"), nullptr},
      {"Same", nullptr, nullptr, nullptr},
      {"Design", at("art"), at("art/design"), nullptr},
      {"Inner", at("art"), at("art/design/inner"), nullptr},
      {"Deep", at("art"), nullptr, "Cannot find folder deep for Deep"},  // not searched below
      {"Lost", at("art"), nullptr, "Cannot find folder lost for Lost"},
      {"Lost", nullptr, nullptr, nullptr},  // nowhere to look: logged where the folder went
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    // Lines pile up in the log, so it is emptied before each row.
    log.reset();
    EXPECT_EQ(CGraphicsSet::folderOf(text.node(c.node), c.given), c.expected);
    // A row without a message expects an empty log, so an unwanted line fails the test as well.
    EXPECT_EQ(log.text(), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
  }
}

TEST_F(GraphicsSetLoading, SetsLoadInOrderWithTheirScannedNamesAndChildrenByClass) {
  DescriptionText text{
      "Graphics(\"art\") {"
      "  Design:GraphicsSet(\"design\") {"
      "    .Bitmaps;"
      "    Faces:IconFamily(ipHorizontal, 8) { Happy; }"
      "    Blank:IconFamily { .Bitmap:PortableNG; Sad; }"
      "    Frame:DIBitmap; Small:CrownFont; Stray:Sprite { Sad; }"
      "  }"
      "  Plain:GraphicsSet(\"design\");"
      "  Lost:GraphicsSet(\"lost\") { .Bitmaps; Faces:IconFamily; }"
      "}"};
  // Folders resolve step by step: the root and "art" give art, then art and "design" give
  // art/design for both Design and Plain. For Lost the second step fails, yet the set is still
  // made.
  registry.loadSets(text.node("Graphics"), files.root());

  CGraphicsSet* design = registry.findSet("Design");
  CGraphicsSet* plain = registry.findSet("Plain");
  CGraphicsSet* lost = registry.findSet("Lost");
  ASSERT_NE(design, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(lost, nullptr);
  // Logo appears twice because Logo.png and Logo.png.old cut to the same name and duplicates are
  // kept. The names are not sorted, or the empty one would come first.
  EXPECT_EQ(fileNames(*design), "[Logo][Logo][Old][]") << "every name containing \".png\", cut before it";
  EXPECT_EQ(fileNames(*plain), "") << "no scan without \".Bitmaps\"";
  EXPECT_EQ(fileNames(*lost), "");
  EXPECT_EQ(log.text(), std::vector<std::string>{"Cannot find folder lost for Lost"});

  // Families are made by class, sorted, and have no icons without a picture.
  ASSERT_EQ(design->getIconFamilies().getCount(), 2);
  // Blank is described after Faces but comes first once sorted.
  EXPECT_STREQ(design->getIconFamilies().at(0)->getName(), "Blank");
  EXPECT_EQ(registry.findIconFamily("Design.Faces"), design->getIconFamilies().at(1));
  // Design and Lost both have a family called Faces; Design was loaded first, so it answers the
  // plain name.
  EXPECT_EQ(registry.findIconFamily("Faces"), design->findIconFamily("Faces")) << "load order";
  EXPECT_EQ(registry.findIcon("Design.Faces.Happy"), nullptr);
  EXPECT_EQ(design->findIconFamily("Stray"), nullptr) << "another class is skipped";
  // Families come from the description alone, so a set whose folder is missing still has them.
  EXPECT_NE(lost->findIconFamily("Faces"), nullptr);
  EXPECT_EQ(registry.findIconFamily("Lost.Faces")->getBitmap(), nullptr);
}

// The failed "gone" hands a null folder to both sets. A names a folder of its own but has nowhere
// to look for it, so it adds no message, and asking for .Bitmaps then yields no names.
TEST_F(GraphicsSetLoading, AGraphicsNodeWhoseFolderIsMissingGivesSetsThatFindNoFiles) {
  DescriptionText text{"Graphics(\"gone\") { A:GraphicsSet(\"design\") { .Bitmaps; } B:GraphicsSet { .Bitmaps; } }"};
  registry.loadSets(text.node("Graphics"), files.root());
  EXPECT_EQ(log.text(), std::vector<std::string>{"Cannot find folder gone for Graphics"}) << "one line, not one a set";
  ASSERT_NE(registry.findSet("A"), nullptr);
  ASSERT_NE(registry.findSet("B"), nullptr);
  EXPECT_EQ(fileNames(*registry.findSet("A")), "");
  EXPECT_EQ(fileNames(*registry.findSet("B")), "");
}

// ---- the machine's graphics root ----

namespace {

// A function-local static is built on first use and lasts until the program ends, so destructors
// can add to it whenever they run.
std::vector<std::string>& events() {
  static std::vector<std::string> sEvents;
  return sEvents;
}

// Each notes, when deleted, what it is and whether the display and the global
// registry were already gone.
void note(const char* what) {
  // A bare word such as "factory" means both globals were already null; with the registry still
  // set the entry would read "factory registry".
  events().push_back(std::string(what) + (gDisplay ? " display" : "") + (gGraphicsRegistry ? " registry" : ""));
}

class NotingFactory : public CFilterFactory {
 public:
  NotingFactory() : CFilterFactory("NotingFilter") {}
  ~NotingFactory() override { note("factory"); }
  CFilter* create(const CDescriptionNode&) override { return nullptr; }
};

class NotingFilter : public CGrayFilter {
 public:
  ~NotingFilter() override { note("filter"); }
};

// Stands in for the set that holds it: deleting the set deletes its pictures, so this destructor
// reports when that happens. It never has to read an image.
class NotingPicture : public CPicture {
 public:
  NotingPicture() : CPicture("Noting") {}
  ~NotingPicture() override { note("set"); }
  bool readHeader(CInputStream&) override { return false; }
  bool readPixels(CInputStream&) override { return false; }
};

}  // namespace

TEST(WinCEGraphics, DeletesTheDisplayFirstThenFactoriesFiltersAndSets) {
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  // The window must be open before the graphics object is made, because the display takes its
  // size, 240 x 320, from it.
  ASSERT_TRUE(machine->openWindow("Quiset", 240, 320));
  CHostMovableMemory memory;
  // The list outlives a single run of the test, so entries from an earlier run in the same process
  // must go.
  events().clear();
  // Created with new so that the test decides when it is destroyed and can look at the globals
  // afterwards.
  auto* graphics = new CWinCEGraphics();
  ASSERT_NE(gDisplay, nullptr);
  EXPECT_EQ(gDisplay->getSize(), CSize(240, 320));
  EXPECT_EQ(gGraphicsRegistry, graphics);
  auto* set = new CGraphicsSet("Art");
  set->addBitmap(new NotingPicture());
  // The set, the filter and the factory all pass to the graphics object, which deletes them; the
  // test must not.
  graphics->addSet(set);
  graphics->addFilter(new NotingFilter());
  graphics->addFactory(new NotingFactory());

  delete graphics;
  // None of the words carries a suffix, so the display and the global registry pointer were gone
  // before the first of the three was deleted.
  EXPECT_EQ(events(), (std::vector<std::string>{"factory", "filter", "set"}));
  EXPECT_EQ(gDisplay, nullptr);
  EXPECT_EQ(gGraphicsRegistry, nullptr);
  // Closed last, once the display that was using the window no longer exists.
  machine->closeWindow();
}
