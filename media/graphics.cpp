/*
 * Keeps the graphics sets, filter factories and shared filters in three owning lists and answers
 * lookups by name. A bitmap, family or font is looked up through findEntry, which picks the sets
 * to ask and calls the set's own finder through a member pointer; icons take a separate route
 * because their names already hold a dot. Lists are scanned in the order of insertion, so an
 * earlier item hides a later one of the same name. The add functions take ownership at the call,
 * even when the list refuses the item and it is deleted at once.
 */
#include "media/graphics.h"

#include <cstring>

#include "core/description.h"
#include "media/canvas.h"
#include "media/color.h"
#include "media/display.h"
#include "media/filter.h"
#include "media/font.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "media/picture.h"

CGraphicsRegistry* gGraphicsRegistry = nullptr;

namespace {
template <class T>
void deleteAll(CPtrList<T>& list) {
  // Until removeAll runs, the list still holds pointers to items already deleted, so an item's
  // destructor must not search the list it is in.
  for (int i = 0; i < list.getCount(); ++i) delete list.at(i);
  list.removeAll();
}

// Clears a global that points at one of `filters`, which are about to go.
template <class Kind>
void clearInstance(Kind*& global, const CPtrList<CFilter>& filters) {
  // Needs the list still filled, so it has to run before deleteAll empties it. A global that
  // points at a filter outside the list, such as another registry's instance, is left as it is.
  if (global && filters.indexOf(global) >= 0) global = nullptr;
}
}  // namespace

// ---- CGraphicsRegistry ----

CGraphicsRegistry::CGraphicsRegistry() {
  gGraphicsRegistry = this;
  addFactory(new CFilterFactoryOf<CNullFilter>("NullFilter"));
  addFactory(new CFilterFactoryOf<CGrayFilter>("GrayFilter"));
  addFactory(new CFilterFactoryOf<CCompositeFilter>("CompositeFilter"));
  addFactory(new CFilterFactoryOf<CBackFilter>("BackFilter"));
  addFactory(new CFilterFactoryOf<CLightFilter>("LightFilter"));
  addFactory(new CFilterFactoryOf<CShadeFilter>("ShadeFilter"));
  addFactory(new CFilterFactoryOf<CAddFilter>("AddFilter"));
  addFactory(new CFilterFactoryOf<CSubFilter>("SubFilter"));
  addFactory(new CFilterFactoryOf<CScaleFilter>("ScaleFilter"));
  addFactory(new CFilterFactoryOf<CGlassFilter>("GlassFilter"));
  addFactory(new CFilterFactoryOf<CAlphaFilter>("AlphaFilter"));
  addFactory(new CFilterFactoryOf<CBlendFilter>("BlendFilter"));
  addFactory(new CFilterFactoryOf<CInverseFilter>("InverseFilter"));

  addInstance(gNullFilter, new CNullFilter("NullFilter"));
  addInstance(gGrayFilter, new CGrayFilter("GrayFilter"));
  addInstance(gCompositeFilter, new CCompositeFilter("CompositeFilter"));
  addInstance(gBackFilter, new CBackFilter("BackFilter"));
  addInstance(gLightFilter, new CLightFilter("LightFilter"));
  addInstance(gShadeFilter, new CShadeFilter("ShadeFilter"));
  addInstance(gAddFilter, new CAddFilter("AddFilter"));
  addInstance(gSubFilter, new CSubFilter("SubFilter"));
  addInstance(gGlassFilter, new CGlassFilter("GlassFilter"));
  addInstance(gAlphaFilter, new CAlphaFilter("AlphaFilter", CAlphaFilter::kDefaultLevel));
  addInstance(gBlendFilter, new CBlendFilter("BlendFilter", CBlendFilter::kDefaultLevel));
  addInstance(gInverseFilter, new CInverseFilter("InverseFilter"));

  gBlackColor.setRGB(0, 0, 0);
  gWhiteColor.setRGB(255, 255, 255);
  gGrayColor.setRGB(128, 128, 128);
}

CGraphicsRegistry::~CGraphicsRegistry() {
  // A registry constructed later has taken over the global; then it stays with that one.
  if (gGraphicsRegistry == this) gGraphicsRegistry = nullptr;
  clearInstance(gNullFilter, mFilters);
  clearInstance(gGrayFilter, mFilters);
  clearInstance(gCompositeFilter, mFilters);
  clearInstance(gBackFilter, mFilters);
  clearInstance(gLightFilter, mFilters);
  clearInstance(gShadeFilter, mFilters);
  clearInstance(gAddFilter, mFilters);
  clearInstance(gSubFilter, mFilters);
  clearInstance(gGlassFilter, mFilters);
  clearInstance(gAlphaFilter, mFilters);
  clearInstance(gBlendFilter, mFilters);
  clearInstance(gInverseFilter, mFilters);
  deleteAll(mFactories);
  deleteAll(mFilters);
  deleteAll(mSets);
}

template <class Kind>
void CGraphicsRegistry::addInstance(Kind*& global, Kind* filter) {
  // The global changes only once the list has taken the filter. When the list refuses it, the
  // filter is deleted and the global keeps its former value, so it never points at the deleted
  // one.
  if (filter && mFilters.add(filter))
    global = filter;
  else
    delete filter;
}

CMemoryCanvas* CGraphicsRegistry::createCanvas(const CSize& size) { return new CHandleCanvas(size); }

CMemoryCanvas* CGraphicsRegistry::createCanvas() { return new CHandleCanvas(); }

// ---- sets ----

void CGraphicsRegistry::loadSets(const CDescriptionNode& node, CDirectory* folder) {
  // A named folder that cannot be found gives null. The sets are still made then, but have no
  // folder to read from. Each set joins the list only when fully constructed, so lookups made
  // while it loads see just the sets before it.
  folder = CGraphicsSet::folderOf(node, folder);
  for (int i = 0; i < node.childCount(); ++i) addSet(new CGraphicsSet(*node.childAt(i), folder));
}

void CGraphicsRegistry::addSet(CGraphicsSet* set) {
  if (set && !mSets.add(set)) delete set;
}

CGraphicsSet* CGraphicsRegistry::findSet(const char* name, size_t length) const {
  for (int i = 0; i < mSets.getCount(); ++i) {
    const char* setName = mSets.at(i)->getName();
    // The name need not end at `length`: for "Faces.Happy" and length 5 the first five characters
    // must agree, and the set's name must end there, so a set "Faces2" does not match.
    // setName[length] is read only after that agreement, which keeps it within the text.
    if (setName && std::strncmp(setName, name, length) == 0 && setName[length] == 0) return mSets.at(i);
  }
  return nullptr;
}

CGraphicsSet* CGraphicsRegistry::findSet(const char* name) const {
  return name ? findSet(name, std::strlen(name)) : nullptr;
}

template <class T>
T* CGraphicsRegistry::findEntry(const char* name, T* (CGraphicsSet::*find)(const char*) const) const {
  if (!name) return nullptr;
  // "Faces.Happy" asks the set "Faces" for "Happy". When that set is missing, or lacks the entry,
  // the answer is null and the other sets are not tried. An entry whose own name holds a dot is
  // therefore found only with its set's name in front.
  if (const char* dot = std::strchr(name, '.')) {
    CGraphicsSet* set = findSet(name, size_t(dot - name));
    return set ? (set->*find)(dot + 1) : nullptr;
  }
  for (int i = 0; i < mSets.getCount(); ++i)
    if (T* entry = (mSets.at(i)->*find)(name)) return entry;
  return nullptr;
}

CPicture* CGraphicsRegistry::findBitmap(const char* name) const { return findEntry(name, &CGraphicsSet::findBitmap); }

CIconFamily* CGraphicsRegistry::findIconFamily(const char* name) const {
  return findEntry(name, &CGraphicsSet::findIconFamily);
}

CFont* CGraphicsRegistry::findFont(const char* name) const { return findEntry(name, &CGraphicsSet::findFont); }

CIcon* CGraphicsRegistry::findIcon(const char* name) const {
  const char* dot = name ? std::strchr(name, '.') : nullptr;
  if (!dot) return nullptr;
  // A second dot decides the form. "Main.Faces.Happy" goes to the set "Main" as "Faces.Happy";
  // "Faces.Happy" goes whole to the sets in turn, each splitting it into family and icon itself.
  if (std::strchr(dot + 1, '.')) {
    CGraphicsSet* set = findSet(name, size_t(dot - name));
    return set ? set->findIcon(dot + 1) : nullptr;
  }
  for (int i = 0; i < mSets.getCount(); ++i)
    if (CIcon* icon = mSets.at(i)->findIcon(name)) return icon;
  return nullptr;
}

CDrawable* CGraphicsRegistry::findDrawable(const char* name) const {
  if (CPicture* picture = findBitmap(name)) return picture;
  return findIcon(name);
}

// ---- filters ----

void CGraphicsRegistry::addFactory(CFilterFactory* factory) {
  if (factory && !mFactories.add(factory)) delete factory;
}

void CGraphicsRegistry::addFilter(CFilter* filter) {
  if (filter && !mFilters.add(filter)) delete filter;
}

CFilter* CGraphicsRegistry::findFilter(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < mFilters.getCount(); ++i) {
    const char* filterName = mFilters.at(i)->getName();
    if (filterName && std::strcmp(filterName, name) == 0) return mFilters.at(i);
  }
  return nullptr;
}

CFilterFactory* CGraphicsRegistry::findFactory(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < mFactories.getCount(); ++i)
    if (mFactories.at(i)->nameEquals(name)) return mFactories.at(i);
  return nullptr;
}

CFilter* CGraphicsRegistry::createFilter(const CDescriptionNode& node) const {
  CFilterFactory* factory = findFactory(node.className());
  // A class without a factory is no error here and is not logged; the caller has to handle the
  // null.
  return factory ? factory->create(node) : nullptr;
}

// ---- CWinCEGraphics ----

CWinCEGraphics::CWinCEGraphics() { new CHostDisplay(); }

// The constructor keeps no pointer, so the display is reached through gDisplay. This body runs
// before the base destructor, so the registry, its filters and its sets still exist while the
// display is deleted.
CWinCEGraphics::~CWinCEGraphics() { delete gDisplay; }
