// Look factories, look schemes and the look registry.
//
// A scheme is one complete set of looks, read from a "Style" description node: a
// default style (its child "Window") and one look per other child. The child's name
// is the control class name the look serves; its class picks the look factory, and
// so the look class (a child without a class has its name as class, so "Button"
// gets the button look; a child "Caption:Label" gives the class Caption a label
// look). A control takes the look of its form's scheme whose name is its class
// name, unless it has a look of its own.
//
// A look factory makes the looks of one look class, found by the name it serves;
// every factory is the one generic CLookFactoryOf instantiated for a look class.
// The registry picks the factory by a node's class when it makes a look for a
// scheme, and by a look's base name when it derives or clones a look. Without a
// factory of that name, and for a look that is not of the factory's class (one made
// before its factory was registered), the look made is a plain CLook: derived that
// way it keeps only the style fields of the look it came from, not its Bevel,
// Border and state styles.
//
// Every factory must be registered before the first scheme loads; the first
// factory of a name is the one found, so a second registration changes nothing.
//
// Sections: ---- CLookFactory ----, ---- CLookScheme ----, ---- CLookRegistry ----
#pragma once

#include <typeinfo>

#include "core/named_factory.h"
#include "core/object_list.h"
#include "ui/look.h"

class CDescriptionNode;
class CLookScheme;

// ---- CLookFactory ----

class CLookFactory : public CNamedFactory {
 public:
  explicit CLookFactory(const char* name) : CNamedFactory(name) {}

  // A new factory of the same kind under another name.
  virtual CLookFactory* derive(const char* name) const = 0;
  // A copy of `look` (a look of this factory's class), then onCloned.
  virtual CLook* clone(const CLook& look) const = 0;
  // A copy of `look` keeping its names, then the node's keys and onLoaded.
  virtual CLook* copy(const CLook& look, const CDescriptionNode& node) const = 0;
  // From the scheme's default style under the node's name and class, then the
  // node's keys and onLoaded.
  virtual CLook* create(const CLookScheme& scheme, const CDescriptionNode& node) const = 0;
  // Whether `look` is of this factory's look class, the only looks clone and copy take.
  virtual bool makes(const CLook& look) const = 0;
};

// Look classes give a constructor (base style, node) and a copy constructor.
template <class Look>
class CLookFactoryOf final : public CLookFactory {
 public:
  explicit CLookFactoryOf(const char* name) : CLookFactory(name) {}

  CLookFactory* derive(const char* name) const override { return new CLookFactoryOf(name); }
  CLook* clone(const CLook& look) const override {
    Look* made = new Look(static_cast<const Look&>(look));
    if (made) made->onCloned();
    return made;
  }
  CLook* copy(const CLook& look, const CDescriptionNode& node) const override {
    return loaded(new Look(static_cast<const Look&>(look)), node);
  }
  CLook* create(const CLookScheme& scheme, const CDescriptionNode& node) const override;
  bool makes(const CLook& look) const override { return typeid(look) == typeid(Look); }

 private:
  static CLook* loaded(Look* look, const CDescriptionNode& node) {
    if (!look) return nullptr;
    look->loadAll(node);
    look->onLoaded(node);
    return look;
  }
};

// ---- CLookScheme ----

class CLookScheme {
 public:
  // The node's name; the default style from its first direct child "Window"
  // (defaults without one); then a look, made by the global registry, for every
  // other child in order (none without a registry).
  explicit CLookScheme(const CDescriptionNode& node);
  ~CLookScheme();
  CLookScheme(const CLookScheme&) = delete;
  CLookScheme& operator=(const CLookScheme&) = delete;

  const char* getName() const { return mName; }
  // The first look of that name; null for none.
  CLook* findLook(const char* name) const;
  // Never null: a scheme whose style could not be made uses the defaults.
  const CStyle& getDefaultStyle() const;
  const CPtrList<CLook>& getLooks() const { return mLooks; }

 private:
  const char* mName;
  CStyle* mDefaultStyle = nullptr;     // owned
  CObjectList<CLook> mLooks{true};
};

template <class Look>
CLook* CLookFactoryOf<Look>::create(const CLookScheme& scheme, const CDescriptionNode& node) const {
  return loaded(new Look(scheme.getDefaultStyle(), node), node);
}

// ---- CLookRegistry ----

class CLookRegistry {
 public:
  // Becomes the global registry.
  CLookRegistry();
  // Leaves the global pointer, then deletes the factories, then the schemes.
  ~CLookRegistry();
  CLookRegistry(const CLookRegistry&) = delete;
  CLookRegistry& operator=(const CLookRegistry&) = delete;

  // Both take ownership and append; null is ignored.
  void addFactory(CLookFactory* factory);
  void addScheme(CLookScheme* scheme);
  // The first of that name; null for a null name or none.
  CLookFactory* findFactory(const char* name) const;
  // The first of that name; two null names count as equal.
  CLookScheme* findScheme(const char* name) const;
  const CPtrList<CLookFactory>& getFactories() const { return mFactories; }
  const CPtrList<CLookScheme>& getSchemes() const { return mSchemes; }

  // Every description node of class "Style" of the description registry's
  // documents, in load order, becomes a scheme; the count added.
  int loadSchemes();

  // The new looks below belong to the caller.
  // The factory of the node's class makes it for the scheme; without one, a plain
  // look from the scheme's default style, loaded with the node's keys. Null
  // without a scheme.
  CLook* createLook(const CLookScheme* scheme, const CDescriptionNode& node) const;
  // The factory of the look's base name copies it with the node's keys loaded
  // over it; without one, a plain look of the look's style fields under the node's
  // name and class, loaded with the node's keys. Null without a look.
  CLook* deriveLook(const CLook* look, const CDescriptionNode& node) const;
  // The factory of the look's base name clones it; without one, a plain copy.
  CLook* cloneLook(const CLook* look) const;

 private:
  // The factory of that name when it makes looks of `look`'s class.
  CLookFactory* factoryFor(const CLook& look) const;

  CObjectList<CLookScheme> mSchemes{true};
  CObjectList<CLookFactory> mFactories{true};
};

extern CLookRegistry* gLookRegistry;
