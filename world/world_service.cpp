#include "world/world_service.h"

#include <cstring>
#include <type_traits>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/file_system.h"
#include "world/game_requests.h"
#include "world/area.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/picture_template.h"
#include "world/placement.h"
#include "world/world_events.h"
#include "world/world_object.h"

CWorldService* gWorldService = nullptr;

// ---- life ----

CWorldService::CWorldService() : CService("World") {
  gWorldService = this;
  registerObjectKinds(mObjectKinds);
  registerCharacterClasses(mCharacterClasses);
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
  if (gDescriptionRegistry) {
    const CDescriptionNode* formations = gDescriptionRegistry->findNodeOrDefault("Formations");
    for (int i = 0; i < formations->childCount(); ++i) {
      auto* formation = new CFormation(*formations->childAt(i));
      if (formation && !mFormations.add(formation)) delete formation;
    }
  }
}

CWorldService::~CWorldService() {
  if (gWorldService == this) gWorldService = nullptr;
  mFormations.deleteItems();
  // The areas with everything in them, then the characters outside areas, then the
  // loose objects; no event is sent.
  mAreas.deleteItems();
  mCharacters.deleteItems();
  mLooseObjects.clear();
}

CFormation* CWorldService::findFormation(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < mFormations.getCount(); ++i)
    if (mFormations.at(i)->hasName(name)) return mFormations.at(i);
  return nullptr;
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

// ---- areas ----

void CWorldService::loadAreas() {
  CDirectory* world = CGameInterface::current().worldFolder();
  CDirectory* folder = world ? world->findDirectory("Areas", false) : nullptr;
  if (!folder) return;
  for (int i = 0; i < folder->subdirectories().getCount(); ++i) {
    CArea* area = CArea::fromFolder(folder->subdirectories().at(i));
    if (area && !mAreas.add(area)) delete area;
  }
  for (int i = 0; i < mAreas.getCount(); ++i) mAreas.at(i)->readMap();
  if (CGameInterface::current().isDesignerMode())
    for (int i = 0; i < mAreas.getCount(); ++i) mAreas.at(i)->loadContents();
}

void CWorldService::addArea(CArea* area) {
  if (!area || !mAreas.add(area)) return;
  sendEvent(new CWorldAreaAddedEvent(area));
}

void CWorldService::removeArea(CArea* area) {
  sendEvent(new CWorldAreaRemovedEvent(area));
  if (area && mAreas.remove(area)) delete area;
}

CArea* CWorldService::findArea(const CUniqueId& id) const {
  if (id.equalsInt(0)) return nullptr;
  for (int i = 0; i < mAreas.getCount(); ++i)
    if (mAreas.at(i)->id() == id) return mAreas.at(i);
  return nullptr;
}

CArea* CWorldService::findAreaByName(const char* name) const {
  for (int i = 0; i < mAreas.getCount(); ++i) {
    const CString& own = mAreas.at(i)->name();
    if (name ? own.equals(name) : own.isEmpty()) return mAreas.at(i);
  }
  return nullptr;
}

CParty* CWorldService::findParty(const CUniqueId& id) const {
  for (int i = 0; i < mAreas.getCount(); ++i)
    if (CParty* party = mAreas.at(i)->partyById(id)) return party;
  return nullptr;
}

// ---- characters ----

CCharacter* CWorldService::findCharacter(const CUniqueId& id, bool searchAreas) const {
  if (id.equalsInt(0)) return nullptr;
  if (CCharacter* found = mCharacters.findById(id)) return found;
  for (int i = 0; searchAreas && i < mAreas.getCount(); ++i)
    if (CCharacter* found = mAreas.at(i)->characters().findById(id)) return found;
  return nullptr;
}

CCharacter* CWorldService::findCharacterByName(const char* name, bool searchAreas) const {
  if (!name) return nullptr;
  if (CCharacter* found = mCharacters.findByName(name)) return found;
  for (int i = 0; searchAreas && i < mAreas.getCount(); ++i)
    if (CCharacter* found = mAreas.at(i)->characters().findByName(name)) return found;
  return nullptr;
}

void CWorldService::deleteCharacter(CCharacter* character, bool tellGame) {
  if (!character) return;
  if (tellGame)
    if (auto* request = createGameRequest<CGameDeleteCharacterRequest>()) {
      *request->id() = character->id();
      request->execute();
      delete request;
    }
  sendEvent(new CWorldCharacterDeletedEvent(character));
  forgetCharacter(character);
  if (mCharacters.remove(character)) delete character;
}

void CWorldService::forgetCharacter(CCharacter* character) {
  for (int i = 0; i < mCharacters.getCount(); ++i) mCharacters.at(i)->forget(character);
  for (int i = 0; i < mAreas.getCount(); ++i) {
    CCharacterList& list = mAreas.at(i)->characters();
    for (int k = 0; k < list.getCount(); ++k) list.at(k)->forget(character);
  }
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
