// arttool: draws the game's pictures, font and sounds from the readable sources of a
// folder, at one of the two screen sizes, and writes the descriptions that load them.
//
//   arttool build SOURCES OUT --scale 1|2 [--splash FOLDER] [--sheet FILE.png]
//
// Every "*.art" file of SOURCES is read, in name order. OUT receives the pictures
// (PNG through libpng: palette, RGB or RGBA, 8 bits a channel), the sounds (WAV with
// the canonical 44-byte header), "Graphics.dat" (the graphics and sound sets) and
// "Scale.dat" (the "Scale" node of that size); --splash writes "Splash.png" of the
// screen's size into its folder, and --sheet a labelled contact sheet of everything.
// Scale 1 draws for 240 x 320, scale 2 for 480 x 640: every length of a source is in
// design pixels and is multiplied by the scale while drawing, never after.
//
// Sections: ---- source format ----, ---- reading ----, ---- pictures ----,
// ---- shapes ----, ---- tiles ----, ---- objects ----, ---- models ----,
// ---- icons and effects ----, ---- font ----, ---- textures and splash ----,
// ---- sounds ----, ---- descriptions ----, ---- contact sheet ----, ---- main ----
//
// ---- source format ----
//
// A source is lines of words. "//" starts a comment line; blank lines are skipped.
//
//   colour NAME R G B            a named colour for every later line of every source
//   KIND NAME [VALUES]           an entry; the lines after it, up to "end", are its
//     KEY VALUES                 keys, and "| ROW" lines the rows of its current grid
//   end
//
// A colour is R G B or a name. Kinds and their keys:
//
//   floor NAME, roof NAME        one tile: "colour C", "pattern plain|speckle|stones|
//                                boards|straw|water", "accent C" (the pattern's colour)
//   carpet NAME                  47 autotiled pieces, 4 a row in 12 rows, with the keys
//                                of a floor and "rim C" (its edge)
//   wall NAME                    three states (solid, window, doorway), each four view
//                                sides: "colour C", "beam C", "top C", "frame C",
//                                "glass C", "height N", "style timber|hedge"
//   object NAME W H              a footprint of W x H cells: "height N", then shapes
//                                "box|ball|column U V Z  SU SV SZ  C" (centre and half
//                                sizes; U and V in cells of the footprint, Z and the
//                                sizes in pixels), "outline C"; one view, four when W
//                                and H differ; its first view alone goes to the
//                                set "Previews"
//   door NAME                    the door that hangs in a doorway: "colour C",
//                                "frame C", "height N" (the wall's); a preview as
//                                for objects
//   item NAME                    an item lying on the ground, from its grid ("key" and
//                                "outline" as for icons); its icon joins "ItemIcons"
//   model NAME                   a character: "build human|beast", "height N", "width N",
//                                "clothes C" (the key colour the character's colour
//                                replaces), "skin C", "hair C", "boots C", "metal C",
//                                "outline C", "skirt", "weapon sword|staff|none"
//   icons NAME W H               an icon family of cells W x H: "icon NAME" starts a
//                                grid, "key X C" gives the grid letter X a colour ('.'
//                                is clear), "outline C" rings every icon, "set NAME"
//                                puts the family in a graphics set of that name (else
//                                "Icons")
//   compass NAME W H             an icon family of four cells W x H, one a view
//                                rotation, named by where north points then:
//                                UpLeft, DownLeft, DownRight, UpRight; "north C"
//                                and "needle C" (the arms), "ring C", "hub C",
//                                "outline C" and "set NAME" as for icons
//   effect NAME W H              a skill effect: "style sparkle|flame", "colour C",
//                                "frames N"
//   texture NAME W H             an area ground picture, with the keys of a floor
//   frame NAME W H               a looks' frame, drawn as nine parts: "colour C" (the
//                                middle), "rim C" (the outer line), "light C" and
//                                "dark C" (the bevel's top-left and bottom-right),
//                                "border N" (the rim and bevel, 1 to 8 wide), "faces
//                                WORD ..." (faces one under another: normal, pressed,
//                                disabled, lit, equipped, equippedlit; checked,
//                                pressedchecked, disabledchecked add "mark C", a
//                                square in the middle), "clear" (no
//                                middle: written with alpha), "family NAME ..." (an
//                                icon family of "Icons" instead, a name a face),
//                                "title N C" (a band N high of C under the top
//                                border, for a title bar; its last row is rim)
//   font NAME                    "glyph CH ROW ROW ..." per character (CH a character,
//                                or its code of two or more digits), "tracking N";
//                                '#' is ink and '.' ground
//   splash                       the start-up picture: "title TEXT", "font NAME"
//   sound SET.NAME               "rate N", "tempo N" (beats a minute), "wave square|
//                                triangle|noise", "notes NOTE:BEATS ..." (C4, F#5, or R
//                                for a rest)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/host/host_system.h"
#include "tool_support.h"

namespace {

const char* kTool = "arttool";
const char* kUsage = "usage: arttool build SOURCES OUT --scale 1|2 [--splash FOLDER] [--sheet FILE.png]\n";

// ---- reading ----

struct Line {
  std::string file;
  int number = 0;
  std::vector<std::string> words;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Entry {
  Line head;
  std::string kind, name;
  std::vector<Line> keys;
  // Grids in order: the "icon NAME" (or the entry's own) name and its rows.
  std::vector<std::pair<std::string, std::vector<std::string>>> grids;

  const Line* key(const char* word) const {
    for (const Line& line : keys)
      if (line.words[0] == word) return &line;
    return nullptr;
  }
};

bool gFailed = false;

void fail(const Line& line, const std::string& what) {
  std::fprintf(stderr, "%s: %s:%d: %s\n", kTool, line.file.c_str(), line.number, what.c_str());
  gFailed = true;
}

std::map<std::string, Rgb> gColours;

int toChannel(const Line& line, const std::string& word) {
  uint32_t value = 0;
  if (!parseNumber(word.c_str(), 0, 255, value)) fail(line, "\"" + word + "\" is no channel from 0 to 255");
  return int(value);
}

// The colour at word i: three numbers or a name; i moves past it.
Rgb colourAt(const Line& line, size_t& i) {
  Rgb out;
  if (i >= line.words.size()) {
    fail(line, "a colour is missing");
    return out;
  }
  const std::string& first = line.words[i];
  if (!first.empty() && std::isdigit(static_cast<unsigned char>(first[0]))) {
    if (i + 3 > line.words.size()) {
      fail(line, "a colour needs red, green and blue");
      i = line.words.size();
      return out;
    }
    out.r = toChannel(line, line.words[i]);
    out.g = toChannel(line, line.words[i + 1]);
    out.b = toChannel(line, line.words[i + 2]);
    i += 3;
    return out;
  }
  auto found = gColours.find(first);
  if (found == gColours.end()) fail(line, "no colour named \"" + first + "\"");
  ++i;
  return found == gColours.end() ? out : found->second;
}

double numberAt(const Line& line, size_t i) {
  if (i >= line.words.size()) {
    fail(line, "a number is missing");
    return 0;
  }
  char* end = nullptr;
  double value = std::strtod(line.words[i].c_str(), &end);
  if (!end || *end || line.words[i].empty() || !std::isfinite(value) || std::fabs(value) > 4096) {
    fail(line, "\"" + line.words[i] + "\" is no number");
    return 0;
  }
  return value;
}

Rgb colourKey(const Entry& entry, const char* name, Rgb fallback) {
  const Line* line = entry.key(name);
  if (!line) return fallback;
  size_t i = 1;
  return colourAt(*line, i);
}

double numberKey(const Entry& entry, const char* name, double fallback) {
  const Line* line = entry.key(name);
  return line ? numberAt(*line, 1) : fallback;
}

std::string wordKey(const Entry& entry, const char* name, const char* fallback) {
  const Line* line = entry.key(name);
  return line && line->words.size() > 1 ? line->words[1] : fallback;
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

bool readSource(const std::string& path, const std::string& shown, std::vector<Entry>& entries) {
  std::ifstream in(path);
  if (!in) {
    report(kTool, shown, "cannot be read");
    return false;
  }
  std::string text;
  Entry* open = nullptr;
  Entry current;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    Line line{shown, number, splitWords(text)};
    if (line.words.empty() || line.words[0].rfind("//", 0) == 0) continue;
    const std::string& first = line.words[0];
    if (open) {
      if (first == "end") {
        entries.push_back(current);
        open = nullptr;
      } else if (first == "|") {
        if (current.grids.empty()) current.grids.push_back({current.name, {}});
        current.grids.back().second.push_back(line.words.size() > 1 ? line.words[1] : "");
      } else if (first == "icon") {
        if (line.words.size() != 2) fail(line, "icon needs a name");
        current.grids.push_back({line.words.size() > 1 ? line.words[1] : "", {}});
      } else {
        current.keys.push_back(line);
      }
      continue;
    }
    if (first == "colour") {
      size_t i = 2;
      if (line.words.size() != 5) {
        fail(line, "colour needs a name and red, green, blue");
        continue;
      }
      gColours[line.words[1]] = colourAt(line, i);
      continue;
    }
    current = Entry();
    current.head = line;
    current.kind = first;
    current.name = line.words.size() > 1 ? line.words[1] : "";
    open = &current;
  }
  if (open) fail(current.head, "the entry has no \"end\"");
  return true;
}

// ---- pictures ----

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Rgba& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  const Rgba& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void put(int x, int y, const Rgba& c) {
    if (inside(x, y)) at(x, y) = c;
  }
  void blit(const Image& from, int x0, int y0) {
    for (int y = 0; y < from.height; ++y)
      for (int x = 0; x < from.width; ++x) {
        const Rgba& c = from.at(x, y);
        if (c.a == 0 || !inside(x0 + x, y0 + y)) continue;
        Rgba& d = at(x0 + x, y0 + y);
        if (c.a == 255 || d.a == 0) {
          d = c;
        } else {
          auto mix = [&](uint8_t s, uint8_t t) { return uint8_t((s * c.a + t * (255 - c.a)) / 255); };
          d = Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(std::max(d.a, c.a))};
        }
      }
  }
};

uint8_t clampChannel(double v) { return uint8_t(std::clamp(int(std::lround(v)), 0, 255)); }

Rgba opaque(const Rgb& c, double factor = 1.0) {
  return Rgba{clampChannel(c.r * factor), clampChannel(c.g * factor), clampChannel(c.b * factor), 255};
}

// A repeatable noise value in [0, 1) for integer coordinates and a seed.
double noise(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return double(h & 0xFFFF) / 65536.0;
}

uint32_t seedOf(const std::string& name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// Every clear pixel beside an opaque one (4-neighbours, `width` rings) becomes the
// outline colour.
void outline(Image& image, const Rgba& colour, int width) {
  for (int ring = 0; ring < width; ++ring) {
    Image before = image;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        if (before.at(x, y).a == 255) continue;
        static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : kSteps) {
          int nx = x + step[0], ny = y + step[1];
          if (before.inside(nx, ny) && before.at(nx, ny).a == 255) {
            image.at(x, y) = colour;
            break;
          }
        }
      }
  }
}

std::string gOut;
int gScale = 1;

struct Written {
  std::string path;  // below OUT
  std::string label;
  Image image;
};
std::vector<Written> gWritten;

bool makeFolderFor(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) report(kTool, path, "its folder cannot be made", error.value());
  return !error;
}

bool savePicture(const std::string& path, const std::string& shown, host::PngImage::Kind kind, const Image& image,
                 const std::vector<Rgba>& palette = {}, int alphaCount = 0) {
  if (!makeFolderFor(path)) return false;
  std::vector<uint8_t> rows, colours, alphas;
  host::PngImage png;
  png.kind = kind;
  png.width = image.width;
  png.height = image.height;
  if (kind == host::PngImage::kPalette) {
    // The image's red channel carries the palette index.
    for (const Rgba& p : image.pixels) rows.push_back(p.r);
    for (const Rgba& c : palette) {
      colours.insert(colours.end(), {c.r, c.g, c.b});
      alphas.push_back(c.a);
    }
    png.palette = colours.data();
    png.paletteCount = int(palette.size());
    png.alphas = alphas.data();
    png.alphaCount = alphaCount;
  } else {
    for (const Rgba& p : image.pixels) {
      rows.insert(rows.end(), {p.r, p.g, p.b});
      if (kind == host::PngImage::kRGBA) rows.push_back(p.a);
    }
  }
  png.rows = rows.data();
  int code = 0;
  if (!host::savePngImage(path.c_str(), png, &code)) {
    report(kTool, shown, "cannot be written", code);
    return false;
  }
  return true;
}

// An RGBA picture below OUT, kept for the contact sheet.
bool writeRgba(const std::string& name, const std::string& label, const Image& image, bool alpha = true) {
  if (!savePicture(gOut + "/" + name, name, alpha ? host::PngImage::kRGBA : host::PngImage::kRGB, image)) return false;
  gWritten.push_back({name, label, image});
  return true;
}

// ---- shapes ----
//
// Solid shapes are ray-cast: each pixel's ray runs from the viewer into the scene and
// the nearest surface it meets gives the pixel, shaded by its normal against one light
// from the upper left. Shapes are axis-aligned in their own frame, which may be turned
// about the vertical axis.

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec unit(Vec a) {
  double n = std::sqrt(dot(a, a));
  return n > 0 ? a * (1 / n) : a;
}

enum class ShapeKind { kBox, kBall, kColumn };

struct Shape {
  ShapeKind kind = ShapeKind::kBox;
  Vec centre, half;
  double turn = 0;  // radians about the vertical
  int material = 0;
};

struct Hit {
  double t = -1e9;
  Vec normal;
  int material = -1;
  Vec point;
};

Vec rotateZ(Vec v, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// The nearest hit along origin + t * direction (larger t nearer the viewer).
void castShape(const Shape& shape, Vec origin, Vec direction, Hit& best) {
  Vec o = rotateZ(origin - shape.centre, -shape.turn);
  Vec d = rotateZ(direction, -shape.turn);
  Vec h = shape.half;
  double t = -1e9;
  Vec n;
  if (shape.kind == ShapeKind::kBall) {
    Vec os{o.x / h.x, o.y / h.y, o.z / h.z}, ds{d.x / h.x, d.y / h.y, d.z / h.z};
    double a = dot(ds, ds), b = dot(os, ds), c = dot(os, os) - 1;
    double disc = b * b - a * c;
    if (disc < 0) return;
    t = (-b + std::sqrt(disc)) / a;  // the far root in t is the viewer's side
    Vec p = o + d * t;
    n = {p.x / (h.x * h.x), p.y / (h.y * h.y), p.z / (h.z * h.z)};
  } else if (shape.kind == ShapeKind::kBox) {
    int axis = -1;
    const double oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {h.x, h.y, h.z};
    double lo = -1e9, hi = 1e9;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(da[i]) < 1e-12) {
        if (std::fabs(oa[i]) > ha[i]) return;
        continue;
      }
      double t1 = (-ha[i] - oa[i]) / da[i], t2 = (ha[i] - oa[i]) / da[i];
      double entering = std::max(t1, t2), leaving = std::min(t1, t2);
      if (entering < hi) {
        hi = entering;
        axis = i;
      }
      lo = std::max(lo, leaving);
    }
    if (lo > hi || axis < 0) return;
    t = hi;
    Vec p = o + d * t;
    const double pa[3] = {p.x, p.y, p.z};
    double sign = pa[axis] > 0 ? 1 : -1;
    n = axis == 0 ? Vec{sign, 0, 0} : axis == 1 ? Vec{0, sign, 0} : Vec{0, 0, sign};
  } else {
    // A column: an elliptic cylinder standing on the vertical axis.
    double top = (h.z - o.z) / (std::fabs(d.z) < 1e-12 ? 1e-12 : d.z);
    Vec pt = o + d * top;
    if ((pt.x * pt.x) / (h.x * h.x) + (pt.y * pt.y) / (h.y * h.y) <= 1) {
      t = top;
      n = {0, 0, 1};
    }
    double a = d.x * d.x / (h.x * h.x) + d.y * d.y / (h.y * h.y);
    double b = o.x * d.x / (h.x * h.x) + o.y * d.y / (h.y * h.y);
    double c = o.x * o.x / (h.x * h.x) + o.y * o.y / (h.y * h.y) - 1;
    double disc = b * b - a * c;
    if (a > 0 && disc >= 0) {
      double side = (-b + std::sqrt(disc)) / a;
      Vec p = o + d * side;
      // Of the top and the side, the one nearer the viewer shows.
      if (std::fabs(p.z) <= h.z && side > t) {
        t = side;
        n = {p.x / (h.x * h.x), p.y / (h.y * h.y), 0};
      }
    }
    if (t == -1e9) return;
    Vec p = o + d * t;
    if (std::fabs(p.z) > h.z + 1e-6) return;
  }
  if (t <= best.t) return;
  best.t = t;
  best.normal = unit(rotateZ(n, shape.turn));
  best.material = shape.material;
  best.point = origin + direction * t;
}

Hit cast(const std::vector<Shape>& shapes, Vec origin, Vec direction) {
  Hit best;
  for (const Shape& shape : shapes) castShape(shape, origin, direction, best);
  return best;
}

// Light from the upper left of the screen, a little toward the viewer.
double lightOf(Vec normal, Vec toLight) {
  double d = dot(unit(normal), unit(toLight));
  return 0.58 + 0.5 * std::max(0.0, d);
}

// ---- tiles ----

constexpr int kCell = 16;  // the view's "CellSize" in design pixels

int cellPixels() { return kCell * gScale; }
int tileWidth() { return (4 * kCell - 2) * gScale; }
int tileHeight() { return 2 * kCell * gScale; }

// The cell-plane position (east u, south v, each 0..1 across the cell) of a tile
// pixel; false outside the diamond.
bool tileToCell(int x, int y, double& u, double& v) {
  double sum = (x + 0.5) / tileWidth() * 2;        // u + v
  double diff = (y + 0.5) / tileHeight() * 2 - 1;  // v - u
  u = (sum - diff) / 2;
  v = (sum + diff) / 2;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

struct Ground {
  Rgb colour, accent;
  std::string pattern;
  uint32_t seed = 0;
};

Ground groundOf(const Entry& entry) {
  Ground g;
  g.colour = colourKey(entry, "colour", Rgb{128, 128, 128});
  g.accent = colourKey(entry, "accent", g.colour);
  g.pattern = wordKey(entry, "pattern", "plain");
  g.seed = seedOf(entry.name);
  static const char* const kPatterns[] = {"plain", "speckle", "stones", "boards", "straw", "water"};
  if (std::find_if(std::begin(kPatterns), std::end(kPatterns), [&](const char* p) { return g.pattern == p; }) ==
      std::end(kPatterns))
    fail(entry.head, "no pattern \"" + g.pattern + "\"");
  return g;
}

// The ground's colour at a cell-plane point in design pixels (16 a cell), so the
// pattern is the same at both sizes and runs on from cell to cell.
Rgba groundAt(const Ground& g, double px, double py) {
  int tx = int(std::floor(px)), ty = int(std::floor(py));
  double n = noise(tx, ty, g.seed);
  double shade = 1.0 + (n - 0.5) * 0.12;
  Rgb base = g.colour;
  auto mixAccent = [&](double k) {
    base = Rgb{int(g.colour.r + (g.accent.r - g.colour.r) * k), int(g.colour.g + (g.accent.g - g.colour.g) * k),
               int(g.colour.b + (g.accent.b - g.colour.b) * k)};
  };
  if (g.pattern == "speckle") {
    if (n > 0.86) mixAccent(0.8);
  } else if (g.pattern == "stones") {
    int row = int(std::floor(py / 5.0));
    double sx = px + (row % 2) * 2.5;
    bool mortar = std::fmod(py + 16 * 5, 5.0) < 0.9 || std::fmod(sx + 16 * 5, 5.0) < 0.9;
    if (mortar) mixAccent(1.0);
    shade = 1.0 + (noise(int(std::floor(sx / 5)), row, g.seed) - 0.5) * 0.16;
  } else if (g.pattern == "boards") {
    double along = std::fmod(py + 64, 4.0);
    if (along < 0.8) mixAccent(1.0);
    shade = 1.0 + (noise(0, int(std::floor(py / 4)), g.seed) - 0.5) * 0.14;
  } else if (g.pattern == "straw") {
    if (std::fmod(px + py * 0.5 + 64, 3.0) < 0.8) mixAccent(0.7);
  } else if (g.pattern == "water") {
    if (std::fmod(px * 0.6 + py + std::sin(px * 0.7) * 1.2 + 64, 5.0) < 0.8) mixAccent(1.0);
    shade = 1.0;
  }
  return opaque(base, shade);
}

Image drawTile(const Ground& g, double darkenEdge) {
  Image tile(tileWidth(), tileHeight());
  for (int y = 0; y < tile.height; ++y)
    for (int x = 0; x < tile.width; ++x) {
      double u, v;
      if (!tileToCell(x, y, u, v)) continue;
      Rgba c = groundAt(g, u * kCell, v * kCell);
      double edge = std::min({u, v, 1 - u, 1 - v}) * kCell;
      if (darkenEdge > 0 && edge < 0.9) c = opaque(Rgb{c.r, c.g, c.b}, 1 - darkenEdge);
      tile.at(x, y) = c;
    }
  return tile;
}

bool drawFloor(const Entry& entry, const char* folder, double edge) {
  return writeRgba(std::string(folder) + "/" + entry.name + ".png", entry.name, drawTile(groundOf(entry), edge));
}

// The 47 neighbour masks a carpet piece can show, in frame order (N 1, NE 2, E 4,
// SE 8, S 16, SW 32, W 64, NW 128; a corner only with both sides beside it).
const uint8_t kCarpetMasks[47] = {0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
                                  69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
                                  125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

bool carpetCovers(uint8_t mask, double u, double v) {
  const double lo = 0.22, hi = 0.78;
  int col = u < lo ? 0 : u > hi ? 2 : 1, row = v < lo ? 0 : v > hi ? 2 : 1;
  static const uint8_t kZone[3][3] = {{128, 1, 2}, {64, 0, 4}, {32, 16, 8}};
  uint8_t bit = kZone[row][col];
  if (bit == 0) return true;
  return (mask & bit) != 0;
}

bool drawCarpet(const Entry& entry) {
  Ground g = groundOf(entry);
  Rgb rim = colourKey(entry, "rim", Rgb{g.colour.r * 3 / 4, g.colour.g * 3 / 4, g.colour.b * 3 / 4});
  const int w = tileWidth(), h = tileHeight();
  Image sheet(4 * w, 12 * h);
  const double step = 1.0 / kCell;  // one design pixel across the cell
  for (int i = 0; i < 47; ++i) {
    uint8_t mask = kCarpetMasks[i];
    int x0 = (i % 4) * w, y0 = (i / 4) * h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double u, v;
        if (!tileToCell(x, y, u, v) || !carpetCovers(mask, u, v)) continue;
        bool edge = !carpetCovers(mask, std::max(0.0, u - step), v) ||
                    !carpetCovers(mask, std::min(1.0, u + step), v) ||
                    !carpetCovers(mask, u, std::max(0.0, v - step)) || !carpetCovers(mask, u, std::min(1.0, v + step));
        sheet.at(x0 + x, y0 + y) = edge ? opaque(rim) : groundAt(g, u * kCell, v * kCell);
      }
  }
  return writeRgba("carpets/" + entry.name + ".png", entry.name, sheet);
}

// The bottom line of a wall strip for view side d, in the strip's columns: sides 0
// and 2 run up to the right, 1 and 3 down to the right.
int wallBase(int side, int x, int rise) {
  int c = cellPixels();
  return side % 2 == 0 ? rise + (c - 1) - x / 2 : rise + x / 2;
}

struct WallLook {
  Rgb colour, beam, top, frame, glass;
  std::string style;
  uint32_t seed = 0;
};

// One strip: view side `side`, state 0 solid, 1 window, 2 doorway, into `sheet` at x0.
void drawWallStrip(Image& sheet, int x0, int side, int state, const WallLook& look, int rise) {
  const int c = cellPixels(), s = gScale;
  const double shade = side % 2 == 0 ? 1.0 : 0.86;
  for (int x = 0; x < 2 * c; ++x) {
    int base = wallBase(side, x, rise);
    double t = (x + 0.5) / (2.0 * c);  // along the wall
    for (int k = 0; k < rise; ++k) {
      int y = base - k;
      double z = (k + 0.5) / rise;  // up the wall
      Rgba colour;
      double dz = k / double(s), dt = t * 2 * kCell;  // design pixels
      if (look.style == "hedge") {
        double bump = noise(int(dt / 2), int(dz / 2), look.seed);
        colour = opaque(look.colour, shade * (0.92 + bump * 0.16));
        // A ragged top: the last pixels thin out.
        if (k >= rise - 2 * s && noise(int(dt), 7, look.seed) < 0.5) continue;
      } else {
        bool beam = dt < 1.6 || dt > 2 * kCell - 1.6 || std::fabs(dz - rise / (2.0 * s)) < 1.0;
        colour = opaque(beam ? look.beam : look.colour, shade);
      }
      bool opening = false;
      if (state == 1 && t > 0.3 && t < 0.7 && z > 0.38 && z < 0.72) {
        bool frame = t < 0.3 + 0.06 || t > 0.7 - 0.06 || z < 0.38 + 0.07 || z > 0.72 - 0.07;
        colour = opaque(frame ? look.frame : look.glass, frame ? shade : 1.0);
      } else if (state == 2 && t > 0.22 && t < 0.78 && z < 0.76) {
        bool frame = t < 0.22 + 0.07 || t > 0.78 - 0.07 || z > 0.76 - 0.08;
        if (!frame) opening = true;
        colour = opaque(look.frame, shade);
      }
      if (opening) continue;
      if (k >= rise - 2 * s) colour = opaque(look.top);  // the dark top edge
      sheet.put(x0 + x, y, colour);
    }
  }
}

WallLook wallLookOf(const Entry& entry) {
  WallLook look;
  look.colour = colourKey(entry, "colour", Rgb{220, 210, 185});
  look.beam = colourKey(entry, "beam", Rgb{110, 78, 48});
  look.top = colourKey(entry, "top", Rgb{50, 38, 28});
  look.frame = colourKey(entry, "frame", Rgb{160, 100, 40});
  look.glass = colourKey(entry, "glass", Rgb{70, 95, 130});
  look.style = wordKey(entry, "style", "timber");
  look.seed = seedOf(entry.name);
  if (look.style != "timber" && look.style != "hedge") fail(entry.head, "no wall style \"" + look.style + "\"");
  return look;
}

bool drawWall(const Entry& entry) {
  WallLook look = wallLookOf(entry);
  const int c = cellPixels();
  const int rise = int(numberKey(entry, "height", 40)) * gScale;
  if (rise < 4 * gScale || rise > 120 * gScale) {
    fail(entry.head, "a wall is 4 to 120 pixels high");
    return false;
  }
  Image sheet(24 * c, c + rise);
  for (int state = 0; state < 3; ++state)
    for (int side = 0; side < 4; ++side) drawWallStrip(sheet, 8 * c * state + 2 * c * side, side, state, look, rise);
  return writeRgba("walls/" + entry.name + ".png", entry.name, sheet);
}

// An object's picture in lists and dialogs: its first view alone, in the set
// "Previews", since its own picture may hold several views side by side.
bool writePreview(const std::string& name, const Image& sheet, int width) {
  Image view(std::min(width, sheet.width), sheet.height);
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) view.at(x, y) = sheet.at(x, y);
  return writeRgba("previews/" + name + ".png", name, view);
}

// A door fills a doorway's opening, one picture a view side.
bool drawDoor(const Entry& entry) {
  const int c = cellPixels(), s = gScale;
  const int rise = int(numberKey(entry, "height", 40)) * s;
  if (rise < 4 * s || rise > 120 * s) {
    fail(entry.head, "a door is 4 to 120 pixels high");
    return false;
  }
  Rgb wood = colourKey(entry, "colour", Rgb{140, 88, 40}), frame = colourKey(entry, "frame", Rgb{90, 55, 25});
  Image sheet(8 * c, c + rise);
  for (int side = 0; side < 4; ++side) {
    double shade = side % 2 == 0 ? 1.0 : 0.86;
    for (int x = 0; x < 2 * c; ++x) {
      double t = (x + 0.5) / (2.0 * c);
      if (t <= 0.27 || t >= 0.73) continue;
      int base = wallBase(side, x, rise);
      for (int k = 0; k < rise; ++k) {
        double z = (k + 0.5) / rise;
        if (z >= 0.70) continue;
        bool plank = std::fmod(t * 2 * kCell, 3.0) < 0.5;
        bool edge = t < 0.27 + 0.04 || t > 0.73 - 0.04 || z > 0.70 - 0.04 || k < s;
        Rgba colour = opaque(edge || plank ? frame : wood, shade);
        if (std::fabs(t - 0.64) < 0.03 && std::fabs(z - 0.35) < 0.04) colour = opaque(Rgb{230, 200, 90});
        sheet.put(2 * c * side + x, base - k, colour);
      }
    }
  }
  return writeRgba("objects/" + entry.name + ".png", entry.name, sheet) && writePreview(entry.name, sheet, 2 * c);
}

// ---- objects ----

std::vector<Shape> shapesOf(const Entry& entry, std::vector<Rgb>& materials) {
  std::vector<Shape> shapes;
  for (const Line& line : entry.keys) {
    const std::string& word = line.words[0];
    ShapeKind kind;
    if (word == "box")
      kind = ShapeKind::kBox;
    else if (word == "ball")
      kind = ShapeKind::kBall;
    else if (word == "column")
      kind = ShapeKind::kColumn;
    else
      continue;
    if (line.words.size() < 8) {
      fail(line, word + " needs U V Z, three half sizes and a colour");
      continue;
    }
    Shape shape;
    shape.kind = kind;
    shape.centre = {numberAt(line, 1) * kCell, numberAt(line, 2) * kCell, numberAt(line, 3)};
    shape.half = {numberAt(line, 4) * kCell, numberAt(line, 5) * kCell, numberAt(line, 6)};
    if (shape.half.x <= 0 || shape.half.y <= 0 || shape.half.z <= 0) fail(line, "half sizes must be above 0");
    size_t i = 7;
    materials.push_back(colourAt(line, i));
    shape.material = int(materials.size()) - 1;
    shapes.push_back(shape);
  }
  return shapes;
}

// One view of an object: the footprint (a x b cells) seen in the area view, its
// ground diamond in the bottom c(a + b) rows and `rise` rows above it.
Image drawObjectView(const std::vector<Shape>& shapes, const std::vector<Rgb>& materials, int a, int b, int rise) {
  const int s = gScale;
  const int width = 2 * kCell * (a + b) * s - 2 * s, height = (kCell * (a + b) + rise) * s;
  Image view(width, height);
  const Vec toViewer = unit(Vec{-1, 1, 2}), light = Vec{-1.0, -0.2, 1.2};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Design coordinates of the pixel: X = 2(px + py), Y = a*c - px + py + rise - z.
      double X = (x + 0.5) / s, Y = (y + 0.5) / s - rise - kCell * a;
      Vec origin{(X / 2 - Y) / 2, (X / 2 + Y) / 2, 0};
      Hit hit = cast(shapes, origin, toViewer);
      if (hit.material < 0) continue;
      view.at(x, y) = opaque(materials[size_t(hit.material)], lightOf(hit.normal, light));
    }
  return view;
}

bool drawObject(const Entry& entry) {
  const Line& head = entry.head;
  int a = head.words.size() > 2 ? int(numberAt(head, 2)) : 1, b = head.words.size() > 3 ? int(numberAt(head, 3)) : 1;
  if (a < 1 || b < 1 || a > 4 || b > 4) {
    fail(head, "a footprint is 1 to 4 cells each way");
    return false;
  }
  const int rise = int(numberKey(entry, "height", 0));
  if (rise < 0 || rise > 120) {
    fail(head, "an object rises 0 to 120 pixels");
    return false;
  }
  std::vector<Rgb> materials;
  std::vector<Shape> shapes = shapesOf(entry, materials);
  if (shapes.empty()) fail(head, "an object needs at least one shape");
  Rgba edge = opaque(colourKey(entry, "outline", Rgb{40, 30, 22}));
  if (a == b) {
    Image view = drawObjectView(shapes, materials, a, b, rise);
    outline(view, edge, 1);
    return writeRgba("objects/" + entry.name + ".png", entry.name, view) && writePreview(entry.name, view, view.width);
  }
  // Four views side by side, each turned a quarter further.
  std::vector<Image> views;
  for (int k = 0; k < 4; ++k) {
    int va = k % 2 == 0 ? a : b, vb = k % 2 == 0 ? b : a;
    std::vector<Shape> turned = shapes;
    for (Shape& shape : turned) {
      Vec p = shape.centre;
      double A = a * kCell, B = b * kCell;
      if (k == 1) p = {B - p.y, p.x, p.z};
      if (k == 2) p = {A - p.x, B - p.y, p.z};
      if (k == 3) p = {p.y, A - p.x, p.z};
      shape.centre = p;
      if (k % 2 == 1) std::swap(shape.half.x, shape.half.y);
    }
    views.push_back(drawObjectView(turned, materials, va, vb, rise));
    outline(views.back(), edge, 1);
  }
  Image sheet(views[0].width * 4, views[0].height);
  for (int k = 0; k < 4; ++k) sheet.blit(views[size_t(k)], k * views[0].width, 0);
  return writeRgba("objects/" + entry.name + ".png", entry.name, sheet) &&
         writePreview(entry.name, sheet, views[0].width);
}

// A grid drawn with `cell` pixels a grid square; '.' stays clear.
Image drawGrid(const Entry& entry, const std::vector<std::string>& rows, int cell) {
  std::map<char, Rgb> legend;
  for (const Line& line : entry.keys)
    if (line.words[0] == "key") {
      if (line.words.size() < 3 || line.words[1].size() != 1) {
        fail(line, "key needs one letter and a colour");
        continue;
      }
      size_t i = 2;
      legend[line.words[1][0]] = colourAt(line, i);
    }
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  Image image(int(width) * cell, int(rows.size()) * cell);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      char letter = rows[y][x];
      if (letter == '.') continue;
      auto found = legend.find(letter);
      if (found == legend.end()) {
        fail(entry.head, std::string("grid letter '") + letter + "' has no key");
        continue;
      }
      for (int dy = 0; dy < cell; ++dy)
        for (int dx = 0; dx < cell; ++dx) image.at(int(x) * cell + dx, int(y) * cell + dy) = opaque(found->second);
    }
  return image;
}

// The items' icons, gathered into one family once every item is drawn.
std::vector<std::pair<std::string, Image>> gItemIcons;
constexpr int kItemIcon = 16;

// An item lies small and bright in the middle of its tile, outlined, with a shadow.
bool drawItem(const Entry& entry) {
  if (entry.grids.empty()) {
    fail(entry.head, "an item needs a grid");
    return false;
  }
  const int s = gScale;
  Image grid = drawGrid(entry, entry.grids[0].second, s);
  outline(grid, opaque(colourKey(entry, "outline", Rgb{30, 22, 16})), s);
  Image tile(tileWidth(), tileHeight());
  const int cx = tile.width / 2, cy = tile.height / 2;
  for (int y = 0; y < tile.height; ++y)
    for (int x = 0; x < tile.width; ++x) {
      double dx = (x + 0.5 - cx) / (9.0 * s), dy = (y + 0.5 - cy - 3 * s) / (3.5 * s);
      if (dx * dx + dy * dy <= 1) tile.at(x, y) = Rgba{0, 0, 0, 90};
    }
  tile.blit(grid, cx - grid.width / 2, cy - grid.height / 2 - 2 * s);
  gItemIcons.push_back({entry.name, grid});
  return writeRgba("objects/" + entry.name + ".png", entry.name, tile);
}

struct FamilyOut {
  std::string set, name;
  int cellWidth = 0, cellHeight = 0;
  std::vector<std::string> icons;
};
std::vector<FamilyOut> gFamilies;

bool writeItemIcons() {
  if (gItemIcons.empty()) return true;
  const int cell = kItemIcon * gScale;
  Image sheet(cell * int(gItemIcons.size()), cell);
  FamilyOut family{"Icons", "ItemIcons", kItemIcon, kItemIcon, {}};
  for (size_t i = 0; i < gItemIcons.size(); ++i) {
    const Image& icon = gItemIcons[i].second;
    if (icon.width > cell || icon.height > cell) {
      std::fprintf(stderr, "%s: item %s is larger than its icon\n", kTool, gItemIcons[i].first.c_str());
      return false;
    }
    sheet.blit(icon, int(i) * cell + (cell - icon.width) / 2, (cell - icon.height) / 2);
    family.icons.push_back(gItemIcons[i].first);
  }
  gFamilies.push_back(family);
  return writeRgba("icons/ItemIcons.png", "ItemIcons", sheet);
}

// ---- models ----
//
// A figure is a handful of solid shapes built in its own frame (x to its right, y
// ahead, z up, design pixels, feet at the origin), turned to face one of the four
// directions and seen from the front and above. Its pictures are palette pictures:
// entry 0 clear, 1 the shadow (the two entries of the transparency table), 2 the
// outline, then four shades of every material, so the clothes are shades of one hue
// and recolour as one.

struct Model {
  std::string name;
  std::string build;
  int height = 30, width = 20;
  Rgb clothes, skin, hair, boots, metal, edge;
  bool skirt = false;
  std::string weapon;
};

const double kShades[4] = {0.64, 0.78, 0.9, 1.0};
enum Material { kClothes, kSkin, kHair, kBoots, kMetal, kEyes, kMaterialCount };
// Dark, and warm: a grey this dark turns green or blue in RGB565.
const Rgb kEyeColour{48, 20, 12};

std::vector<Shape> figure(const Model& m, int pose, int frame, double turn) {
  std::vector<Shape> shapes;
  const double H = m.height;
  auto add = [&](ShapeKind kind, Vec c, Vec h, int material) {
    Shape shape;
    shape.kind = kind;
    shape.centre = rotateZ(c, turn);
    shape.half = h;
    shape.turn = turn;
    shape.material = material;
    shapes.push_back(shape);
  };
  // The walk cycle: frame 0 stands, frames 1 to 4 swing the legs and arms.
  static const double kSwing[5] = {0, 1, 0, -1, 0};
  static const double kLift[5] = {0, 0.6, 0, 0.6, 0};
  double swing = pose == 0 ? kSwing[frame] : 0;
  double strike = pose == 1 ? std::sin(frame * 3.14159 / 4.0) : 0;  // attack: out and back
  if (frame == 0) strike = 0;
  if (m.build == "beast") {
    double lift = kLift[frame] * (pose == 0 ? 1 : 0);
    add(ShapeKind::kBall, {0, -0.5, H * 0.52 + lift}, {3.2, 7.5, H * 0.24}, kHair);
    add(ShapeKind::kBall, {0, 6.5 + strike * 2, H * 0.72 + lift}, {3.0, 3.0, 3.0}, kHair);
    add(ShapeKind::kBall, {0, 9.5 + strike * 2.5, H * 0.66 + lift}, {1.5, 2.4, 1.4}, kSkin);
    add(ShapeKind::kBall, {-1.6, 6.8 + strike * 2, H * 0.9 + lift}, {0.8, 0.8, 1.6}, kHair);
    add(ShapeKind::kBall, {1.6, 6.8 + strike * 2, H * 0.9 + lift}, {0.8, 0.8, 1.6}, kHair);
    add(ShapeKind::kBall, {0, 4.6 + strike, H * 0.64 + lift}, {3.5, 1.1, 2.8}, kClothes);  // the collar
    add(ShapeKind::kBall, {0, -8.5, H * 0.66 + lift}, {1.2, 3.0, 1.2}, kHair);
    add(ShapeKind::kBall, {-1.2, 10.0 + strike * 2.5, H * 0.76 + lift}, {0.6, 0.6, 0.6}, kEyes);
    add(ShapeKind::kBall, {1.2, 10.0 + strike * 2.5, H * 0.76 + lift}, {0.6, 0.6, 0.6}, kEyes);
    const double legs[4][2] = {{-1.8, 4.2}, {1.8, 4.2}, {-1.8, -4.6}, {1.8, -4.6}};
    for (int i = 0; i < 4; ++i) {
      double phase = (i == 0 || i == 3) ? swing : -swing;
      add(ShapeKind::kColumn, {legs[i][0], legs[i][1] + phase * 1.4, H * 0.2}, {1.0, 1.0, H * 0.2}, kBoots);
    }
    return shapes;
  }
  // A person.
  double leg = H * 0.24, body = H * 0.2;
  add(ShapeKind::kColumn, {-1.6, swing * 1.8, leg}, {1.3, 1.4, leg}, kBoots);
  add(ShapeKind::kColumn, {1.6, -swing * 1.8, leg}, {1.3, 1.4, leg}, kBoots);
  if (m.skirt) add(ShapeKind::kBall, {0, 0, H * 0.36}, {4.2, 3.4, H * 0.16}, kClothes);
  add(ShapeKind::kBall, {0, 0, H * 0.58}, {3.8, 2.4, body}, kClothes);
  // Arms: the left swings against the right leg; the right strikes in an attack.
  add(ShapeKind::kBall, {-4.4, -swing * 1.6, H * 0.56}, {1.2, 1.3, H * 0.16}, kClothes);
  add(ShapeKind::kBall, {-4.4, -swing * 2.2, H * 0.4}, {1.1, 1.1, 1.1}, kSkin);
  double reach = strike * 4.5, raise = strike * H * 0.16;
  add(ShapeKind::kBall, {4.4, swing * 1.6 + reach * 0.6, H * 0.56 + raise * 0.6}, {1.2, 1.3, H * 0.16}, kClothes);
  add(ShapeKind::kBall, {4.4, swing * 2.2 + reach, H * 0.4 + raise}, {1.1, 1.1, 1.1}, kSkin);
  if (m.weapon == "sword")
    add(ShapeKind::kBox, {4.6, swing * 2.2 + reach + 1.0 + strike * 3, H * 0.4 + raise + 1},
        {0.5, 0.8 + strike * 3, 0.6 + (1 - strike) * 4.5}, kMetal);
  else if (m.weapon == "staff")
    add(ShapeKind::kColumn, {4.8, swing * 2.2 + reach + 0.5, H * 0.5 + raise}, {0.55, 0.55, H * 0.42}, kHair);
  const double head = H * 0.12;
  add(ShapeKind::kBall, {0, 0, H * 0.86}, {head, head, head}, kSkin);
  add(ShapeKind::kBall, {0, -0.7, H * 0.9}, {head * 1.08, head * 1.0, head * 0.82}, kHair);
  add(ShapeKind::kBall, {-1.3, head * 0.92, H * 0.86}, {0.6, 0.6, 0.7}, kEyes);
  add(ShapeKind::kBall, {1.3, head * 0.92, H * 0.86}, {0.6, 0.6, 0.7}, kEyes);
  return shapes;
}

// Heading angles of the figure's "ahead" for North, East, South, West: the area view
// shows North up-left, East up-right, South down-right and West down-left.
const double kHeadings[4] = {3.14159 * 0.75, 3.14159 * 0.25, -3.14159 * 0.25, -3.14159 * 0.75};
const char* const kDirections[4] = {"North", "East", "South", "West"};

// The picture's index for each material's shade; the palette comes with it.
struct ModelPalette {
  std::vector<Rgba> entries;
  int index(int material, int shade) const { return 3 + material * 4 + shade; }
};

ModelPalette paletteOf(const Model& m) {
  ModelPalette p;
  p.entries.push_back(Rgba{0, 0, 0, 0});   // clear
  p.entries.push_back(Rgba{0, 0, 0, 96});  // the shadow
  p.entries.push_back(opaque(m.edge));     // the outline
  const Rgb colours[kMaterialCount] = {m.clothes, m.skin, m.hair, m.boots, m.metal, kEyeColour};
  for (int material = 0; material < kMaterialCount; ++material)
    for (double shade : kShades) p.entries.push_back(opaque(colours[material], shade));
  return p;
}

// The frame of one pose (0 walk, 1 attack), frame (0 still, 1 to 4 moving) and
// direction, as palette indexes in the red channel.
Image drawModelFrame(const Model& m, const ModelPalette& palette, int pose, int frame, int direction, int& w, int& h) {
  const int s = gScale;
  w = m.width;
  h = m.height + 6;
  Image image(w * s, h * s);
  const double footY = h - 2.5;
  std::vector<Shape> shapes = figure(m, pose, frame, kHeadings[direction] - 3.14159 / 2);
  // Seen from the front and above: X = x, Y = 0.45 y_toward - 0.9 z.
  const Vec toViewer = unit(Vec{0, 2, 1});
  const Vec light = Vec{-1.0, 0.8, 1.2};
  // The shadow first, then the figure over it.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      double X = (x + 0.5) / s - w / 2.0, Y = (y + 0.5) / s - footY;
      double sx = X / (m.build == "beast" ? 8.5 : 6.0), sy = (Y - 0.5) / 2.2;
      if (sx * sx + sy * sy <= 1) image.at(x, y) = Rgba{1, 0, 0, 255};
      Vec origin{X, Y / 0.45, 0};  // on the ground plane under the pixel
      Hit hit = cast(shapes, origin, toViewer);
      if (hit.material < 0) continue;
      double light01 = lightOf(hit.normal, light);
      int shade = light01 < 0.7 ? 0 : light01 < 0.84 ? 1 : light01 < 0.98 ? 2 : 3;
      if (hit.material == kEyes) shade = 0;
      image.at(x, y) = Rgba{uint8_t(palette.index(hit.material, shade)), 0, 0, 255};
    }
  // The outline rings the figure, never the shadow.
  Image mask(image.width, image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    if (image.pixels[i].r >= 3) mask.pixels[i] = Rgba{255, 255, 255, 255};
  outline(mask, Rgba{2, 2, 2, 254}, s);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    if (mask.pixels[i].a == 254) image.pixels[i] = Rgba{2, 0, 0, 255};
  return image;
}

Image paletteToRgba(const Image& indexed, const ModelPalette& palette) {
  Image out(indexed.width, indexed.height);
  for (size_t i = 0; i < indexed.pixels.size(); ++i) out.pixels[i] = palette.entries[indexed.pixels[i].r];
  return out;
}

// The cosine rule of the model filter: would the key colour claim this colour? The
// filter sees the palette in RGB565, so the colour is cut to that first.
bool claimedBy(const Rgb& key, Rgba c, int threshold) {
  c.r &= 0xF8;
  c.g &= 0xFC;
  c.b &= 0xF8;
  int m = int(std::sqrt(double(key.r * key.r + key.g * key.g + key.b * key.b)) + 1.0);
  int w = int(std::sqrt(double(c.r * c.r + c.g * c.g + c.b * c.b)));
  int s = (c.r * key.r + c.g * key.g + c.b * key.b) * 255 / (m * (w + 1));
  return s > threshold;
}

struct ModelOut {
  std::string name;
  int width = 0, height = 0, portrait = 0;
  Rgb key;
};
std::vector<ModelOut> gModels;

bool drawModel(const Entry& entry) {
  Model m;
  m.name = entry.name;
  m.build = wordKey(entry, "build", "human");
  m.height = int(numberKey(entry, "height", 30));
  m.width = int(numberKey(entry, "width", m.build == "beast" ? 26 : 20));
  m.clothes = colourKey(entry, "clothes", Rgb{40, 70, 190});
  m.skin = colourKey(entry, "skin", Rgb{226, 176, 136});
  m.hair = colourKey(entry, "hair", Rgb{96, 60, 30});
  m.boots = colourKey(entry, "boots", Rgb{70, 48, 30});
  m.metal = colourKey(entry, "metal", Rgb{196, 200, 206});
  m.edge = colourKey(entry, "outline", Rgb{42, 26, 16});
  m.skirt = entry.key("skirt") != nullptr;
  m.weapon = wordKey(entry, "weapon", "none");
  if (m.build != "human" && m.build != "beast") fail(entry.head, "no build \"" + m.build + "\"");
  if (m.height < 8 || m.height > 60 || m.width < 8 || m.width > 64)
    fail(entry.head, "a model is 8 to 60 pixels high and 8 to 64 wide");
  ModelPalette palette = paletteOf(m);
  // Only the clothes may answer to their key colour.
  for (size_t i = 0; i < palette.entries.size(); ++i) {
    bool clothes = int(i) >= palette.index(kClothes, 0) && int(i) <= palette.index(kClothes, 3);
    if (palette.entries[i].a == 255 && claimedBy(m.clothes, palette.entries[i], 200) != clothes)
      fail(entry.head, clothes ? "a shade of the clothes escapes their key colour"
                               : "colour " + std::to_string(i) + " is too close to the clothes' key colour");
  }
  std::vector<Rgba> entries = palette.entries;
  const std::string folder = "models/" + m.name + "/";
  for (int pose = 0; pose < 2; ++pose)
    for (int d = 0; d < 4; ++d) {
      int w = 0, h = 0;
      std::vector<Image> frames;
      for (int f = 0; f < 5; ++f) frames.push_back(drawModelFrame(m, palette, pose, f, d, w, h));
      Image strip(frames[0].width * 5, frames[0].height);
      for (int f = 0; f < 5; ++f)
        for (int y = 0; y < strip.height; ++y)
          for (int x = 0; x < frames[0].width; ++x) strip.at(f * frames[0].width + x, y) = frames[size_t(f)].at(x, y);
      std::string name = std::string(pose == 0 ? "Walk" : "Attack") + kDirections[d];
      if (!savePicture(gOut + "/" + folder + name + ".png", folder + name, host::PngImage::kPalette, strip, entries, 2))
        return false;
      gWritten.push_back({folder + name + ".png", m.name + " " + name, paletteToRgba(strip, palette)});
      if (gModels.empty() || gModels.back().name != m.name) gModels.push_back({m.name, w, h, 0, m.clothes});
    }
  // Portraits: the figure's head and shoulders, plain and on a lit ground.
  const int size = 32, s = gScale;
  Image sheet(2 * size * s, size * s);
  std::vector<Shape> shapes = figure(m, 0, 0, -3.14159 * 0.25 - 3.14159 / 2);
  const Vec toViewer = unit(Vec{0, 4, 1}), light = Vec{-1.0, 0.8, 1.2};
  const double zoom = (m.build == "beast" ? 1.6 : 2.2) * 16.0 / m.height;
  for (int k = 0; k < 2; ++k)
    for (int y = 0; y < size * s; ++y)
      for (int x = 0; x < size * s; ++x) {
        Rgba ground = k == 0 ? Rgba{60, 52, 44, 255} : Rgba{214, 178, 72, 255};
        bool border = x < s || y < s || x >= (size - 1) * s || y >= (size - 1) * s;
        if (border) {
          sheet.at(k * size * s + x, y) = k == 0 ? Rgba{30, 24, 20, 255} : Rgba{255, 236, 150, 255};
          continue;
        }
        double X = ((x + 0.5) / s - size / 2.0) / zoom, Y = ((y + 0.5) / s - size * 0.5) / zoom - m.height * 0.75;
        Vec origin{X, 0, -Y};
        Hit hit = cast(shapes, origin, toViewer);
        Rgba colour = ground;
        if (hit.material >= 0) {
          const Rgb colours[kMaterialCount] = {m.clothes, m.skin, m.hair, m.boots, m.metal, kEyeColour};
          colour = opaque(colours[hit.material], hit.material == kEyes ? 1.0 : lightOf(hit.normal, light));
        }
        sheet.at(k * size * s + x, y) = colour;
      }
  gModels.back().portrait = size;
  return writeRgba(folder + "Portraits.png", m.name + " Portraits", sheet);
}

// ---- icons and effects ----

// The graphics set a family goes to: "set NAME", else "Icons".
bool familySet(const Entry& entry, std::string& set) {
  set = wordKey(entry, "set", "Icons");
  if (set.empty() || set.size() > 40 || set == "Effects" ||
      !std::all_of(set.begin(), set.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) {
    fail(entry.head, "\"" + set + "\" is no set for a family: letters and digits, not Effects");
    return false;
  }
  return true;
}

bool drawIcons(const Entry& entry) {
  const Line& head = entry.head;
  if (head.words.size() != 4) {
    fail(head, "icons needs a name, a cell width and a height");
    return false;
  }
  const int s = gScale, cw = int(numberAt(head, 2)), ch = int(numberAt(head, 3));
  if (entry.grids.empty() || cw < 1 || ch < 1 || cw > 64 || ch > 64 || entry.grids.size() > 64) {
    fail(head, "a family needs 1 to 64 icons and cells of 1 to 64 pixels");
    return false;
  }
  const Line* ring = entry.key("outline");
  Image sheet(cw * s * int(entry.grids.size()), ch * s);
  std::string set;
  if (!familySet(entry, set)) return false;
  FamilyOut family{set, entry.name, cw, ch, {}};
  for (size_t i = 0; i < entry.grids.size(); ++i) {
    Image icon = drawGrid(entry, entry.grids[i].second, s);
    if (icon.width > cw * s || icon.height > ch * s)
      fail(head, "icon " + entry.grids[i].first + " is larger than a cell");
    Image cell(cw * s, ch * s);
    cell.blit(icon, (cell.width - icon.width) / 2, (cell.height - icon.height) / 2);
    if (ring) {
      size_t k = 1;
      outline(cell, opaque(colourAt(*ring, k)), s);
    }
    sheet.blit(cell, int(i) * cw * s, 0);
    family.icons.push_back(entry.grids[i].first);
  }
  gFamilies.push_back(family);
  return writeRgba("icons/" + entry.name + ".png", entry.name, sheet);
}

// A compass: four arms along the tile edges of the area view, one icon a view
// rotation. The cell projection sends the world's north up left in rotation 0,
// down left in 1, down right in 2 and up right in 3; the icons are named so, and
// the arm that points there is the north arm. An arm is a kite from the hub to its
// tip; a flat ring, the shape of a circle on the ground, lies under the arms.
bool drawCompass(const Entry& entry) {
  const Line& head = entry.head;
  if (head.words.size() != 4) {
    fail(head, "compass needs a name, a cell width and a height");
    return false;
  }
  const int s = gScale, cw = int(numberAt(head, 2)), ch = int(numberAt(head, 3));
  if (cw < 8 || ch < 6 || cw > 64 || ch > 64) {
    fail(head, "a compass cell is 8 to 64 pixels wide and 6 to 64 high");
    return false;
  }
  std::string set;
  if (!familySet(entry, set)) return false;
  const Rgba north = opaque(colourKey(entry, "north", Rgb{220, 40, 40}));
  const Rgba needle = opaque(colourKey(entry, "needle", Rgb{250, 250, 246}));
  const bool hasRing = entry.key("ring") != nullptr, hasHub = entry.key("hub") != nullptr;
  const Rgba ring = opaque(colourKey(entry, "ring", Rgb{})), hub = opaque(colourKey(entry, "hub", Rgb{}));
  const Line* ink = entry.key("outline");
  static const char* kNames[4] = {"UpLeft", "DownLeft", "DownRight", "UpRight"};
  static const int kArms[4][2] = {{-2, -1}, {-2, 1}, {2, 1}, {2, -1}};  // screen steps, two across to one down
  // Arm length in steps of (2, 1): the tips stay a pixel inside the cell and its outline.
  const double reach = std::min((cw - 3) / 4.0, (ch - 3) / 2.0) * s;
  const double cx = cw * s / 2.0, cy = ch * s / 2.0, half = std::max(1.6 * s, 0.3 * reach);
  Image sheet(cw * s * 4, ch * s);
  FamilyOut family{set, entry.name, cw, ch, {}};
  for (int r = 0; r < 4; ++r) {
    Image cell(cw * s, ch * s);
    for (int y = 0; y < cell.height; ++y)
      for (int x = 0; x < cell.width; ++x) {
        const double px = x + 0.5 - cx, py = y + 0.5 - cy;
        if (hasRing) {
          const double e = std::hypot(px / (reach * 1.6), py / (reach * 0.8));
          if (std::fabs(e - 1.0) * reach * 0.8 < 0.5 * s) cell.at(x, y) = ring;
        }
        for (int a = 0; a < 4; ++a) {
          const double len = std::hypot(kArms[a][0], kArms[a][1]);
          const double ux = kArms[a][0] / len, uy = kArms[a][1] / len, tip = reach * len;
          const double along = px * ux + py * uy, across = std::fabs(px * uy - py * ux);
          if (along >= -half && along <= tip && across <= half * (1.0 - std::max(along, 0.0) / tip))
            cell.at(x, y) = (a == r) ? north : needle;
        }
        if (hasHub && std::hypot(px, py) <= 1.0 * s) cell.at(x, y) = hub;
      }
    if (ink) {
      size_t k = 1;
      outline(cell, opaque(colourAt(*ink, k)), s);
    }
    sheet.blit(cell, r * cw * s, 0);
    family.icons.push_back(kNames[r]);
  }
  gFamilies.push_back(family);
  return writeRgba("icons/" + entry.name + ".png", entry.name, sheet);
}

bool drawEffect(const Entry& entry) {
  const Line& head = entry.head;
  if (head.words.size() != 4) {
    fail(head, "effect needs a name, a width and a height");
    return false;
  }
  const int s = gScale, w = int(numberAt(head, 2)), h = int(numberAt(head, 3));
  const int frames = int(numberKey(entry, "frames", 4));
  const std::string style = wordKey(entry, "style", "sparkle");
  const Rgb colour = colourKey(entry, "colour", Rgb{255, 240, 160});
  if (w < 4 || h < 4 || w > 64 || h > 64 || frames < 1 || frames > 16) {
    fail(head, "an effect is 4 to 64 pixels each way with 1 to 16 frames");
    return false;
  }
  FamilyOut family{"Effects", entry.name, w, h, {}};
  Image sheet(w * s * frames, h * s);
  const uint32_t seed = seedOf(entry.name);
  for (int f = 0; f < frames; ++f) {
    double phase = (f + 0.5) / frames;
    for (int y = 0; y < h * s; ++y)
      for (int x = 0; x < w * s; ++x) {
        double X = (x + 0.5) / s - w / 2.0, Y = (y + 0.5) / s - h / 2.0;
        double alpha = 0;
        if (style == "flame") {
          double r = std::sqrt(X * X * 1.6 + (Y - h * 0.15) * (Y - h * 0.15));
          double lick = std::sin(X * 1.3 + f * 1.7) * 1.5;
          alpha = std::clamp(1.0 - (r + lick * (Y < 0 ? 1 : 0)) / (w * 0.42 * (0.8 + 0.2 * phase)), 0.0, 1.0);
        } else {
          for (int k = 0; k < 6; ++k) {
            double angle = k * 1.047 + f * 0.5, dist = (0.15 + 0.7 * std::fmod(phase + noise(k, 0, seed), 1.0)) * w / 2;
            double cx = std::cos(angle) * dist, cy = std::sin(angle) * dist - phase * 2;
            double d = std::fabs(X - cx) + std::fabs(Y - cy);
            alpha = std::max(alpha, std::clamp(1.6 - d, 0.0, 1.0));
          }
        }
        if (alpha <= 0.05) continue;
        double hot = style == "flame" ? alpha : 1.0;
        sheet.at(f * w * s + x, y) =
            Rgba{clampChannel(colour.r + (255 - colour.r) * hot * 0.5), clampChannel(colour.g * (0.6 + 0.4 * hot)),
                 clampChannel(colour.b * hot), clampChannel(alpha * 255)};
      }
    family.icons.push_back("Frame" + std::to_string(f + 1));
  }
  gFamilies.push_back(family);
  return writeRgba("effects/" + entry.name + ".png", entry.name, sheet);
}

// ---- font ----

struct Glyph {
  std::vector<std::string> rows;
  int width = 0;
};

struct FontOut {
  std::string name;
  int tracking = 1;
  std::map<int, Glyph> glyphs;
};
std::vector<FontOut> gFonts;

constexpr int kFontRows = 10;  // design pixels of a line, descenders included

bool readFont(const Entry& entry, FontOut& font) {
  font.name = entry.name;
  font.tracking = int(numberKey(entry, "tracking", 1));
  for (const Line& line : entry.keys) {
    if (line.words[0] != "glyph") continue;
    if (line.words.size() < 3) {
      fail(line, "glyph needs a character and its rows");
      continue;
    }
    const std::string& ch = line.words[1];
    uint32_t code = uint8_t(ch[0]);
    if (ch.size() > 1 && !parseNumber(ch.c_str(), 32, 255, code)) {
      fail(line, "\"" + ch + "\" is neither one character nor a code from 32 to 255");
      continue;
    }
    Glyph glyph;
    glyph.rows.assign(line.words.begin() + 2, line.words.end());
    glyph.width = int(glyph.rows[0].size());
    for (const std::string& row : glyph.rows)
      if (int(row.size()) != glyph.width || row.find_first_not_of(".#") != std::string::npos)
        fail(line, "every row of a glyph has the same width, of '#' and '.'");
    if (int(glyph.rows.size()) > kFontRows) fail(line, "a glyph has at most " + std::to_string(kFontRows) + " rows");
    if (glyph.width < 1 || glyph.width * gScale > 32) fail(line, "a glyph is 1 to 32 pixels wide");
    if (font.glyphs.count(int(code))) fail(line, "the character has a glyph already");
    font.glyphs[int(code)] = glyph;
  }
  for (int code = 32; code < 127; ++code)
    if (!font.glyphs.count(code)) fail(entry.head, "no glyph for character " + std::to_string(code));
  return !gFailed;
}

// The sheet: key columns (magenta) before and between the glyphs, the 32 control
// characters as empty glyphs, then every glyph in black with white ink.
Image fontSheet(const FontOut& font) {
  const int s = gScale;
  const Rgba key{255, 0, 255, 255}, ground{0, 0, 0, 255}, ink{255, 255, 255, 255};
  int width = 1 + 32;
  for (const auto& [code, glyph] : font.glyphs) width += glyph.width * s + 1;
  Image sheet(width, kFontRows * s);
  for (Rgba& p : sheet.pixels) p = key;
  int x = 1 + 32;
  for (const auto& [code, glyph] : font.glyphs) {
    for (int gy = 0; gy < kFontRows * s; ++gy)
      for (int gx = 0; gx < glyph.width * s; ++gx) {
        size_t row = size_t(gy / s), column = size_t(gx / s);
        bool on = row < glyph.rows.size() && glyph.rows[row][column] == '#';
        sheet.at(x + gx, gy) = on ? ink : ground;
      }
    x += glyph.width * s + 1;
  }
  return sheet;
}

// Text in the font onto an image, for labels; returns the width drawn.
int drawText(Image& image, const FontOut& font, int x, int y, const std::string& text, const Rgba& colour, int zoom) {
  int start = x;
  for (char c : text) {
    auto found = font.glyphs.find(uint8_t(c));
    if (found == font.glyphs.end()) continue;
    const Glyph& glyph = found->second;
    for (size_t r = 0; r < glyph.rows.size(); ++r)
      for (int gx = 0; gx < glyph.width; ++gx)
        if (glyph.rows[r][size_t(gx)] == '#')
          for (int dy = 0; dy < zoom; ++dy)
            for (int dx = 0; dx < zoom; ++dx) image.put(x + gx * zoom + dx, y + int(r) * zoom + dy, colour);
    x += (glyph.width + font.tracking) * zoom;
  }
  return x - start;
}

int textWidth(const FontOut& font, const std::string& text, int zoom) {
  int w = 0;
  for (char c : text) {
    auto found = font.glyphs.find(uint8_t(c));
    if (found != font.glyphs.end()) w += (found->second.width + font.tracking) * zoom;
  }
  return w;
}

bool drawFont(const Entry& entry) {
  FontOut font;
  if (!readFont(entry, font)) return false;
  gFonts.push_back(font);
  return writeRgba("fonts/" + entry.name + ".png", entry.name, fontSheet(font), false);
}

// ---- textures and splash ----

// A frame: a one-pixel rim, then the bevel's light and dark sides, then the middle;
// a look's Bevel of "border" keeps the edges whole. "faces" stacks several faces,
// one under another, each drawn as its word says: normal, pressed (the bevel's
// sides swapped), disabled (greyed), lit (brighter), equipped (the middle lighter),
// equippedlit (both). A face ending in "checked" is that face (normal for the word
// alone) with the "mark" colour filling the middle one pixel in from the bevel.
// "clear" leaves the middle see-through.
Rgba shade(const Rgba& c, double factor) {
  return Rgba{clampChannel(c.r * factor), clampChannel(c.g * factor), clampChannel(c.b * factor), c.a};
}

bool drawFrame(const Entry& entry) {
  const Line& head = entry.head;
  if (head.words.size() != 4) {
    fail(head, "frame needs a name, a width and a height");
    return false;
  }
  const int s = gScale, w = int(numberAt(head, 2)), h = int(numberAt(head, 3));
  const int border = int(numberKey(entry, "border", 2));
  if (border < 1 || border > 8 || w < 2 * border + 1 || h < 2 * border + 1 || w > 64 || h > 64) {
    fail(head, "a frame is up to 64 pixels each way, more than twice its border of 1 to 8");
    return false;
  }
  std::vector<std::string> faces = {"normal"};
  if (const Line* line = entry.key("faces")) faces.assign(line->words.begin() + 1, line->words.end());
  static const char* kFaces[] = {"normal",   "pressed", "disabled",       "lit",
                                 "equipped", "equippedlit", "checked", "pressedchecked",
                                 "disabledchecked"};
  for (const std::string& face : faces)
    if (std::find(std::begin(kFaces), std::end(kFaces), face) == std::end(kFaces)) {
      fail(head, "no face \"" + face + "\"");
      return false;
    }
  if (faces.empty() || faces.size() > 8) {
    fail(head, "a frame has 1 to 8 faces");
    return false;
  }
  const bool clear = entry.key("clear") != nullptr;
  // A title band: "title N C", N rows of C under the top border, its last row rim.
  int band = 0;
  Rgba bandColour;
  if (const Line* title = entry.key("title")) {
    band = int(numberAt(*title, 1));
    size_t k = 2;
    bandColour = opaque(colourAt(*title, k));
    if (band < 2 || h < 2 * border + band + 1) {
      fail(*title, "a title band is 2 rows or more and leaves a middle row");
      return false;
    }
  }
  const Rgba middle = opaque(colourKey(entry, "colour", Rgb{96, 96, 96}));
  const Rgba rim = opaque(colourKey(entry, "rim", Rgb{0, 0, 0}));
  const Rgba light = opaque(colourKey(entry, "light", Rgb{200, 200, 200}));
  const Rgba dark = opaque(colourKey(entry, "dark", Rgb{40, 40, 40}));
  const Rgba mark = opaque(colourKey(entry, "mark", Rgb{0, 0, 0}));
  const int fh = h * s;
  Image image(w * s, fh * int(faces.size()));
  for (size_t f = 0; f < faces.size(); ++f) {
    std::string face = faces[f];
    const size_t suffix = face.size() >= 7 ? face.size() - 7 : face.size();
    const bool checked = face.compare(suffix, std::string::npos, "checked") == 0;
    if (checked) face = suffix ? face.substr(0, suffix) : "normal";
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < image.width; ++x) {
        const int inX = std::min(x, image.width - 1 - x), inY = std::min(y, fh - 1 - y);
        const int in = std::min(inX, inY);
        const bool lit = (inX == x && inX <= inY) || (inY == y && inY <= inX);
        const bool inner = in >= border * s;
        Rgba c = in < s ? rim : !inner ? ((lit != (face == "pressed")) ? light : dark) : middle;
        if (inner && y < (border + band) * s) c = y < (border + band - 1) * s ? bandColour : rim;
        if (checked && in >= (border + 1) * s) c = mark;
        if (inner && (face == "equipped" || face == "equippedlit"))
          c = Rgba{uint8_t((c.r + light.r) / 2), uint8_t((c.g + light.g) / 2), uint8_t((c.b + light.b) / 2), 255};
        if (face == "lit" || face == "equippedlit") c = shade(c, 1.3);
        if (face == "disabled") {
          const uint8_t grey = uint8_t((c.r + c.g + c.b) / 3);
          c = Rgba{uint8_t((c.r + grey) / 2), uint8_t((c.g + grey) / 2), uint8_t((c.b + grey) / 2), 255};
        }
        if (inner && clear) c = Rgba{};
        image.at(x, int(f) * fh + y) = c;
      }
  }
  // As a family the faces stand side by side, one icon a face.
  const Line* names = entry.key("family");
  if (!names) return writeRgba("frames/" + entry.name + ".png", entry.name, image, clear);
  if (names->words.size() != faces.size() + 1) {
    fail(*names, "a family names each face once");
    return false;
  }
  Image row(image.width * int(faces.size()), fh);
  FamilyOut family{"Icons", entry.name, w, h, {}};
  for (size_t f = 0; f < faces.size(); ++f) {
    const std::string& icon = names->words[f + 1];
    if (icon.size() > 40 || !std::all_of(icon.begin(), icon.end(), [](unsigned char c) { return std::isalnum(c); })) {
      fail(*names, "\"" + icon + "\" is no icon name: letters and digits only");
      return false;
    }
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < image.width; ++x) row.at(int(f) * image.width + x, y) = image.at(x, int(f) * fh + y);
    family.icons.push_back(icon);
  }
  gFamilies.push_back(family);
  return writeRgba("icons/" + entry.name + ".png", entry.name, row);
}

bool drawTexture(const Entry& entry) {
  const Line& head = entry.head;
  if (head.words.size() != 4) {
    fail(head, "texture needs a name, a width and a height");
    return false;
  }
  const int s = gScale, w = int(numberAt(head, 2)), h = int(numberAt(head, 3));
  if (w < 1 || h < 1 || w > 256 || h > 256) {
    fail(head, "a texture is 1 to 256 pixels each way");
    return false;
  }
  Ground g = groundOf(entry);
  Image image(w * s, h * s);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.at(x, y) = groundAt(g, (x + 0.5) / s, (y + 0.5) / s);
  return writeRgba("textures/" + entry.name + ".png", entry.name, image, false);
}

bool drawSplash(const Entry& entry, const std::string& folder) {
  const int s = gScale, w = 240 * s, h = 320 * s;
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double t = double(y) / h;
      double hill = 0.66 + 0.05 * std::sin(x / (28.0 * s)) + 0.03 * std::sin(x / (9.0 * s) + 1);
      double far = 0.58 + 0.04 * std::sin(x / (40.0 * s) + 2);
      Rgba c = opaque(Rgb{int(70 + 120 * t), int(110 + 100 * t), int(180 + 50 * t)});
      if (t > far) c = opaque(Rgb{70, 104, 90});
      if (t > hill) c = opaque(Rgb{86, 128, 64}, 1.0 - (t - hill) * 0.6);
      image.at(x, y) = c;
    }
  const FontOut* font = nullptr;
  std::string fontName = wordKey(entry, "font", "");
  for (const FontOut& f : gFonts)
    if (f.name == fontName) font = &f;
  if (!font) {
    fail(entry.head, "the splash needs a font drawn before it");
    return false;
  }
  const Line* title = entry.key("title");
  std::string text;
  for (size_t i = 1; title && i < title->words.size(); ++i) text += (i > 1 ? " " : "") + title->words[i];
  int zoom = 3 * s, tw = textWidth(*font, text, zoom);
  drawText(image, *font, (w - tw) / 2 + zoom, h / 4 + zoom, text, Rgba{40, 30, 60, 255}, zoom);
  drawText(image, *font, (w - tw) / 2, h / 4, text, Rgba{255, 240, 200, 255}, zoom);
  std::string path = folder + "/Splash.png";
  if (!savePicture(path, "Splash.png", host::PngImage::kRGB, image)) return false;
  gWritten.push_back({"Splash.png", "Splash", image});
  return true;
}

// ---- sounds ----

struct SoundOut {
  std::string set, name;
};
std::vector<SoundOut> gSounds;

double noteFrequency(const Line& line, const std::string& note) {
  static const char* const kNames = "C D EF G A B";
  if (note.size() < 2) {
    fail(line, "\"" + note + "\" is no note");
    return 0;
  }
  const char* where = std::strchr(kNames, note[0]);
  if (!where || note[0] == ' ') {
    fail(line, "\"" + note + "\" is no note");
    return 0;
  }
  int semitone = int(where - kNames);
  size_t i = 1;
  if (note[i] == '#') ++semitone, ++i;
  if (i >= note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) {
    fail(line, "\"" + note + "\" has no octave");
    return 0;
  }
  int octave = note[i] - '0';
  int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool writeWave(const std::string& path, const std::string& shown, const std::vector<int16_t>& samples, uint32_t rate) {
  if (!makeFolderFor(path)) return false;
  std::vector<uint8_t> bytes;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
  };
  const uint32_t data = uint32_t(samples.size() * 2);
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  u32(36 + data);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  u32(data);
  for (int16_t v : samples) u16(uint16_t(v));
  CNativeFileStream* out = openHostFile(kTool, path, CNativeFileStream::kWrite, true);
  if (!out) return false;
  uint32_t wrote = out->write(bytes.data(), uint32_t(bytes.size()));
  bool ok = wrote == bytes.size() && finishWriting(kTool, shown, *out);
  if (wrote != bytes.size()) report(kTool, shown, "cannot be written in full");
  delete out;
  return ok;
}

bool drawSound(const Entry& entry) {
  size_t dot = entry.name.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == entry.name.size()) {
    fail(entry.head, "a sound is named SET.NAME");
    return false;
  }
  const uint32_t rate = uint32_t(numberKey(entry, "rate", 22050));
  const double tempo = numberKey(entry, "tempo", 240);
  const std::string wave = wordKey(entry, "wave", "square");
  const Line* notes = entry.key("notes");
  if (!notes || rate < 8000 || rate > 44100 || tempo < 10) {
    fail(entry.head, "a sound needs notes, a rate of 8000 to 44100 and a tempo of 10 or more");
    return false;
  }
  const size_t kLongest = size_t(rate) * 10;  // ten seconds
  std::vector<int16_t> samples;
  uint32_t seed = seedOf(entry.name);
  for (size_t i = 1; i < notes->words.size(); ++i) {
    const std::string& word = notes->words[i];
    size_t colon = word.find(':');
    double beats = colon == std::string::npos ? 1 : std::strtod(word.c_str() + colon + 1, nullptr);
    std::string note = word.substr(0, colon);
    double frequency = note == "R" ? 0 : noteFrequency(*notes, note);
    double length = std::max(0.0, beats * 60.0 / tempo * rate);
    if (double(samples.size()) + length > double(kLongest)) {
      fail(*notes, "a sound lasts at most ten seconds");
      return false;
    }
    size_t count = size_t(length);
    for (size_t k = 0; k < count; ++k) {
      double t = double(k) / rate, phase = std::fmod(t * frequency, 1.0);
      double envelope = std::min(1.0, k / (rate * 0.005)) * std::exp(-3.0 * double(k) / double(count));
      double v = 0;
      if (frequency > 0) {
        if (wave == "triangle")
          v = 4 * std::fabs(phase - 0.5) - 1;
        else if (wave == "noise")
          v = noise(int(k), 0, seed) * 2 - 1;
        else
          v = phase < 0.5 ? 1 : -1;
      }
      samples.push_back(int16_t(v * envelope * 9000));
    }
  }
  if (samples.empty()) fail(entry.head, "the sound has no length");
  SoundOut sound{entry.name.substr(0, dot), entry.name.substr(dot + 1)};
  gSounds.push_back(sound);
  std::string name = "sounds/" + sound.set + "/" + sound.name + ".wav";
  return !gFailed && writeWave(gOut + "/" + name, name, samples, rate);
}

// ---- descriptions ----

bool writeText(const std::string& name, const std::string& text) {
  std::string path = gOut + "/" + name;
  CNativeFileStream* out = openHostFile(kTool, path, CNativeFileStream::kWrite, true);
  if (!out) return false;
  uint32_t wrote = out->write(text.data(), uint32_t(text.size()));
  bool ok = wrote == text.size() && finishWriting(kTool, name, *out);
  delete out;
  return ok;
}

std::string describe(const std::vector<std::string>& tileSets) {
  std::ostringstream d;
  const int s = gScale;
  d << "// Drawn by arttool for " << 240 * s << " x " << 320 * s << ". Lengths of icon families are\n"
    << "// in design pixels: the \"Icon\" ratio turns them into the pictures' pixels.\n\n";
  d << "Art:Graphics {\n";
  for (const std::string& set : tileSets) {
    std::string folder = set;
    std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    d << "  " << set << "(\"" << folder << "\") { .Bitmaps; }\n";
  }
  for (const ModelOut& m : gModels) {
    d << "  " << m.name << "(\"models/" << m.name << "\") {\n";
    for (const char* pose : {"Walk", "Attack"})
      for (const char* direction : kDirections)
        d << "    " << pose << direction << ":IconFamily(ipHorizontal, " << m.width
          << ") { .Bitmap:PortableNG; Still; Step1; Step2; Step3; Step4; }\n";
    d << "    Portraits:IconFamily(ipHorizontal, " << m.portrait << ") { .Bitmap:PortableNG; Normal; Selected; }\n";
    d << "  }\n";
  }
  // Families of the sets "Icons" and "Effects", then of the sets icons entries name.
  std::vector<std::string> familySets = {"Icons", "Effects"};
  for (const FamilyOut& f : gFamilies)
    if (std::find(familySets.begin(), familySets.end(), f.set) == familySets.end()) familySets.push_back(f.set);
  for (const std::string& set : familySets) {
    d << "  " << set << "(\"" << (set == "Effects" ? "effects" : "icons") << "\") {\n";
    for (const FamilyOut& f : gFamilies) {
      if (f.set != set) continue;
      d << "    " << f.name << ":IconFamily(ipHorizontal, " << f.cellWidth << ") { .Bitmap:PortableNG;";
      for (const std::string& icon : f.icons) d << " " << icon << ";";
      d << " }\n";
    }
    d << "  }\n";
  }
  d << "  Fonts(\"fonts\") {\n";
  for (const FontOut& f : gFonts)
    d << "    " << f.name << ":CrownFont { Tracking(" << f.tracking * s << "); Divider(1); Bitmap:PortableNG; }\n";
  d << "  }\n}\n\n";
  std::map<std::string, std::vector<std::string>> sets;
  for (const SoundOut& sound : gSounds) sets[sound.set].push_back(sound.name);
  d << "Audio:Sounds(\"sounds\") {\n";
  for (const auto& [set, names] : sets) {
    d << "  " << set << "(\"" << set << "\") {";
    for (const std::string& name : names) d << " " << name << ":Wave;";
    d << " }\n";
  }
  d << "}\n";
  return d.str();
}

std::string scaleText() {
  std::ostringstream d;
  const int r = 100 * gScale;
  d << "// The ratios of the " << 240 * gScale << " x " << 320 * gScale << " screen: the layouts and the icon\n"
    << "// families are written for 240 x 320; the pictures are drawn at the screen's size.\n"
    << "Scale {\n  Design(" << r << ", 100);\n  Graphics(100, 100);\n  Icon(" << r << ", 100);\n}\n";
  return d.str();
}

// ---- contact sheet ----
//
// Every picture written, in order, with its name under it in the first font, on a
// grey checkerboard that shows what is clear.

bool writeSheet(const std::string& path) {
  if (gFonts.empty()) {
    std::fprintf(stderr, "%s: the contact sheet needs a font\n", kTool);
    return false;
  }
  const FontOut& font = gFonts[0];
  const int s = gScale, margin = 6 * s, labelHeight = kFontRows * s + 2 * s, maxWidth = 1000 * s;
  // Lay the pictures out in rows, each with its label under it.
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = margin, y = margin, rowHeight = 0, width = 0;
  for (const Written& w : gWritten) {
    int cellW = std::max(std::min(w.image.width, maxWidth), textWidth(font, w.label, s));
    if (x + cellW > maxWidth && x > margin) {
      x = margin;
      y += rowHeight + margin;
      rowHeight = 0;
    }
    places.push_back({x, y});
    x += cellW + margin;
    width = std::max(width, x);
    rowHeight = std::max(rowHeight, w.image.height + labelHeight);
  }
  Image sheet(width, y + rowHeight + margin);
  for (int py = 0; py < sheet.height; ++py)
    for (int px = 0; px < sheet.width; ++px)
      sheet.at(px, py) = ((px / (8 * s) + py / (8 * s)) % 2) ? Rgba{150, 150, 150, 255} : Rgba{120, 120, 120, 255};
  for (size_t i = 0; i < gWritten.size(); ++i) {
    sheet.blit(gWritten[i].image, places[i].x, places[i].y);
    drawText(sheet, font, places[i].x, places[i].y + gWritten[i].image.height + s, gWritten[i].label,
             Rgba{255, 255, 255, 255}, s);
  }
  return savePicture(path, path, host::PngImage::kRGB, sheet);
}

// ---- main ----

int build(const char* sources, const char* out, const char* splash, const char* sheet) {
  std::string folder;
  if (!resolvePath(kTool, sources, true, folder) || !resolvePath(kTool, out, false, gOut)) return kExitFailed;
  std::string splashFolder;
  if (splash && !resolvePath(kTool, splash, false, splashFolder)) return kExitFailed;
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(folder, error))
    if (item.path().extension() == ".art") files.push_back(item.path().string());
  if (error) {
    report(kTool, sources, "cannot be listed", error.value());
    return kExitFailed;
  }
  std::sort(files.begin(), files.end());
  std::vector<Entry> entries;
  for (const std::string& file : files)
    if (!readSource(file, std::filesystem::path(file).filename().string(), entries)) return kExitFailed;
  if (gFailed) return kExitFailed;
  std::filesystem::create_directories(gOut, error);
  if (error) {
    report(kTool, out, "cannot be made", error.value());
    return kExitFailed;
  }
  // Fonts first: the splash and the sheet write with them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return (a.kind == "font") > (b.kind == "font"); });
  std::vector<std::string> tileSets;
  auto uses = [&](const char* set) {
    if (std::find(tileSets.begin(), tileSets.end(), set) == tileSets.end()) tileSets.push_back(set);
  };
  // The keys each kind reads: any other is a slip of the pen, not a thing to skip.
  static const std::map<std::string, std::vector<std::string>> kKeys = {
      {"floor", {"colour", "accent", "pattern"}},
      {"roof", {"colour", "accent", "pattern"}},
      {"texture", {"colour", "accent", "pattern"}},
      {"frame", {"colour", "rim", "light", "dark", "border", "faces", "clear", "family", "title", "mark"}},
      {"carpet", {"colour", "accent", "pattern", "rim"}},
      {"wall", {"colour", "beam", "top", "frame", "glass", "height", "style"}},
      {"object", {"height", "box", "ball", "column", "outline"}},
      {"door", {"height", "colour", "frame"}},
      {"item", {"key", "outline"}},
      {"model",
       {"build", "height", "width", "clothes", "skin", "hair", "boots", "metal", "outline", "skirt", "weapon"}},
      {"icons", {"key", "outline", "set"}},
      {"compass", {"north", "needle", "ring", "hub", "outline", "set"}},
      {"effect", {"style", "colour", "frames"}},
      {"font", {"glyph", "tracking"}},
      {"splash", {"title", "font"}},
      {"sound", {"rate", "tempo", "wave", "notes"}}};
  for (const Entry& entry : entries) {
    // Names become file and node names: plain words only, so none reaches outside OUT.
    std::string plain = entry.name;
    if (entry.kind == "sound") std::replace(plain.begin(), plain.end(), '.', '_');
    if (!entry.name.empty() && (plain.size() > 40 || !std::all_of(plain.begin(), plain.end(), [](unsigned char c) {
                                  return std::isalnum(c) || c == '_';
                                })))
      fail(entry.head, "\"" + entry.name + "\" is no name: letters, digits and '_' only");
    auto known = kKeys.find(entry.kind);
    if (known == kKeys.end()) continue;  // refused below
    for (const Line& line : entry.keys)
      if (std::find(known->second.begin(), known->second.end(), line.words[0]) == known->second.end())
        fail(line, "a " + entry.kind + " has no key \"" + line.words[0] + "\"");
  }
  if (gFailed) return kExitFailed;
  bool ok = true;
  for (const Entry& entry : entries) {
    const std::string& k = entry.kind;
    if (entry.name.empty() && k != "splash") {
      fail(entry.head, "the entry has no name");
      continue;
    }
    if (k == "floor") {
      uses("Floors");
      ok = drawFloor(entry, "floors", 0.0) && ok;
    } else if (k == "roof") {
      uses("Roofs");
      ok = drawFloor(entry, "roofs", 0.25) && ok;
    } else if (k == "carpet") {
      uses("Carpets");
      ok = drawCarpet(entry) && ok;
    } else if (k == "wall") {
      uses("Walls");
      ok = drawWall(entry) && ok;
    } else if (k == "object") {
      uses("Objects");
      uses("Previews");
      ok = drawObject(entry) && ok;
    } else if (k == "door") {
      uses("Objects");
      uses("Previews");
      ok = drawDoor(entry) && ok;
    } else if (k == "item") {
      uses("Objects");
      ok = drawItem(entry) && ok;
    } else if (k == "texture") {
      uses("Textures");
      ok = drawTexture(entry) && ok;
    } else if (k == "frame") {
      uses("Frames");
      ok = drawFrame(entry) && ok;
    } else if (k == "model") {
      ok = drawModel(entry) && ok;
    } else if (k == "icons") {
      ok = drawIcons(entry) && ok;
    } else if (k == "compass") {
      ok = drawCompass(entry) && ok;
    } else if (k == "effect") {
      ok = drawEffect(entry) && ok;
    } else if (k == "font") {
      ok = drawFont(entry) && ok;
    } else if (k == "splash") {
      if (splash) ok = drawSplash(entry, splashFolder) && ok;
    } else if (k == "sound") {
      ok = drawSound(entry) && ok;
    } else {
      fail(entry.head, "no kind \"" + k + "\"");
    }
  }
  if (!ok || gFailed || !writeItemIcons()) return kExitFailed;
  if (!writeText("Graphics.dat", describe(tileSets)) || !writeText("Scale.dat", scaleText())) return kExitFailed;
  if (sheet) {
    std::string path;
    if (!resolvePath(kTool, sheet, false, path) || !writeSheet(path)) return kExitFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc < 4 || std::strcmp(argv[1], "build") != 0) return usageError(kUsage);
  const char* splash = nullptr;
  const char* sheet = nullptr;
  bool scaled = false;
  for (int i = 4; i < argc; ++i) {
    bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--scale") == 0 && hasValue) {
      uint32_t scale = 0;
      if (!parseNumber(argv[++i], 1, 2, scale)) {
        std::fprintf(stderr, "%s: --scale is 1 (240 x 320) or 2 (480 x 640)\n", kTool);
        return usageError(kUsage);
      }
      gScale = int(scale);
      scaled = true;
    } else if (std::strcmp(argv[i], "--splash") == 0 && hasValue) {
      splash = argv[++i];
    } else if (std::strcmp(argv[i], "--sheet") == 0 && hasValue) {
      sheet = argv[++i];
    } else {
      return usageError(kUsage);
    }
  }
  if (!scaled) return usageError(kUsage);
  return build(argv[2], argv[3], splash, sheet);
}
