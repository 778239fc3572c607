// Icon families: one picture cut into named icons of a regular layout (portraits,
// skill effects, poses, buttons). Each icon is a drawable window into the family's
// picture.
//
// Layout, from the family node's values: "ipHorizontal" (or no keyword) side by
// side, "ipVertical" stacked, "ipMatrix" in rows wrapping at the picture's right
// edge. With a keyword, value 1 is the cell length when there are exactly two
// values, and a matrix takes values 1 and 2 as cell width and height; without one,
// a single value is the cell length, and of two values value 1 is. A cell length
// that is missing or not positive shares the picture evenly among the children.
//
// Every child is one icon in order, named after the child; "Null" keeps its cell
// free. A child with one value sets its length along the layout, with two its width
// and height. Lengths are written in picture-file pixels before the "Icon" ratio:
// they are scaled by the picture's ratio times the registry's "Icon" ratio.
//
// Sections: ---- CIcon ----, ---- CIconFamily ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/object_list.h"
#include "media/drawable.h"

class CDescriptionNode;
class CDirectory;
class CPicture;

// ---- CIcon ----

class CIcon : public CDrawable {
 public:
  CIcon(const char* name, CPicture* picture, const CRect& rect);

  using CDrawable::alphaAt;
  using CDrawable::colorAt;
  using CDrawable::draw;
  CColor colorAt(int16_t x, int16_t y) override;
  bool hasAlpha() override;
  uint8_t alphaAt(int16_t x, int16_t y) override;
  void draw(int16_t x, int16_t y) override;
  // Repeats the icon over `destination`.
  void tile(const CRect& destination);

  CPicture* getPicture() const { return mPicture; }
  const CPoint& getOffset() const { return mOffset; }

 private:
  CPicture* mPicture;
  CPoint mOffset;
};

// ---- CIconFamily ----

class CIconFamily {
 public:
  // The family an "IconFamily" node describes: its picture is the "Bitmap" attribute's
  // (makeBitmap, the family's name as default file name), found in `folder`. Without
  // the attribute, or when the picture cannot be made, the family has no icons.
  CIconFamily(const CDescriptionNode& node, CDirectory* folder);
  // Lays the icons out over a picture already made, which the family takes (null: a
  // family without picture and icons). The picture takes the family's name.
  CIconFamily(const CDescriptionNode& node, CPicture* picture);
  ~CIconFamily();
  CIconFamily(const CIconFamily&) = delete;
  CIconFamily& operator=(const CIconFamily&) = delete;

  const char* getName() const { return mName; }
  // Equal texts, or both null.
  bool hasName(const char* name) const;
  CPicture* getBitmap() const { return mPicture; }
  // The default icon size, scaled.
  const CSize& getCellSize() const { return mCellSize; }
  const CObjectList<CIcon>& getIcons() const { return mIcons; }
  // Null when the index is not below the icon count.
  CIcon* iconAt(int index) const { return mIcons.at(index); }
  CIcon* firstIcon() const { return mIcons.at(0); }
  CIcon* findIcon(const char* name) const;

 private:
  void layOut(const CDescriptionNode& node);

  const char* mName;
  CPicture* mPicture;
  CSize mCellSize;
  CObjectList<CIcon> mIcons{true};
};
