// gfxtool: checks the game's art with the engine's own picture code.
//
//   gfxtool info FILE... [--ratio N/D]   one line a file: FILE CLASS FORMAT WxH palette P alpha A
//   gfxtool pixel FILE X Y               R G B A of that pixel at the file's size
//   gfxtool draw FILE OUT.png [--ratio N/D] [--opacity N] [--filter NAME]
//                [--display portrait|landscape|landscape-pitch]
//   gfxtool find FILE.dat NAME           what the sets of a description file find
//                                        for NAME: bitmap SET.NAME WxH, icon
//                                        SET.FAMILY.ICON X,Y WxH, or none
//   gfxtool set FILE.dat                 every set of a description file: its
//                                        bitmaps with their sizes, its families
//                                        with their cell sizes and icons
//   gfxtool text FILE.dat FONT TEXT [--wrap W] [--align left|right|center]
//                [--out OUT.png]         the extent of TEXT in the font FONT of a
//                                        description file's sets, as WxH
//
// The kind of picture follows the file's extension: ".bmp" a DIBitmap (no
// transparent entries), ".png" a PortableNG, ".tga" a Targa. Sizes and counts are
// those of the loaded picture, after the ratio (the "Graphics" ratio; 100/100 unless
// given). draw draws the whole picture with drawRect onto a canvas of its size,
// black to begin with, at the opacity (255) through the ready-made filter of that
// name, and writes the canvas as a PNG; with --display the canvas is copied with
// copyToDisplay onto a headless display of that frame-buffer layout
// ("landscape-pitch" is "landscape-pitch2"), whose frame is written upright instead.
// find and set read the file's "Scale" ratios and its "Graphics" and "GraphicsSet"
// nodes with the files below the file's folder, as the game loads them; find loads
// the picture it finds. set prints, set by set in load order:
//
//   set NAME
//     bitmap NAME WxH
//     family NAME cell WxH
//       icon NAME X,Y WxH
//
// with the sizes after the ratios and an icon's rectangle inside its picture.
//
// text measures without wrapping, or wrapping at W pixels; the bytes of TEXT are
// the text, codes and all. With --out it lays the text out in a canvas as wide as
// W or the widest line, whichever is more, and as high as the text, each line
// aligned in it by --align (left when not given), white on black, and writes the
// canvas as a PNG; a text that draws no line writes nothing and exits 1.
//
// The engine's log lines (a picture refused, a folder missing) go to standard error;
// any of them makes the exit code 1, as does a file that cannot be read or written.
// A command line the tool does not understand exits 2.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "media/canvas.h"
#include "media/display.h"
#include "media/filter.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "media/picture_readers.h"
#include "tool_support.h"

namespace {

const char* kTool = "gfxtool";
const char* kUsage =
    "usage: gfxtool info FILE... [--ratio N/D]\n"
    "       gfxtool pixel FILE X Y\n"
    "       gfxtool draw FILE OUT.png [--ratio N/D] [--opacity N] [--filter NAME]\n"
    "                    [--display portrait|landscape|landscape-pitch]\n"
    "       gfxtool find FILE.dat NAME\n"
    "       gfxtool set FILE.dat\n"
    "       gfxtool text FILE.dat FONT TEXT [--wrap W] [--align left|right|center]\n"
    "                    [--out OUT.png]\n"
    "       gfxtool --help\n";

int usage() { return usageError(kUsage); }

// ---- the engine's log ----

int gLogLines = 0;

void showLogLine(const char* line) {
  std::fprintf(stderr, "%s: %s\n", kTool, line);
  ++gLogLines;
}

// ---- pictures from command-line files ----

// The file named on the command line, opened straight from the host; its log lines
// name it as it was given.
class CCommandLineFile : public CFileEntry {
 public:
  CCommandLineFile(CDirectory* directory, const std::string& path, const char* shown)
      : CFileEntry(directory, "file", 0), mPath(path), mShown(shown) {}
  CInputStream* openRead() override { return openHostFile(kTool, mPath, CNativeFileStream::kRead, false); }
  void fullPath(CString& out) const override { out.assignText(mShown.c_str()); }

 private:
  std::string mPath, mShown;
};

bool endsWith(const char* text, const char* tail) {
  size_t n = std::strlen(text), m = std::strlen(tail);
  return n >= m && strcasecmp(text + n - m, tail) == 0;
}

const char* formatName(int format) {
  static const char* const kNames[] = {"pfPalette", "pfPaletteAlpha", "pfRGB565",
                                       "pfRGB565Alpha", "pfRGB888", "pfRGBA8888"};
  return format >= 0 && format <= pfRGBA8888 ? kNames[format] : "unknown";
}

// The graphics root, the movable memory and the files that pictures need.
struct CGraphics {
  CHostMovableMemory memory;
  CGraphicsRegistry registry;
  CFileSystem files;
  std::vector<std::unique_ptr<CFileEntry>> entries;

  // The picture of that file, its kind by the extension, with its file checked;
  // null (with a message) when it cannot be.
  CPicture* open(const char* argument, const char** className) {
    const char* kind = endsWith(argument, ".bmp") ? "DIBitmap"
                       : endsWith(argument, ".png") ? "PortableNG"
                       : endsWith(argument, ".tga") ? "Targa"
                                                    : nullptr;
    if (!kind) {
      report(kTool, argument, "not a picture file: the name ends in none of .bmp, .png, .tga");
      return nullptr;
    }
    std::string path;
    if (!resolvePath(kTool, argument, true, path)) return nullptr;
    CInputStream* probe = openHostFile(kTool, path, CNativeFileStream::kRead, false);
    if (!probe) return nullptr;
    delete probe;
    entries.push_back(std::make_unique<CCommandLineFile>(files.root(), path, argument));
    CFileEntry* file = entries.back().get();
    *className = kind;
    if (kind[0] == 'D') return new CDIBitmap(argument, file, 0);
    if (kind[0] == 'P') return new CPortableNG(argument, file);
    return new CTarga(argument, file);
  }
};

// "N/D", each 1 to 65535.
bool parseRatio(const char* text, CRatio& out) {
  const char* slash = text ? std::strchr(text, '/') : nullptr;
  if (!slash) return false;
  std::string numerator(text, size_t(slash - text));
  uint32_t n = 0, d = 0;
  if (!parseNumber(numerator.c_str(), 1, 0xFFFF, n) || !parseNumber(slash + 1, 1, 0xFFFF, d)) return false;
  out.set(uint16_t(n), uint16_t(d));
  return true;
}

bool ratioOption(const char* value, CRatio& ratio) {
  if (parseRatio(value, ratio)) return true;
  std::fprintf(stderr, "%s: --ratio needs N/D, each from 1 to 65535\n", kTool);
  return false;
}

// ---- info ----

int info(const std::vector<const char*>& names, const CRatio& ratio) {
  CGraphics graphics;
  graphics.registry.setGraphicsRatio(ratio);
  bool failed = false;
  for (const char* name : names) {
    const char* className = nullptr;
    std::unique_ptr<CPicture> picture(graphics.open(name, &className));
    int before = gLogLines;
    if (picture) picture->load();
    if (!picture || gLogLines > before || picture->getSizeInBytes() == 0) {
      failed = true;
      continue;
    }
    std::printf("%s %s %s %dx%d palette %u alpha %u\n", printable(CString(name)).c_str(), className,
                formatName(picture->getFormat()), picture->getWidth(), picture->getHeight(),
                unsigned(picture->getPaletteCount()), unsigned(picture->getAlphaCount()));
  }
  if (!finishStdout(kTool)) return kExitFailed;
  return failed ? kExitFailed : 0;
}

// ---- pixel ----

int pixel(const char* name, const char* xText, const char* yText) {
  uint32_t x = 0, y = 0;
  if (!parseNumber(xText, 0, 32767, x) || !parseNumber(yText, 0, 32767, y)) {
    std::fprintf(stderr, "%s: X and Y are numbers from 0 to 32767\n", kTool);
    return usage();
  }
  CGraphics graphics;
  const char* className = nullptr;
  std::unique_ptr<CPicture> picture(graphics.open(name, &className));
  if (!picture) return kExitFailed;
  picture->load();
  if (gLogLines > 0 || picture->getSizeInBytes() == 0) return kExitFailed;
  if (!picture->getSize().contains(CPoint(int16_t(x), int16_t(y)))) {
    char what[96];
    std::snprintf(what, sizeof what, "%u %u lies outside its %dx%d pixels", unsigned(x), unsigned(y),
                  picture->getWidth(), picture->getHeight());
    report(kTool, name, what);
    return kExitFailed;
  }
  CColor colour = picture->colorAt(int16_t(x), int16_t(y));
  std::printf("%u %u %u %u\n", unsigned(colour.red), unsigned(colour.green), unsigned(colour.blue),
              unsigned(picture->alphaAt(int16_t(x), int16_t(y))));
  return finishStdout(kTool) ? 0 : kExitFailed;
}

// ---- draw ----

struct DrawOptions {
  CRatio ratio;
  uint8_t opacity = 255;
  const char* filter = nullptr;
  bool display = false;
  host::FrameLayout layout = host::FrameLayout::kPortrait;
};

bool save(const std::string& path, const char* shown, const uint16_t* pixels, int width, int height, int stride) {
  int code = 0;
  if (host::savePng(path.c_str(), pixels, width, height, stride, &code)) return true;
  report(kTool, shown, "cannot be written", code);
  return false;
}

// The canvas through a headless display of that layout, its frame written upright as
// the headless host saves its frames.
bool saveThroughDisplay(CBufferCanvas& canvas, host::FrameLayout layout, const std::string& path, const char* shown) {
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  machine->display().setLayout(layout);
  const CSize& size = canvas.getSize();
  if (!machine->openWindow(kTool, size.width, size.height)) return false;  // logged
  std::vector<uint16_t> upright;
  {
    CHostDisplay display;
    display.beginDraw();
    canvas.copyToDisplay(CRect(CPoint(), size), CPoint());
    display.endDraw();
    const uint16_t* frame = machine->frameBuffer();
    const int w = machine->frameWidth(), h = machine->frameHeight();
    upright.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        upright[size_t(y) * size_t(w) + size_t(x)] = layout == host::FrameLayout::kPortrait
                                                         ? frame[size_t(y) * size_t(w) + size_t(x)]
                                                         : frame[size_t(x) * size_t(h) + size_t(h - 1 - y)];
  }
  bool ok = save(path, shown, upright.data(), size.width, size.height, size.width);
  machine->closeWindow();
  return ok;
}

int draw(const char* name, const char* output, const DrawOptions& options) {
  CGraphics graphics;
  graphics.registry.setGraphicsRatio(options.ratio);
  CFilter* filter = nullptr;
  if (options.filter && !(filter = graphics.registry.findFilter(options.filter))) {
    std::fprintf(stderr,
                 "%s: %s: no such filter; there are NullFilter, GrayFilter, CompositeFilter, BackFilter, "
                 "LightFilter, ShadeFilter, AddFilter, SubFilter, GlassFilter, AlphaFilter, BlendFilter and "
                 "InverseFilter\n",
                 kTool, options.filter);
    return usage();
  }
  std::string path;
  if (!resolvePath(kTool, output, false, path)) return kExitFailed;
  const char* className = nullptr;
  std::unique_ptr<CPicture> picture(graphics.open(name, &className));
  if (!picture) return kExitFailed;
  picture->load();
  if (gLogLines > 0 || picture->getSizeInBytes() == 0) return kExitFailed;

  CBufferCanvas canvas(picture->getSize());
  if (canvas.getSize() != picture->getSize()) {
    report(kTool, name, "no memory for a canvas of its size");
    return kExitFailed;
  }
  canvas.makeCurrent();
  canvas.setOpacity(options.opacity);
  canvas.setFilter(filter);
  picture->draw(CPoint(0, 0));
  canvas.setFilter(nullptr);
  bool ok = options.display ? saveThroughDisplay(canvas, options.layout, path, output)
                            : save(path, output, canvas.getPixels(), canvas.getSize().width,
                                   canvas.getSize().height, canvas.getStride());
  return ok && gLogLines == 0 ? 0 : kExitFailed;
}

// ---- find ----

// ---- find and set ----

// The sets of a description file, loaded as the game loads them.
class CDescriptionSets {
 public:
  // False, with a message, when the file cannot be read.
  bool load(const char* argument) {
    std::string path;
    if (!resolvePath(kTool, argument, true, path)) return false;
    size_t slash = path.rfind('/');
    mFiles.reset(scanFolder(kTool, slash == 0 ? "/" : path.substr(0, slash)));
    setLogSink(showLogLine);  // the scan kept its own lines
    if (!mFiles) return false;
    CDirectory* folder = mFiles->root();
    CFileEntry* entry = folder->findFile(path.substr(slash + 1).c_str(), false);
    CInputStream* in = entry ? openHostFile(kTool, path, CNativeFileStream::kRead, false) : nullptr;
    if (!in) {
      if (!entry) report(kTool, argument, "not a file");
      return false;
    }
    mDocument = std::make_unique<CDescriptionDocument>(*in);
    delete in;
    if (const CDescriptionNode* scale = mDocument->findChild("Scale")) {
      CRatio ratio;
      if (const CDescriptionNode* graphics = scale->findChild("Graphics")) ratio.load(*graphics);
      registry.setGraphicsRatio(ratio);
      ratio.set(100, 100);
      if (const CDescriptionNode* icon = scale->findChild("Icon")) ratio.load(*icon);
      registry.setIconRatio(ratio);
    }
    for (int i = 0; i < mDocument->childCount(); ++i) {
      const CDescriptionNode& node = *mDocument->childAt(i);
      if (node.hasClass("Graphics"))
        registry.loadSets(node, folder);
      else if (node.hasClass("GraphicsSet"))
        registry.addSet(new CGraphicsSet(node, folder));
    }
    return true;
  }

 private:
  CHostMovableMemory mMemory;
  std::unique_ptr<CNativeFileSystem> mFiles;
  std::unique_ptr<CDescriptionDocument> mDocument;

 public:
  // Declared last: the sets go before the description and the files they point into.
  CGraphicsRegistry registry;
};

std::string named(const char* name) { return printable(CString(name)); }

// Where the drawable sits, as a name with dots; empty when in no set.
std::string whereIs(const CGraphicsRegistry& registry, CDrawable* drawable, bool& isIcon) {
  const CPtrList<CGraphicsSet>& sets = registry.getSets();
  for (int i = 0; i < sets.getCount(); ++i) {
    const CGraphicsSet& set = *sets.at(i);
    std::string setName = printable(CString(set.getName()));
    for (int k = 0; k < set.getBitmaps().getCount(); ++k)
      if (set.getBitmaps().at(k) == drawable) {
        isIcon = false;
        return setName + "." + printable(CString(drawable->getName()));
      }
    for (int k = 0; k < set.getIconFamilies().getCount(); ++k) {
      const CIconFamily& family = *set.getIconFamilies().at(k);
      for (int j = 0; j < family.getIcons().getCount(); ++j)
        if (family.getIcons().at(j) == drawable) {
          isIcon = true;
          return setName + "." + printable(CString(family.getName())) + "." +
                 printable(CString(drawable->getName()));
        }
    }
  }
  return "";
}

int find(const char* argument, const char* name) {
  CDescriptionSets sets;
  if (!sets.load(argument)) return kExitFailed;
  CDrawable* drawable = sets.registry.findDrawable(name);
  bool isIcon = false;
  std::string where = drawable ? whereIs(sets.registry, drawable, isIcon) : "";
  if (where.empty()) {
    std::printf("none\n");
  } else {
    // Loading shows whether the picture can be read.
    drawable->alphaAt(0, 0);
    if (isIcon) {
      const CPoint& offset = static_cast<CIcon*>(drawable)->getOffset();
      std::printf("icon %s %d,%d %dx%d\n", where.c_str(), offset.x, offset.y, drawable->getWidth(),
                  drawable->getHeight());
    } else {
      std::printf("bitmap %s %dx%d\n", where.c_str(), drawable->getWidth(), drawable->getHeight());
    }
  }
  if (!finishStdout(kTool)) return kExitFailed;
  return gLogLines > 0 ? kExitFailed : 0;
}

int listSets(const char* argument) {
  CDescriptionSets sets;
  if (!sets.load(argument)) return kExitFailed;
  const CPtrList<CGraphicsSet>& list = sets.registry.getSets();
  for (int i = 0; i < list.getCount(); ++i) {
    const CGraphicsSet& set = *list.at(i);
    std::printf("set %s\n", named(set.getName()).c_str());
    for (int k = 0; k < set.getBitmaps().getCount(); ++k) {
      const CPicture& picture = *set.getBitmaps().at(k);
      std::printf("  bitmap %s %dx%d\n", named(picture.getName()).c_str(), picture.getWidth(), picture.getHeight());
    }
    for (int k = 0; k < set.getIconFamilies().getCount(); ++k) {
      const CIconFamily& family = *set.getIconFamilies().at(k);
      std::printf("  family %s cell %dx%d\n", named(family.getName()).c_str(), family.getCellSize().width,
                  family.getCellSize().height);
      for (int j = 0; j < family.getIcons().getCount(); ++j) {
        const CIcon& icon = *family.iconAt(j);
        std::printf("    icon %s %d,%d %dx%d\n", named(icon.getName()).c_str(), icon.getOffset().x,
                    icon.getOffset().y, icon.getWidth(), icon.getHeight());
      }
    }
  }
  if (!finishStdout(kTool)) return kExitFailed;
  return gLogLines > 0 ? kExitFailed : 0;
}

// ---- text ----

struct TextOptions {
  int16_t wrap = 0;  // 0: no wrapping
  int alignment = taLeft;
  const char* out = nullptr;
};

int measureText(const char* argument, const char* fontName, const char* text, const TextOptions& options) {
  std::string path;
  if (options.out && !resolvePath(kTool, options.out, false, path)) return kExitFailed;
  CDescriptionSets sets;
  if (!sets.load(argument)) return kExitFailed;
  CFont* font = sets.registry.findFont(fontName);
  if (!font) {
    report(kTool, argument, (std::string("no font ") + named(fontName)).c_str());
    return kExitFailed;
  }
  CSize extent = options.wrap > 0 ? font->wrappedTextExtent(text, options.wrap) : font->textExtent(text);
  std::printf("%dx%d\n", extent.width, extent.height);
  if (!finishStdout(kTool)) return kExitFailed;
  if (options.out) {
    CSize size(std::max(options.wrap, extent.width), extent.height);
    if (size.isEmpty()) {
      report(kTool, options.out, "not written: the text draws no line");
      return kExitFailed;
    }
    CBufferCanvas canvas(size);
    if (canvas.getSize() != size) {
      report(kTool, options.out, "no memory for a canvas of the text's size");
      return kExitFailed;
    }
    canvas.makeCurrent();
    canvas.setTextColor(gWhiteColor);
    canvas.setForeColor(gWhiteColor);
    font->layoutText(CRect(CPoint(), size), text, options.alignment, options.wrap > 0, true);
    if (!save(path, options.out, canvas.getPixels(), size.width, size.height, canvas.getStride()))
      return kExitFailed;
  }
  return gLogLines > 0 ? kExitFailed : 0;
}

int textCommand(int argc, char** argv) {
  std::vector<const char*> positional;
  TextOptions options;
  for (int i = 2; i < argc; ++i) {
    const char* option = argv[i];
    bool hasValue = i + 1 < argc;
    if (std::strcmp(option, "--wrap") == 0) {
      uint32_t wrap = 0;
      if (!hasValue || !parseNumber(argv[++i], 1, 32767, wrap)) {
        std::fprintf(stderr, "%s: --wrap needs a width from 1 to 32767\n", kTool);
        return usage();
      }
      options.wrap = int16_t(wrap);
    } else if (std::strcmp(option, "--align") == 0) {
      const char* alignment = hasValue ? argv[++i] : "";
      if (std::strcmp(alignment, "left") == 0) {
        options.alignment = taLeft;
      } else if (std::strcmp(alignment, "right") == 0) {
        options.alignment = taRight;
      } else if (std::strcmp(alignment, "center") == 0) {
        options.alignment = taCenter;
      } else {
        std::fprintf(stderr, "%s: --align needs left, right or center\n", kTool);
        return usage();
      }
    } else if (std::strcmp(option, "--out") == 0) {
      if (!hasValue) return usage();
      options.out = argv[++i];
    } else if (option[0] == '-' && option[1] == '-') {
      std::fprintf(stderr, "%s: %s: no such option\n", kTool, option);
      return usage();
    } else {
      positional.push_back(option);
    }
  }
  return positional.size() == 3 ? measureText(positional[0], positional[1], positional[2], options) : usage();
}

}  // namespace

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc < 3) return usage();
  setLogSink(showLogLine);
  const char* command = argv[1];

  if (std::strcmp(command, "pixel") == 0) return argc == 5 ? pixel(argv[2], argv[3], argv[4]) : usage();
  if (std::strcmp(command, "find") == 0) return argc == 4 ? find(argv[2], argv[3]) : usage();
  if (std::strcmp(command, "set") == 0) return argc == 3 ? listSets(argv[2]) : usage();
  if (std::strcmp(command, "text") == 0) return textCommand(argc, argv);

  std::vector<const char*> positional;
  DrawOptions options;
  bool isDraw = std::strcmp(command, "draw") == 0;
  if (!isDraw && std::strcmp(command, "info") != 0) return usage();
  for (int i = 2; i < argc; ++i) {
    const char* option = argv[i];
    bool hasValue = i + 1 < argc;
    if (std::strcmp(option, "--ratio") == 0) {
      if (!hasValue || !ratioOption(argv[++i], options.ratio)) return usage();
    } else if (isDraw && std::strcmp(option, "--opacity") == 0) {
      uint32_t opacity = 0;
      if (!hasValue || !parseNumber(argv[++i], 0, 255, opacity)) {
        std::fprintf(stderr, "%s: --opacity needs a number from 0 to 255\n", kTool);
        return usage();
      }
      options.opacity = uint8_t(opacity);
    } else if (isDraw && std::strcmp(option, "--filter") == 0) {
      if (!hasValue) return usage();
      options.filter = argv[++i];
    } else if (isDraw && std::strcmp(option, "--display") == 0) {
      const char* layout = hasValue ? argv[++i] : "";
      if (std::strcmp(layout, "landscape-pitch") == 0) {
        options.layout = host::FrameLayout::kLandscapePitch2;
      } else if (!host::parseFrameLayout(layout, options.layout)) {
        std::fprintf(stderr, "%s: --display needs portrait, landscape or landscape-pitch\n", kTool);
        return usage();
      }
      options.display = true;
    } else if (option[0] == '-' && option[1]) {
      std::fprintf(stderr, "%s: %s: no such option\n", kTool, option);
      return usage();
    } else {
      positional.push_back(option);
    }
  }
  if (isDraw) return positional.size() == 2 ? draw(positional[0], positional[1], options) : usage();
  return positional.empty() ? usage() : info(positional, options.ratio);
}
