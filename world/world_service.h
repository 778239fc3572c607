// The World service: the second service on the bus, named "World". It owns the
// template libraries, the object kinds that make object templates, the character
// classes that make characters, the formations, the areas, the characters outside
// areas and the loose objects: every world object that is in no area, on no platform
// and in no collection (just made, or taken out of its place).
//
// Construction registers the object kinds "Item", "Equipment", "Large", "Fixed",
// "Wall" and "Sign" and the character classes "Apprentice", "Master", "NPC" and
// "Traveller", then loads the libraries from the description registry in this
// order: "Floors", "Carpets", "Walls", "Roofs", "Slots", "Objects", "Races", "Jobs",
// "Resists", "CharacterAffects", "GlobalAffects", "Skills", "Models". Slots come
// before objects and races, which name slots. A library gathers every node of its
// class in every document, in load order; each child is one template, completed
// from the node's "Names", "Comments", "Pictures", "Bitmaps" (picture libraries)
// and "Sounds" sections; the library is then sorted by display name, byte order.
// An "Objects" child is made by the kind its class names, and left out when none
// does.
//
// Finders compare names exactly, case and all; only resists are found regardless
// of case. Names need not be unique: the first in sorted order wins. Then one
// formation per child of "Formations".
//
// The areas come from the folder "Areas" of the World store (loadAreas), one per
// subfolder, in folder order.
//
// The service owns the game clock and the journal (both reached through their own
// global pointers) and gives the clock the World as the sender of its change events.
// Its 100 ms timer counts and steps only while the clock runs: every character of
// every area, areas and characters in list order, by index with both counts read
// again before every step, so a step may move or delete characters and areas (the
// character that moves into a freed index waits for the next tick). Characters
// outside areas are never stepped. It is also the console service "world", which
// takes no commands.
//
// ---- save sections ----
// Five files in the folder "Void" of a store, read and written in this order:
//   World       the game clock (CGameClock's form)
//   Objects     the loose objects (CWorldObjectList's form)
//   Characters  the characters outside areas (CCharacterList's form)
//   Regions     the exits of every area and their links, the only place exits are
//               kept: u16 N areas; then N records (area name; u16 E; E times exit
//               name and its cell rectangle as u8 column, row, width, height); then
//               N records again (area name; u16 E; E times the target area's name,
//               empty when unlinked, and only after a name the target exit's name,
//               empty when linked to the area alone). Strings in CString's form.
//   Journal     the journal (CJournal's form)
// In the designer the folder is the World store's (made when missing). In a game
// sections are written into the cache store's, and read from the cache store's when
// it has one, else from the World store's. A section that is missing is skipped and
// what it would fill stays as it was. Regions records of areas that do not exist
// are read and dropped; a section cut short stops with one log line and keeps what
// was read.
//
// Sections: ---- life ----, ---- libraries ----, ---- areas ----, ---- characters ----,
// ---- objects ----, ---- save sections ----
#pragma once

#include <cstdint>

#include "core/debug_console.h"
#include "core/service_bus.h"
#include "world/affect_template.h"
#include "world/area.h"
#include "world/carpet_template.h"
#include "world/character_list.h"
#include "world/job_template.h"
#include "world/model_template.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/race_template.h"
#include "world/resist_template.h"
#include "world/skill_template.h"
#include "world/slot_template.h"
#include "world/template_factories.h"
#include "world/template_list.h"
#include "world/tile_templates.h"

class CBusEvent;
class CCallbackTimer;
class CDirectory;
class CGameClock;
class CJournal;
class CWorldObject;
struct CCharacterCreation;

// A world name and the game rules' name for it, from a child of "Conversions".
struct CConversion {
  const char* worldName = nullptr;
  const char* gameName = nullptr;
};

class CWorldService : public CService, public CConsoleService {
 public:
  static constexpr uint32_t kTimerPeriod = 100;

  // ---- life ----
  CWorldService();
  ~CWorldService() override;
  bool isReady() const { return mReady != 0; }
  // Game events 2 and 3 refresh a character's mirror; 15 starts an area's unload
  // timer (not in the designer).
  void onEvent(CBusEvent* event) override;
  // Every 100 ms: nothing while the clock stands; else counts and steps.
  void onTimer();
  // Deletes every area, loose object and character outside areas without an event,
  // empties the journal and resets the clock.
  void clear();
  // Each skill template takes its targeting state from the game's catalogue.
  void syncSkillStates();

  // ---- libraries ----
  CTemplateList<CFloorTemplate>& floors() { return mFloors; }
  CTemplateList<CCarpetTemplate>& carpets() { return mCarpets; }
  CTemplateList<CWallTemplate>& walls() { return mWalls; }
  CTemplateList<CRoofTemplate>& roofs() { return mRoofs; }
  CTemplateList<CSlotTemplate>& slots() { return mSlots; }
  CTemplateList<CObjectTemplate>& objectTemplates() { return mObjectTemplates; }
  CTemplateList<CRaceTemplate>& races() { return mRaces; }
  CTemplateList<CJobTemplate>& jobs() { return mJobs; }
  CTemplateList<CResistTemplate>& resists() { return mResists; }
  CTemplateList<CAffectTemplate>& characterAffects() { return mCharacterAffects; }
  CTemplateList<CAffectTemplate>& globalAffects() { return mGlobalAffects; }
  CTemplateList<CSkillTemplate>& skills() { return mSkills; }
  CTemplateList<CModelTemplate>& models() { return mModels; }
  CFactoryList<CObjectKindFactory>& objectKinds() { return mObjectKinds; }
  CFactoryList<CClassFactory>& characterClasses() { return mCharacterClasses; }
  CObjectList<CFormation>& formations() { return mFormations; }

  // The first template of that name; null for null or none.
  CFloorTemplate* findFloor(const char* name) const { return mFloors.findByName(name, true); }
  CCarpetTemplate* findCarpet(const char* name) const { return mCarpets.findByName(name, true); }
  CWallTemplate* findWall(const char* name) const { return mWalls.findByName(name, true); }
  CRoofTemplate* findRoof(const char* name) const { return mRoofs.findByName(name, true); }
  CSlotTemplate* findSlot(const char* name) const { return mSlots.findByName(name, true); }
  CObjectTemplate* findObjectTemplate(const char* name) const { return mObjectTemplates.findByName(name, true); }
  CRaceTemplate* findRace(const char* name) const { return mRaces.findByName(name, true); }
  CJobTemplate* findJob(const char* name) const { return mJobs.findByName(name, true); }
  // Regardless of case.
  CResistTemplate* findResist(const char* name) const { return mResists.findByName(name, false); }
  CAffectTemplate* findCharacterAffect(const char* name) const { return mCharacterAffects.findByName(name, true); }
  CAffectTemplate* findGlobalAffect(const char* name) const { return mGlobalAffects.findByName(name, true); }
  CSkillTemplate* findSkill(const char* name) const { return mSkills.findByName(name, true); }
  CModelTemplate* findModel(const char* name) const { return mModels.findByName(name, true); }
  CClassFactory* findCharacterClass(const char* name) const { return mCharacterClasses.findByName(name); }
  // Exact; null for null or none.
  CFormation* findFormation(const char* name) const;

  // Each fills its list from every description node of the class.
  void loadFloors(CTemplateList<CFloorTemplate>& list, const char* className);
  void loadCarpets(CTemplateList<CCarpetTemplate>& list, const char* className);
  void loadWalls(CTemplateList<CWallTemplate>& list, const char* className);
  void loadRoofs(CTemplateList<CRoofTemplate>& list, const char* className);
  void loadSlots(CTemplateList<CSlotTemplate>& list, const char* className);
  void loadObjectTemplates(CTemplateList<CObjectTemplate>& list, const char* className,
                           const CFactoryList<CObjectKindFactory>& kinds);
  void loadRaces(CTemplateList<CRaceTemplate>& list, const char* className);
  void loadJobs(CTemplateList<CJobTemplate>& list, const char* className);
  void loadResists(CTemplateList<CResistTemplate>& list, const char* className);
  void loadAffects(CTemplateList<CAffectTemplate>& list, const char* className);
  void loadSkills(CTemplateList<CSkillTemplate>& list, const char* className);
  void loadModels(CTemplateList<CModelTemplate>& list, const char* className);

  // "stNone" 1, "stPoint" 2, "stLine" 3; any other text, or null, the default.
  static int32_t parseSymmetry(const char* text, int32_t defaultValue);
  // Slot and skill names between the World and the game rules; a name without a
  // conversion passes unchanged, null gives null.
  const char* toGameName(const char* worldName) const;
  const char* fromGameName(const char* gameName) const;
  const CObjectList<CConversion>& conversions() const { return mConversions; }
  // The object template that "Defaults"/"Container" names; null for none.
  CObjectTemplate* defaultContainer() const { return mDefaultContainer; }

  // World ticks counted while the game clock runs; model frames follow it.
  uint32_t tickCount() const { return mTickCount; }

  // ---- areas ----
  CObjectList<CArea>& areas() { return mAreas; }
  // One area per subfolder of "Areas" in the World store, appended in folder order,
  // each with its Map read; in the designer their contents load too. A folder whose
  // name cannot be an area's is left out.
  void loadAreas();
  // Appends the area and tells the other services.
  void addArea(CArea* area);
  // Tells the other services, then deletes the area when the list holds it.
  void removeArea(CArea* area);
  // Null for a null id or none.
  CArea* findArea(const CUniqueId& id) const;
  // Exact; a null name finds only an area without one.
  CArea* findAreaByName(const char* name) const;
  // The first party with the id in any area.
  CParty* findParty(const CUniqueId& id) const;
  // Takes the party out of the first area that holds it (not deleted); false for none.
  bool deleteParty(const CUniqueId& id);

  // ---- characters ----
  // The characters outside areas.
  CCharacterList& characters() { return mCharacters; }
  // Among the characters outside areas, then (with `searchAreas`) in each area.
  CCharacter* findCharacter(const CUniqueId& id, bool searchAreas) const;
  CCharacter* findCharacterByName(const char* name, bool searchAreas) const;
  // A new character of the class with a new id, which the game must accept
  // (request 1), in the list of characters outside areas; null when refused.
  CCharacter* createCharacter(CClassFactory* factory, const CCharacterCreation& record);
  // Tells the game (when asked) and the services, makes every character forget it,
  // and deletes it when it is outside areas; callers take it off its area first. A
  // character deleted during its own step goes when the step has returned.
  void deleteCharacter(CCharacter* character, bool tellGame);
  // Every character outside areas, then every area's, forgets the character.
  void forgetCharacter(CCharacter* character);

  // ---- objects ----
  CWorldObjectList& looseObjects() { return mLooseObjects; }
  // A new loose object of the template with a new id; the game makes its item when
  // the template names one. Null for a null template or out of memory.
  CWorldObject* createObject(CObjectTemplate* objectTemplate);
  // Takes the object out of its place and deletes it. An object that a collection
  // holds stays: its collection must let it go first.
  void deleteObject(CWorldObject* object);
  // Among the loose objects; with a container out, also one level inside them;
  // with a carrier out, also in the inventories of the characters outside areas;
  // with an area out, then the same in every area. The outs name where it was found.
  CWorldObject* findObject(const CUniqueId& id, CArea** area = nullptr, CWorldObject** container = nullptr,
                           CCharacter** carrier = nullptr) const;
  // The same search in one list of objects and the characters beside it.
  static CWorldObject* findObjectWithCarrier(const CWorldObjectList& objects, const CCharacterList& characters,
                                             const CUniqueId& id, CWorldObject** container, CCharacter** carrier);
  // Sends a World event at once; without a World service it is dropped.
  static void send(CBusEvent* event);

  // ---- save sections ----
  // The folder of the sections; null when there is none.
  CDirectory* saveFolder(bool forWriting);
  // Reads the five sections, then lets the game load its part outside areas.
  void loadSections();
  // Writes the five sections, then lets the game save its part outside areas.
  void saveSections();
  // False when the section was cut short (what was read stays).
  bool readRegions(CInputStream& in);
  void writeRegions(COutputStream& out) const;

 private:
  static void timerCallback(void* world);
  // Every task of the characters about the object ends.
  static void endTasksAbout(const CWorldObject* object, CCharacterList& characters);
  using SectionReader = bool (*)(CWorldService& world, CInputStream& in);
  using SectionWriter = void (*)(CWorldService& world, COutputStream& out);
  void readSection(const char* name, SectionReader reader);
  void writeSection(const char* name, SectionWriter writer);

  CWorldObjectList mLooseObjects;
  CTemplateList<CResistTemplate> mResists;
  CTemplateList<CAffectTemplate> mCharacterAffects;
  CTemplateList<CAffectTemplate> mGlobalAffects;
  CTemplateList<CJobTemplate> mJobs;
  CTemplateList<CModelTemplate> mModels;
  CTemplateList<CRaceTemplate> mRaces;
  CTemplateList<CSkillTemplate> mSkills;
  CTemplateList<CSlotTemplate> mSlots;
  CTemplateList<CObjectTemplate> mObjectTemplates;
  CFactoryList<CObjectKindFactory> mObjectKinds;
  CTemplateList<CFloorTemplate> mFloors;
  CTemplateList<CRoofTemplate> mRoofs;
  CTemplateList<CCarpetTemplate> mCarpets;
  CTemplateList<CWallTemplate> mWalls;
  CFactoryList<CClassFactory> mCharacterClasses;
  CObjectList<CFormation> mFormations{true};
  CCharacterList mCharacters;
  CObjectList<CArea> mAreas{true};
  CObjectList<CConversion> mConversions{true};
  CObjectTemplate* mDefaultContainer = nullptr;
  CCallbackTimer* mTimer = nullptr;
  // The character in its step, and whether it was deleted meanwhile: it then goes
  // once its step has returned.
  CCharacter* mStepping = nullptr;
  uint8_t mSteppingDeleted = 0;
  // Owned; the rest of the program reaches them through gGameClock and gJournal.
  CGameClock* mClock = nullptr;
  CJournal* mJournal = nullptr;
  uint32_t mTickCount = 0;
  uint8_t mReady = 0;
};

extern CWorldService* gWorldService;
