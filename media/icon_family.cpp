/*
 * Cuts one picture into named icons and lets each icon act as a drawable window onto it. The
 * constructor obtains the picture, gives it the family's name, and layOut then walks the node's
 * children once, creating icons that hold a plain pointer to the picture and their offset in it.
 * Drawing, tiling and pixel queries on an icon go to that shared picture, shifted by the offset.
 * The family deletes icons and picture together, so no icon may be used after its family is gone.
 */
#include "media/icon_family.h"

#include <cstring>

#include "core/description.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/picture.h"

// ---- CIcon ----

CIcon::CIcon(const char* name, CPicture* picture, const CRect& rect)
    : CDrawable(name), mPicture(picture), mOffset(rect.topLeft()) {
  mSize = rect.size();
}

CColor CIcon::colorAt(int16_t x, int16_t y) {
  return mPicture->colorAt(int16_t(x + mOffset.x), int16_t(y + mOffset.y));
}

bool CIcon::hasAlpha() { return mPicture->hasAlpha(); }

uint8_t CIcon::alphaAt(int16_t x, int16_t y) {
  return mPicture->alphaAt(int16_t(x + mOffset.x), int16_t(y + mOffset.y));
}

void CIcon::draw(int16_t x, int16_t y) { mPicture->drawRect(CRect(mOffset, mSize), CPoint(x, y)); }

void CIcon::tile(const CRect& destination) { mPicture->tileRect(CRect(mOffset, mSize), destination); }

// ---- CIconFamily ----

namespace {
enum { ipHorizontal, ipVertical, ipMatrix };

CRect scaled(const CRect& rect, const CRatio& ratio) {
  CRect result = rect;
  result.scale(ratio);
  return result;
}
}  // namespace

namespace {
CPicture* familyPicture(const CDescriptionNode& node, CDirectory* folder) {
  const CDescriptionNode* bitmap = node.findAttribute("Bitmap");
  return bitmap ? CGraphicsSet::makeBitmap(*bitmap, folder, node.name()) : nullptr;
}
}  // namespace

CIconFamily::CIconFamily(const CDescriptionNode& node, CDirectory* folder)
    : CIconFamily(node, familyPicture(node, folder)) {}

CIconFamily::CIconFamily(const CDescriptionNode& node, CPicture* picture) : mName(node.name()), mPicture(picture) {
  if (!mPicture) return;
  mPicture->setName(mName);
  layOut(node);
}

CIconFamily::~CIconFamily() {
  mIcons.deleteItems();
  delete mPicture;
}

bool CIconFamily::hasName(const char* name) const {
  return mName == name || (mName && name && std::strcmp(mName, name) == 0);
}

CIcon* CIconFamily::findIcon(const char* name) const {
  for (int i = 0; i < mIcons.getCount(); ++i)
    if (mIcons.at(i)->hasName(name)) return mIcons.at(i);
  return nullptr;
}

void CIconFamily::layOut(const CDescriptionNode& node) {
  const char* keyword = node.value(0);
  int layout = -1;
  if (keyword && std::strcmp(keyword, "ipHorizontal") == 0) layout = ipHorizontal;
  if (keyword && std::strcmp(keyword, "ipVertical") == 0) layout = ipVertical;
  if (keyword && std::strcmp(keyword, "ipMatrix") == 0) layout = ipMatrix;
  int cellLength = 0;
  if (layout < 0) {
    cellLength = node.valueCount() == 1 ? node.intValue(0) : node.valueCount() == 2 ? node.intValue(1) : 0;
    layout = ipHorizontal;
  } else if (layout != ipMatrix && node.valueCount() == 2) {
    cellLength = node.intValue(1);
  }

  // A product that wraps to 0 counts as 100 (CRatio), so no length divides by 0.
  CRatio ratio = mPicture->getRatio();
  // The picture's own size is already scaled, while the node's lengths are not, so sizes are first
  // taken back through the combined ratio. A 64 pixel wide file halved to 32 unscales to 64 again;
  // four children get 16 each, and scaling makes every icon 8 wide.
  if (gGraphicsRegistry) ratio.multiply(gGraphicsRegistry->getIconRatio());
  int16_t pictureWidth = mPicture->getWidth(), pictureHeight = mPicture->getHeight();
  int children = node.childCount();
  CSize cell;
  switch (layout) {
    case ipHorizontal:
      cell.width = int16_t(cellLength > 0 ? cellLength : children ? ratio.unscale(pictureWidth) / children : 0);
      cell.height = ratio.unscale(pictureHeight);
      break;
    case ipVertical:
      cell.width = ratio.unscale(pictureWidth);
      cell.height = int16_t(cellLength > 0 ? cellLength : children ? ratio.unscale(pictureHeight) / children : 0);
      break;
    default:
      cell.set(int16_t(node.intValue(1)), int16_t(node.intValue(2)));
      break;
  }

  // The position adds up unscaled lengths and each rectangle is scaled on its own, so the rounding
  // of one icon is not carried into the next.
  CPoint position;
  for (int i = 0; i < children; ++i) {
    const CDescriptionNode* child = node.childAt(i);
    CSize size = cell;
    // A single value on a matrix child matches neither layout below, so that child keeps the
    // default cell.
    if (child->valueCount() == 1) {
      if (layout == ipHorizontal) size.width = int16_t(child->intValue(0));
      if (layout == ipVertical) size.height = int16_t(child->intValue(0));
    } else if (child->valueCount() >= 2) {
      size.set(int16_t(child->intValue(0)), int16_t(child->intValue(1)));
    }
    if (!child->hasName("Null")) {
      CIcon* icon = new CIcon(child->name(), mPicture, scaled(CRect(position, size), ratio));
      if (icon) mIcons.add(icon);
    }
    switch (layout) {
      case ipHorizontal:
        position.x = geom::add(position.x, size.width);
        break;
      case ipVertical:
        position.y = geom::add(position.y, size.height);
        break;
      default:
        position.x = geom::add(position.x, size.width);
        // The wrap is tested in scaled pixels, because pictureWidth is scaled. With 32 pixel
        // cells, a ratio of 1 and a picture 96 wide, the third child moves x to 96 and starts a
        // new row. The row's step is the height of the child that caused the wrap.
        if (ratio.scale(position.x) >= pictureWidth) {
          position.x = 0;
          position.y = geom::add(position.y, size.height);
        }
        break;
    }
  }
  mCellSize = cell;
  mCellSize.scale(ratio);
}
