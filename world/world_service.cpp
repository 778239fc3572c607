#include "world/world_service.h"

#include <cstring>
#include <type_traits>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "game/game_requests.h"
#include "world/picture_template.h"
#include "world/placement.h"
#include "world/world_events.h"
#include "world/world_object.h"

CWorldService* gWorldService = nullptr;

// ---- life ----

CWorldService::CWorldService() : CService("World") {
  gWorldService = this;
  registerObjectKinds(mObjectKinds);
  loadFloors(mFloors, "Floors");
  loadCarpets(mCarpets, "Carpets");
  loadWalls(mWalls, "Walls");
  loadRoofs(mRoofs, "Roofs");
  loadSlots(mSlots, "Slots");
  loadObjectTemplates(mObjectTemplates, "Objects", mObjectKinds);
  loadRaces(mRaces, "Races");
  loadJobs(mJobs, "Jobs");
  loadResists(mResists, "Resists");
  loadAffects(mCharacterAffects, "CharacterAffects");
  loadAffects(mGlobalAffects, "GlobalAffects");
  loadSkills(mSkills, "Skills");
  loadModels(mModels, "Models");
}

CWorldService::~CWorldService() {
  if (gWorldService == this) gWorldService = nullptr;
}

// ---- libraries ----

namespace {

const char* sectionOf(const CDescriptionNode& library, const char* attribute) {
  const CDescriptionNode* node = library.findAttribute(attribute);
  return node ? node->value(0) : nullptr;
}

// Every child of every library node of the class becomes a template through `make`
// (null leaves the child out), completed from the node's sections and, for picture
// templates, prepared; then the library is sorted by display name.
template <class T, class Make>
void loadLibrary(CTemplateList<T>& list, const char* className, Make make) {
  if (!gDescriptionRegistry) return;
  CPtrList<CDescriptionNode> libraries;
  gDescriptionRegistry->collectNodes(libraries, className, false);
  for (int n = 0; n < libraries.getCount(); ++n) {
    const CDescriptionNode& library = *libraries.at(n);
    const char* names = sectionOf(library, "Names");
    const char* comments = sectionOf(library, "Comments");
    const char* pictures = sectionOf(library, "Pictures");
    const char* sounds = sectionOf(library, "Sounds");
    for (int i = 0; i < library.childCount(); ++i) {
      const CDescriptionNode& child = *library.childAt(i);
      T* item = make(child);
      if (!item) continue;
      if constexpr (std::is_base_of_v<CPictureTemplate, T>) {
        item->CPictureTemplate::resolveDefaults(names, comments, pictures, sectionOf(library, "Bitmaps"), sounds);
        item->prepare(child);
      } else {
        item->resolveDefaults(names, comments, pictures, sounds);
      }
      if (!list.add(item)) delete item;
    }
  }
  list.sortByDisplayName();
}

template <class T>
void loadPlain(CTemplateList<T>& list, const char* className) {
  loadLibrary(list, className, [](const CDescriptionNode& child) { return new T(child); });
}

}  // namespace

void CWorldService::loadFloors(CTemplateList<CFloorTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadCarpets(CTemplateList<CCarpetTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadWalls(CTemplateList<CWallTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadRoofs(CTemplateList<CRoofTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadSlots(CTemplateList<CSlotTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadObjectTemplates(CTemplateList<CObjectTemplate>& list, const char* className,
                                        const CFactoryList<CObjectKindFactory>& kinds) {
  loadLibrary(list, className, [&kinds](const CDescriptionNode& child) -> CObjectTemplate* {
    CObjectKindFactory* kind = kinds.findByName(child.className());
    return kind ? kind->create(child) : nullptr;
  });
}

void CWorldService::loadRaces(CTemplateList<CRaceTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadJobs(CTemplateList<CJobTemplate>& list, const char* className) { loadPlain(list, className); }

void CWorldService::loadResists(CTemplateList<CResistTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadAffects(CTemplateList<CAffectTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadSkills(CTemplateList<CSkillTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadModels(CTemplateList<CModelTemplate>& list, const char* className) {
  loadPlain(list, className);
}

int32_t CWorldService::parseSymmetry(const char* text, int32_t defaultValue) {
  if (!text) return defaultValue;
  if (std::strcmp(text, "stNone") == 0) return stNone;
  if (std::strcmp(text, "stPoint") == 0) return stPoint;
  if (std::strcmp(text, "stLine") == 0) return stLine;
  return defaultValue;
}

// ---- objects ----

void CWorldService::send(CBusEvent* event) {
  if (gWorldService)
    gWorldService->sendEvent(event);
  else
    delete event;
}

CWorldObject* CWorldService::createObject(CObjectTemplate* objectTemplate) {
  if (!objectTemplate) return nullptr;
  CWorldObject* object = objectTemplate->createObject();
  if (!object) return nullptr;
  object->setId(CUniqueId::makeNew());
  if (objectTemplate->templateName()) {
    if (auto* request = createGameRequest<CGameCreateItemRequest>()) {
      *request->id() = object->id();
      *request->itemTemplateName() = objectTemplate->templateName();
      request->execute();
      delete request;
    }
  }
  if (!mLooseObjects.add(object)) {
    delete object;
    return nullptr;
  }
  sendEvent(new CWorldObjectCreatedEvent(object));
  return object;
}

void CWorldService::deleteObject(CWorldObject* object) {
  if (!object) return;
  object->removeFromPlacement();
  if (!mLooseObjects.contains(object)) {
    // Held by a collection, which would keep a dangling pointer.
    logLine("World: object not deleted, it is still in a collection");
    return;
  }
  sendEvent(new CWorldObjectDeletedEvent(object));
  mLooseObjects.removeAndDelete(object);
}
