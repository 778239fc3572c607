// The interface's own descriptions in both program folders, loaded as start-up
// loads them: the program runs on the headless host over a copy of each folder;
// at its first idle moment the scheme "Style" is examined, every name of the
// interface's name table is looked up, and the please-wait form, message boxes
// and a user dialog are shown, checked and saved as PNG pictures beside the
// test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/host/host_system.h"
#include "core/platform/program.h"
#include "core/string_table.h"
#include "core/strings.h"
#include "interface/color_dialog.h"
#include "interface/help_dialog.h"
#include "interface/slot_look.h"
#include "interface/splash_forms.h"
#include "interface/ui_service.h"
#include "interface_names.h"
#include "media/color.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "media/sound_manager.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "ui/button_look.h"
#include "ui/check_box.h"
#include "ui/dialog.h"
#include "ui/dialog_look.h"
#include "ui/form.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/message_box.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"

namespace {

// Runs the program once over a copy of each folder and, at the first idle moment at which the
// interface exists, checks its descriptions and draws its forms. The look, name, strip and compass
// checks only query the registries; the form checks open each form, read the headless screen back
// and examine the pixels. All of them add lines to one Seen record, which run returns, the suite's
// set-up stores in folder order and the test compares with empty lists. Forms are shown one after
// another, and each is closed, hidden or deleted before the next one opens.
struct Folder {
  const char* path;
  const char* screen;
  int scale;
};

// The records in sSeen follow this order, and the test uses one index for both.
const Folder kFolders[] = {{VELDMARIS_PROGRAM_FOLDER, "240", 1}, {VELDMARIS_FOLDER_480, "480", 2}};

struct Seen {
  // Turned on just before the checks begin, so it both proves that they started and stops later
  // idle moments from starting them again.
  bool ran = false;
  // Copied before the first check, so it holds only what start-up itself logged.
  std::vector<std::string> startUpLines;
  std::vector<std::string> faults;
  std::vector<std::string> shown;  // the forms shown and checked
};

// Every picture and font a look's node names, in its state styles and scroll
// bar parts too, is found.
void checkLookNode(const std::string& look, const CDescriptionNode& node, Seen& seen) {
  // Goes through the keys depth first. Keys that name no resource are not reported themselves, but
  // their children are still visited.
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode& key = *node.childAt(i);
    const std::string name = key.name() ? key.name() : "";
    // The first value is taken as the resource's name and may be null, so the fault lines put an
    // empty text in its place.
    const char* value = key.value(0);
    if (name == "Font" && !gGraphicsRegistry->findFont(value))
      seen.faults.push_back(look + " finds no font " + (value ? value : ""));
    else if ((name == "Bitmap" || name == "ButtonBitmap" || name == "DecButton" || name == "IncButton" ||
              name == "Pane" || name == "Slider") &&
             !gGraphicsRegistry->findBitmap(value))
      seen.faults.push_back(look + " finds no picture " + (value ? value : ""));
    else if (name == "Background" && !gGraphicsRegistry->findIconFamily(value))
      seen.faults.push_back(look + " finds no family " + (value ? value : ""));
    else if (name == "Sound" && !gSoundManager->findSound(value))
      seen.faults.push_back(look + " finds no sound " + (value ? value : ""));
    // The top look's name is passed down unchanged, so a fault deep in a state style is reported
    // under the look it belongs to.
    if (key.childCount()) checkLookNode(look, key, seen);
  }
}

void checkScheme(Seen& seen) {
  // The scheme holds the looks that were built and the node the text they were built from. Both
  // are needed to tell which looks should exist.
  CLookScheme* scheme = gLookRegistry->findScheme("Style");
  CDescriptionNode* node = gDescriptionRegistry->findNode("Style", "Style");
  if (!scheme || !node) {
    seen.faults.push_back("no scheme Style");
    return;
  }
  for (int i = 0; i < node->childCount(); ++i) {
    const CDescriptionNode& child = *node->childAt(i);
    const std::string name = child.name();
    checkLookNode(name, child, seen);
    // The resources that Window names are checked above, but the scheme is not expected to hold a
    // look of that name.
    if (name == "Window") continue;
    CLook* look = scheme->findLook(name.c_str());
    if (!look)
      seen.faults.push_back("the scheme has no look " + name);
    else if (!look->getFont())
      seen.faults.push_back(name + " has no font");
    // A button's picture is its three faces, each as high as the button.
    auto* button = dynamic_cast<CButtonLook*>(look);
    // The cast of a missing look or of another kind gives null and skips this. A button 16 pixels
    // high needs a picture 48 high.
    if (button && button->getBitmap() && button->getBitmap()->getHeight() != 3 * button->getButtonHeight())
      seen.faults.push_back(name + "'s picture is not three faces high");
    // A slot's strip holds its five square tiles.
    auto* slot = dynamic_cast<CSlotLook*>(look);
    // Tests the last four letters of names longer than four, so a look called just "Slot" is not
    // covered. The zero width is ruled out before the bitmap is used.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "Slot") == 0 &&
        (!slot || slot->size().width == 0 || slot->getBitmap()->getHeight() < 5 * slot->size().height))
      seen.faults.push_back(name + " is no slot look of five square tiles");
  }
}

// Looks up each entry of the name table in the registry that its kind belongs to, so a new name
// needs only a new table entry.
void checkNames(Seen& seen) {
  using interface_names::Kind;
  CLookScheme* scheme = gLookRegistry->findScheme("Style");
  for (const interface_names::Name& entry : interface_names::kNames) {
    const char* n = entry.name;
    // Starts false, so an entry whose kind has no case below is reported as missing.
    bool found = false;
    switch (entry.kind) {
      case Kind::kNode:
        found = gDescriptionRegistry->findNode(n) != nullptr;
        break;
      case Kind::kLook:
        // Without the scheme every look name becomes a fault line, and the remaining names are
        // still looked up.
        found = scheme && scheme->findLook(n);
        break;
      case Kind::kString:
        found = gStringTable && gStringTable->lookup(n, nullptr) != nullptr;
        break;
      case Kind::kBitmap:
        found = gGraphicsRegistry->findBitmap(n) != nullptr;
        break;
      case Kind::kFamily:
        found = gGraphicsRegistry->findIconFamily(n) != nullptr;
        break;
      case Kind::kIcon:
        found = gGraphicsRegistry->findIcon(n) != nullptr;
        break;
      case Kind::kFont:
        found = gGraphicsRegistry->findFont(n) != nullptr;
        break;
      case Kind::kSound:
        found = gSoundManager->findSound(n) != nullptr;
        break;
    }
    if (!found) seen.faults.push_back(std::string("no ") + n);
  }
}

// Pictures cut into square tiles one under another: a slot's five, the trash can's
// two, the rune ring's one, each a slot wide.
void checkStrips(int scale, Seen& seen) {
  // A slot tile is 24 design pixels square, so at scale 2 the slot strip is 48 by 240, the trash
  // can 48 by 96 and the rune ring 48 by 48.
  const struct {
    const char* name;
    int tiles;
  } kStrips[] = {{"Frames.SlotStrip", 5}, {"Frames.TrashCan", 2}, {"RuneSlot", 1}};
  for (const auto& strip : kStrips) {
    CPicture* picture = gGraphicsRegistry->findBitmap(strip.name);
    // Only the size is judged here; a picture that is not found is passed over.
    if (picture && (picture->getWidth() != 24 * scale || picture->getHeight() != strip.tiles * 24 * scale))
      seen.faults.push_back(std::string(strip.name) + " is not " + std::to_string(strip.tiles) + " slot tiles");
  }
  CPicture* rune = gGraphicsRegistry->findBitmap("RuneSlot");
  // The ring is drawn over a slot, so without alpha its tile would cover what lies beneath.
  if (rune && !rune->hasAlpha()) seen.faults.push_back("RuneSlot hides the slot's picture");
}

// Each compass has an icon a view rotation, 0 to 3, its red north arm pointing
// where the cell projection puts the world's north then: up left, down left, down
// right, up right.
void checkCompasses(Seen& seen) {
  // Signs of the direction on the screen for each rotation, x to the right and y downwards, so -1,
  // -1 is up left.
  const int kNorth[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const char* name : {"Compass", "CompassRose"}) {
    CIconFamily* family = gGraphicsRegistry->findIconFamily(name);
    if (!family || family->getIcons().getCount() != 4) {
      seen.faults.push_back(std::string(name) + " has not an icon a rotation");
      continue;
    }
    for (int r = 0; r < 4; ++r) {
      CIcon* icon = family->iconAt(r);
      // Sums of the red pixels' offsets from the icon's centre. Only their signs are used, so they
      // need not be divided by the count.
      double x = 0, y = 0;
      int red = 0;
      for (int16_t py = 0; py < icon->getHeight(); ++py)
        for (int16_t px = 0; px < icon->getWidth(); ++px) {
          const CColor c = icon->colorAt(px, py);
          // A pixel counts as red when its alpha is at least 128, its red at least 150 and its
          // green at most 100. Blue is not looked at.
          if (icon->alphaAt(px, py) < 128 || c.red < 150 || c.green > 100) continue;
          // The half moves from the pixel's edge to its middle: in an icon 24 wide, pixel 3 lies
          // at 3.5 - 12 = -8.5, and pixel 20 at the same distance on the other side.
          x += px + 0.5 - icon->getWidth() / 2.0;
          y += py + 0.5 - icon->getHeight() / 2.0;
          ++red;
        }
      // A product above zero means that both signs agree. For rotation 1 the sum must be negative
      // in x and positive in y; a sum of zero points nowhere and fails.
      if (red == 0 || x * kNorth[r][0] <= 0 || y * kNorth[r][1] <= 0)
        seen.faults.push_back(std::string(name) + " " + std::to_string(r) + " points north elsewhere");
    }
  }
}

// The contrast of two colours as the ratio of their lightness, 1 to 21.
double contrast(const CColor& a, const CColor& b) {
  // Weighted sum of the three channels, with green counting most and blue least, giving 0 for
  // black and 1 for white.
  auto lightness = [](const CColor& c) {
    // Undoes the sRGB curve, because the weights hold for linear light and not for stored values.
    auto channel = [](uint8_t v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
  };
  const double la = lightness(a), lb = lightness(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. White against
  // black gives 1.05 / 0.05 = 21, and equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An empty rectangle is never inside. Shared edges are allowed, and the callers that index pixels
// by these rectangles depend on a true result.
bool inside(const CRect& inner, const CRect& outer) {
  return inner.width() > 0 && inner.height() > 0 && inner.left() >= outer.left() && inner.top() >= outer.top() &&
         inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

// The form drawn on the screen: inside the screen, each text part inside the
// form within its border, showing ink of its text colour, a one-line text as
// wide as its part at most. The form's rectangle is saved as NAME-SCREEN.png.
void checkShown(const char* name, CForm* form, std::initializer_list<const char*> parts, const Folder& folder,
                Seen& seen) {
  // Callers may pass a form that does not exist; it becomes a fault and is left out of the shown
  // list.
  if (!form) {
    seen.faults.push_back(std::string(name) + " is not built");
    return;
  }
  // The pixels are read from the screen, so the form has to be drawn before anything below looks
  // at it.
  gUIManager->redraw();
  const CRect screen(CPoint(), CSize(int16_t(240 * folder.scale), int16_t(320 * folder.scale)));
  const CRect rect = form->getScreenRect();
  // Returns at once, since the pixels of a form partly off the screen could not be read and
  // compared as a whole.
  if (!inside(rect, screen)) {
    seen.faults.push_back(std::string(name) + " is not on the screen");
    return;
  }
  const CRect client = form->getLook() ? rect.deflated(form->getLook()->getBorder()) : rect;
  // Measures the border on a 20 by 20 sample. It must take 3 pixels a side at scale 1, leaving 14,
  // and 6 at scale 2, leaving 8.
  if (form->getLook() &&
      form->getLook()->getBorder().innerRect(CRect(CPoint(), CSize(20, 20))).width() != 20 - 6 * folder.scale)
    seen.faults.push_back(std::string(name) + " has not the dialog's border");
  std::vector<uint16_t> pixels;
  // Only the form's rectangle is read, so index 0 is its top left corner, and later lookups
  // subtract rect.left() and rect.top() from screen positions.
  host::headless()->readScreen(rect.left(), rect.top(), rect.width(), rect.height(), pixels);
  // Saved before the text checks, so there is a picture to look at when one of them fails.
  const std::string file = std::string(VELDMARIS_TEST_OUTPUT) + "/" + name + "-" + folder.screen + ".png";
  host::savePng(file.c_str(), pixels.data(), rect.width(), rect.height(), rect.width());
  // A dialog's caption is inked on its title bar in a colour that stands well apart
  // from the ground there, the title bar's commonest colour.
  auto* dialog = dynamic_cast<CDialog*>(form);
  CTitleBar* title = dialog ? dialog->getTitleBar() : nullptr;
  auto* titleLook = title ? dynamic_cast<CTitleBarLook*>(title->getLook()) : nullptr;
  // The title bar must lie inside the form, or the lookups below would leave the pixel buffer.
  // Forms that are not dialogs skip both branches.
  if (dialog && (!titleLook || !titleLook->getActiveStyle() || !inside(title->getScreenRect(), rect))) {
    seen.faults.push_back(std::string(name) + " has no title bar with a caption colour");
  } else if (titleLook) {
    const CRect bar = title->getScreenRect();
    // The colour is reduced to 16 bits as the screen's pixels are, so the two can be compared for
    // equality.
    const uint16_t ink = titleLook->getActiveStyle()->getTextColor().toRGB565();
    std::map<uint16_t, int> counts;
    // Right and bottom belong to the rectangle, hence the comparison with <= here and in the loop
    // over the parts.
    for (int y = bar.top(); y <= bar.bottom(); ++y)
      for (int x = bar.left(); x <= bar.right(); ++x)
        ++counts[pixels[size_t(y - rect.top()) * size_t(rect.width()) + size_t(x - rect.left())]];
    // The bar was found not to be empty, so there is at least one colour and the iterator can be
    // dereferenced.
    const auto ground = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // Looking up an ink that was never drawn adds an entry of 0, which leaves the iterator to the
    // ground colour valid in a std::map.
    if (counts[ink] < 10 * folder.scale) seen.faults.push_back(std::string(name) + " shows no caption");
    if (contrast(CColor::fromPixel(ink), CColor::fromPixel(ground->first)) < 4.5)
      seen.faults.push_back(std::string(name) + "'s caption stands out too little from its title bar");
  }
  for (const char* partName : parts) {
    const std::string what = std::string(name) + "." + partName;
    CControl* part = form->findChild(partName, nullptr);
    if (!part || !part->isShowing(true)) {
      seen.faults.push_back(what + " is not shown");
      continue;
    }
    const CRect area = part->getScreenRect();
    // Parts are held against the area within the border, which is narrower than the form, so text
    // running into the frame is caught.
    if (!inside(area, client)) {
      seen.faults.push_back(what + " leaves its frame");
      continue;
    }
    CLook* look = part->getLook();
    CFont* font = look ? look->getFont() : nullptr;
    const char* caption = part->getCaption();
    if (!font || !caption || !*caption) {
      seen.faults.push_back(what + " has no font or no text");
      continue;
    }
    // These two parts may break their text into lines, so the width of the whole text says nothing
    // about them. For the others it must fit in one line.
    const bool wraps = std::string(partName) == "Message" || std::string(partName) == "Text";
    if (!wraps && font->textWidth(caption) > area.width()) seen.faults.push_back(what + " is wider than its part");
    const uint16_t ink = look->getTextColor().toRGB565();
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        inked += pixels[size_t(y - rect.top()) * size_t(rect.width()) + size_t(x - rect.left())] == ink;
    // Only pixels of exactly the text colour count, and at least 10 are needed on the small screen
    // and 20 on the large one.
    if (inked < 10 * folder.scale) seen.faults.push_back(what + " shows no text");
  }
  // Reached even when parts were at fault, so a name absent from the list means that the form was
  // missing or off the screen.
  seen.shown.push_back(name);
}

// A check box's strip holds a box a row, six rows, as wide as it is high; drawn,
// the box is inked round its rim in both states and in its middle only checked.
void checkBoxStates(CCheckBox* box, const Folder& folder, Seen& seen) {
  auto* look = box ? dynamic_cast<CCheckBoxLook*>(box->getLook()) : nullptr;
  CPicture* strip = look ? look->getBitmap() : nullptr;
  // The side is 12 pixels at scale 1 and 24 at scale 2, so the strip is 12 by 72 or 24 by 144.
  const int side = 12 * folder.scale;
  if (!strip || look->getBoxHeight() != side || strip->getWidth() != side || strip->getHeight() != 6 * side) {
    seen.faults.push_back("the check box's strip is not six boxes");
    return;
  }
  // The box belongs to a dialog of the program, so its state is put back at the end.
  const bool was = box->isChecked();
  for (bool checked : {false, true}) {
    const std::string what = std::string("the check box ") + (checked ? "checked" : "unchecked");
    box->setChecked(checked);
    gUIManager->redraw();
    const CRect rect = box->getScreenRect();
    std::vector<uint16_t> pixels;
    // Reads only the square at the control's top left corner, where the box is expected; the
    // caption beside it is not included.
    host::headless()->readScreen(rect.left(), rect.top(), int16_t(side), int16_t(side), pixels);
    auto dark = [&](int x, int y) {
      // Dark means that the three channels add up to less than 192, an average below 64.
      const CColor c = CColor::fromPixel(pixels[size_t(y) * size_t(side) + size_t(x)]);
      return c.red + c.green + c.blue < 3 * 64;
    };
    int rim = 0;
    // Adds up all four edges at once, so each corner is counted twice.
    for (int i = 0; i < side; ++i) rim += dark(i, 0) + dark(i, side - 1) + dark(0, i) + dark(side - 1, i);
    // A full rim of side 12 counts 48 and 44 is enough, which lets two corners be missing, as each
    // costs two.
    if (rim < 4 * side - 4) seen.faults.push_back(what + " has no rim");
    // One pixel decides, the one at 6, 6 for a side of 12: it must be dark when checked and light
    // when not.
    if (dark(side / 2, side / 2) != checked) seen.faults.push_back(what + " shows the other state's middle");
  }
  box->setChecked(was);
}

void checkForms(const Folder& folder, Seen& seen) {
  if (gPleaseWait) gPleaseWait->show();
  // A missing form is passed on as null and reported there, which is why only show and hide are
  // guarded.
  checkShown("PleaseWait", gPleaseWait, {"Text"}, folder, seen);
  if (gPleaseWait) gPleaseWait->hide();

  auto* box = new CMessageBox("Help", "There is no help on this page. Try the map instead.", nullptr, mbClose);
  // The checks must run while the box stands open, so it is made non-modal before it opens.
  box->setModal(false);
  box->Open();
  checkShown("MessageBox", box, {"Message", "CloseButton"}, folder, seen);
  // Message boxes and the user dialog are made here and deleted here, which also takes them away
  // before the next form is drawn.
  delete box;

  // "NoHelp" as the UI service shows it, with its picture to the left of the text.
  const CDescriptionNode* messages = gDescriptionRegistry->findNode("Messages");
  const CDescriptionNode* noHelp = messages ? messages->findChild("NoHelp") : nullptr;
  // Value 0 of the node is the title, value 1 the text and value 2 the picture's name. A missing
  // table, node or picture all lead to the one fault below.
  CDrawable* picture = noHelp ? gGraphicsRegistry->findDrawable(noHelp->value(2)) : nullptr;
  if (!picture) {
    seen.faults.push_back("NoHelp has no picture");
  } else {
    box = new CMessageBox(noHelp->value(0), noHelp->value(1), picture, mbNoButton);
    box->setModal(false);
    box->Open();
    checkShown("NoHelp", box, {"Message"}, folder, seen);
    CControl* image = box->findChild("Image", nullptr);
    CControl* message = box->findChild("Message", nullptr);
    // The picture must lie within the border and end to the left of where the text begins;
    // touching columns are not enough.
    const CRect client = box->getScreenRect().deflated(box->getLook()->getBorder());
    if (!image || !image->isShowing(true) || !inside(image->getScreenRect(), client) || !message ||
        image->getScreenRect().right() >= message->getScreenRect().left())
      seen.faults.push_back("NoHelp's picture is not shown beside its text");
    delete box;
  }

  CStringArray options;
  options.appendText("Take the ferry");
  options.appendText("Walk round");
  auto* dialog = new CUserDialog("The river", "The bridge has fallen. How does the party cross?", options);
  dialog->setModal(false);
  dialog->Open();
  checkShown("UserDialog", dialog, {"Caption", "Text"}, folder, seen);
  delete dialog;

  // The colour and help dialogs as the title form opens them, but not modally.
  if (gColorDialog) {
    gColorDialog->setModal(false);
    gColorDialog->UpdateColor();
    gColorDialog->Open();
  }
  checkShown("ColorDialog", gColorDialog, {"ColorCheck", "RLabel", "GLabel", "BLabel", "AcceptButton"}, folder, seen);
  // Has to come before the dialog closes, because the box is redrawn and read from the screen.
  checkBoxStates(gColorDialog ? dynamic_cast<CCheckBox*>(gColorDialog->findChild("ColorCheck", nullptr)) : nullptr,
                 folder, seen);
  // The colour and help dialogs are the program's own, so they are closed and not deleted.
  if (gColorDialog) gColorDialog->Close();
  if (gHelpDialog) {
    gHelpDialog->setModal(false);
    gHelpDialog->openTopic(*gDescriptionRegistry->findNodeOrDefault("DifficultyHelp"));
  }
  checkShown("HelpDialog", gHelpDialog, {"Text", "PageLabel", "AcceptButton"}, folder, seen);
  if (gHelpDialog) gHelpDialog->Close();
}

Seen run(const Folder& folder) {
  TempFolder copy;
  // Only the files listed here reach the copy, so a file that start-up comes to need must be added
  // to the list.
  for (const char* file : {"Data.wad", "Interface.wad", "Splash.wad", "AreaForm.dat", "Interface.dat", "Preferences.dat", "Strings.dat",
                           "Tasks.dat", "Templates.dat", "CharacterCard.dat", "World.idx", "World.img",
                           "ColorDialog.dat", "HelpDialog.dat", "Help.dat", "ObjectActionMenu.dat",
                           "MainForm.dat", "Briefs.dat", "AreaListDialog.dat", "Tutorial.dat", "Designer.dat",
                           "JournalView.dat", "QuestDialog.dat", "ScoreDialog.dat", "ScrollDialog.dat",
                           "ConsoleDialog.dat", "CharacterView.dat", "ExchangeView.dat", "ItemMenus.dat", "Narration.dat",
                           "Balloons.dat", "NewCharacterDialog.dat", "EditSignDialog.dat",
                           "DesignerDialogs.dat"})
    TempFolder::write(copy / file, TempFolder::read(std::string(folder.path) + "/" + file));
  setenv("VELDMARIS_HOME", copy.path().c_str(), 1);
  setenv("VELDMARIS_SCREEN", folder.screen, 1);
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  Seen seen;
  LogCapture log;
  // The script's quit ends the program. If it does not load, the record goes back with ran still
  // false and the test stops on that.
  if (!machine->loadScriptText("wait 10\nquit\n")) return seen;
  // The hook captures this function's locals by reference and is called while runProgram below is
  // still running, so they are alive.
  machine->setIdleHook([&](host::CHeadlessHost&) {
    // All three globals are used by the checks, so idle moments before they exist are passed over.
    if (seen.ran || !gUIService || !gUIManager || !gLookRegistry) return true;
    seen.ran = true;
    seen.startUpLines = log.text();
    checkScheme(seen);
    checkNames(seen);
    checkStrips(folder.scale, seen);
    checkCompasses(seen);
    // Comes last because it opens dialogs and changes what is on the screen, while the checks
    // before it only look things up.
    checkForms(folder, seen);
    return true;
  });
  runProgram();
  // Removed again so that the next folder's run and other tests start without them.
  unsetenv("VELDMARIS_HOME");
  unsetenv("VELDMARIS_SCREEN");
  return seen;
}

class StarterInterface : public ::testing::Test {
 protected:
  // Runs both folders once for the suite; the test only reads the records.
  static void SetUpTestSuite() {
    for (const Folder& folder : kFolders) sSeen.push_back(run(folder));
  }
  static std::vector<Seen> sSeen;
};

std::vector<Seen> StarterInterface::sSeen;

}  // namespace

TEST_F(StarterInterface, EachFolderLoadsTheLooksAndShowsTheDialogsTextInsideTheirFrames) {
  for (size_t i = 0; i < sSeen.size(); ++i) {
    const Seen& seen = sSeen[i];
    SCOPED_TRACE(kFolders[i].screen);
    // Stops here when the checks never ran, as empty fault lists would otherwise look like
    // success.
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.startUpLines, std::vector<std::string>{});
    EXPECT_EQ(seen.faults, std::vector<std::string>{});
    // Compares the order too, so a form added to checkForms must be added here at the same place.
    EXPECT_EQ(seen.shown, (std::vector<std::string>{"PleaseWait", "MessageBox", "NoHelp", "UserDialog", "ColorDialog", "HelpDialog"}));
  }
}
