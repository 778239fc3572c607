// The dialog and message box tests' world: the tests' looks (see look_fixture.h)
// for the font "Test.Small", a graphics set "Box" with the picture "Sign" (12 x 12,
// drawn here), the look schemes "Dialogs" and "Titled", and a "MessageBox" node
// with its seven parts, the buttons frame and the buttons hidden, Yes the default
// and No the cancel button, Close both.
//
// Box geometry: the dialog's Border is 2 on each side and the title bar 12 high,
// so "Extent" (8, 20) leaves the message 4 pixels of slack each way; the buttons
// frame is 16 high.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/stream.h"
#include "media/graphics.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/ui_fixture.h"
#include "ui/form.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

namespace dialogs {

constexpr const char* kStyles =
    "Dialogs:Style {\n"
    "  Window { Font(\"Test.Small\"); TextColor(255, 255, 255); }\n"
    "  Desk { BackColor(0, 96, 0); }\n"
    "  Dialog { Border(2); }\n"
    "  TitleBar { Height(12); TextColor(255, 255, 0); Active { TextColor(255, 255, 0); }"
    " Inactive { TextColor(128, 128, 128); } }\n"
    "  Label { Font(\"Test.Small\"); TextColor(255, 255, 255); }\n"
    "  Button { Font(\"Test.Small\"); BackColor(200, 200, 200); ForeColor(0, 0, 0); TextColor(0, 0, 0);"
    " Border(1); Side(4); Height(12); Default { BackColor(240, 200, 120); } }\n"
    "  Image { Transparent; }\n"
    "}\n"
    "Titled:Style {\n"
    "  Window { Font(\"Test.Small\"); }\n"
    "  Dialog { Border(2); TitleClass(Shadowed); }\n"
    "  TitleBar { Height(12); TextColor(255, 255, 0); }\n"
    "  Shadowed:TitleBar { Height(14); TextColor(255, 255, 0); Shadow; ShadowColor(255, 0, 0); }\n"
    "}\n";

// The node's keys before its parts; MaxSize is the one a test varies.
inline std::string messageBox(const std::string& sizes = ".MinSize(60, 40); .MaxSize(160, 120);") {
  return "MessageBox {\n"
         "  .Style(Dialogs); .Extent(8, 20); " +
         sizes +
         "\n"
         "  ButtonsFrame:Frame(0, 16, alBottom) { .Hidden;\n"
         "    YesButton:Button(4, 2, 24, 12, \"Yes\") { .Hidden; .Default; }\n"
         "    NoButton:Button(32, 2, 24, 12, \"No\") { .Hidden; .Cancel; }\n"
         "    CloseButton:Button(0, 2, 36, 12, \"Close\") { .Hidden; .Default; .Cancel; .Align(alCenter); }\n"
         "  }\n"
         "  ImageFrame:Frame(0, 0, alLeft) { Image:Image { .Align(alCenter); } }\n"
         "  Message:Label { .Align(alClient); .WordWrap; }\n"
         "}\n";
}

// A warning sign: an orange diamond with a dark bar and dot, on white.
inline Bytes signPicture() {
  Bytes rgb;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      int dx = x < 6 ? 5 - x : x - 6, dy = y < 6 ? 5 - y : y - 6;
      bool diamond = dx + dy <= 6;
      bool mark = (x == 5 || x == 6) && ((y >= 2 && y <= 6) || y == 8 || y == 9);
      if (mark)
        rgb.insert(rgb.end(), {40, 20, 0});
      else if (diamond)
        rgb.insert(rgb.end(), {255, 150, 0});
      else
        rgb.insert(rgb.end(), {255, 255, 255});
    }
  return looks::rgbPicture(12, 12, rgb);
}

}  // namespace dialogs

class DialogUITest : public UITest {
 protected:
  // A screen of 240 x 320 with the schemes, the picture and this "MessageBox" node.
  void startWith(const std::string& messageBoxNode = dialogs::messageBox()) {
    ASSERT_TRUE(start());
    std::string text = std::string(dialogs::kStyles) + messageBoxNode;
    CMemoryStream stream(text.data(), uint32_t(text.size()));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    ASSERT_TRUE(looks.load());  // loads every "Style" node, ours too
    new CBytesFile(files.root(), "sign.png", dialogs::signPicture());
    gGraphicsRegistry->loadSets(graphics.node("Graphics"), files.root());
    sign = gGraphicsRegistry->findDrawable("Box.Sign");
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(gLookRegistry->findScheme("Dialogs"), nullptr);
  }
  void TearDown() override {
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    UITest::TearDown();
  }

  // The first top-level node of the text built by the form class its class names;
  // the text lives as long as the test.
  CForm* buildForm(const char* description) {
    texts.push_back(std::make_unique<DescriptionText>(description));
    return gUIManager->createForm(*texts.back()->root().childAt(0));
  }
  // A full-screen background in the scheme's "Desk" look, open.
  CForm* openDesk() {
    auto* desk = new CForm(flBackground, 0, 0, 240, 320);
    desk->setClassName("Desk");
    desk->create();
    desk->setScheme(gLookRegistry->findScheme("Dialogs"));
    desk->Open();
    return desk;
  }

  looks::TestLooks looks;
  CFileSystem files;
  DescriptionText graphics{"Graphics { Box:GraphicsSet { Sign:PortableNG(\"sign.png\"); } }"};
  std::vector<std::unique_ptr<DescriptionText>> texts;
  CDrawable* sign = nullptr;
};
