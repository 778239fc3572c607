// Battle tests on the character world: a stand-in game manager that keeps groups,
// makes characters and knows one battle record, and a stand-in World that answers
// the requests a battle sends (placing, creating objects, locating characters) and
// records them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character_world.h"
#include "rules/area_descriptors.h"
#include "rules/game_battle.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/skill_execution.h"
#include "world/world_requests.h"

// ---- the World ----

class FakeWorld : public CService {
 public:
  // Registers one factory for each request type this World answers. Each factory carries the
  // pointer to this object, so all requests share its switches and its record of calls.
  FakeWorld() : CService("world") {
    addRequestFactory(new Make<Place>(rtWorldPlaceCharacter, this));
    addRequestFactory(new Make<PlaceObject>(rtWorldPlaceObject, this));
    addRequestFactory(new Make<Create>(rtWorldCreateObject, this));
    addRequestFactory(new Make<Locate>(rtWorldLocateCharacter, this));
    addRequestFactory(new Make<Action>(rtWorldCharacterAction, this));
    addRequestFactory(new Make<AreaInfo>(rtWorldAreaInfo, this));
  }

  // Placements refused before the next one succeeds; -1 refuses every one.
  int refusePlacements = 0;
  // Makes object creation fail before the counter moves, so the serials of later objects have no
  // gap.
  bool refuseObjects = false;
  // The exit region each character stands in.
  std::map<uint32_t, std::string> regions;
  // One line for each placement, creation or action carried out, in order, beginning with place,
  // put, create, attack or walk. Refused requests leave no line, and neither do locating a
  // character or asking about an area.
  std::vector<std::string> calls;
  // Objects created so far, which is also the serial of the latest one.
  uint32_t objects = 0;

 private:
  // One template serves all request types: R needs no more than a constructor that takes the
  // FakeWorld.
  template <class R>
  struct Make final : CRequestFactory {
    Make(uint32_t type, FakeWorld* world) : CRequestFactory(type), world(world) {}
    CBusRequest* create() override { return new R(world); }
    FakeWorld* world;
  };
  // Only the serial goes into the record, so ids that differ in their first part alone look the
  // same: fighter (7, 1) and created character (80, 1) both read "1".
  static std::string word(const CUniqueId& id) { return std::to_string(id.getSerial()); }

  // The sender fills the fields through the pointers handed out here, then calls execute(), which
  // reads them. The other requests work the same way.
  struct Place final : CWorldPlaceCharacterRequest {
    explicit Place(FakeWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &character; }
    CUniqueId* nearCharacterId() override { return &near; }
    CUniqueId* areaId() override { return &area; }
    const char** exitName() override { return &exit; }
    // The array holds first column, first row, last column, last row, hence the indexes 0, 2, 1, 3
    // in these four accessors.
    uint8_t* firstColumn() override { return &rect[0]; }
    uint8_t* lastColumn() override { return &rect[2]; }
    uint8_t* firstRow() override { return &rect[1]; }
    uint8_t* lastRow() override { return &rect[3]; }
    bool execute() override {
      // With 2, two placements fail and the third succeeds at 0. A negative value is not counted
      // down, so it goes on refusing.
      if (world->refusePlacements != 0) {
        if (world->refusePlacements > 0) --world->refusePlacements;
        return false;
      }
      // A nearby character takes precedence over an exit, and an exit over the rectangle, as in
      // "place 3 near 5", "place 3 in Gate" or "place 3 in rect". The rectangle's numbers are not
      // recorded.
      world->calls.push_back("place " + word(character) +
                             (near.equalsInt(0) ? exit ? std::string(" in ") + exit : std::string(" in rect")
                                                : " near " + word(near)));
      return true;
    }
    FakeWorld* world;
    CUniqueId character, near, area;
    const char* exit = nullptr;
    uint8_t rect[4] = {0, 0, 255, 255};
  };

  struct PlaceObject final : CWorldPlaceObjectRequest {
    explicit PlaceObject(FakeWorld* w) : world(w) {}
    CUniqueId* areaId() override { return &area; }
    CUniqueId* objectId() override { return &object; }
    CUniqueId* containerId() override { return &container; }
    const char** exitName() override { return &exit; }
    uint8_t* column() override { return &cell[0]; }
    uint8_t* row() override { return &cell[1]; }
    uint32_t* facing() override { return &face; }
    bool execute() override {
      // A container takes precedence over an exit, and an exit over the cell, whose column and row
      // do not appear in the line.
      world->calls.push_back("put " + word(object) +
                             (container.equalsInt(0) ? exit ? std::string(" in ") + exit : std::string(" on cell")
                                                     : " into " + word(container)));
      return true;
    }
    FakeWorld* world;
    CUniqueId area, object, container;
    const char* exit = nullptr;
    uint8_t cell[2] = {};
    uint32_t face = 0;
  };

  struct Create final : CWorldCreateObjectRequest {
    explicit Create(FakeWorld* w) : world(w) {}
    CUniqueId* objectId() override { return &object; }
    uint32_t* creationArgument() override { return &argument; }
    const char** templateName() override { return &name; }
    bool execute() override {
      if (world->refuseObjects) return false;
      // The counter is raised first, so the first object is (90, 1). The 90 keeps objects apart
      // from the fighters (7), groups (60) and created characters (80).
      object = CUniqueId(90, ++world->objects);
      // A null name is written as an empty one, because a null pointer cannot be appended to a
      // string.
      world->calls.push_back(std::string("create ") + (name ? name : ""));
      return true;
    }
    FakeWorld* world;
    CUniqueId object;
    uint32_t argument = 0;
    const char* name = nullptr;
  };

  struct Locate final : CWorldLocateCharacterRequest {
    explicit Locate(FakeWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &character; }
    CUniqueId locationAreaId() override { return CUniqueId(); }
    uint8_t column() override { return 0; }
    uint8_t row() override { return 0; }
    // Null for a character whose region the test did not set. Otherwise the text belongs to the
    // map entry, so it lasts until that entry is changed or removed.
    const char* exitName() override {
      auto it = world->regions.find(character.getSerial());
      return it == world->regions.end() ? nullptr : it->second.c_str();
    }
    bool execute() override { return true; }
    FakeWorld* world;
    CUniqueId character;
  };

  struct Action final : CWorldCharacterActionRequest {
    explicit Action(FakeWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &character; }
    uint32_t* action() override { return &code; }
    CUniqueId* targetCharacterId() override { return &target; }
    CUniqueId* targetObjectId() override { return &object; }
    const char** exitName() override { return &exit; }
    const char** skillName() override { return &skill; }
    int32_t pathLength() override { return 0; }
    bool execute() override {
      // Every action code other than kAttack is recorded as a walk to the exit. The skill name and
      // the target object are not recorded.
      world->calls.push_back(code == CWorldCharacterActionRequest::kAttack
                                 ? "attack " + word(character) + " " + word(target)
                                 : "walk " + word(character) + " to " + (exit ? exit : ""));
      return true;
    }
    FakeWorld* world;
    CUniqueId character, target, object;
    uint32_t code = 1;
    const char* exit = nullptr;
    const char* skill = nullptr;
  };

  struct AreaInfo final : CWorldAreaInfoRequest {
    // Takes the pointer because Make passes one to every request, but has no use for it: the
    // answers are fixed, a 20 by 20 area without exits, objects or characters.
    explicit AreaInfo(FakeWorld*) {}
    CUniqueId* areaId() override { return &area; }
    const char** areaName() override { return &name; }
    const char* title() override { return ""; }
    uint8_t columns() override { return 20; }
    uint8_t rows() override { return 20; }
    int16_t mapX() override { return 0; }
    int16_t mapY() override { return 0; }
    uint32_t mapLevel() override { return 0; }
    CUniqueId objectAt(uint8_t, uint8_t) override { return CUniqueId(); }
    CUniqueId characterAt(uint8_t, uint8_t) override { return CUniqueId(); }
    uint16_t exitCount() override { return 0; }
    const char* exitName(int32_t) override { return nullptr; }
    CUniqueId exitTargetArea(int32_t) override { return CUniqueId(); }
    const char* exitTargetExit(int32_t) override { return nullptr; }
    bool execute() override { return true; }
    CUniqueId area;
    const char* name = nullptr;
  };
};

// ---- the game manager ----

class BattleGame : public FakeGame {
 public:
  // Searches the fixture's own characters first, then those made through
  // createCharacterFromRecord(). Should two share an id, the first match wins.
  CGameCharacter* character(const CUniqueId& id) {
    for (CGameCharacter* c : known)
      if (c->mId.equals(id)) return c;
    for (auto& c : created)
      if (c->mId.equals(id)) return c.get();
    return nullptr;
  }
  CGameCharacter* gameCharacter(const CUniqueId& id) override { return character(id); }
  CGameGroup* findGroup(const CUniqueId& id) override {
    for (auto& g : groups)
      if (g->mId.equals(id)) return g.get();
    return nullptr;
  }
  // Goes past FakeGame straight to the answer of CRulesGameHooks; groupMember() does the same.
  int32_t groupMemberCount(const CUniqueId& id) override { return CRulesGameHooks::groupMemberCount(id); }
  CGameCharacter* groupMember(const CUniqueId& id, int32_t index) override {
    return CRulesGameHooks::groupMember(id, index);
  }
  CGameGroup* makeGroup(std::initializer_list<CGameCharacter*> members) {
    // The size is read before the new group goes in, so the first group is (60, 1). Groups are not
    // taken out of the vector, which keeps the serials unique.
    groups.push_back(std::make_unique<CGameGroup>(CUniqueId(60, uint32_t(groups.size() + 1))));
    for (CGameCharacter* c : members) groups.back()->addMember(c, false);
    return groups.back().get();
  }
  bool createGroup(const CUniqueId& leader, CUniqueId* group) override {
    CGameCharacter* c = character(leader);
    // An unknown leader makes no group and leaves the caller's id as it was.
    if (!c) return false;
    *group = makeGroup({c})->mId;
    return true;
  }
  bool changeGroupMembership(const CUniqueId& group, const CUniqueId& id, bool join) override {
    CGameGroup* g = findGroup(group);
    CGameCharacter* c = character(id);
    if (!g || !c) return false;
    // Recorded once both ids are known but before the group is asked, so a change that the group
    // turns down is listed too.
    changes.push_back((join ? "join " : "leave ") + std::to_string(id.getSerial()));
    return join ? g->addMember(c, false) : g->removeMember(c, false);
  }
  void deleteGroup(const CUniqueId& id) override {
    // Recorded even when no such group exists. The group is emptied but its object stays in the
    // vector, so pointers to it remain valid and findGroup() still finds it.
    changes.push_back("delete group " + std::to_string(id.getSerial()));
    if (CGameGroup* g = findGroup(id))
      while (g->count() > 0) g->removeMember(g->member(0), false);
  }
  CGameCharacter* createCharacterFromRecord(int16_t race, int16_t characterClass,
                                            const CCreationRecord& record) override {
    if (refuseCharacters) return nullptr;
    CGameCharacterCreation creation;
    // A record without an id gets the next one in the 80 range, such as (80, 1) for the first
    // character created; an id that is given is kept.
    creation.id = record.id.equalsInt(0) ? CUniqueId(80, uint32_t(created.size() + 1)) : record.id;
    creation.level = record.level;
    creation.characterType = record.characterType;
    creation.templateIndex = record.templateIndex;
    created.emplace_back(createGameCharacter(race, characterClass, creation));
    // Clears whatever flags creation set, so each created character starts from the same plain
    // state.
    created.back()->mStateFlags = 0;
    return created.back().get();
  }
  void removeCharacter(const CUniqueId& id, int32_t) override {
    // Noted before the lookup, so the list also shows requests for characters the game does not
    // know. After that the character leaves its group and the battle, but the object is not
    // destroyed, and tests can still inspect it.
    removed.push_back(id.getSerial());
    CGameCharacter* c = character(id);
    if (!c) return;
    if (CGameGroup* g = findGroup(c->mGroupId)) g->removeMember(c, false);
    if (battle) battle->removeCharacter(c);
  }
  // Just notes the request; the character itself is left unchanged.
  void applySecondDeath(const CUniqueId& id) override { secondDeaths.push_back(id.getSerial()); }
  // Knows the one record in battle. A further CGameBattle that a test builds itself is not found
  // here, and its area gives null.
  CGameBattle* battleRecord(const CUniqueId& area) override {
    return battle && battle->mAreaId.equals(area) ? battle : nullptr;
  }
  int32_t gameTime() override { return time; }
  bool isPlaying() override { return playing; }

  std::vector<std::unique_ptr<CGameGroup>> groups;
  std::vector<std::string> changes;
  std::vector<uint32_t> removed;
  std::vector<uint32_t> secondDeaths;
  // Not owned; BattleWorld points it at its own battle. While it is null, no area has a record and
  // removals skip the battle.
  CGameBattle* battle = nullptr;
  // Stands still unless a test changes it.
  int32_t time = 0;
  bool playing = true;
  bool refuseCharacters = false;
};

// ---- the fixture ----

// Every game event of the battle kinds that reaches the bus.
class BattleEvents : public CService {
 public:
  BattleEvents() : CService("battle events") {}
  // Sorts events by their dynamic type and ignores all other kinds. A skill is kept as target
  // serial, skill name and outcome, such as "3 Bite applied", and an area affect as "+Rain" when
  // it starts or "-Rain" when it ends.
  void onEvent(CBusEvent* event) override {
    if (auto* skill = dynamic_cast<CGameSkillEvent*>(event))
      skills.push_back(std::to_string(skill->targetId().getSerial()) + " " + skill->skillName() +
                       (skill->applied() ? " applied" : " failed"));
    if (auto* left = dynamic_cast<CGroupLeftBattleEvent*>(event)) groupsLeft.push_back(left->groupId().getSerial());
    if (dynamic_cast<CGameBattleClosedEvent*>(event)) ++closed;
    if (auto* affect = dynamic_cast<CBattleAffectChangedEvent*>(event))
      areaAffects.push_back(std::string(affect->started() ? "+" : "-") + affect->affectName());
  }
  std::vector<std::string> skills;
  std::vector<uint32_t> groupsLeft;
  std::vector<std::string> areaAffects;
  int closed = 0;
};

class BattleWorld : public CharacterWorld {
 protected:
  BattleWorld() : battle(CUniqueId(40, 0)) {
    setRulesGameHooks(&world);
    world.battle = &battle;
    battle.mState = 0;
  }
  // These tables are global and would otherwise carry one test's descriptors into the next.
  ~BattleWorld() override { gAreaDescriptors.clear(); gWalkingTemplates.clear(); }

  // A fighter of the fixture's race and class with the id (7, serial), standing in
  // the battle, known to the game.
  CGameCharacter* fighter(uint32_t serial, int32_t type = ctNPC) {
    // The serial is the caller's choice and should differ for each fighter, because lookups go by
    // id and regions by the serial alone.
    fighters.push_back(std::make_unique<CGameCharacter>(0, 0, CUniqueId(7, serial), type, -1));
    CGameCharacter* c = fighters.back().get();
    world.known.push_back(c);
    battle.addCharacter(c);
    return c;
  }
  // The skill's place in the character's set, at the level.
  static int32_t give(CGameCharacter* c, const char* skill, int16_t level) {
    c->mSkills.addByName(skill, level);
    return c->mSkills.positionOf(skill);
  }
  // setOpponent() covers one direction, so it is called for both sides.
  static void enemies(CGameCharacter* a, CGameCharacter* b) {
    a->setOpponent(b);
    b->setOpponent(a);
  }
  // Call this before checking battleEvents: posted events wait in the bus until they are
  // delivered.
  void deliver() { gServiceBus->deliverPostedEvents(); }
  // Bare hands as a weapon the fighters know, a bite with them and a flame on a group.
  void addBrawlBiteAndFlame() {
    addSkill(new CWeaponSkill, "NAME Brawl WEAPONTYPES Hands ~ #END");
    // The cost has the same minimum and maximum, so it is fixed at 6 in the last place whatever is
    // rolled, while the damage ranges from 6 to 10. Flame is built the same way, with damage from
    // 8 to 12.
    addSkill(new CWeaponAttackSkill,
             "NAME Bite TARGETTYPE Single POWERBASE Physic WEAPONTYPES Hands ~ DAMAGEPERC 100 "
             "DAMAGETARGETMIN 6 0 0 0 DAMAGETARGETMAX 10 0 0 0 COSTACTORMIN 0 0 0 -6 COSTACTORMAX 0 0 0 -6 #END");
    addSkill(new CBasicMagicSkill,
             "NAME Flame TARGETTYPE Group POWERBASE Magic DAMAGETARGETMIN 8 0 0 0 DAMAGETARGETMAX 12 0 0 0 "
             "COSTACTORMIN 0 10 0 -9 COSTACTORMAX 0 10 0 -9 #END");
  }

  FakeWorld worldService;
  BattleEvents battleEvents;
  // This is the game manager behind the hooks; the World that places characters and objects is
  // worldService.
  BattleGame world;
  CGameBattle battle;
  // Owns the fighters, while world.known and the battle were handed plain pointers to them.
  std::vector<std::unique_ptr<CGameCharacter>> fighters;
};
