/*
 * Keeps the World's state and steps it: templates come from the description registry, areas from
 * the store, and a timer steps the characters on areas while the game clock runs. The constructor
 * publishes the service in gWorldService and registers the object kinds before the libraries that
 * need them. New characters and objects enter the lists for things outside areas, and deletion
 * frees them from those same lists. A step may delete the very character being stepped, so onTimer
 * and deleteCharacter share mStepping and mSteppingDeleted to delay freeing it. Bus events
 * announce an item after it is listed and its deletion before it is freed.
 */
#include "world/world_service.h"

#include <cstring>
#include <type_traits>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/game_clock.h"
#include "core/journal.h"
#include "core/log.h"
#include "core/timer.h"
#include "world/area.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/game_events.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/picture_template.h"
#include "world/placement.h"
#include "world/world_events.h"
#include "world/world_object.h"
#include "world/world_requests.h"
#include "world/world_requests_p.h"

// Set by the constructor and cleared by the destructor before it deletes areas and characters;
// null outside that span, which send() checks for.
CWorldService* gWorldService = nullptr;

namespace {

// The World's requests, in the order their factories are registered.
constexpr uint32_t kRequestOrder[] = {
    rtWorldAreaInfo,         rtWorldCreateCharacter,   rtWorldAlterCharacter,   rtWorldDeleteCharacter,
    rtWorldPlaceCharacter,   rtWorldRemoveCharacter,   rtWorldCreateObject,     rtWorldDeleteObject,
    rtWorldPlaceObject,      rtWorldRemoveObject,      rtWorldPickObject,       rtWorldEquipObject,
    rtWorldUnequipObject,    rtWorldDropObject,        rtWorldLocateCharacter,  rtWorldLocateObject,
    rtWorldListInventory,    rtWorldCharacterAction,   rtWorldListNearby,       rtWorldCreateParty,
    rtWorldDeleteParty,      rtWorldAddPartyMember,    rtWorldRemovePartyMember, rtWorldSetPartyLeader,
    rtWorldListItems,        rtWorldLoadArea,          rtWorldControlClock,     rtWorldMoveParty,
    rtWorldCharacterActivity, rtWorldAddJournalEntry,
};

// One character's 100 ms step.
void stepCharacter(CCharacter* character) { character->onTick(); }

}  // namespace

// ---- life ----

CWorldService::CWorldService() : CService("World"), CConsoleService("world", "world>") {
  // From here on, code that runs during construction, such as a template's constructor, can reach
  // the service, though its libraries are still being filled and isReady() is false.
  gWorldService = this;
  for (uint32_t type : kRequestOrder) {
    // The three lookups are tried in turn and the first that knows the type supplies the factory;
    // a type that none of them knows is skipped.
    CRequestFactory* factory = characterRequestFactory(type);
    if (!factory) factory = objectRequestFactory(type);
    if (!factory) factory = areaRequestFactory(type);
    if (factory) addRequestFactory(factory);
  }
  // CConversion holds plain pointers and copies no text, so the description nodes must stay loaded
  // for as long as names are converted.
  if (gDescriptionRegistry) {
    const CDescriptionNode* conversions = gDescriptionRegistry->findNodeOrDefault("Conversions");
    for (int i = 0; i < conversions->childCount(); ++i) {
      auto* conversion = new CConversion;
      if (!conversion) break;
      conversion->worldName = conversions->childAt(i)->name();
      conversion->gameName = conversions->childAt(i)->value(0);
      // A list that refuses an item does not take it over, so it is deleted here; the other
      // loaders do the same.
      if (!mConversions.add(conversion)) delete conversion;
    }
  }
  // Must come before loadObjectTemplates: a child of "Objects" whose kind is not yet registered
  // would be left out.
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
    const CDescriptionNode* defaults = gDescriptionRegistry->findNodeOrDefault("Defaults");
    // Looks the name up in mObjectTemplates, so it has to follow the loading of "Objects".
    mDefaultContainer = findObjectTemplate(defaults->findChildOrDefault("Container")->value(0));
  }
  mTimer = new CCallbackTimer(kTimerPeriod, true, &CWorldService::timerCallback, this);
  mClock = new CGameClock();
  // The clock gets this service as sender and a function that makes the event, so its changes
  // reach the bus as World events.
  if (mClock) mClock->setEventSender(this, &CWorldClockChangedEvent::create);
  mJournal = new CJournal();
  mReady = 1;
}

// Takes apart in an order that matters: the timer stops and the global pointer goes before any
// area or character is deleted, so neither a tick nor an event can meet a half-destroyed World.
CWorldService::~CWorldService() {
  mReady = 0;
  delete mJournal;
  mJournal = nullptr;
  delete mClock;
  mClock = nullptr;
  // Stopped as well: a tick loop may still hold the timer.
  if (mTimer) mTimer->stopAndRelease();
  mTimer = nullptr;
  // Cleared before the lists are emptied: send() then deletes the events it is handed while areas
  // and characters are destroyed. The comparison leaves the pointer alone if another service has
  // been published since.
  if (gWorldService == this) gWorldService = nullptr;
  mFormations.deleteItems();
  mConversions.deleteItems();
  // The areas with everything in them, then the characters outside areas, then the
  // loose objects; no event is sent.
  mAreas.deleteItems();
  mCharacters.deleteItems();
  mLooseObjects.clear();
}

// The pointer is the `this` that the constructor gave to the timer.
void CWorldService::timerCallback(void* world) { static_cast<CWorldService*>(world)->onTimer(); }

// Steps the characters on areas, one at a time. mStepping serves twice: as the guard against a
// nested tick, and as the mark by which deleteCharacter knows it must not free the character whose
// code is still running.
void CWorldService::onTimer() {
  if (!gGameClock || !gGameClock->isRunning()) return;
  // A step that asks the player runs a modal loop, whose ticks reach this timer
  // again: nothing steps until the question is answered, or the character being
  // asked would walk on, be asked again and have its action deleted under it.
  if (mStepping) return;
  // Counted after both checks, so ticks that arrive while a step is still waiting do not count
  // either.
  ++mTickCount;
  // Indexes, with both counts read again before every step: a step may move,
  // delete or add characters and areas. Nothing is touched after a step returns.
  for (int a = 0; a < mAreas.getCount(); ++a)
    for (int c = 0; a < mAreas.getCount() && c < mAreas.at(a)->characters().getCount(); ++c) {
      // Fetched anew for every index. If the step of the character at 0 takes it off the area, the
      // one from 1 slides to 0 while c goes on to 1, so that one is first stepped on the next
      // tick.
      CCharacter* character = mAreas.at(a)->characters().at(c);
      mStepping = character;
      // Reset before each step, so that a deletion during the step before cannot be taken for one
      // of this character.
      mSteppingDeleted = 0;
      stepCharacter(character);
      mStepping = nullptr;
      // deleteCharacter has already told the services and made the others forget the character;
      // only the freeing was left for here, after its own method has returned.
      if (mSteppingDeleted) {
        // Its step may have put it back on an area.
        character->removeFromArea();
        // deleteCharacter took it off this list once, but the rest of the step, or leaving the
        // area just now, may have listed it again. An entry left behind would point to freed
        // memory.
        mCharacters.remove(character);
        delete character;
      }
    }
}

// Brings game events into the World. An event whose class does not fit its type, or whose id
// matches no character or area, is ignored.
void CWorldService::onEvent(CBusEvent* event) {
  if (!event) return;
  switch (event->getType()) {
    case etGameVitalsChanged:
    case etGameExperienceGained: {
      auto* changed = dynamic_cast<CGameCharacterEvent*>(event);
      CCharacter* character = changed ? findCharacter(changed->characterId(), true) : nullptr;
      if (!character) return;
      if (event->getType() == etGameVitalsChanged)
        character->refreshVitals();
      else
        character->refreshLevel();
      return;
    }
    case etGameBattleClosed: {
      if (CGameInterface::current().isDesignerMode()) return;
      auto* closed = dynamic_cast<CGameBattleClosedEvent*>(event);
      if (CArea* area = closed ? findArea(closed->areaId()) : nullptr) area->startUnloadTimer();
      return;
    }
    default:
      return;
  }
}

// Empties the World for another game while the service lives on. The libraries, factories and tick
// count stay as they are, and the journal and clock are emptied in place, not made anew.
void CWorldService::clear() {
  // One by one out of the list first: an area's destructor looks at the others.
  while (mAreas.getCount() > 0) delete mAreas.removeAt(mAreas.getCount() - 1);
  mLooseObjects.clear();
  mCharacters.deleteItems();
  if (gJournal) gJournal->clear();
  if (gGameClock) gGameClock->reset();
}

// Asks the game for its skill list and sets the state of each skill the World also has. When the
// request fails, or a skill has no template here, states stay as they were.
void CWorldService::syncSkillStates() {
  auto* request = createGameRequest<CGameSkillListRequest>();
  if (!request) return;
  if (request->execute()) {
    for (int i = 0; i < request->skillCount(); ++i) {
      CSkillTemplate* skill = findSkill(fromGameName(request->skillName(i)));
      if (!skill) continue;
      // Target types 0 group, 1 single, 3 none; an item target (2) keeps the state.
      int16_t type = request->targetType(i);
      // The state is not the target type itself: type 0 gives state 2, type 1 gives 1 and type 3
      // gives 0. The tests look at the type, so at most one of them applies.
      if (type == 0) skill->setState(2);
      if (type == 1) skill->setState(1);
      if (type == 3) skill->setState(0);
    }
  }
  delete request;
}

// The result is either the conversion's own text or the very pointer passed in, so in the second
// case it lives only as long as the caller's string.
const char* CWorldService::toGameName(const char* worldName) const {
  if (!worldName) return nullptr;
  for (int i = 0; i < mConversions.getCount(); ++i) {
    const CConversion* conversion = mConversions.at(i);
    if (conversion->worldName && std::strcmp(conversion->worldName, worldName) == 0) return conversion->gameName;
  }
  return worldName;
}

// The reverse of toGameName, though not always an exact way back: if A and B both convert to X, X
// comes back as whichever of the two is listed first.
const char* CWorldService::fromGameName(const char* gameName) const {
  if (!gameName) return nullptr;
  for (int i = 0; i < mConversions.getCount(); ++i) {
    const CConversion* conversion = mConversions.at(i);
    if (conversion->gameName && std::strcmp(conversion->gameName, gameName) == 0) return conversion->worldName;
  }
  return gameName;
}

CFormation* CWorldService::findFormation(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < mFormations.getCount(); ++i)
    if (mFormations.at(i)->hasName(name)) return mFormations.at(i);
  return nullptr;
}

// ---- libraries ----

namespace {

// The value is null when the library has no such section; the templates' resolveDefaults is given
// that null as it is.
const char* sectionOf(const CDescriptionNode& library, const char* attribute) {
  const CDescriptionNode* node = library.findAttribute(attribute);
  return node ? node->value(0) : nullptr;
}

// Every child of every library node of the class becomes a template through `make`
// (null leaves the child out), completed from the node's sections and, for picture
// templates, prepared; then the library is sorted by display name.
template <class T, class Make>
void loadLibrary(CTemplateList<T>& list, const char* className, Make make) {
  // Without a registry the list keeps what it had and is not sorted.
  if (!gDescriptionRegistry) return;
  CPtrList<CDescriptionNode> libraries;
  gDescriptionRegistry->collectNodes(libraries, className, false);
  for (int n = 0; n < libraries.getCount(); ++n) {
    const CDescriptionNode& library = *libraries.at(n);
    // The sections belong to the library node, not to the child, so they are read once and shared
    // by all templates of that node.
    const char* names = sectionOf(library, "Names");
    const char* comments = sectionOf(library, "Comments");
    const char* pictures = sectionOf(library, "Pictures");
    const char* sounds = sectionOf(library, "Sounds");
    for (int i = 0; i < library.childCount(); ++i) {
      const CDescriptionNode& child = *library.childAt(i);
      T* item = make(child);
      if (!item) continue;
      // Decided at compile time because the two resolveDefaults take different arguments: picture
      // templates also need "Bitmaps". The branch that does not fit T is never instantiated, so T
      // needs no prepare() unless it is a picture template.
      if constexpr (std::is_base_of_v<CPictureTemplate, T>) {
        item->CPictureTemplate::resolveDefaults(names, comments, pictures, sectionOf(library, "Bitmaps"), sounds);
        item->prepare(child);
      } else {
        item->resolveDefaults(names, comments, pictures, sounds);
      }
      if (!list.add(item)) delete item;
    }
  }
  // Sorted once, after the children of all nodes are in. The order also decides which of several
  // templates with the same name a finder returns.
  list.sortByDisplayName();
}

// For classes whose constructor takes the description node directly, with no choice of kind.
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

// The child's class name picks the factory, so one library can mix kinds. The list of kinds is
// captured by reference, which is enough because the lambda is used only during this call.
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

// Serves both affect libraries; only the class name and the target list tell them apart.
void CWorldService::loadAffects(CTemplateList<CAffectTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadSkills(CTemplateList<CSkillTemplate>& list, const char* className) {
  loadPlain(list, className);
}

void CWorldService::loadModels(CTemplateList<CModelTemplate>& list, const char* className) {
  loadPlain(list, className);
}

// The comparison is exact, so "stLine" gives stLine while "stline" gives the default.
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
  // A second pass, so that every area is already in the list when the first map is read.
  for (int i = 0; i < mAreas.getCount(); ++i) mAreas.at(i)->readMap();
  if (CGameInterface::current().isDesignerMode()) {
    for (int i = 0; i < mAreas.getCount(); ++i) mAreas.at(i)->loadContents();
  } else {
    // A game loads areas when they are entered; ids it makes before then must not
    // equal theirs.
    for (int i = 0; i < mAreas.getCount(); ++i) mAreas.at(i)->followStoredIds();
  }
}

// When the list refuses the area no event is sent, and the area still belongs to the caller.
void CWorldService::addArea(CArea* area) {
  if (!area || !mAreas.add(area)) return;
  sendEvent(new CWorldAreaAddedEvent(area));
}

// The event goes out first because it carries the pointer, and receivers must be able to use the
// area before it is deleted.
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
    // With a name the match is exact; with null an area matches only if its own name is empty. The
    // first match in list order is returned.
    if (name ? own.equals(name) : own.isEmpty()) return mAreas.at(i);
  }
  return nullptr;
}

CParty* CWorldService::findParty(const CUniqueId& id) const {
  for (int i = 0; i < mAreas.getCount(); ++i)
    if (CParty* party = mAreas.at(i)->partyById(id)) return party;
  return nullptr;
}

bool CWorldService::deleteParty(const CUniqueId& id) {
  for (int i = 0; i < mAreas.getCount(); ++i)
    if (CParty* party = mAreas.at(i)->partyById(id)) {
      // Changing the area's parties here is harmless to the search, which ends at once.
      mAreas.at(i)->removeParty(party);
      return true;
    }
  return false;
}

// ---- characters ----

CCharacter* CWorldService::findCharacter(const CUniqueId& id, bool searchAreas) const {
  if (id.equalsInt(0)) return nullptr;
  if (CCharacter* found = mCharacters.findById(id)) return found;
  // Reached only when the character is not outside areas; with searchAreas false the loop ends
  // before its first turn.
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

// Builds the character, offers it to the game and lists it only once accepted. Each early return
// deletes the character, so a caller that gets null has nothing to clean up.
CCharacter* CWorldService::createCharacter(CClassFactory* factory, const CCharacterCreation& record) {
  CCharacter* character = factory ? factory->create() : nullptr;
  if (!character) return nullptr;
  character->setId(CUniqueId::makeNew());
  // Has to precede the request, which reads the level and display name back from the character.
  character->setup(record);
  auto* request = createGameRequest<CGameCreateCharacterRequest>();
  if (!request) {
    delete character;
    return nullptr;
  }
  *request->id() = character->id();
  *request->characterTemplateAlias() = record.identifierName;
  *request->characterTypeName() = character->className();
  *request->level() = character->level();
  *request->raceName() = record.race ? record.race->name() : nullptr;
  *request->className() = record.job ? record.job->name() : nullptr;
  *request->displayName() = character->displayName().c_str();
  if (!request->execute()) {
    delete request;
    delete character;
    return nullptr;
  }
  // The game may have given another race or class.
  CCharacterAlteration change;
  // The game answers in the same request fields, so these names are read after execute() and
  // before the request is deleted.
  change.race = findRace(*request->raceName());
  change.job = findJob(*request->className());
  change.hasColor = character->hasColor() ? 1 : 0;
  change.color = character->color();
  character->alter(change);
  delete request;
  if (!mCharacters.add(character)) {
    delete character;
    return nullptr;
  }
  character->refreshVitals();
  character->refreshLevel();
  // Sent last, when the character is listed and its vitals and level have been refreshed, so
  // receivers can find it by id in its final state.
  sendEvent(new CWorldCharacterCreatedEvent(character));
  return character;
}

// Event, forgetting, unlisting and freeing follow in this order: receivers still find the
// character, and no other character keeps a pointer to it when the memory goes.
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
  // A character still on an area is not in this list and so is not deleted, although the event has
  // been sent and the others have forgotten it.
  if (!mCharacters.remove(character)) return;
  if (character == mStepping)
    mSteppingDeleted = 1;
  else
    delete character;
}

// Called before the character is unlisted, so a listed character is also told to forget itself.
void CWorldService::forgetCharacter(CCharacter* character) {
  for (int i = 0; i < mCharacters.getCount(); ++i) mCharacters.at(i)->forget(character);
  for (int i = 0; i < mAreas.getCount(); ++i) {
    CCharacterList& list = mAreas.at(i)->characters();
    for (int k = 0; k < list.getCount(); ++k) list.at(k)->forget(character);
  }
}

// ---- objects ----

void CWorldService::send(CBusEvent* event) {
  // Callers hand the event over in both cases and must not use it afterwards.
  if (gWorldService)
    gWorldService->sendEvent(event);
  else
    delete event;
}

// Makes the object, gives it an id, has the game make its item under that same id, then lists and
// announces it.
CWorldObject* CWorldService::createObject(CObjectTemplate* objectTemplate) {
  if (!objectTemplate) return nullptr;
  CWorldObject* object = objectTemplate->createObject();
  if (!object) return nullptr;
  object->setId(CUniqueId::makeNew());
  // An object whose template names no game item exists in the World alone, and the game is not
  // asked.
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

// Searches the objects first and the inventories only if the caller has passed a place for the
// carrier. An object found in an inventory is looked up without the container, so that out is not
// set by this part.
CWorldObject* CWorldService::findObjectWithCarrier(const CWorldObjectList& objects, const CCharacterList& characters,
                                                   const CUniqueId& id, CWorldObject** container,
                                                   CCharacter** carrier) {
  if (id.equalsInt(0)) return nullptr;
  if (carrier) *carrier = nullptr;
  if (CWorldObject* found = objects.findById(id, container)) return found;
  if (!carrier) return nullptr;
  for (int i = 0; i < characters.getCount(); ++i)
    if (CWorldObject* found = characters.at(i)->inventory().findById(id)) {
      *carrier = characters.at(i);
      return found;
    }
  return nullptr;
}

// The outs also choose how far the search goes: without `area`, an object lying in an area is not
// found. A null id returns before any out is written.
CWorldObject* CWorldService::findObject(const CUniqueId& id, CArea** area, CWorldObject** container,
                                        CCharacter** carrier) const {
  if (id.equalsInt(0)) return nullptr;
  if (area) *area = nullptr;
  // For an object found here `area` stays null, which tells the caller that it is outside areas.
  if (CWorldObject* found = findObjectWithCarrier(mLooseObjects, mCharacters, id, container, carrier)) return found;
  if (!area) return nullptr;
  for (int i = 0; i < mAreas.getCount(); ++i)
    if (CWorldObject* found =
            findObjectWithCarrier(mAreas.at(i)->objects(), mAreas.at(i)->characters(), id, container, carrier)) {
      *area = mAreas.at(i);
      return found;
    }
  return nullptr;
}

// Only the character's current task is looked at, and a task about something else goes on.
void CWorldService::endTasksAbout(const CWorldObject* object, CCharacterList& characters) {
  for (int i = 0; i < characters.getCount(); ++i)
    if (CCharacterTask* task = characters.at(i)->task(); task && task->isAbout(object)) characters.at(i)->endTask();
}

void CWorldService::deleteObject(CWorldObject* object) {
  if (!object) return;
  // Leaving its place makes the object loose, so the check below can tell a free object from one
  // that a collection still holds.
  object->removeFromPlacement();
  if (!mLooseObjects.contains(object)) {
    // Held by a collection, which would keep a dangling pointer.
    logLine("World: object not deleted, it is still in a collection");
    return;
  }
  // A task that walks to the object and uses it would keep a dangling pointer.
  endTasksAbout(object, mCharacters);
  for (int i = 0; i < mAreas.getCount(); ++i) endTasksAbout(object, mAreas.at(i)->characters());
  // Sent while the object still exists and is listed; the next line frees it.
  sendEvent(new CWorldObjectDeletedEvent(object));
  mLooseObjects.removeAndDelete(object);
}
