// The UI service's start-up on the headless host, over a program folder made here:
//
//   Interface.dat        texts, references, a "Scale" without "Design", "Classes",
//                        sets, the layout "PleaseWait", "Messages", "MessageBox",
//                        "Lookup"("folder")
//   Splash.wad           Splash.png: red, green, blue, white / white, blue, green, red
//   sub/Splash.wad       Splash.png all yellow, and Hidden.dat
//   First.wad            ui/First.dat ("Lookup"("overlay"), the set "Box"), sign.png,
//                        pics/dot.png
//   packs/Second.wad     more/Second.dat, Second.txt, sfx/Ding.wav
//   World.idx/World.img  one area, built by worldtool
//
// The archives are packed by wadtool and the store built by worldtool as the test
// starts, from a staging folder outside the program folder.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/platform/program.h"
#include "core/settings.h"
#include "interface/max_filter.h"
#include "interface/splash_forms.h"
#include "interface/ui_service.h"
#include "media/color.h"
#include "media/graphics.h"
#include "media/sound_manager.h"
#include "support/log_capture.h"
#include "support/description_text.h"
#include "support/picture_files.h"
#include "support/screen_picture.h"
#include "support/ui_fixture.h"
#include "media/canvas.h"
#include "ui/dialog.h"
#include "ui/image.h"
#include "ui/look_registry.h"
#include "ui/message_box.h"
#include "ui/ui_manager.h"
#include "world/game_interface.h"

namespace {

// "Lookup" is also in First.wad with another value, which shows who wins, while "OnlyHere" is in
// this file alone. "Title" refers to a text that exists and "Lost" to one that does not. The
// pictures and sounds named here lie in the archives, under the folder given in the "Graphics" or
// "Sounds" node: "pics" and "dot.png" make pics/dot.png.
constexpr const char* kInterface =
    "Texts:Strings { Greeting(\"Hello\"); }\n"
    "Banner { Title(\"@Texts.Greeting\"); Lost(\"@Sec.Missing\"); }\n"
    "Lookup(\"folder\");\n"
    "Classes { Pager:PageButtons; }\n"
    "OnlyHere(\"folder\");\n"
    "Scale { Graphics(150, 100); }\n"
    "Graphics(\"pics\") { Icons:GraphicsSet { Dot:PortableNG(\"dot.png\"); } }\n"
    "Sounds(\"sfx\") { Bells { Ding:Wave; } }\n"
    "Chimes:SoundSet { Dong:Wave; }\n"
    "PleaseWait:PleaseWait(100, 150, 40, 20) { .Style(Plain); }\n"
    "Messages { Hint(\"A hint\", \"Mind the bridge.\", \"Box.Sign\"); Bare(\"Bare\", \"No picture.\"); }\n"
    "Plain:Style { Window { } Desk { BackColor(0, 96, 0); } PleaseWait { BackColor(0, 0, 200); } }\n"
    "MessageBox {\n"
    "  .Style(Plain); .Extent(8, 20); .MinSize(60, 40);\n"
    "  ButtonsFrame:Frame(0, 16, alBottom) { .Hidden;\n"
    "    YesButton:Button(4, 2, 24, 12, \"Yes\") { .Hidden; }\n"
    "    NoButton:Button(32, 2, 24, 12, \"No\") { .Hidden; }\n"
    "    CloseButton:Button(0, 2, 36, 12, \"Close\") { .Hidden; }\n"
    "  }\n"
    "  ImageFrame:Frame(0, 0, alLeft) { Image:Image { .Align(alCenter); } }\n"
    "  Message:Label { .Align(alClient); .WordWrap; }\n"
    "}\n";

// RGB565 keeps red in the top five bits, green in the middle six and blue in the low five. Only
// full or empty channels are used, so a colour comes back from the picture file and the screen
// without rounding.
const uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;

// A picture of 4 x 2 pixels, each given as RGB565 of full or no channels.
Bytes picture(const std::vector<uint16_t>& pixels) {
  // Each channel is full if any of its bits is set: kRed | kGreen becomes 255, 255, 0, which is
  // yellow. The caller must give exactly eight pixels, row by row.
  Bytes rgb;
  for (uint16_t p : pixels)
    rgb.insert(rgb.end(),
               {uint8_t(p & 0xF800 ? 255 : 0), uint8_t(p & 0x07E0 ? 255 : 0), uint8_t(p & 0x001F ? 255 : 0)});
  pictures::PngLayout layout;
  layout.width = 4;
  layout.height = 2;
  layout.rows = rgb;
  return pictures::png(layout);
}

// The second row is the first one reversed, so a picture mirrored sideways or turned upside down
// would not match.
const std::vector<uint16_t> kSplash = {kRed, kGreen, kBlue, kWhite, kWhite, kBlue, kGreen, kRed};

// The parent folders are made first, so callers can name nested staging paths freely.
bool write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return TempFolder::write(path, bytes);
}
// Built from the byte range and not from a C string, as picture data holds zero bytes.
bool write(const std::string& path, const Bytes& bytes) { return write(path, std::string(bytes.begin(), bytes.end())); }

// Hides only the tool's normal output; its error messages still reach the test log. Any exit
// status but 0 counts as failure.
bool runTool(const std::string& command) {
  std::string quiet = command + " >/dev/null";
  return std::system(quiet.c_str()) == 0;
}

// Keeps a path with spaces as one argument for the shell.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Every file below the folder, as paths relative to it.
std::set<std::string> filesBelow(const std::string& folder) {
  std::set<std::string> found;
  // The iterator also gives folders, so a folder that was newly made shows up in a comparison even
  // when it is empty.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    found.insert(std::filesystem::relative(entry.path(), folder).string());
  return found;
}

class UIServiceTest : public UITest {
 protected:
  // Only builds the folder. Each test starts the program itself and can add or remove files before
  // that.
  void SetUp() override { ASSERT_TRUE(makeProgramFolder()); }

  bool makeProgramFolder() {
    const std::string& s = staging.path();
    // The chain stops at the first write that fails, and nothing is packed then. The picture in
    // hidden has the same name as the real splash but is all yellow, so the screen tells which
    // archive was used.
    bool ok = write(s + "/splash/Splash.png", picture(kSplash)) &&
              write(s + "/hidden/Splash.png", picture(std::vector<uint16_t>(8, kRed | kGreen))) &&
              write(s + "/hidden/Hidden.dat", "Hidden(1);\n") &&
              write(s + "/first/ui/First.dat",
                    "Lookup(\"overlay\");\nBox:GraphicsSet { Sign:PortableNG(\"sign.png\"); }\n") &&
              write(s + "/first/sign.png", picture(std::vector<uint16_t>(8, kBlue))) &&
              write(s + "/first/pics/dot.png", picture(std::vector<uint16_t>(8, kGreen))) &&
              write(s + "/second/sfx/Ding.wav", "RIFF") &&
              write(s + "/second/more/Second.dat", "OnlySecond(1);\n") &&
              write(s + "/second/Second.txt", "two") &&
              write(s + "/world/src/Meadow.area", "area Meadow\nsize 1 1\nlegend\na floor=Grass\ngrid\na\n") &&
              write(s + "/world/data/Library.dat", "Floors:Floors { Grass; }\n") &&
              write(home / "Interface.dat", kInterface);
    if (!ok) return false;
    // The two folders have to exist before the tools put archives into them.
    std::filesystem::create_directories(home / "sub");
    std::filesystem::create_directories(home / "packs");
    const std::string wad = quoted(VELDMARIS_WADTOOL) + " pack ";
    return runTool(wad + quoted(s + "/splash") + " " + quoted(home / "Splash.wad")) &&
           runTool(wad + quoted(s + "/hidden") + " " + quoted(home / "sub/Splash.wad")) &&
           runTool(wad + quoted(s + "/first") + " " + quoted(home / "First.wad")) &&
           runTool(wad + quoted(s + "/second") + " " + quoted(home / "packs/Second.wad")) &&
           runTool(quoted(VELDMARIS_WORLDTOOL) + " build " + quoted(s + "/world/src") + " " + quoted(home / "World") +
                   " --data " + quoted(s + "/world/data"));
  }

  // The world folder is part of the condition, so a test does not go on with a program whose World
  // store did not open.
  bool startProgram() { return start(240, true) && gUIService && gUIService->worldFolder(); }
  CDirectory* overlay() const { return gUIService->archiveOverlay()->root(); }

  TempFolder staging;
};

}  // namespace

// ---- start-up ----

TEST_F(UIServiceTest, StartUpMountsTheArchivesAndShowsTheRootSplash) {
  ASSERT_TRUE(startProgram());
  // Right after construction, before the loop ran.
  Screenshot screen;
  // The splash is compared at the top left corner of the screen, over its full size of 4 x 2
  // pixels.
  ASSERT_TRUE(readScreen(CRect(CPoint(), CSize(4, 2)), screen));
  EXPECT_EQ(screen.pixels, kSplash);

  // These come from First.wad in the program folder and from Second.wad below packs, so archives
  // in subfolders are mounted as well.
  for (const char* path : {"ui/First.dat", "sign.png", "more/Second.dat", "Second.txt"})
    EXPECT_NE(overlay()->findFile(path, false), nullptr) << path;
  // Both archives called Splash.wad stay out of the overlay: neither their shared Splash.png nor
  // Hidden.dat can be found, and the archive does not appear as a file either.
  for (const char* name : {"Splash.png", "Hidden.dat", "Splash.wad"})
    EXPECT_EQ(overlay()->findFile(name, true), nullptr) << name;
  // Follows from the line before: as Hidden.dat is not in the overlay, its description is never
  // read.
  EXPECT_EQ(gDescriptionRegistry->findNode("Hidden"), nullptr);

  // The service is what the World asks for its stores and modes.
  CGameInterface& link = CGameInterface::current();
  // The cast compares the same base part of the service, because the two pointers have different
  // types.
  EXPECT_EQ(&link, static_cast<CGameInterface*>(gUIService));
  EXPECT_NE(link.worldFolder()->findFile("Areas/Meadow/Info", false), nullptr);
  // Start-up alone makes no cache store, so the World gets null here.
  EXPECT_EQ(link.cacheFolder(), nullptr);
  EXPECT_NE(gUIService->dataFolder()->fileNamed("Interface.dat"), nullptr);
}

TEST_F(UIServiceTest, DescriptionsComeOverlayFirstWithTheirTextsScalesAndSets) {
  ASSERT_TRUE(startProgram());
  // The key is in both places and the archive's value wins over the one in Interface.dat.
  EXPECT_STREQ(gDescriptionRegistry->findNode("Lookup")->value(0), "overlay");
  EXPECT_STREQ(gDescriptionRegistry->findNode("OnlyHere")->value(0), "folder");
  EXPECT_NE(gDescriptionRegistry->findNode("OnlySecond"), nullptr);
  const CDescriptionNode* banner = gDescriptionRegistry->findNode("Banner");
  EXPECT_STREQ(banner->findChild("Title")->value(0), "Hello");
  // A reference that leads nowhere keeps its own text, '@' included, and does not become empty or
  // null.
  EXPECT_STREQ(banner->findChild("Lost")->value(0), "@Sec.Missing");
  // "Scale" has no "Design": the design scale stays 100/100.
  EXPECT_EQ(gDescriptionRegistry->designScale(), CRatio(100, 100));
  // "Scale" gives only "Graphics", and only that ratio moves; the icon ratio stays at 100/100.
  EXPECT_EQ(gGraphicsRegistry->getGraphicsRatio(), CRatio(150, 100));
  EXPECT_EQ(gGraphicsRegistry->getIconRatio(), CRatio(100, 100));
  // Sets from the overlay: a "Graphics" and a "Sounds" node's folder, and plain sets.
  EXPECT_NE(gGraphicsRegistry->findDrawable("Box.Sign"), nullptr);
  // The node stands in Interface.dat and its picture in First.wad, so the set is resolved across
  // the folder and the overlay.
  EXPECT_NE(gGraphicsRegistry->findDrawable("Icons.Dot"), nullptr);
  ASSERT_NE(gSoundManager->findSet("Bells"), nullptr);
  EXPECT_NE(gSoundManager->findSound("Bells.Ding"), nullptr);
  // No wave file for Dong is written anywhere, and Ding.wav holds just four bytes. Finding a sound
  // shows that it was declared, not that it can be played.
  EXPECT_NE(gSoundManager->findSound("Chimes.Dong"), nullptr);
  EXPECT_NE(gLookRegistry->findScheme("Plain"), nullptr);
  ASSERT_NE(gPleaseWait, nullptr);
  // The form is made at start-up but stays closed until the busy count rises.
  EXPECT_FALSE(gPleaseWait->isOpen());
  EXPECT_EQ(gPleaseWait->getLayer(), flPopup);
  EXPECT_FALSE(gSoundManager->isEnabled());
}

TEST_F(UIServiceTest, OnlyAPreferencesEntryOfThisStartTurnsSystemModeOn) {
  ASSERT_TRUE(startProgram());
  // Both settings are stored in the first run. The second run clears System but keeps Designer,
  // which then has no effect. In the third run the preferences file turns System on, and the
  // Designer value kept since the first run counts again, though the file never mentions it.
  gSettings->setBoolean("System", true);
  gSettings->setBoolean("Designer", true);
  program.stop();
  ASSERT_TRUE(startProgram());
  EXPECT_FALSE(gUIService->isSystemMode()) << "a stored System is reset at every start";
  EXPECT_FALSE(gUIService->isDesignerMode());
  program.stop();
  ASSERT_TRUE(write(home / "Prefs.dat", "Preferences { System:Boolean(true); }\n"));
  ASSERT_TRUE(startProgram());
  EXPECT_TRUE(gUIService->isSystemMode());
  EXPECT_TRUE(gUIService->isDesignerMode());
  EXPECT_TRUE(CGameInterface::current().isDesignerMode());
}

TEST_F(UIServiceTest, TheInterfaceClassesAreRegistered) {
  ASSERT_TRUE(startProgram());
  for (const char* form : {"PleaseWait", "SplashForm"}) EXPECT_NE(gUIManager->findFormClass(form), nullptr) << form;
  // "Pager" derives from "PageButtons" through "Classes".
  for (const char* control : {"PageButtons", "Rollout", "Pager"})
    EXPECT_NE(gUIManager->findControlClass(control), nullptr) << control;
  for (const char* look : {"UserOption", "VitalityPopup"})
    EXPECT_NE(gLookRegistry->findFactory(look), nullptr) << look;
  for (uint32_t type : {4117u, 4097u}) EXPECT_NE(gUIService->findRequestFactory(type), nullptr) << type;

  // The filter is made by its class name from a description, which proves that the class is
  // registered. It raises each channel to the largest of the three: (10, 200, 30) gives 200 in all
  // of them, and black stays black.
  DescriptionText text("Brightest:MaxFilter;");
  std::unique_ptr<CFilter> filter(gGraphicsRegistry->createFilter(*text.root().childAt(0)));
  ASSERT_NE(filter, nullptr);
  struct Case {
    CColor in, out;
  } cases[] = {
      {CColor(10, 200, 30), CColor(200, 200, 200)},
      {CColor(255, 0, 0), CColor(255, 255, 255)},
      {CColor(0, 0, 0), CColor(0, 0, 0)},
      {CColor(7, 9, 8), CColor(9, 9, 9)},
  };
  for (const Case& c : cases) {
    CColor out = filter->filteredColour(c.in);
    // Compared as lists of int, so a failure prints the three channel values.
    EXPECT_EQ(std::vector<int>({out.red, out.green, out.blue}),
              std::vector<int>({c.out.red, c.out.green, c.out.blue}));
  }
  // The copy must be of the same class and filter in the same way. Its input is a 16-bit pixel,
  // whose full blue is 31 of 31 and widens to 31 * 8 = 248.
  std::unique_ptr<CFilter> copy(filter->clone());
  ASSERT_NE(dynamic_cast<CMaxFilter*>(copy.get()), nullptr);
  // Full blue reads as 248 and stays so in every channel.
  EXPECT_EQ(copy->filtered(0x001F), CColor(248, 248, 248).toRGB565());
}

// ---- a missing World store ----

TEST_F(UIServiceTest, WithoutAWorldFileTheProgramSaysSoAndEndsWithNothingMade) {
  for (const char* missing : {"World.img", "World.idx"}) {
    SCOPED_TRACE(missing);
    // The removed file is kept in memory and written back at the end of the pass, so the second
    // pass lacks only the other half of the store.
    std::string kept = TempFolder::read(home / missing);
    ASSERT_EQ(std::remove((home / missing).c_str()), 0);
    // Taken after the removal, so the comparison at the end shows only what the failed start left
    // behind.
    std::set<std::string> before = filesBelow(home.path());
    ScopedSetting folder("VELDMARIS_HOME", home.path().c_str());
    host::useHeadless();
    host::CHeadlessHost* machine = host::headless();
    // A way out should the program start after all: the script quits and the test fails on its
    // checks instead of hanging.
    ASSERT_TRUE(machine->loadScriptText("wait 10\nquit\n"));
    bool looped = false;
    // The hook runs only if the main loop gets to idle, so the flag stays false when the program
    // ends before its loop.
    machine->setIdleHook([&](host::CHeadlessHost&) {
      looped = true;
      return false;
    });
    LogCapture log;
    EXPECT_EQ(runProgram(), 1);
    EXPECT_FALSE(looped);
    // Even a failed start has to shut down what it had brought up, in this order.
    EXPECT_STREQ(shutdownOrderForTest(), "UI bus application platform");
    // The box names the first fault of this folder (it has no game archives); every
    // fault has its line.
    ASSERT_EQ(machine->messageBoxes().size(), 1u);
    EXPECT_EQ(machine->messageBoxes()[0].text.rfind("Veldmaris cannot start: ", 0), 0u);
    const std::string said = std::string("the world file \"") + missing + "\" is missing";
    EXPECT_TRUE(std::any_of(log.text().begin(), log.text().end(),
                            [&said](const std::string& line) { return line.find(said) != std::string::npos; }))
        << said;
    // The platform's single-instance lock and the log, made at every start before any service.
    std::set<std::string> after = filesBelow(home.path());
    // Erased from both sets, because in the second pass the files left by the first are already in
    // the earlier listing.
    for (const char* made : {"Quiset.lock", "Veldmaris.log", "Veldmaris.log.1"}) {
      after.erase(made);
      before.erase(made);
    }
    EXPECT_EQ(after, before);
    ASSERT_TRUE(TempFolder::write(home / missing, kept));
  }
}

// ---- cache store ----

TEST_F(UIServiceTest, TheCacheStoreIsMadeOpenedCopiedAndDeleted) {
  // Only half a store: nothing opens. The data folder is read as the program starts.
  ASSERT_TRUE(TempFolder::write(home / "Cache.idx", "half"));
  ASSERT_TRUE(write(home / "Save1.idx", "an older save"));
  ASSERT_TRUE(write(home / "Save1.img", "of slot 1"));
  ASSERT_TRUE(startProgram());
  // This reference is good only until the program stops. After the restart below the test goes
  // back to gUIService, which then names a new service.
  CUIService& again = *gUIService;
  again.openCacheStore();
  EXPECT_EQ(again.cacheStore(), nullptr);
  EXPECT_EQ(again.cacheFolder(), nullptr);
  // With a source missing nothing is copied either way.
  again.copyCacheToSlot("Save1");
  again.copySlotToCache("Save2");
  EXPECT_EQ(TempFolder::read(home / "Save1.idx"), "an older save");
  EXPECT_EQ(TempFolder::read(home / "Cache.idx"), "half");
  EXPECT_FALSE(TempFolder::exists(home / "Cache.img"));

  // Creating does not stumble over the stray half left in the folder: it gives a new store, ready
  // to use.
  again.createCacheStore();
  ASSERT_NE(again.cacheStore(), nullptr);
  EXPECT_EQ(again.cacheFolder(), again.cacheStore()->root());
  ASSERT_NE(again.cacheStore()->root()->makeFile("Void/World", 0), nullptr);
  // The tool and the slot copies read the files on disk, so the new entry has to be written out
  // before either of them runs.
  ASSERT_TRUE(again.cacheStore()->flush());
  FILE* listing = popen((quoted(VELDMARIS_STORETOOL) + " list " + quoted(home / "Cache")).c_str(), "r");
  ASSERT_NE(listing, nullptr);
  char line[256];
  std::vector<std::string> lines;
  while (std::fgets(line, sizeof line, listing)) lines.push_back(line);
  EXPECT_EQ(pclose(listing), 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "blockSize 256\n");
  EXPECT_EQ(lines[1], "blockCount 1\n");

  // Saving a slot overwrites the older save; slot names are plain names only.
  again.copyCacheToSlot("Save1");
  EXPECT_EQ(TempFolder::read(home / "Save1.idx"), TempFolder::read(home / "Cache.idx"));
  EXPECT_EQ(TempFolder::read(home / "Save1.img"), TempFolder::read(home / "Cache.img"));
  // A name with a path in it is refused, so a save cannot end up outside the program folder or in
  // a subfolder.
  again.copyCacheToSlot("../Escaped");
  again.copyCacheToSlot("sub/Save3");
  EXPECT_FALSE(TempFolder::exists(home.path() + "/../Escaped.idx"));
  EXPECT_FALSE(TempFolder::exists(home / "sub/Save3.idx"));

  // Loading a slot: its files become the cache, which then opens.
  ASSERT_TRUE(write(home / "Save2.idx", TempFolder::read(home / "Cache.idx")));
  ASSERT_TRUE(write(home / "Save2.img", TempFolder::read(home / "Cache.img")));
  program.stop();
  ASSERT_TRUE(startProgram());
  // Removes the files of the first run, so that the Void/World found at the end can come only from
  // the Save2 pair.
  gUIService->deleteCacheStore();
  EXPECT_FALSE(TempFolder::exists(home / "Cache.idx"));
  EXPECT_FALSE(TempFolder::exists(home / "Cache.img"));
  // The copy comes before the opening, since openCacheStore works on the files that lie in the
  // folder at that moment.
  gUIService->copySlotToCache("Save2");
  gUIService->openCacheStore();
  ASSERT_NE(gUIService->cacheStore(), nullptr);
  EXPECT_NE(gUIService->cacheFolder()->findFile("Void/World", false), nullptr);
}

// ---- busy state and message boxes ----

TEST_F(UIServiceTest, ThePleaseWaitFormShowsWhileTheBusyCountIsNotZero) {
  ASSERT_TRUE(startProgram());
  ASSERT_NE(gPleaseWait, nullptr);
  // The state is a count and not a switch: after two calls with true, one false leaves it at 1 and
  // the form stays up. Only the return to 0 closes it.
  struct Step {
    bool busy;
    int count;
    bool showing;
  } steps[] = {{true, 1, true}, {true, 2, true}, {false, 1, true}, {false, 0, false}};
  for (const Step& step : steps) {
    gUIService->setBusy(step.busy);
    EXPECT_EQ(gUIService->busyCount(), step.count);
    EXPECT_EQ(gPleaseWait->isOpen(), step.showing) << step.count;
    // The form shows without becoming the active one, so it takes no input away from the form
    // below.
    EXPECT_FALSE(gPleaseWait->isActive());
  }
  // Showing draws it at once, inside the same turn of the loop.
  const CRect place(CPoint(100, 150), CSize(40, 20));
  Screenshot before, shown, hidden;
  // All three pictures are read within one step. The loop has no turn in between, so setBusy
  // itself must have painted the form and later what was under it.
  driver.act("shows the form over a desk", [&] {
    // A desk over the whole screen gives the area below the form a known colour.
    auto* desk = new CForm(flBackground, 0, 0, 240, 320);
    desk->setClassName("Desk");
    desk->create();
    desk->setScheme(gLookRegistry->findScheme("Plain"));
    desk->Open();
    gUIManager->redraw();
    readScreen(place, before);
    gUIService->setBusy(true);
    readScreen(place, shown);
    gUIService->setBusy(false);
    readScreen(place, hidden);
  });
  EXPECT_TRUE(driver.run());
  // The form covers 40 x 20 = 800 pixels, all in the colour that the style gives to PleaseWait.
  ASSERT_EQ(shown.pixels.size(), 800u);
  EXPECT_EQ(shown.pixels, std::vector<uint16_t>(800, CColor(0, 0, 200).toRGB565()));
  EXPECT_EQ(before.pixels, std::vector<uint16_t>(800, CColor(0, 96, 0).toRGB565()));
  EXPECT_EQ(hidden.pixels, before.pixels) << "what lies below shows again";

  // Without the form the count goes on alone.
  delete gPleaseWait;
  gUIService->setBusy(true);
  gUIService->setBusy(true);
  // The count was back at 0 after the step above, so two calls make 2.
  EXPECT_EQ(gUIService->busyCount(), 2);
}

TEST_F(UIServiceTest, AMessagesEntryShowsItsCaptionTextAndPicture) {
  ASSERT_TRUE(startProgram());
  // Captions are copied as strings because the box is closed by the time they are checked. The
  // picture is kept as a pointer, to be compared with the one in the registry.
  struct Seen {
    std::string caption, text;
    CDrawable* picture = nullptr;
    int depth = -1;
  };
  std::vector<Seen> seen;
  int formsAfterMissing = -1, formsBefore = -1, depthAfterMissing = -1;
  auto note = [&] {
    Seen s;
    s.depth = gUIManager->getModalDepth();
    // With no modal form open the cast gets null, and the entry keeps its defaults. The depth then
    // shows the reason.
    if (auto* box = dynamic_cast<CMessageBox*>(s.depth ? gUIManager->getModalTop() : nullptr)) {
      CControl* bar = box->getTitleBar();
      s.caption = bar && bar->getCaption() ? bar->getCaption() : "";
      CControl* message = box->findChild("Message", nullptr);
      s.text = message && message->getCaption() ? message->getCaption() : "";
      auto* image = dynamic_cast<CImage*>(box->findChild("Image", nullptr));
      s.picture = image ? image->getPicture() : nullptr;
    }
    seen.push_back(s);
  };
  driver.act("asks for the hint", [&] { gUIService->showMessageBox("Hint"); });
  // Each box is read before the key that closes it goes out: Enter for the first, Escape for the
  // second. A box left open would spoil the depth of 0 expected later.
  driver.act("reads the box", note).key(host::kKeyEnter);
  driver.act("asks for the bare one", [&] { gUIService->showMessageBox("Bare"); });
  driver.act("reads the box", note).key(host::kKeyEscape);
  // Neither an unknown name nor null may open anything. The form count is compared too, as a form
  // could be made without becoming modal.
  driver.act("asks for a missing one", [&] {
    formsBefore = gUIManager->getFormList().getCount();
    gUIService->showMessageBox("Missing");
    gUIService->showMessageBox(nullptr);
    depthAfterMissing = gUIManager->getModalDepth();
    formsAfterMissing = gUIManager->getFormList().getCount();
  });
  EXPECT_TRUE(driver.run());
  // Stops here if a step did not run, since the checks below index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].depth, 1);
  EXPECT_EQ(seen[0].caption, "A hint");
  EXPECT_EQ(seen[0].text, "Mind the bridge.");
  EXPECT_EQ(seen[0].picture, gGraphicsRegistry->findDrawable("Box.Sign"));
  EXPECT_NE(seen[0].picture, nullptr);
  EXPECT_EQ(seen[1].caption, "Bare");
  // "Bare" has only a caption and a text, so the image control is left without a picture.
  EXPECT_EQ(seen[1].picture, nullptr);
  EXPECT_EQ(depthAfterMissing, 0);
  EXPECT_EQ(formsAfterMissing, formsBefore);
}
