// The looks of the UI tests: a graphics set "Test" whose files live in memory (the
// one-bit font "Small", an opaque bitmap "Panel", a bitmap with alpha "Glass" and
// the icon family "Faces"), and the look scheme "Test" that uses them, read as a
// description document and loaded the way start-up loads them: the graphics sets
// first, then every "Style" node.
//
// Load it with the UI manager and a graphics registry made (the registries it
// fills), and keep it alive as long as they are: the pictures' files are its own.
#pragma once

#include <cstring>

#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/stream.h"
#include "media/graphics.h"
#include "support/font_sheet.h"
#include "support/picture_files.h"
#include "ui/look_registry.h"

namespace looks {

// "Panel", 4 x 4: a white ring round a red middle, a blue top-left pixel.
// "Glass", 2 x 2: grey at half alpha. "Faces", 4 x 2: the icons Happy (yellow) and
// Sad (blue), 2 x 2 each.
constexpr const char* kDescriptions =
    "Graphics {\n"
    "  Test:GraphicsSet {\n"
    "    Small:CrownFont { Tracking(1); Leading(1); Bitmap:PortableNG(\"small.png\"); }\n"
    "    Panel:PortableNG(\"panel.png\");\n"
    "    Glass:PortableNG(\"glass.png\");\n"
    "    Faces:IconFamily(2) { .Bitmap:PortableNG(\"faces.png\"); Happy; Sad; }\n"
    "  }\n"
    "}\n"
    "Test:Style {\n"
    "  Window { ForeColor(255, 255, 255); BackColor(0, 0, 128); TextColor(255, 255, 0); Font(\"Test.Small\"); }\n"
    "  Frame { BackColor(0, 64, 0); Border(1); Disabled { ForeColor(128, 128, 128); } }\n"
    "  Tile:Frame { Bitmap(\"Test.Panel\"); Bevel(1); }\n"
    "}\n";

inline Bytes rgbPicture(int width, int height, const Bytes& rgb) {
  pictures::PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.rows = rgb;
  return pictures::png(layout);
}

inline Bytes panelPicture() {
  Bytes rgb;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool ring = x == 0 || y == 0 || x == 3 || y == 3;
      if (x == 0 && y == 0)
        rgb.insert(rgb.end(), {0, 0, 255});
      else if (ring)
        rgb.insert(rgb.end(), {255, 255, 255});
      else
        rgb.insert(rgb.end(), {255, 0, 0});
    }
  return rgbPicture(4, 4, rgb);
}

inline Bytes glassPicture() {
  pictures::PngLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  layout.rows.assign(16, 128);  // four pixels of grey at half alpha
  return pictures::png(layout);
}

inline Bytes facesPicture() {
  Bytes rgb;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      if (x < 2)
        rgb.insert(rgb.end(), {255, 255, 0});
      else
        rgb.insert(rgb.end(), {0, 0, 255});
    }
  return rgbPicture(4, 2, rgb);
}

class TestLooks {
 public:
  // False when the UI manager or the graphics registry is missing or the scheme did
  // not load.
  bool load() {
    if (!gDescriptionRegistry || !gGraphicsRegistry || !gLookRegistry) return false;
    new CBytesFile(mFiles.root(), "small.png", fonts::smallSheet());
    new CBytesFile(mFiles.root(), "panel.png", panelPicture());
    new CBytesFile(mFiles.root(), "glass.png", glassPicture());
    new CBytesFile(mFiles.root(), "faces.png", facesPicture());
    CMemoryStream text(kDescriptions, uint32_t(std::strlen(kDescriptions)));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(text));
    const CDescriptionNode* graphics = gDescriptionRegistry->findNode("Graphics");
    if (!graphics) return false;
    gGraphicsRegistry->loadSets(*graphics, mFiles.root());
    gLookRegistry->loadSchemes();
    return scheme() != nullptr;
  }

  static CLookScheme* scheme() { return gLookRegistry ? gLookRegistry->findScheme("Test") : nullptr; }
  CFileSystem& files() { return mFiles; }

 private:
  CFileSystem mFiles;
};

}  // namespace looks
