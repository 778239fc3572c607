/*
 * Reads drawing state from description nodes and puts it on the canvas. Loading hands each child
 * node to loadProperty, where a derived class tries its base first and then its own keys. Painting
 * takes two calls: apply picks the style for the control's state and sets up the canvas, then draw
 * fills the control's area with that style. The chosen style is remembered in the look between the
 * two, so both calls must be for the same control.
 */
#include "ui/look.h"

#include <cstring>

#include "core/description.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "media/picture.h"
#include "ui/control.h"

namespace {
// An exact, case-sensitive comparison that needs two non-null strings; the loaders return on a
// null key before they use it.
bool is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }
}  // namespace

// ---- CStyle ----

CStyle::CStyle(const CStyle& other)
    : mForeColor(other.mForeColor),
      mBackColor(other.mBackColor),
      mTextColor(other.mTextColor),
      mFilter(other.mFilter ? other.mFilter->clone() : nullptr),
      mOpacity(other.mOpacity),
      mTextAlign(other.mTextAlign),
      mTransparent(other.mTransparent),
      mBitmap(other.mBitmap),
      mIcon(other.mIcon),
      mFont(other.mFont) {}

// During construction the virtual call stays in CStyle, so only the plain style keys are read
// here, even when a derived object is being built.
CStyle::CStyle(const CDescriptionNode& node) { loadAll(node); }

CStyle::CStyle(const CStyle& base, const CDescriptionNode& node) : CStyle(base) { loadAll(node); }

CStyle::~CStyle() { delete mFilter; }

void CStyle::loadAll(const CDescriptionNode& node) {
  // The result is dropped, so a key nobody knows is skipped and loading goes on.
  for (int i = 0; i < node.childCount(); ++i) loadProperty(*node.childAt(i));
}

bool CStyle::loadProperty(const CDescriptionNode& node) {
  const char* key = node.name();
  if (!key) return false;
  if (is(key, "ForeColor")) {
    mForeColor.load(node);
  } else if (is(key, "BackColor")) {
    mBackColor.load(node);
  } else if (is(key, "TextColor")) {
    mTextColor.load(node);
  } else if (is(key, "Filter")) {
    // The old filter goes even when no new one could be made, so a failed "Filter" key leaves the
    // style without a filter.
    CFilter* made = gGraphicsRegistry ? gGraphicsRegistry->createFilter(node) : nullptr;
    delete mFilter;
    mFilter = made;
  } else if (is(key, "TextAlign")) {
    mTextAlign = node.textAlignValue(0, mTextAlign);
  } else if (is(key, "Transparent")) {
    mTransparent = true;
  } else if (is(key, "Translucent")) {
    mOpacity = 128;
    mTransparent = true;
  } else if (is(key, "Opaque")) {
    mTransparent = false;
  } else if (is(key, "Opacity")) {
    // The cast keeps the low eight bits: 255 is opaque, while 256 becomes 0, at which the plain
    // look draws nothing.
    mOpacity = uint8_t(node.intValue(0, 0));
    if (!mTransparent) mTransparent = mOpacity != 255;
  } else if (is(key, "Bitmap")) {
    mBitmap = gGraphicsRegistry ? gGraphicsRegistry->findBitmap(node.value(0)) : nullptr;
    if (mBitmap && !mTransparent) mTransparent = mBitmap->hasAlpha();
  } else if (is(key, "Icon")) {
    mIcon = gGraphicsRegistry ? gGraphicsRegistry->findIcon(node.value(0)) : nullptr;
  } else if (is(key, "Font")) {
    mFont = gGraphicsRegistry ? gGraphicsRegistry->findFont(node.value(0)) : nullptr;
  } else {
    return false;
  }
  return true;
}

// ---- CLook ----

CLook::CLook(const char* name, const char* baseName) : mName(name), mBaseName(baseName) {}

// Both names are kept as pointers, not copies, so the node's texts must outlive the look.
CLook::CLook(const CStyle& base, const CDescriptionNode& node)
    : CStyle(base), mName(node.name()), mBaseName(node.className()) {}

// The current style is not taken over: it may point at a state style of the other look, which dies
// with that look.
CLook::CLook(const CLook& other)
    : CStyle(other), mBevel(other.mBevel), mBorder(other.mBorder), mName(other.mName), mBaseName(other.mBaseName) {
  // A state style that cannot be allocated is left out, as if the look had none.
  if (other.mDisabled) mDisabled = new CStyle(*other.mDisabled);
  if (other.mSelected) mSelected = new CStyle(*other.mSelected);
}

CLook::~CLook() {
  delete mDisabled;
  delete mSelected;
}

bool CLook::loadProperty(const CDescriptionNode& node) {
  if (CStyle::loadProperty(node)) return true;
  const char* key = node.name();
  if (!key) return false;
  if (is(key, "Bevel")) {
    mBevel.parse(node);
  } else if (is(key, "Border")) {
    mBorder.parse(node);
  } else if (is(key, "Disabled")) {
    loadStateStyle(mDisabled, node);
  } else if (is(key, "Selected")) {
    loadStateStyle(mSelected, node);
  } else {
    return false;
  }
  return true;
}

void CLook::loadStateStyle(CStyle*& style, const CDescriptionNode& node) {
  // The cast selects the constructor that copies a style and then reads the keys. A second block
  // for the same state therefore starts from the look again, not from the block it replaces.
  CStyle* made = new CStyle(static_cast<const CStyle&>(*this), node);
  if (!made) return;
  // The current style may be the one replaced; the next apply chooses again.
  if (mCurrentStyle == style) mCurrentStyle = nullptr;
  delete style;
  style = made;
}

const CStyle* CLook::stateStyle(const CControl& control) const {
  // Disabled is tried first, but only if the look has that style: a disabled, selected control
  // with just a Selected style is drawn as selected.
  if (!control.isEnabled(false) && mDisabled) return mDisabled;
  if (control.isSelected() && mSelected) return mSelected;
  return this;
}

void CLook::apply(const CControl& control) {
  // Chosen even without a canvas, so getCurrentStyle answers for this control either way.
  mCurrentStyle = stateStyle(control);
  if (!currentCanvas) return;
  currentCanvas->setForeColor(mCurrentStyle->getForeColor());
  currentCanvas->setBackColor(mCurrentStyle->getBackColor());
  currentCanvas->setTextColor(mCurrentStyle->getTextColor());
  currentCanvas->setFilter(mCurrentStyle->getFilter());
  currentCanvas->setOpacity(mCurrentStyle->getOpacity());
}

void CLook::draw(const CControl& control) {
  const CStyle* style = mCurrentStyle ? mCurrentStyle : this;
  if (!currentCanvas || style->getOpacity() == 0) return;
  CRect area(CPoint(), control.getExtent());
  if (style->getBitmap()) {
    style->getBitmap()->drawFramed(area, mBevel);
    return;
  }
  // With a Border of 2 on each side, a 100 x 40 control gets a 96 x 36 fill and a band 2 wide
  // around it. A bitmap replaces both.
  currentCanvas->fill(area.deflated(mBorder));
  currentCanvas->frameMargins(area, mBorder);
}

bool CLook::matches(const char* name) const { return namesEqual(mName, name); }

void CLook::drawOwnBitmap(const CControl& control) const {
  // This reads the look's own bitmap, so a bitmap in a Disabled or Selected style does not show
  // through it.
  if (mBitmap) mBitmap->drawFramed(CRect(CPoint(), control.getExtent()), getBevel());
}
