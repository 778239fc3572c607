// Look schemes and the look registry.
//
// A scheme is one complete set of looks: a default style (its child "Window") and one
// look per control class, named after the class. A control takes the look of its
// form's scheme whose name is its class name, unless it has a look of its own.
//
// The registry makes looks from description nodes: for a scheme, from the scheme's
// default style and the node; derived, from another look's style and the node. A
// look made either way reads the node's keys over what it started from.
//
// Sections: ---- CLookScheme ----, ---- CLookRegistry ----
#pragma once

#include "core/ptr_list.h"

class CDescriptionNode;
class CLook;
class CStyle;

// ---- CLookScheme ----

class CLookScheme {
 public:
  // The node's name; the default style from its first child "Window" (defaults
  // without one); a look for every other child, in order, made by the registry (none
  // without a registry).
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
  CPtrList<CLook> mLooks;  // owned
  CStyle* mDefaultStyle = nullptr;
};

// ---- CLookRegistry ----

class CLookRegistry {
 public:
  // Becomes the global registry.
  CLookRegistry();
  ~CLookRegistry();
  CLookRegistry(const CLookRegistry&) = delete;
  CLookRegistry& operator=(const CLookRegistry&) = delete;

  // A new look owned by the caller, from the scheme's default style and the node,
  // loaded with the node's keys; null without a scheme.
  CLook* createLook(const CLookScheme* scheme, const CDescriptionNode& node) const;
  // A new look owned by the caller, from `look`'s style fields under the node's name
  // and class, loaded with the node's keys; null without a look.
  CLook* deriveLook(const CLook* look, const CDescriptionNode& node) const;
};

extern CLookRegistry* gLookRegistry;
