/*
 * Wraps the world and AI requests of the service bus in plain function calls for the rules code. A
 * typical sender creates its request, fills it when it is not null, and leaves executing, deleting
 * and logging to finish. Senders that need outputs, retries or no log line run and delete the
 * request themselves, because nothing can be read from it once finish returns. Where the AI keeps
 * its own record of a character or party, it is told before the world. A missing service therefore
 * shows up as an ordinary failure, not as a crash.
 */
#include "rules/world_senders.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/host/host.h"
#include "rules/ai_requests.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_hooks.h"
#include "rules/service_calls.h"
#include "world/world_requests.h"

namespace {

// Executes and deletes the request; logs the line when it is missing or fails.
bool finish(CBusRequest* request, const char* failure) {
  // A null request counts as a failure, so callers pass on whatever the creation gave them. The
  // result is kept in a local because the request is gone before it is returned.
  bool done = request && request->execute();
  delete request;
  // A null failure text makes the call silent, for senders whose failure needs no log line.
  if (!done && failure) gameLog(failure);
  return done;
}

}  // namespace

// ---- characters ----

bool sendAlterCharacterName(const CUniqueId& character, const char* name) {
  auto* request = createWorldRequest<CWorldAlterCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->displayName() = name;
  }
  return finish(request, "rtWorldAlterCharacter failed");
}

bool sendRemoveCharacter(const CUniqueId& character, uint8_t leaveBelongings) {
  auto* request = createWorldRequest<CWorldRemoveCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->dropInventory() = leaveBelongings;
  }
  return finish(request, "rtWorldRemoveCharacter failed");
}

// Removes the AI's record first, then the world's. With skipWorld the AI's result is the answer;
// otherwise the answer is the world's alone, and an AI failure shows only in the log.
bool sendDeleteCharacter(const CUniqueId& character, bool skipWorld) {
  auto* ai = createAIRequest<CAIDeleteCharacterRequest>();
  if (ai) *ai->characterId() = character;
  bool done = finish(ai, "rtAIDeleteCharacter failed");
  if (skipWorld) return done;
  auto* request = createWorldRequest<CWorldDeleteCharacterRequest>();
  if (request) *request->characterId() = character;
  return finish(request, "rtWorldDeleteCharacter failed");
}

// Tells the AI about the character, then posts the creation event. Both are given the address of
// the character's own mMediator, not a copy made here, so the character has to outlive their use
// of it.
bool announceCharacter(CGameCharacter& character) {
  auto* request = createAIRequest<CAICreateCharacterRequest>();
  if (request) {
    *request->characterId() = character.mId;
    *request->raceIndex() = character.mRace;
    *request->classIndex() = character.mClass;
    *request->characterType() = character.mCharacterType;
    *request->mediatorRecord() = &character.mMediator;
  }
  bool done = finish(request, "rtAICreateCharacter failed");
  // Posted even when the AI request failed, so listeners still learn of the character; only the
  // return value carries the AI's result.
  postGameEvent(new CCharacterCreatedEvent(character.mId, character.mRace, character.mClass,
                                           character.mCharacterType, &character.mMediator));
  return done;
}

// Tells whether the character acts without the player. An id the game does not know, or a call
// without game hooks, gives false.
bool isCharacterAutomatic(const CUniqueId& id) {
  CRulesGameHooks* game = rulesGameHooks();
  CGameCharacter* character = game ? game->gameCharacter(id) : nullptr;
  if (!character) return false;
  // With intelligence option 0 an apprentice is automatic whatever its mediator says. With another
  // option, and for other character types, the mediator's flag decides.
  if (character->mCharacterType == ctApprentice && game->intelligenceOption() == 0) return true;
  return character->mMediator.mAutomaticControl != 0;
}

// The three character placements share one request type and differ only in the fields they fill: a
// character to stand near, a named exit of an area, or a range of cells.
bool sendPlaceCharacterNear(const CUniqueId& character, const CUniqueId& near) {
  auto* request = createWorldRequest<CWorldPlaceCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->nearCharacterId() = near;
  }
  return finish(request, "rtWorldPlaceCharacter failed");
}

bool sendPlaceCharacterInRegion(const CUniqueId& character, const CUniqueId& area, const char* region) {
  auto* request = createWorldRequest<CWorldPlaceCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->areaId() = area;
    *request->exitName() = region;
  }
  return finish(request, "rtWorldPlaceCharacter failed");
}

// The rectangle is ordered first column, first row, last column, last row, so {2, 3, 5, 7} means
// columns 2 to 5 and rows 3 to 7. The request takes the two columns before the two rows, which is
// why the indexes below run 0, 2, 1, 3.
bool sendPlaceCharacterInRect(const CUniqueId& character, const CUniqueId& area, const uint8_t rect[4]) {
  auto* request = createWorldRequest<CWorldPlaceCharacterRequest>();
  if (request) {
    *request->characterId() = character;
    *request->areaId() = area;
    *request->firstColumn() = rect[0];
    *request->lastColumn() = rect[2];
    *request->firstRow() = rect[1];
    *request->lastRow() = rect[3];
  }
  return finish(request, "rtWorldPlaceCharacter failed");
}

// ---- parties ----

bool sendCreateParty(const CUniqueId& leader, const CUniqueId& group) {
  // The AI's result is only logged; the world request is sent regardless and alone decides the
  // return value. sendDeleteParty works the same way.
  auto* ai = createAIRequest<CAICreatePartyRequest>();
  if (ai) {
    *ai->leaderId() = leader;
    *ai->groupId() = group;
  }
  finish(ai, "rtAICreateParty failed");
  auto* request = createWorldRequest<CWorldCreatePartyRequest>();
  if (request) {
    *request->partyId() = group;
    *request->leaderId() = leader;
  }
  return finish(request, "rtWorldCreateParty failed");
}

bool sendDeleteParty(const CUniqueId& group) {
  auto* ai = createAIRequest<CAIDeletePartyRequest>();
  if (ai) *ai->groupId() = group;
  finish(ai, "rtAIDeleteParty failed");
  auto* request = createWorldRequest<CWorldDeletePartyRequest>();
  if (request) *request->partyId() = group;
  return finish(request, "rtWorldDeleteParty failed");
}

// Joins or leaves a party in both the AI and the world. It returns true even when either request
// fails, so callers learn of a failure only through the log.
bool sendModifyParty(const CUniqueId& character, const CUniqueId& group, bool join) {
  auto* ai = createAIRequest<CAIModifyPartyRequest>();
  if (ai) {
    *ai->characterId() = character;
    *ai->groupId() = group;
    *ai->join() = join ? 1 : 0;
  }
  finish(ai, "rtAIModifyParty failed");
  // Adding and removing are separate request types with a common base, so the choice is made once
  // and the fields are filled in one place below.
  CWorldPartyMemberRequest* request = nullptr;
  if (join)
    request = createWorldRequest<CWorldAddPartyMemberRequest>();
  else
    request = createWorldRequest<CWorldRemovePartyMemberRequest>();
  if (request) {
    *request->partyId() = group;
    *request->characterId() = character;
  }
  finish(request, "rtWorldModifyParty failed");
  return true;
}

// Brings the character to the region of the battle's area, along with its party when it has one,
// then makes the view follow. The results of the individual steps are not checked, and the
// function returns true in each case.
bool moveToRegion(CGameCharacter& character, CGameBattle& battle, const char* region) {
  CRulesGameHooks* game = rulesGameHooks();
  // A group id that the game cannot resolve is treated like no group, and the character then moves
  // alone.
  if (game && game->findGroup(character.mGroupId)) {
    auto* request = createWorldRequest<CWorldMovePartyRequest>();
    if (request) {
      *request->partyId() = character.mGroupId;
      *request->areaId() = battle.mAreaId;
      *request->exitName() = region;
    }
    // The null text keeps a failed party move out of the log.
    finish(request, nullptr);
  } else {
    sendPlaceCharacterInRegion(character.mId, battle.mAreaId, region);
    // Only this branch enters the character into the battle here; the party branch makes no such
    // call.
    battle.addCharacter(&character);
  }
  // The area is shown and centred on the character before the character becomes the current one.
  sendLocate(character.mId, battle.mAreaId);
  sendSelectCharacter(character.mId);
  return true;
}

// ---- objects ----

bool sendDeleteObject(const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldDeleteObjectRequest>();
  if (request) *request->objectId() = object;
  return finish(request, "rtWorldDeleteObject failed");
}

bool sendDropObject(const CUniqueId& character, const CUniqueId& object, uint8_t putOnGround) {
  auto* request = createWorldRequest<CWorldDropObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->objectId() = object;
    *request->placeNear() = putOnGround;
  }
  return finish(request, "rtWorldDropObject failed");
}

bool sendPickObject(const CUniqueId& character, const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldPickObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->objectId() = object;
  }
  return finish(request, "rtWorldPickObject failed");
}

bool sendEquipObject(const CUniqueId& character, const CUniqueId& object, const char* slotName) {
  auto* request = createWorldRequest<CWorldEquipObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->slotName() = slotName;
    *request->objectId() = object;
  }
  return finish(request, "rtWorldEquipObject failed");
}

bool sendUnequipObject(const CUniqueId& character, const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldUnequipObjectRequest>();
  if (request) {
    *request->characterId() = character;
    *request->objectId() = object;
  }
  return finish(request, "rtWorldUnequipObject failed");
}

bool sendRemoveObject(const CUniqueId& object) {
  auto* request = createWorldRequest<CWorldRemoveObjectRequest>();
  if (request) *request->objectId() = object;
  return finish(request, "rtWorldRemoveObject failed");
}

// Tries random cells of the rectangle until the world accepts one. It does not use finish, since
// the same request is executed repeatedly with only the column and row changed.
bool sendPlaceObjectInRect(const CUniqueId& object, const CUniqueId& area, const uint8_t rect[4]) {
  bool placed = false;
  // A reversed rectangle holds no cell; the width would wrap into a huge count.
  auto* request = rect[2] >= rect[0] && rect[3] >= rect[1] ? createWorldRequest<CWorldPlaceObjectRequest>() : nullptr;
  if (request) {
    *request->objectId() = object;
    *request->areaId() = area;
    // Both ends are inclusive, hence the + 1: {2, 3, 5, 7} gives width 4 and height 5. The check
    // above keeps both at 1 or more, so the remainders below never divide by zero.
    int32_t width = rect[2] - rect[0] + 1;
    int32_t height = rect[3] - rect[1] + 1;
    // The limit grows with the area: 4 by 5 cells allow 22 attempts, a single cell 3. Draws can
    // repeat, so a free cell may be missed and the call may fail although one exists.
    for (int32_t attempt = 0; !placed && attempt < width * height + 2; ++attempt) {
      *request->column() = uint8_t(rect[0] + host::random() % width);
      *request->row() = uint8_t(rect[1] + host::random() % height);
      placed = request->execute();
    }
  }
  // Also reached with a null request, after a reversed rectangle or without the service; deleting
  // null does nothing, and the failure is logged as usual.
  delete request;
  if (!placed) gameLog("rtWorldPlaceObject failed");
  return placed;
}

bool sendPlaceObjectInRegion(const CUniqueId& object, const CUniqueId& area, const char* region) {
  auto* request = createWorldRequest<CWorldPlaceObjectRequest>();
  if (request) {
    *request->areaId() = area;
    *request->objectId() = object;
    *request->exitName() = region;
  }
  return finish(request, "rtWorldPlaceObject failed");
}

// Uses the same request as the placements on the ground, but names a container in place of a cell
// or an exit.
bool sendPutObjectInContainer(const CUniqueId& object, const CUniqueId& area, const CUniqueId& container) {
  auto* request = createWorldRequest<CWorldPlaceObjectRequest>();
  if (request) {
    *request->areaId() = area;
    *request->objectId() = object;
    *request->containerId() = container;
  }
  return finish(request, "rtWorldPlaceObject failed");
}

// The id goes both ways: its value on entry is handed to the request, and it is replaced only on
// success. Failure is reported by the return value alone, without a log line.
bool createWorldObject(CUniqueId* id, const char* templateName) {
  auto* request = createWorldRequest<CWorldCreateObjectRequest>();
  if (!request) return false;
  *request->objectId() = *id;
  *request->templateName() = templateName;
  bool done = request->execute();
  if (done) *id = *request->objectId();
  delete request;
  return done;
}

bool objectAtCell(const CUniqueId& area, uint8_t column, uint8_t row, CUniqueId* object) {
  // Cleared first, so the caller holds the null id on each failing path.
  object->initNull();
  auto* request = createWorldRequest<CWorldAreaInfoRequest>();
  if (request) *request->areaId() = area;
  bool done = request && request->execute();
  // The answer has to be copied out before the request is deleted, which is why finish is not
  // used. True means that the area was read, not that an object was found.
  if (done) *object = request->objectAt(column, row);
  delete request;
  if (!done) gameLog("rtWorldAreaInfo failed");
  return done;
}

// Hands the caller a new array of the area's item ids, to be released with delete[]. An area
// without items gives true with null and 0; a failure gives false with the same outputs.
bool sendListItems(const CUniqueId& area, CUniqueId** ids, int32_t* count) {
  *ids = nullptr;
  *count = 0;
  auto* request = createWorldRequest<CWorldListItemsRequest>();
  if (!request) return false;
  *request->areaId() = area;
  bool done = request->execute();
  int32_t n = done ? request->itemCount() : 0;
  if (n > 0) {
    *ids = new CUniqueId[std::size_t(n)];
    // The ids are copied one by one because the request that holds the list is deleted just below.
    for (int32_t i = 0; i < n; ++i) (*ids)[i] = request->itemId(i);
    *count = n;
  }
  delete request;
  return done;
}

// ---- actions ----

bool queryProximity(const CUniqueId& actor, const CUniqueId& target, const char* skillName, int16_t* distance,
                    bool approach) {
  // Without the service, *distance keeps the caller's value, so it should be set beforehand. The
  // return value is true here too and says nothing about whether a path was found.
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (!request) return true;
  *request->characterId() = actor;
  *request->action() = approach ? CWorldCharacterActionRequest::kFollow : CWorldCharacterActionRequest::kFlee;
  *request->targetCharacterId() = target;
  *request->skillName() = skillName;
  // The result is not tested; the path length is read either way and narrowed to int16.
  request->execute();
  *distance = int16_t(request->pathLength());
  delete request;
  return true;
}

bool sendWalkToRegion(const CUniqueId& character, const char* region) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (request) {
    *request->characterId() = character;
    *request->action() = CWorldCharacterActionRequest::kWalk;
    *request->exitName() = region;
  }
  return finish(request, "rtWorldCharacterAction failed");
}

// Stopping needs neither a target nor an exit, so only the character and the action are filled in.
bool sendStopAction(const CUniqueId& character) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (request) {
    *request->characterId() = character;
    *request->action() = CWorldCharacterActionRequest::kStop;
  }
  return finish(request, "rtWorldCharacterAction failed");
}

bool sendTurnTowards(const CUniqueId& character, const CUniqueId& target) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (request) {
    *request->characterId() = character;
    *request->action() = CWorldCharacterActionRequest::kFace;
    *request->targetCharacterId() = target;
  }
  return finish(request, "rtWorldCharacterAction failed");
}

void sendAttackCharacter(const CUniqueId& character, const CUniqueId& target) {
  auto* request = createWorldRequest<CWorldCharacterActionRequest>();
  if (!request) return;
  *request->characterId() = character;
  *request->action() = CWorldCharacterActionRequest::kAttack;
  *request->targetCharacterId() = target;
  // Unlike the other action senders, this one neither logs nor returns the result, so a refused
  // attack goes unnoticed by the caller.
  request->execute();
  delete request;
}

// ---- areas ----

bool loadAreaByName(const char* name) {
  auto* request = createWorldRequest<CWorldLoadAreaRequest>();
  if (request) *request->areaName() = name;
  // Silent on failure: the caller has only the return value to go by.
  return finish(request, nullptr);
}

const char* areaDisplayName(const CUniqueId& area) {
  // The null id names no area, so it is answered without asking the world.
  if (area.equalsInt(0)) return nullptr;
  auto* request = createWorldRequest<CWorldAreaInfoRequest>();
  if (!request) return nullptr;
  *request->areaId() = area;
  const char* title = request->execute() ? request->title() : nullptr;
  delete request;
  return title;
}

const char* areaDisplayNameByName(const char* name) {
  auto* request = createWorldRequest<CWorldAreaInfoRequest>();
  if (!request) return nullptr;
  *request->areaName() = name;
  const char* title = request->execute() ? request->title() : nullptr;
  delete request;
  return title;
}

// Both the name and the id are passed on to the request. The three outputs are written only on
// success, so the caller must give them values beforehand.
void areaMapInfo(const char* name, const CUniqueId& area, int16_t* x, int16_t* y, uint32_t* level) {
  auto* request = createWorldRequest<CWorldAreaInfoRequest>();
  if (!request) return;
  *request->areaName() = name;
  *request->areaId() = area;
  if (request->execute()) {
    *x = request->mapX();
    *y = request->mapY();
    *level = request->mapLevel();
  }
  delete request;
}

// Reports the character's cell and, when it has one, the name of its exit. The name is a malloc
// copy that the caller releases with free. *exit is null on every path without a copy, while
// column and row keep their old values on failure.
void locateCharacter(const CUniqueId& character, uint8_t* column, uint8_t* row, char** exit) {
  *exit = nullptr;
  auto* request = createWorldRequest<CWorldLocateCharacterRequest>();
  if (!request) return;
  *request->characterId() = character;
  if (request->execute()) {
    *column = request->column();
    *row = request->row();
    if (const char* name = request->exitName()) {
      // The terminator is counted in, so "Gate" takes 5 bytes and the memcpy below copies it
      // along.
      size_t n = std::strlen(name) + 1;
      *exit = static_cast<char*>(std::malloc(n));
      if (*exit) std::memcpy(*exit, name, n);
    }
  }
  delete request;
}

void addJournalEntry(const char* category, const char* title, const char* text, uint8_t flag) {
  auto* request = createWorldRequest<CWorldAddJournalEntryRequest>();
  if (!request) return;
  // The operation itself does the work; the request is never executed, and no result reaches the
  // caller.
  request->addEntry(category, title, text, flag);
  delete request;
}
