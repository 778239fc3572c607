// Reads arbitrary bytes as a description file and loads its graphics as start-up
// does: the "Scale" ratios, one set per child of every "Graphics" node and one per
// "GraphicsSet" node, their pictures, icon families and font sheets found in the
// real Interface.wad. Then every font measures, wraps and draws a text with its
// escapes, every icon draws and tiles and every bitmap draws on a small canvas;
// drawing must stay on the canvas and every lookup by name finds what the set holds.
#include <cstdlib>
#include <cstring>

#include "archive_data.h"
#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/ptr_list.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "media/ratio.h"

namespace {

void quiet(const char*) {}

const char kText[] = "Veldmaris 0123 \\uunder\\u lined\nsecond line with a long word Wwwwwwwwwwwwwwwwww\f!";

void exercise(const CGraphicsSet& set) {
  CBufferCanvas canvas(CSize(48, 24));
  canvas.makeCurrent();
  for (int i = 0; i < set.getFonts().getCount(); ++i) {
    CFont* font = set.getFonts().at(i);
    if (set.findFont(font->getName()) == nullptr) std::abort();
    font->textExtent(kText);
    font->wrappedTextExtent(kText, 40);
    font->drawText(3, 2, kText, 0);
    font->drawTextInRect(CRect(CPoint(-4, -4), CSize(44, 20)), kText, 0, true);
  }
  for (int i = 0; i < set.getIconFamilies().getCount(); ++i) {
    CIconFamily* family = set.getIconFamilies().at(i);
    if (set.findIconFamily(family->getName()) == nullptr) std::abort();
    for (int j = 0; j < family->getIcons().getCount(); ++j) {
      CIcon* icon = family->iconAt(j);
      icon->draw(2, 1);
      icon->draw(-7, 20);
      icon->colorAt(0, 0);
      icon->tile(CRect(CPoint(0, 0), CSize(30, 17)));
      if (icon->getName() && family->findIcon(icon->getName()) == nullptr) std::abort();
    }
  }
  for (int i = 0; i < set.getBitmaps().getCount(); ++i) {
    CPicture* picture = set.getBitmaps().at(i);
    picture->draw(-5, -3);
    picture->drawRect(CRect(CPoint(1, 1), CSize(9, 9)), CPoint(40, 20));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  static CHostMovableMemory* memory = new CHostMovableMemory;
  static CArchiveFileSystem* art = programArchive("Interface.wad");
  (void)memory;
  CDescriptionRegistry descriptions;
  CMemoryStream text(data, uint32_t(size));
  descriptions.addDocument(new CDescriptionDocument(text));
  descriptions.finishLoading();
  CGraphicsRegistry graphics;
  const CDescriptionNode* scale = descriptions.findNodeOrDefault("Scale");
  CRatio ratio, icon;
  ratio.load(*scale->findChildOrDefault("Graphics"));
  icon.load(*scale->findChildOrDefault("Icon"));
  graphics.setGraphicsRatio(ratio);
  graphics.setIconRatio(icon);
  CPtrList<CDescriptionNode> nodes;
  descriptions.collectNodes(nodes, "Graphics", false);
  for (int i = 0; i < nodes.getCount(); ++i) graphics.loadSets(*nodes.at(i), art->root());
  nodes.removeAll();
  descriptions.collectNodes(nodes, "GraphicsSet", false);
  for (int i = 0; i < nodes.getCount(); ++i) graphics.addSet(new CGraphicsSet(*nodes.at(i), art->root()));
  for (int i = 0; i < graphics.getSets().getCount(); ++i) exercise(*graphics.getSets().at(i));
  return 0;
}
