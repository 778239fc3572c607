// Font sheets written through libpng, in the layout the bitmap fonts read: the key
// colour at the top-left, divider columns, then the glyph of code 0, a divider,
// the glyph of code 1 and so on. Also the sheet of the tests' own font, "Small".
#pragma once

#include <png.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "support/picture_files.h"

namespace fonts {

// Glyph art, one string a row: '.' no ink, '#' full ink, 'h' 128, 'H' 129, ',' 1,
// '1' to '9' that digit times 25. In a sheet without alpha each is a grey of that
// level, except 'r', a dark red (8, 0, 0).
inline int level(char art) {
  switch (art) {
    case '.': return 0;
    case '#': return 255;
    case 'h': return 128;
    case 'H': return 129;
    case ',': return 1;
    case 'r': return 8;
    default: return (art - '0') * 25;
  }
}

using Art = std::vector<std::string>;

// A sheet written through libpng: `divider` key columns, then the glyph of every
// code from 0 to the highest in `glyphs` (none: a key column where it would start)
// each followed by `divider` key columns. The key is magenta, clear with alpha;
// glyph pixels are their grey, or black with their level as alpha.
inline Bytes sheet(const std::map<int, Art>& glyphs, int height, bool alpha, int divider = 1) {
  std::vector<std::vector<std::array<uint8_t, 4>>> columns;
  const std::array<uint8_t, 4> key = {255, 0, 255, 0};
  for (int i = 0; i < divider; ++i) columns.push_back(std::vector<std::array<uint8_t, 4>>(size_t(height), key));
  int last = glyphs.empty() ? -1 : glyphs.rbegin()->first;
  for (int code = 0; code <= last; ++code) {
    auto found = glyphs.find(code);
    if (found != glyphs.end()) {
      const Art& art = found->second;
      for (size_t x = 0; x < art[0].size(); ++x) {
        std::vector<std::array<uint8_t, 4>> column;
        for (int y = 0; y < height; ++y) {
          char c = art[size_t(y)][x];
          auto v = uint8_t(level(c));
          if (alpha)
            column.push_back({0, 0, 0, v});
          else if (c == 'r')
            column.push_back({v, 0, 0, 255});
          else
            column.push_back({v, v, v, 255});
        }
        columns.push_back(column);
      }
    }
    for (int i = 0; i < divider; ++i) columns.push_back(std::vector<std::array<uint8_t, 4>>(size_t(height), key));
  }
  pictures::PngLayout layout;
  layout.width = int(columns.size());
  layout.height = height;
  layout.colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < height; ++y)
    for (const auto& column : columns)
      layout.rows.insert(layout.rows.end(), column[size_t(y)].begin(), column[size_t(y)].begin() + (alpha ? 4 : 3));
  return pictures::png(layout);
}

// ---- the tests' font ----

// Glyph rows separated by '/', padded with blank rows to the sheet's height.
inline Art glyphArt(const char* rows, int height) {
  Art art;
  std::string row;
  for (const char* c = rows;; ++c) {
    if (*c == '/' || *c == 0) {
      art.push_back(row);
      row.clear();
      if (*c == 0) break;
    } else {
      row += *c;
    }
  }
  while (int(art.size()) < height) art.push_back(std::string(art[0].size(), '.'));
  return art;
}

// A one-bit font six pixels high: glyphs five rows high with a blank row below
// (the comma, semicolon and underscore reach into it), most three columns wide, the
// space two. Codes below 32 have no glyph and measure 0; lower case is drawn as
// upper case; codes above 126 have none.
constexpr int kSmallHeight = 6;

inline std::map<int, Art> smallGlyphs() {
  static const struct {
    char code;
    const char* rows;
  } kArt[] = {
      {' ', "../../../../.."},     {'!', "#/#/#/./#"},          {'"', "#.#/#.#/.../.../..."},
      {'#', "#.#/###/#.#/###/#.#"}, {'$', ".##/##./.#./.##/##."}, {'%', "#.#/..#/.#./#../#.#"},
      {'&', ".#./#.#/.#./#.#/.##"}, {'\'', "#/#/./././."},        {'(', ".#/#./#./#./.#"},
      {')', "#./.#/.#/.#/#."},     {'*', "#.#/.#./#.#/.../..."}, {'+', ".../.#./###/.#./..."},
      {',', "././././#/#"},      {'-', ".../.../###/.../..."}, {'.', "././././#"},
      {'/', "..#/..#/.#./#../#.."}, {'0', "###/#.#/#.#/#.#/###"}, {'1', ".#./##./.#./.#./###"},
      {'2', "###/..#/###/#../###"}, {'3', "###/..#/.##/..#/###"}, {'4', "#.#/#.#/###/..#/..#"},
      {'5', "###/#../###/..#/###"}, {'6', "###/#../###/#.#/###"}, {'7', "###/..#/.#./.#./.#."},
      {'8', "###/#.#/###/#.#/###"}, {'9', "###/#.#/###/..#/###"}, {':', "./#/./#/."},
      {';', "./#/././#/#"},        {'<', "..#/.#./#../.#./..#"}, {'=', ".../###/.../###/..."},
      {'>', "#../.#./..#/.#./#.."}, {'?', "###/..#/.#./.../.#."}, {'@', "###/#.#/###/#../###"},
      {'A', ".#./#.#/###/#.#/#.#"}, {'B', "##./#.#/##./#.#/##."}, {'C', ".##/#../#../#../.##"},
      {'D', "##./#.#/#.#/#.#/##."}, {'E', "###/#../##./#../###"}, {'F', "###/#../##./#../#.."},
      {'G', ".##/#../#.#/#.#/.##"}, {'H', "#.#/#.#/###/#.#/#.#"}, {'I', "###/.#./.#./.#./###"},
      {'J', "..#/..#/..#/#.#/.#."}, {'K', "#.#/#.#/##./#.#/#.#"}, {'L', "#../#../#../#../###"},
      {'M', "#...#/##.##/#.#.#/#...#/#...#"},                    {'N', "#..#/##.#/#.##/#..#/#..#"},
      {'O', ".#./#.#/#.#/#.#/.#."}, {'P', "##./#.#/##./#../#.."}, {'Q', ".#./#.#/#.#/.#./..#"},
      {'R', "##./#.#/##./#.#/#.#"}, {'S', ".##/#../.#./..#/##."}, {'T', "###/.#./.#./.#./.#."},
      {'U', "#.#/#.#/#.#/#.#/###"}, {'V', "#.#/#.#/#.#/#.#/.#."}, {'W', "#...#/#...#/#.#.#/##.##/#...#"},
      {'X', "#.#/#.#/.#./#.#/#.#"}, {'Y', "#.#/#.#/.#./.#./.#."}, {'Z', "###/..#/.#./#../###"},
      {'[', "##/#./#./#./##"},     {'\\', "#../#../.#./..#/..#"}, {']', "##/.#/.#/.#/##"},
      {'^', ".#./#.#/.../.../..."}, {'_', ".../.../.../.../.../###"}, {'`', "#./.#/../../.."},
      {'{', ".##/.#./##./.#./.##"}, {'|', "#/#/#/#/#"},          {'}', "##./.#./.##/.#./##."},
      {'~', "..../.#.#/#.#./..../...."},
  };
  std::map<int, Art> glyphs;
  for (const auto& glyph : kArt) glyphs[uint8_t(glyph.code)] = glyphArt(glyph.rows, kSmallHeight);
  for (int c = 'a'; c <= 'z'; ++c) glyphs[c] = glyphs[c - 'a' + 'A'];
  return glyphs;
}

// The sheet of "Small": white ink on black, magenta key columns.
inline Bytes smallSheet() { return sheet(smallGlyphs(), kSmallHeight, false); }

}  // namespace fonts
