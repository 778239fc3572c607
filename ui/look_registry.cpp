#include "ui/look_registry.h"

#include "core/description.h"
#include "ui/look.h"

CLookRegistry* gLookRegistry = nullptr;

// ---- CLookScheme ----

CLookScheme::CLookScheme(const CDescriptionNode& node) : mName(node.name()) {
  mDefaultStyle = new CStyle(*node.findChildOrDefault("Window"));
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    if (child->hasName("Window") || !gLookRegistry) continue;
    CLook* look = gLookRegistry->createLook(this, *child);
    if (look && !mLooks.add(look)) delete look;
  }
}

CLookScheme::~CLookScheme() {
  for (int i = 0; i < mLooks.getCount(); ++i) delete mLooks.at(i);
  delete mDefaultStyle;
}

CLook* CLookScheme::findLook(const char* name) const {
  for (int i = 0; i < mLooks.getCount(); ++i)
    if (mLooks.at(i)->matches(name)) return mLooks.at(i);
  return nullptr;
}

const CStyle& CLookScheme::getDefaultStyle() const {
  static const CStyle sDefaults;
  return mDefaultStyle ? *mDefaultStyle : sDefaults;
}

// ---- CLookRegistry ----

CLookRegistry::CLookRegistry() { gLookRegistry = this; }

CLookRegistry::~CLookRegistry() {
  if (gLookRegistry == this) gLookRegistry = nullptr;
}

CLook* CLookRegistry::createLook(const CLookScheme* scheme, const CDescriptionNode& node) const {
  if (!scheme) return nullptr;
  CLook* look = new CLook(scheme->getDefaultStyle(), node);
  if (look) look->loadAll(node);
  return look;
}

CLook* CLookRegistry::deriveLook(const CLook* look, const CDescriptionNode& node) const {
  if (!look) return nullptr;
  CLook* made = new CLook(static_cast<const CStyle&>(*look), node);
  if (made) made->loadAll(node);
  return made;
}
