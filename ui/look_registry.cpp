/*
 * Turns "Style" description nodes into schemes and makes new looks for them. loadSchemes builds
 * one CLookScheme per collected node, and that constructor calls back into createLook through
 * gLookRegistry: with no registry in place a scheme gets no looks, and with no matching factory it
 * gets plain ones. The default style is made before the looks because each of them starts from it.
 * A scheme keeps the pointer to its node's name, so that text must outlive the scheme.
 */
#include "ui/look_registry.h"

#include "core/description.h"
#include "core/description_registry.h"

CLookRegistry* gLookRegistry = nullptr;

// ---- CLookScheme ----

CLookScheme::CLookScheme(const CDescriptionNode& node) : mName(node.name()) {
  const CDescriptionNode* window = node.findChild("Window");
  mDefaultStyle = new CStyle(window ? *window : CDescriptionNode::emptyNode());
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    if (child->hasName("Window") || !gLookRegistry) continue;
    CLook* look = gLookRegistry->createLook(this, *child);
    // A false from add means the list did not take the look, so it still belongs to this
    // constructor.
    if (look && !mLooks.add(look)) delete look;
  }
}

CLookScheme::~CLookScheme() { delete mDefaultStyle; }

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
  // A registry constructed later has already taken over the pointer, and destroying the older one
  // must not clear it.
  if (gLookRegistry == this) gLookRegistry = nullptr;
  mFactories.deleteItems();
  mSchemes.deleteItems();
}

void CLookRegistry::addFactory(CLookFactory* factory) {
  if (factory && !mFactories.add(factory)) delete factory;
}

void CLookRegistry::addScheme(CLookScheme* scheme) {
  if (scheme && !mSchemes.add(scheme)) delete scheme;
}

CLookFactory* CLookRegistry::findFactory(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < mFactories.getCount(); ++i)
    if (mFactories.at(i)->nameEquals(name)) return mFactories.at(i);
  return nullptr;
}

CLookScheme* CLookRegistry::findScheme(const char* name) const {
  for (int i = 0; i < mSchemes.getCount(); ++i)
    if (namesEqual(mSchemes.at(i)->getName(), name)) return mSchemes.at(i);
  return nullptr;
}

int CLookRegistry::loadSchemes() {
  if (!gDescriptionRegistry) return 0;
  CPtrList<CDescriptionNode> nodes;
  gDescriptionRegistry->collectNodes(nodes, "Style", false);
  int added = 0;
  for (int i = 0; i < nodes.getCount(); ++i) {
    CLookScheme* scheme = new CLookScheme(*nodes.at(i));
    if (!scheme) continue;
    // addScheme returns nothing, so the growth of the list shows whether the scheme was taken: 3
    // before and 4 after counts 1, a refused scheme counts 0.
    int before = mSchemes.getCount();
    addScheme(scheme);
    added += mSchemes.getCount() - before;
  }
  return added;
}

CLookFactory* CLookRegistry::factoryFor(const CLook& look) const {
  // A matching name is not enough: clone and copy cast the look to the factory's class unchecked,
  // so a look of another class gets null here and the caller's plain path.
  CLookFactory* factory = findFactory(look.getBaseName());
  return factory && factory->makes(look) ? factory : nullptr;
}

CLook* CLookRegistry::createLook(const CLookScheme* scheme, const CDescriptionNode& node) const {
  if (!scheme) return nullptr;
  if (CLookFactory* factory = findFactory(node.className())) return factory->create(*scheme, node);
  CLook* look = new CLook(scheme->getDefaultStyle(), node);
  if (look) look->loadAll(node);
  return look;
}

CLook* CLookRegistry::deriveLook(const CLook* look, const CDescriptionNode& node) const {
  if (!look) return nullptr;
  if (CLookFactory* factory = factoryFor(*look)) return factory->copy(*look, node);
  CLook* made = new CLook(static_cast<const CStyle&>(*look), node);
  if (made) made->loadAll(node);
  return made;
}

CLook* CLookRegistry::cloneLook(const CLook* look) const {
  if (!look) return nullptr;
  if (CLookFactory* factory = factoryFor(*look)) return factory->clone(*look);
  return new CLook(*look);
}
