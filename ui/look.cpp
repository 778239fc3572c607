#include "ui/look.h"

#include <cstring>

#include "core/description.h"
#include "media/canvas.h"
#include "ui/control.h"

// ---- CStyle ----

CStyle::CStyle(const CDescriptionNode& node) { loadAll(node); }

CStyle::CStyle(const CStyle& base, const CDescriptionNode& node) : CStyle(base) { loadAll(node); }

void CStyle::loadAll(const CDescriptionNode& node) {
  for (int i = 0; i < node.childCount(); ++i) loadProperty(*node.childAt(i));
}

bool CStyle::loadProperty(const CDescriptionNode& node) {
  const char* key = node.name();
  if (!key) return false;
  if (!std::strcmp(key, "ForeColor")) {
    mForeColor.load(node);
  } else if (!std::strcmp(key, "BackColor")) {
    mBackColor.load(node);
  } else if (!std::strcmp(key, "TextColor")) {
    mTextColor.load(node);
  } else if (!std::strcmp(key, "Transparent")) {
    mTransparent = true;
  } else if (!std::strcmp(key, "Translucent")) {
    mOpacity = 128;
    mTransparent = true;
  } else if (!std::strcmp(key, "Opaque")) {
    mTransparent = false;
  } else if (!std::strcmp(key, "Opacity")) {
    mOpacity = uint8_t(node.intValue(0, 0));
    // An earlier "Transparent" stands even at full opacity.
    if (!mTransparent) mTransparent = mOpacity != 255;
  } else {
    return false;
  }
  return true;
}

// ---- CLook ----

CLook::CLook(const char* name, const char* baseName) : mName(name), mBaseName(baseName) {}

CLook::CLook(const CStyle& base, const CDescriptionNode& node)
    : CStyle(base), mName(node.name()), mBaseName(node.className()) {}

CLook::CLook(const CLook& other)
    : CStyle(other), mBorder(other.mBorder), mName(other.mName), mBaseName(other.mBaseName) {
  // A state style that cannot be copied is left out, as if the look had none.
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
  if (!std::strcmp(key, "Border")) {
    mBorder.parse(node);
  } else if (!std::strcmp(key, "Disabled")) {
    loadStateStyle(mDisabled, node);
  } else if (!std::strcmp(key, "Selected")) {
    loadStateStyle(mSelected, node);
  } else {
    return false;
  }
  return true;
}

void CLook::loadStateStyle(CStyle*& style, const CDescriptionNode& node) {
  // Keys that come after this one in the look do not reach the state style.
  CStyle* made = new CStyle(static_cast<const CStyle&>(*this), node);
  if (!made) return;
  delete style;
  style = made;
}

const CStyle* CLook::stateStyle(const CControl& control) const {
  if (!control.isEnabled(false) && mDisabled) return mDisabled;
  if (control.isSelected() && mSelected) return mSelected;
  return this;
}

void CLook::apply(const CControl& control) {
  mCurrentStyle = stateStyle(control);
  if (!currentCanvas) return;
  currentCanvas->setForeColor(mCurrentStyle->getForeColor());
  currentCanvas->setBackColor(mCurrentStyle->getBackColor());
  currentCanvas->setTextColor(mCurrentStyle->getTextColor());
  currentCanvas->setOpacity(mCurrentStyle->getOpacity());
}

void CLook::draw(const CControl& control) {
  const CStyle* style = mCurrentStyle ? mCurrentStyle : this;
  if (!currentCanvas || style->getOpacity() == 0) return;
  CRect area(CPoint(), control.getExtent());
  currentCanvas->fill(area.deflated(mBorder));
  currentCanvas->frameMargins(area, mBorder);
}

bool CLook::matches(const char* name) const { return namesEqual(mName, name); }
