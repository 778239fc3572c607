// A World stand-in for the game manager's bookkeeping and rounds: it answers the
// World requests the manager sends and writes each as one line ("AddPartyMember
// 4 7": the request's name, then the first words of its ids), refusing the codes in
// `refused`. Character actions answer `pathLength`; a nearby list answers `nearby`.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/service_bus.h"
#include "world/world_requests.h"

class RecordingWorld : public CService {
 public:
  // The list of requests this World can make. A new request needs its struct below and an add
  // here; without the add the service has no factory for its code.
  RecordingWorld() : CService("WorldService") {
    add<CreateCharacter>();
    add<AlterCharacter>();
    add<DeleteCharacter>();
    add<PlaceCharacter>();
    add<RemoveCharacter>();
    add<CreateObject>();
    add<DeleteObject>();
    add<PlaceObject>();
    add<PickObject>();
    add<UnequipObject>();
    add<EquipObject>();
    add<DropObject>();
    add<CharacterAction>();
    add<ListNearby>();
    add<CreateParty>();
    add<DeleteParty>();
    add<MoveParty>();
    // Three requests share one template, because they differ in their interface and name but not
    // in their fields.
    add<PartyMember<CWorldAddPartyMemberRequest>>();
    add<PartyMember<CWorldRemovePartyMemberRequest>>();
    add<PartyMember<CWorldSetPartyLeaderRequest>>();
    add<ControlClock>();
    add<LoadArea>();
    add<ListItems>();
    add<AreaInfo>();
  }

  // Lines of one request name, in order.
  std::vector<std::string> of(const std::string& name) const {
    std::vector<std::string> found;
    // The name must be followed by a space or be the entire line, so a name that is just the
    // beginning of another request's name does not match it. "AddPartyMember 4 7" is found by
    // "AddPartyMember" but not by "AddParty".
    for (const std::string& line : calls)
      if (line.compare(0, name.size() + 1, name + " ") == 0 || line == name) found.push_back(line);
    return found;
  }

  // Grows in the order of execution until a test clears it. Creating a request adds nothing;
  // executing it does.
  std::vector<std::string> calls;
  // Holds request codes such as rtWorldControlClock. It is read at execution, so a test may change
  // it at any time.
  std::set<uint32_t> refused;
  // The path length given for a follow action; other actions answer 0.
  int32_t pathLength = 0;
  // Pairs of a character's id and the path length to it, in the order they are listed.
  std::vector<std::pair<CUniqueId, int32_t>> nearby;
  // What an item list of any area answers.
  std::vector<CUniqueId> items;

 private:
  // The serial is left out, so two ids that differ in the serial alone look the same in the lines.
  static std::string word(const CUniqueId& id) { return std::to_string(id.getRandom()); }
  // A std::string must not be built from a null pointer, and unset names are null, so they are
  // written as "(null)".
  static std::string text(const char* t) { return t ? t : "(null)"; }

  bool note(uint32_t code, const std::string& line) {
    // Written before the refusal is looked up, so a refused request still appears in `calls`.
    // Tests can thus tell a request that was refused from one that was never sent.
    calls.push_back(line);
    return refused.count(code) == 0;
  }

  template <class R>
  void add() {
    // One local factory type per request type, registered under that type's own code. R therefore
    // needs a kType and a constructor that takes the recording world.
    struct Factory final : CRequestFactory {
      explicit Factory(RecordingWorld* w) : CRequestFactory(R::kType), world(w) {}
      // A fresh object for each call, handed to the caller, so values set on one request cannot
      // leak into the next.
      CBusRequest* create() override { return new R(world); }
      RecordingWorld* world;
    };
    addRequestFactory(new Factory(this));
  }

  // The line holds the id, class, identifier, display name and model, then the colour if one was
  // set. Level, race, job and translucency are taken but not written.
  struct CreateCharacter final : CWorldCreateCharacterRequest {
    explicit CreateCharacter(RecordingWorld* w) : world(w) {}
    const char** className() override { return &kind; }
    CUniqueId* id() override { return &mId; }
    const char** identifierName() override { return &identifier; }
    const char** displayName() override { return &display; }
    uint8_t* level() override { return &mLevel; }
    const char** modelName() override { return &model; }
    const char** raceName() override { return &race; }
    const char** jobName() override { return &job; }
    void setColor(uint8_t r, uint8_t g, uint8_t b) override {
      // Kept as text such as "255,0,10". std::to_string widens the bytes to int, so numbers appear
      // and not characters.
      color = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    }
    uint8_t* translucent() override { return &mTranslucent; }
    bool execute() override {
      // The colour brings its own leading space, so a line without a colour ends at the model and
      // compares equal without a trailing blank.
      return world->note(kType, "CreateCharacter " + word(mId) + " " + text(kind) + " " + text(identifier) + " " +
                                    text(display) + " " + text(model) + (color.empty() ? "" : " " + color));
    }
    RecordingWorld* world;
    CUniqueId mId;
    const char *kind = nullptr, *identifier = nullptr, *display = nullptr, *model = nullptr, *race = nullptr,
               *job = nullptr;
    uint8_t mLevel = 1, mTranslucent = 0;
    std::string color;
  };

  // Shows the new display name, or "(null)" when the caller left it alone. A colour given here is
  // dropped.
  struct AlterCharacter final : CWorldAlterCharacterRequest {
    explicit AlterCharacter(RecordingWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    const char** displayName() override { return &name; }
    void setColor(uint8_t, uint8_t, uint8_t) override {}
    uint8_t* translucent() override { return &mTranslucent; }
    bool execute() override { return world->note(kType, "AlterCharacter " + word(mId) + " " + text(name)); }
    RecordingWorld* world;
    CUniqueId mId;
    const char* name = nullptr;
    uint8_t mTranslucent = 0;
  };

  struct DeleteCharacter final : CWorldDeleteCharacterRequest {
    explicit DeleteCharacter(RecordingWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    bool execute() override { return world->note(kType, "DeleteCharacter " + word(mId)); }
    RecordingWorld* world;
    CUniqueId mId;
  };

  // The second id is the character to stand near, so "PlaceCharacter 2 1" puts 2 beside 1. Area,
  // exit and cell range are not written.
  struct PlaceCharacter final : CWorldPlaceCharacterRequest {
    explicit PlaceCharacter(RecordingWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    CUniqueId* nearCharacterId() override { return &mNear; }
    CUniqueId* areaId() override { return &mArea; }
    const char** exitName() override { return &exit; }
    uint8_t* firstColumn() override { return &cells[0]; }
    uint8_t* lastColumn() override { return &cells[1]; }
    uint8_t* firstRow() override { return &cells[2]; }
    uint8_t* lastRow() override { return &cells[3]; }
    bool execute() override { return world->note(kType, "PlaceCharacter " + word(mId) + " " + word(mNear)); }
    RecordingWorld* world;
    CUniqueId mId, mNear, mArea;
    const char* exit = nullptr;
    // First and last column, then first and last row. The defaults span the full range of a byte,
    // which leaves the cells unrestricted unless the caller narrows them.
    uint8_t cells[4] = {0, 255, 0, 255};
  };

  // The last number is the dropInventory flag: "RemoveCharacter 1 1" takes character 1 off its
  // area and asks for its inventory to be dropped.
  struct RemoveCharacter final : CWorldRemoveCharacterRequest {
    explicit RemoveCharacter(RecordingWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    uint8_t* dropInventory() override { return &drop; }
    bool execute() override {
      return world->note(kType, "RemoveCharacter " + word(mId) + " " + std::to_string(drop));
    }
    RecordingWorld* world;
    CUniqueId mId;
    uint8_t drop = 0;
  };

  // Writes the id and the template name; the creation argument is stored but does not show.
  struct CreateObject final : CWorldCreateObjectRequest {
    explicit CreateObject(RecordingWorld* w) : world(w) {}
    CUniqueId* objectId() override { return &mId; }
    uint32_t* creationArgument() override { return &argument; }
    const char** templateName() override { return &name; }
    bool execute() override { return world->note(kType, "CreateObject " + word(mId) + " " + text(name)); }
    RecordingWorld* world;
    CUniqueId mId;
    uint32_t argument = 0;
    const char* name = nullptr;
  };

  struct DeleteObject final : CWorldDeleteObjectRequest {
    explicit DeleteObject(RecordingWorld* w) : world(w) {}
    CUniqueId* objectId() override { return &mId; }
    bool execute() override { return world->note(kType, "DeleteObject " + word(mId)); }
    RecordingWorld* world;
    CUniqueId mId;
  };

  // Written for placing into a container. The container's id appears even when the object goes to
  // a cell, while area, exit, cell and facing stay out of the line.
  struct PlaceObject final : CWorldPlaceObjectRequest {
    explicit PlaceObject(RecordingWorld* w) : world(w) {}
    CUniqueId* areaId() override { return &mArea; }
    CUniqueId* objectId() override { return &mId; }
    CUniqueId* containerId() override { return &mContainer; }
    const char** exitName() override { return &exit; }
    uint8_t* column() override { return &mColumn; }
    uint8_t* row() override { return &mRow; }
    uint32_t* facing() override { return &mFacing; }
    bool execute() override {
      return world->note(kType, "PlaceObject " + word(mId) + " into " + word(mContainer));
    }
    RecordingWorld* world;
    CUniqueId mArea, mId, mContainer;
    const char* exit = nullptr;
    uint8_t mColumn = 0, mRow = 0;
    uint32_t mFacing = 0;
  };

  // The common part of the requests that join a character and an object. The derived struct passes
  // the name to write, and Base supplies the code that `refused` is checked against.
  template <class Base>
  struct CharacterObject : Base {
    CharacterObject(RecordingWorld* w, const char* name) : world(w), name(name) {}
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* objectId() override { return &mObject; }
    bool execute() override {
      // Base is a template parameter, so its members are not found by plain name; kType has to be
      // qualified.
      return world->note(Base::kType, std::string(name) + " " + word(mCharacter) + " " + word(mObject));
    }
    RecordingWorld* world;
    const char* name;
    CUniqueId mCharacter, mObject;
  };
  struct PickObject final : CharacterObject<CWorldPickObjectRequest> {
    explicit PickObject(RecordingWorld* w) : CharacterObject(w, "PickObject") {}
  };
  // The slot name can be set but is not part of the line, here and in EquipObject.
  struct UnequipObject final : CharacterObject<CWorldUnequipObjectRequest> {
    explicit UnequipObject(RecordingWorld* w) : CharacterObject(w, "UnequipObject") {}
    const char** slotName() override { return &slot; }
    const char* slot = nullptr;
  };
  struct EquipObject final : CharacterObject<CWorldEquipObjectRequest> {
    explicit EquipObject(RecordingWorld* w) : CharacterObject(w, "EquipObject") {}
    const char** slotName() override { return &slot; }
    const char* slot = nullptr;
  };
  struct DropObject final : CharacterObject<CWorldDropObjectRequest> {
    explicit DropObject(RecordingWorld* w) : CharacterObject(w, "DropObject") {}
    // Storage for the flag so that the caller has somewhere to write; a test cannot see it in the
    // line.
    uint8_t* placeNear() override { return &near; }
    uint8_t near = 0;
  };

  struct CharacterAction final : CWorldCharacterActionRequest {
    explicit CharacterAction(RecordingWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    uint32_t* action() override { return &mAction; }
    CUniqueId* targetCharacterId() override { return &mTarget; }
    CUniqueId* targetObjectId() override { return &mObject; }
    const char** exitName() override { return &exit; }
    const char** skillName() override { return &skill; }
    // Read from the world when asked, not when the request was made, and answered for kFollow
    // alone. The action has to be set before the length is read.
    int32_t pathLength() override { return mAction == kFollow ? world->pathLength : 0; }
    bool execute() override {
      // The action is written as its number, and the targets, exit and skill are left out.
      return world->note(kType, "CharacterAction " + word(mId) + " " + std::to_string(mAction));
    }
    RecordingWorld* world;
    CUniqueId mId, mTarget, mObject;
    uint32_t mAction = kStop;
    const char *exit = nullptr, *skill = nullptr;
  };

  // Answers from the world's `nearby` list as it stands at the moment of the call. A change of
  // that list after execute shows in the results.
  struct ListNearby final : CWorldListNearbyRequest {
    explicit ListNearby(RecordingWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    uint8_t* range() override { return &mRange; }
    uint8_t* wantCharacters() override { return &characters; }
    uint8_t* wantObjects() override { return &objects; }
    uint16_t characterCount() override { return uint16_t(world->nearby.size()); }
    // No objects are ever listed, so the two object accessors below give fixed answers whatever
    // the index.
    uint16_t objectCount() override { return 0; }
    // The index is not checked: callers must stay below characterCount, here and in
    // characterPathLength.
    CUniqueId characterIdAt(int32_t i) override { return world->nearby[size_t(i)].first; }
    CUniqueId objectIdAt(int32_t) override { return CUniqueId(); }
    int32_t characterPathLength(int32_t i) override { return world->nearby[size_t(i)].second; }
    int32_t objectPathLength(int32_t) override { return -1; }
    bool execute() override {
      // "ListNearby 11 10 1" reads as character 11, range 10, characters wanted. The flag for
      // objects is not written, and the flag for characters does not filter the answer.
      return world->note(kType, "ListNearby " + word(mId) + " " + std::to_string(mRange) + " " +
                                    std::to_string(characters));
    }
    RecordingWorld* world;
    CUniqueId mId;
    uint8_t mRange = 1, characters = 0, objects = 0;
  };

  // The line gives the party first and its leader second.
  struct CreateParty final : CWorldCreatePartyRequest {
    explicit CreateParty(RecordingWorld* w) : world(w) {}
    CUniqueId* partyId() override { return &mParty; }
    CUniqueId* leaderId() override { return &mLeader; }
    bool execute() override { return world->note(kType, "CreateParty " + word(mParty) + " " + word(mLeader)); }
    RecordingWorld* world;
    CUniqueId mParty, mLeader;
  };

  struct DeleteParty final : CWorldDeletePartyRequest {
    explicit DeleteParty(RecordingWorld* w) : world(w) {}
    CUniqueId* partyId() override { return &mParty; }
    bool execute() override { return world->note(kType, "DeleteParty " + word(mParty)); }
    RecordingWorld* world;
    CUniqueId mParty;
  };

  // The exit name comes last and reads "(null)" when the party is moved without one.
  struct MoveParty final : CWorldMovePartyRequest {
    explicit MoveParty(RecordingWorld* w) : world(w) {}
    CUniqueId* partyId() override { return &mParty; }
    CUniqueId* areaId() override { return &mArea; }
    const char** exitName() override { return &region; }
    bool execute() override {
      return world->note(kType, "MoveParty " + word(mParty) + " " + word(mArea) + " " + text(region));
    }
    RecordingWorld* world;
    CUniqueId mParty, mArea;
    const char* region = nullptr;
  };

  template <class Base>
  struct PartyMember final : Base {
    explicit PartyMember(RecordingWorld* w) : world(w) {}
    CUniqueId* partyId() override { return &mParty; }
    CUniqueId* characterId() override { return &mCharacter; }
    bool execute() override {
      // One body serves three interfaces, so the name follows from the code. Whatever is neither
      // add nor remove is written as SetPartyLeader; another interface used with this template
      // needs its own branch.
      const char* name = Base::kType == rtWorldAddPartyMember      ? "AddPartyMember"
                         : Base::kType == rtWorldRemovePartyMember ? "RemovePartyMember"
                                                                   : "SetPartyLeader";
      return world->note(Base::kType, std::string(name) + " " + word(mParty) + " " + word(mCharacter));
    }
    RecordingWorld* world;
    CUniqueId mParty, mCharacter;
  };

  // Shows the advance in the unit the caller gave. Stop and start are not written, so a request
  // that just stops the clock reads "ControlClock 0".
  struct ControlClock final : CWorldControlClockRequest {
    explicit ControlClock(RecordingWorld* w) : world(w) {}
    uint8_t* stop() override { return &mStop; }
    uint8_t* start() override { return &mStart; }
    uint32_t* advance() override { return &mAdvance; }
    // If the clock's code is in `refused`, this answers false and the game is expected to pass no
    // time itself.
    bool execute() override { return world->note(kType, "ControlClock " + std::to_string(mAdvance)); }
    RecordingWorld* world;
    uint8_t mStop = 0, mStart = 0;
    uint32_t mAdvance = 0;
  };

  // Written by area name and not by id, unlike the other area requests here.
  struct LoadArea final : CWorldLoadAreaRequest {
    explicit LoadArea(RecordingWorld* w) : world(w) {}
    CUniqueId* areaId() override { return &mArea; }
    const char** areaName() override { return &name; }
    bool execute() override { return world->note(kType, "LoadArea " + text(name)); }
    RecordingWorld* world;
    CUniqueId mArea;
    const char* name = nullptr;
  };

  // The area id goes into the line but does not select anything: the same `items` are answered for
  // whichever area is asked.
  struct ListItems final : CWorldListItemsRequest {
    explicit ListItems(RecordingWorld* w) : world(w) {}
    CUniqueId* areaId() override { return &mArea; }
    int32_t itemCount() override { return int32_t(world->items.size()); }
    // Not checked against the size; the caller has to stay below itemCount.
    CUniqueId itemId(int32_t i) override { return world->items[size_t(i)]; }
    bool execute() override { return world->note(kType, "ListItems " + word(mArea)); }
    RecordingWorld* world;
    CUniqueId mArea;
  };

  // Every cell holds the object (90, 0).
  struct AreaInfo final : CWorldAreaInfoRequest {
    // Describes one fixed area of 10 by 10 cells with no characters and no exits. Whatever id or
    // name is asked for, the answers are the same.
    explicit AreaInfo(RecordingWorld* w) : world(w) {}
    CUniqueId* areaId() override { return &mArea; }
    const char** areaName() override { return &name; }
    const char* title() override { return "Area"; }
    uint8_t columns() override { return 10; }
    uint8_t rows() override { return 10; }
    int16_t mapX() override { return 0; }
    int16_t mapY() override { return 0; }
    uint32_t mapLevel() override { return 0; }
    CUniqueId objectAt(uint8_t, uint8_t) override { return CUniqueId(90, 0); }
    CUniqueId characterAt(uint8_t, uint8_t) override { return CUniqueId(); }
    uint16_t exitCount() override { return 0; }
    const char* exitName(int32_t) override { return nullptr; }
    CUniqueId exitTargetArea(int32_t) override { return CUniqueId(); }
    const char* exitTargetExit(int32_t) override { return nullptr; }
    // Only the id is written, so a lookup by name shows the id as it stood in the request.
    bool execute() override { return world->note(kType, "AreaInfo " + word(mArea)); }
    RecordingWorld* world;
    CUniqueId mArea;
    const char* name = nullptr;
  };
};
