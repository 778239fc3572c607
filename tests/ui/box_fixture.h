// The fixture of the box tests: the tests' looks, a bitmap set "Boxes" of their own and
// the scheme "Boxes", an open window form "Desk" of the whole screen in it, pen strokes
// through the UI manager's routing and a record of signals.
//
// "Boxes.Arrow" is the drop-down button's strip, 8 x 8 rows: grey, white, dark grey.
// "Boxes.Checks" is a check box strip of six 4 x 4 rows, row r in the grey
// checkLevel(r); the look "Strip" draws with it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/host/host.h"
#include "core/system_event.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/scheme_fixture.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace boxes {

using Events = std::vector<std::string>;

inline Bytes arrowPicture() {
  Bytes rgb;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t level = y < 8 ? 160 : y < 16 ? 255 : 60;
      rgb.insert(rgb.end(), {level, level, level});
    }
  return looks::rgbPicture(8, 24, rgb);
}

inline uint8_t checkLevel(int row) { return uint8_t(20 + 40 * row); }

inline Bytes checksPicture() {
  Bytes rgb;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 4; ++x) rgb.insert(rgb.end(), 3, checkLevel(y / 4));
  return looks::rgbPicture(4, 24, rgb);
}

// Notes each emission as "what caption" (the argument's caption, "null" without one),
// with the virtual time since `since` when it is set.
class CNote : public CHandler {
 public:
  CNote(Events& events, std::string what, const uint32_t* since)
      : CHandler("Note"), mEvents(events), mWhat(std::move(what)), mSince(since) {}
  void invoke(void* argument) override {
    const auto* control = static_cast<const CControl*>(argument);
    std::string text = mWhat + " " + (control && control->getCaption() ? control->getCaption() : "null");
    if (mSince) text += " at " + std::to_string(host::tickCount() - *mSince);
    mEvents.push_back(text);
  }

 private:
  Events& mEvents;
  std::string mWhat;
  const uint32_t* mSince;
};

}  // namespace boxes

class BoxUITest : public SchemeUITest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start());
    ASSERT_TRUE(looks.load());
    new CBytesFile(looks.files().root(), "arrow.png", boxes::arrowPicture());
    new CBytesFile(looks.files().root(), "checks.png", boxes::checksPicture());
    gGraphicsRegistry->loadSets(graphics.node("Graphics"), looks.files().root());
    ASSERT_NE(gGraphicsRegistry->findBitmap("Boxes.Arrow"), nullptr);
    schemes.push_back(std::make_unique<CLookScheme>(styles.node("Boxes")));
    form = new CForm(flWindow, 0, 0, 240, 320);
    form->setClassName("Desk");
    form->create();
    form->setScheme(scheme("Boxes"));
    form->Open();
  }

  static CFont* font() { return gGraphicsRegistry->findFont("Test.Small"); }
  static CPoint inside(const CControl& control) { return control.getScreenRect().topLeft() + CPoint(2, 2); }

  // Pen down at the first point, a move to each further one, up at the last.
  static void stroke(std::initializer_list<CPoint> points) { stroke(points.begin(), int(points.size())); }
  static void stroke(const CPoint* points, int count) {
    CPenDownEvent down(points[0]);
    gUIManager->dispatchPenDown(&down);
    for (int i = 1; i < count; ++i) {
      CPenMoveEvent moved(points[i]);
      gUIManager->dispatchPenMove(&moved);
    }
    CPenUpEvent up(points[count - 1]);
    gUIManager->dispatchPenUp(&up);
    gUIManager->cancelCapture();
  }
  static void tap(const CPoint& point) { stroke({point}); }

  // Records the control's signal of that name (null: "Default").
  void note(CControl* control, const char* signal, const std::string& what, const uint32_t* since = nullptr) {
    notes.push_back(std::make_unique<boxes::CNote>(events, what, since));
    CSignal* found = control->findSignal(signal);
    ASSERT_NE(found, nullptr) << what;
    found->connect(notes.back().get());
  }

  DescriptionText graphics{
      "Graphics { Boxes:GraphicsSet { Arrow:PortableNG(\"arrow.png\"); Checks:PortableNG(\"checks.png\"); } }"};
  DescriptionText styles{
      "Boxes {"
      "  Window { Font(\"Test.Small\"); ForeColor(255, 255, 255); BackColor(0, "
      "0, 128); TextColor(255, 255, 0); }"
      "  Desk { BackColor(0, 64, 0); }"
      "  Button { BackColor(100, 150, 200); }"
      "  CheckBox { Height(8); Space(3); Border(1); }"
      "  Strip:CheckBox { Bitmap(\"Boxes.Checks\"); Height(4); }"
      "  EditBox { Bevel(1); Border(2); ForeColor(255, 255, 255); }"
      "  ComboBox { Bitmap(\"Test.Panel\"); Bevel(1); Border(1); "
      "TextOffset(2); ButtonBitmap(\"Boxes.Arrow\");"
      "             Disabled { TextColor(128, 128, 128); } }"
      "  DropDownList { Bitmap(\"Test.Panel\"); Bevel(1); Border(1); }"
      "  DropDownItem { Height(10); TextOffset(2); ExtraSpace(4); IconSpace(4);"
      "                 BackColor(0, 0, 80); ForeColor(200, 200, 200); "
      "TextColor(255, 255, 255); }"
      "  ListBox { Bitmap(\"Test.Panel\"); Bevel(1); Border(1); }"
      "  ListItem { Height(10); TextOffset(1); IconSpace(5); TextColor(255, "
      "255, 255);"
      "             Selected { BackColor(200, 100, 40); ForeColor(255, 255, "
      "0); } }"
      "  ScrollBar { BackColor(40, 40, 40); Size(8); }"
      "}"};
  CForm* form = nullptr;
  boxes::Events events;
  std::vector<std::unique_ptr<boxes::CNote>> notes;
};
