// The colour dialog built from the program's own layout on the headless program,
// with a title form of the test's own whose "MasterView" records what it is given.
#include "interface/color_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/stream.h"
#include "support/log_capture.h"
#include "support/ui_fixture.h"
#include "ui/check_box.h"
#include "ui/control_class.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/scroll_bar.h"
#include "ui/ui_manager.h"

namespace {

// Checks the colour dialog from three sides: the percentage labels, the bar positions and the
// colour handed to a preview control. SetUp registers the program's description files and creates
// the dialog from its layout; a test that needs a preview then calls openTitle, since the dialog
// looks the title form up by name. Moving a bar or switching the check box ends in
// MasterView::setColor, whose records the tests compare in order. Bars and records keep their
// state inside a test, so the order of its steps matters.
std::string programFile(const char* name) {
  std::ifstream in(std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Shown {
  bool coloured;
  uint8_t red, green, blue;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
  // The components are cast to int because a uint8_t would be streamed as a character, not as a
  // number.
  return out << (s.coloured ? "coloured " : "plain ") << int(s.red) << "," << int(s.green) << "," << int(s.blue);
}

class MasterView : public CControl, public CColorTarget {
 public:
  explicit MasterView(CFrame* parent) : CControl(parent, 0, 0, 40, 40) { setName("MasterView"); }
  void setColor(bool coloured, const CColor& colour) override {
    // Each call is appended, so a test sees how often and in what order the dialog reported, not
    // just the last colour.
    shown.push_back({coloured, colour.red, colour.green, colour.blue});
  }
  std::vector<Shown> shown;
};

class ColorDialogTest : public UITest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start());
    for (const char* file : {"Interface.dat", "ColorDialog.dat"}) {
      std::string text = programFile(file);
      ASSERT_FALSE(text.empty()) << file;
      // Text and stream end with this pass of the loop while the document stays registered, so the
      // document must read all it needs in its constructor.
      CMemoryStream stream(text.data(), uint32_t(text.size()));
      gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    }
    const CDescriptionNode* layout = gDescriptionRegistry->findNode("ColorDialog");
    ASSERT_NE(layout, nullptr);
    // The capture starts before the dialog is created, so a line logged about a missing part
    // during creation fails the check below.
    LogCapture log;
    dialog = dynamic_cast<CColorDialog*>(CFormClassOf<CColorDialog>("ColorDialog").create(*layout));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(log.text(), std::vector<std::string>{}) << "the layout holds every part";
    EXPECT_EQ(gColorDialog, dialog);
  }
  void TearDown() override {
    // Deleting the dialog must also clear gColorDialog. The title is still null in tests that
    // never called openTitle, where the delete does nothing.
    delete dialog;
    EXPECT_EQ(gColorDialog, nullptr);
    delete title;
    UITest::TearDown();
  }

  // The title form with its preview; the dialog finds it by name.
  MasterView& openTitle() {
    title = new CForm(flBackground, 0, 0, 240, 320);
    title->setName("MainForm");
    return *new MasterView(title);
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    // The label index is the channel: 0 red, 1 green, 2 blue, the same as for getScroll.
    for (int i = 0; i < 3; ++i) out.push_back(dialog->getLabel(i)->getShownText());
    return out;
  }

  CColorDialog* dialog = nullptr;
  CForm* title = nullptr;
};

}  // namespace

TEST_F(ColorDialogTest, EachBarRunsFromZeroTo255AndStartsAtHalf) {
  // Before any title form exists the labels still follow the bars.
  dialog->UpdateColor();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Red 50%", "Green 50%", "Blue 50%"}));
  for (int i = 0; i < 3; ++i) {
    CScrollBar* bar = dialog->getScroll(i);
    // 128 of 255 is 50.2 percent, which the labels show as 50%.
    EXPECT_EQ(bar->getPosition(), 128);
    bar->toEnd();
    EXPECT_EQ(bar->getPosition(), 255);
  }
  EXPECT_EQ(labels(), (std::vector<std::string>{"Red 100%", "Green 100%", "Blue 100%"}));
}

TEST_F(ColorDialogTest, EveryMoveOfABarShowsItsShareAndColoursThePreview) {
  MasterView& view = openTitle();
  // Checked before the loop, so every case reports a coloured preview; the record this makes is
  // cleared with the first case.
  dialog->getColorCheck()->setChecked(true);
  // The cases build on each other because the bars are not reset: red stays at 1 from the second
  // row on, and green at 0 from the third. The share is cut, not rounded: 254 * 100 / 255 is 99.6
  // and reads 99%.
  const struct {
    int channel;
    int position;
    const char* label;
    Shown shown;
  } cases[] = {
      {0, 255, "Red 100%", {true, 255, 128, 128}},
      {0, 1, "Red 0%", {true, 1, 128, 128}},
      {1, 0, "Green 0%", {true, 1, 0, 128}},
      {2, 254, "Blue 99%", {true, 1, 0, 254}},
      {2, 400, "Blue 100%", {true, 1, 0, 255}},  // the bar stops at 255
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    view.shown.clear();
    dialog->getScroll(c.channel)->setPosition(c.position);
    EXPECT_STREQ(dialog->getLabel(c.channel)->getShownText(), c.label);
    // Comparing the whole list also proves that one move reports exactly once.
    EXPECT_EQ(view.shown, std::vector<Shown>{c.shown});
  }
}

TEST_F(ColorDialogTest, ClearingTheCheckBoxKeepsTheComponentsButDropsTheColour) {
  MasterView& view = openTitle();
  dialog->getScroll(0)->setPosition(200);
  dialog->getColorCheck()->setChecked(true);
  dialog->getColorCheck()->setChecked(false);
  // Three records: the move while the box is clear, the check, and the clearing. The components
  // are the same in each; only the flag changes.
  EXPECT_EQ(view.shown, (std::vector<Shown>{{false, 200, 128, 128}, {true, 200, 128, 128}, {false, 200, 128, 128}}));
  EXPECT_EQ(dialog->getScroll(0)->getPosition(), 200);
  // 200 * 100 / 255 is 78.4, shown as 78%.
  EXPECT_EQ(labels(), (std::vector<std::string>{"Red 78%", "Green 50%", "Blue 50%"}));
}
