#include "media/graphics.h"

#include <cstring>

#include "core/description.h"
#include "media/display.h"
#include "media/filter.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "media/picture.h"

CGraphicsRegistry* gGraphicsRegistry = nullptr;

namespace {
template <class T>
void deleteAll(CPtrList<T>& list) {
  for (int i = 0; i < list.getCount(); ++i) delete list.at(i);
  list.removeAll();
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

  addFilter(new CNullFilter("NullFilter"));
  addFilter(new CGrayFilter("GrayFilter"));
  addFilter(new CCompositeFilter("CompositeFilter"));
  addFilter(new CBackFilter("BackFilter"));
  CLightFilter* light = new CLightFilter("LightFilter");
  if (light && mFilters.add(light))
    gLightFilter = light;
  else
    delete light;
  addFilter(new CShadeFilter("ShadeFilter"));
  addFilter(new CAddFilter("AddFilter"));
  addFilter(new CSubFilter("SubFilter"));
  addFilter(new CGlassFilter("GlassFilter"));
  addFilter(new CAlphaFilter("AlphaFilter", CAlphaFilter::kDefaultLevel));
  addFilter(new CBlendFilter("BlendFilter", CBlendFilter::kDefaultLevel));
  addFilter(new CInverseFilter("InverseFilter"));
}

CGraphicsRegistry::~CGraphicsRegistry() {
  if (gGraphicsRegistry == this) gGraphicsRegistry = nullptr;
  if (gLightFilter && mFilters.indexOf(gLightFilter) >= 0) gLightFilter = nullptr;
  deleteAll(mFactories);
  deleteAll(mFilters);
  deleteAll(mSets);
}

// ---- sets ----

void CGraphicsRegistry::addSet(CGraphicsSet* set) {
  if (set && !mSets.add(set)) delete set;
}

CGraphicsSet* CGraphicsRegistry::findSet(const char* name, size_t length) const {
  for (int i = 0; i < mSets.getCount(); ++i) {
    const char* setName = mSets.at(i)->getName();
    if (setName && std::strncmp(setName, name, length) == 0 && setName[length] == 0) return mSets.at(i);
  }
  return nullptr;
}

CGraphicsSet* CGraphicsRegistry::findSet(const char* name) const {
  return name ? findSet(name, std::strlen(name)) : nullptr;
}

CPicture* CGraphicsRegistry::findBitmap(const char* name) const {
  if (!name) return nullptr;
  if (const char* dot = std::strchr(name, '.')) {
    CGraphicsSet* set = findSet(name, size_t(dot - name));
    return set ? set->findBitmap(dot + 1) : nullptr;
  }
  for (int i = 0; i < mSets.getCount(); ++i)
    if (CPicture* picture = mSets.at(i)->findBitmap(name)) return picture;
  return nullptr;
}

CIconFamily* CGraphicsRegistry::findIconFamily(const char* name) const {
  if (!name) return nullptr;
  if (const char* dot = std::strchr(name, '.')) {
    CGraphicsSet* set = findSet(name, size_t(dot - name));
    return set ? set->findIconFamily(dot + 1) : nullptr;
  }
  for (int i = 0; i < mSets.getCount(); ++i)
    if (CIconFamily* family = mSets.at(i)->findIconFamily(name)) return family;
  return nullptr;
}

CIcon* CGraphicsRegistry::findIcon(const char* name) const {
  const char* dot = name ? std::strchr(name, '.') : nullptr;
  if (!dot) return nullptr;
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
  return factory ? factory->create(node) : nullptr;
}

// ---- CWinCEGraphics ----

CWinCEGraphics::CWinCEGraphics() { new CHostDisplay(); }

CWinCEGraphics::~CWinCEGraphics() { delete gDisplay; }
