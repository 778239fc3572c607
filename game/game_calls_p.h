// The World, AI and UI requests that the game manager's bookkeeping and rounds send:
// the typed senders (rules/world_senders.h, rules/service_calls.h) and the few
// requests that only the rounds send (a party's leader, the nearby list, the clock),
// each one frame: create, fill, execute, delete, and on failure log its line and
// answer false.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CGameCharacter;
class CNearbyList;

namespace gamecalls {

// The AI's party and the World's: join or leave. Always true.
bool modifyParty(const CUniqueId& group, const CUniqueId& character, bool join);
bool setPartyLeader(const CUniqueId& group, const CUniqueId& leader);
// The World's answer.
bool createParty(const CUniqueId& group, const CUniqueId& leader);
bool deleteParty(const CUniqueId& group);
// The AI forgets the character, then the World deletes it unless skipWorld; the last
// answer.
bool deleteCharacter(const CUniqueId& character, bool skipWorld);
// The AI learns of a new character, and the game hears of it.
bool announceCharacter(CGameCharacter& character);
// Only the game hears of it (a blank character, which the AI learns of later).
void postCharacterCreated(CGameCharacter& character);
bool alterCharacterName(const CUniqueId& character, const char* name);
// Off its area; with leaveBelongings what it carried stays at its cell.
bool removeFromArea(const CUniqueId& character, uint8_t leaveBelongings);
bool deleteObject(const CUniqueId& object);
// A modal box with one "OK".
bool showMessage(const char* caption, const char* text);
bool selectCharacter(const CUniqueId& character);
bool placeCharacterNear(const CUniqueId& character, const CUniqueId& near);
// The path length to the target, the actor following it; `distance` stays as it was
// when the request cannot be made.
void queryProximity(const CUniqueId& actor, const CUniqueId& target, const char* skillName, int16_t* distance);
bool stopAction(const CUniqueId& character);
bool loadAreaByName(const char* name);
// The object on the cell, null for none; false when the area cannot be asked.
bool objectAtCell(const CUniqueId& area, uint8_t column, uint8_t row, CUniqueId* object);
bool putObjectInContainer(const CUniqueId& object, const CUniqueId& area, const CUniqueId& container);
// The ids of the item objects of the area, for the caller to delete[].
bool listItems(const CUniqueId& area, CUniqueId** ids, int32_t* count);
// The characters within the radius of the character, into the list.
bool listNearby(const CUniqueId& character, uint8_t radius, CNearbyList& into);
bool advanceClock(uint32_t ms);

}  // namespace gamecalls
