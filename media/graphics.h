// The graphics root: the scale ratios, the graphics sets in load order, the pixel
// filter factories and the ready-made filters, and the maker of the off-screen
// canvases forms paint into. Every user finds a picture, icon, icon family or font
// by name through it, plainly or with the set's name and a dot in front.
//
// Name rules: a bitmap, family or font name with a '.' is split at the first '.',
// the part before it naming the set and the rest searched there only; a name
// without one is searched in every set in load order, the first hit winning. An
// icon is "family.icon" (every set asked) or "set.family.icon"; a name without a
// '.' is no icon. A drawable is a bitmap, else an icon, so "Faces.Happy" is first
// the bitmap Happy of the set Faces, then the icon Happy of the family Faces.
//
// Construction, in this order: ratios 100/100, the global registry, one filter
// factory per kind (13), one ready-made instance of every kind but ScaleFilter (12),
// each named like its kind and reachable through its global pointer (filter.h),
// then the global colours. Users point at the instances and never delete them.
// Destruction clears the globals, then deletes the factories, the instances and the
// sets, in that order.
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
class CDirectory;
class CFont;
class CIconFamily;
class CMemoryCanvas;
class CPicture;
class CSize;

// ---- CGraphicsRegistry ----

class CGraphicsRegistry {
 public:
  // Becomes the global registry and adds the filter factories and ready-made filters.
  CGraphicsRegistry();
  virtual ~CGraphicsRegistry();
  CGraphicsRegistry(const CGraphicsRegistry&) = delete;
  CGraphicsRegistry& operator=(const CGraphicsRegistry&) = delete;

  // New off-screen canvases owned by the caller, their pixels in movable memory:
  // of that size, or without pixels until their size is set.
  virtual CMemoryCanvas* createCanvas(const CSize& size);
  virtual CMemoryCanvas* createCanvas();

  const CRatio& getGraphicsRatio() const { return mGraphicsRatio; }
  void setGraphicsRatio(const CRatio& ratio) { mGraphicsRatio = ratio; }
  const CRatio& getIconRatio() const { return mIconRatio; }
  void setIconRatio(const CRatio& ratio) { mIconRatio = ratio; }

  // ---- sets ----
  // One set per child of a "Graphics" node, in order, below the folder its value 0
  // names (see CGraphicsSet::folderOf).
  void loadSets(const CDescriptionNode& node, CDirectory* folder);
  // The registry takes the set.
  void addSet(CGraphicsSet* set);
  // The first in load order; null for a null name or none.
  CGraphicsSet* findSet(const char* name) const;
  // In load order.
  const CPtrList<CGraphicsSet>& getSets() const { return mSets; }
  // By the name rules above; null for a null name or when nothing matches. The
  // result belongs to its set.
  CPicture* findBitmap(const char* name) const;
  CIconFamily* findIconFamily(const char* name) const;
  CFont* findFont(const char* name) const;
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
  // A bitmap, family or font by the name rules, `find` being the set's finder.
  template <class T>
  T* findEntry(const char* name, T* (CGraphicsSet::*find)(const char*) const) const;
  // Adds the instance and points its global at it.
  template <class Kind>
  void addInstance(Kind*& global, Kind* filter);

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
