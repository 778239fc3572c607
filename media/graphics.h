// The graphics root: the scale ratios, the graphics sets in load order, the pixel
// filter factories and the ready-made filters. Every user finds a picture, icon or
// icon family by name through it, plainly or with the set's name and a dot in front.
//
// Name rules: a bitmap or family name with a '.' is split at the first '.', the part
// before it naming the set and the rest searched there only; a name without one is
// searched in every set in load order, the first hit winning. An icon is
// "family.icon" (every set asked) or "set.family.icon". A drawable is a bitmap, else
// an icon.
//
// Construction adds one filter factory per kind and one ready-made instance of
// every kind but ScaleFilter, each under the name of its kind. Users point at the
// instances and never delete them.
//
// Sections: ---- CGraphicsRegistry ----, ---- CWinCEGraphics ----
#pragma once

#include <cstddef>

#include "core/ptr_list.h"
#include "media/ratio.h"

class CDescriptionNode;
class CDrawable;
class CFilter;
class CFilterFactory;
class CGraphicsSet;
class CIcon;
class CIconFamily;
class CPicture;

// ---- CGraphicsRegistry ----

class CGraphicsRegistry {
 public:
  // Becomes the global registry and adds the filter factories and ready-made filters.
  CGraphicsRegistry();
  // Deletes the factories, then the filters, then the sets.
  virtual ~CGraphicsRegistry();
  CGraphicsRegistry(const CGraphicsRegistry&) = delete;
  CGraphicsRegistry& operator=(const CGraphicsRegistry&) = delete;

  const CRatio& getGraphicsRatio() const { return mGraphicsRatio; }
  void setGraphicsRatio(const CRatio& ratio) { mGraphicsRatio = ratio; }
  const CRatio& getIconRatio() const { return mIconRatio; }
  void setIconRatio(const CRatio& ratio) { mIconRatio = ratio; }

  // ---- sets ----
  // The registry takes the set.
  void addSet(CGraphicsSet* set);
  CGraphicsSet* findSet(const char* name) const;
  CPicture* findBitmap(const char* name) const;
  CIconFamily* findIconFamily(const char* name) const;
  CIcon* findIcon(const char* name) const;
  CDrawable* findDrawable(const char* name) const;

  // ---- filters ----
  // Both take ownership; null is ignored.
  void addFactory(CFilterFactory* factory);
  void addFilter(CFilter* filter);
  // The first of that name; null for a null name or none.
  CFilter* findFilter(const char* name) const;
  CFilterFactory* findFactory(const char* name) const;
  // A new filter, owned by the caller, from the factory named by the node's class;
  // null when no factory has that name.
  CFilter* createFilter(const CDescriptionNode& node) const;

 private:
  CGraphicsSet* findSet(const char* name, size_t length) const;

  CRatio mGraphicsRatio;
  CRatio mIconRatio;
  // All three own their items.
  CPtrList<CGraphicsSet> mSets;
  CPtrList<CFilter> mFilters;
  CPtrList<CFilterFactory> mFactories;
};

extern CGraphicsRegistry* gGraphicsRegistry;

// ---- CWinCEGraphics ----

// The machine's graphics root: makes the display over the host frame buffer and
// deletes it before itself.
class CWinCEGraphics : public CGraphicsRegistry {
 public:
  CWinCEGraphics();
  ~CWinCEGraphics() override;
};
