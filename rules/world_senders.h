// The typed senders of the World and AI requests through which the game side keeps
// the World's characters, objects and parties, and the AI's minds, in step with its
// decisions (the UI ones are in service_calls.h).
//
// Every sender follows one frame: create the request by its code (when no service
// makes it, skip to the end as failed), fill it, execute it and read what it
// answers, delete it, and on failure log its line ("rtWorldPickObject failed" and
// the like) and answer false. Where a line says "no line", nothing is logged.
//
// Sections: ---- characters ----, ---- parties ----, ---- objects ----,
// ---- actions ----, ---- areas ----.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CGameBattle;
class CGameCharacter;

// ---- characters ----

bool sendAlterCharacterName(const CUniqueId& character, const char* name);
// Leave-belongings 1 (from a death only) leaves what the character carried at its
// cell.
bool sendRemoveCharacter(const CUniqueId& character, uint8_t leaveBelongings);
// The AI's mind, then the World's character unless skipWorld; the last answer.
bool sendDeleteCharacter(const CUniqueId& character, bool skipWorld);
// A mind for the new game character, then etGameCharacterCreated posted for it even
// when the AI refused; the AI's answer.
bool announceCharacter(CGameCharacter& character);
// Whether the computer plays the character: an Apprentice while the intelligence
// option is 0, else its automatic-control flag; false for an unknown id. No request.
bool isCharacterAutomatic(const CUniqueId& character);
bool sendPlaceCharacterNear(const CUniqueId& character, const CUniqueId& near);
bool sendPlaceCharacterInRegion(const CUniqueId& character, const CUniqueId& area, const char* region);
// A free cell of the rectangle (first column, first row, second column, second
// row; 255 for the area's last), which the World picks.
bool sendPlaceCharacterInRect(const CUniqueId& character, const CUniqueId& area, const uint8_t rect[4]);

// ---- parties ----

// The AI's party, then the World's; the World's answer.
bool sendCreateParty(const CUniqueId& leader, const CUniqueId& group);
bool sendDeleteParty(const CUniqueId& group);
// The AI's party, then the World's member joins or leaves; always true, each failure
// logged ("rtWorldModifyParty failed" for either World request).
bool sendModifyParty(const CUniqueId& character, const CUniqueId& group, bool join);
// Moves the character's party into the region of the record's area, or the
// character alone into the record when it has no group; the interface then shows
// that area with the character current. Always true; the moves log nothing.
bool moveToRegion(CGameCharacter& character, CGameBattle& battle, const char* region);

// ---- objects ----

bool sendDeleteObject(const CUniqueId& object);
// Put-on-ground 1 places the object at the character's cell.
bool sendDropObject(const CUniqueId& character, const CUniqueId& object, uint8_t putOnGround);
bool sendPickObject(const CUniqueId& character, const CUniqueId& object);
bool sendEquipObject(const CUniqueId& character, const CUniqueId& object, const char* slotName);
bool sendUnequipObject(const CUniqueId& character, const CUniqueId& object);
bool sendRemoveObject(const CUniqueId& object);
// Random cells of the rectangle (first column, first row, second column, second
// row) on one request, tried up to width x height + 2 times. A rectangle whose
// second corner lies before its first is not tried at all: only logged.
bool sendPlaceObjectInRect(const CUniqueId& object, const CUniqueId& area, const uint8_t rect[4]);
bool sendPlaceObjectInRegion(const CUniqueId& object, const CUniqueId& area, const char* region);
bool sendPutObjectInContainer(const CUniqueId& object, const CUniqueId& area, const CUniqueId& container);
// A loose object of the template; *id in and out (null asks for a new one). No line.
bool createWorldObject(CUniqueId* id, const char* templateName);
// The object standing on the cell; *object is null first and stays null on failure.
bool objectAtCell(const CUniqueId& area, uint8_t column, uint8_t row, CUniqueId* object);
// The ids of the item objects of the area, an array for the caller to delete[]
// (null for none); false when the request cannot be made or fails. No line.
bool sendListItems(const CUniqueId& area, CUniqueId** ids, int32_t* count);

// ---- actions ----

// With approach the actor follows the target and *distance gets the path length
// (as int16); without, the actor moves away and *distance gets 0. *distance stays as
// it was when the request cannot be made. Always true; no line.
bool queryProximity(const CUniqueId& actor, const CUniqueId& target, const char* skillName, int16_t* distance,
                    bool approach);
bool sendWalkToRegion(const CUniqueId& character, const char* region);
bool sendStopAction(const CUniqueId& character);
bool sendTurnTowards(const CUniqueId& character, const CUniqueId& target);
// The attack is shown only: its answer is not used, and nothing is logged.
void sendAttackCharacter(const CUniqueId& character, const CUniqueId& target);

// ---- areas ----

// No line for any of these.
bool loadAreaByName(const char* name);
// The area's display name, owned by the World; null for the null id (no request is
// made) or when the area cannot be asked.
const char* areaDisplayName(const CUniqueId& area);
const char* areaDisplayNameByName(const char* name);
// The area's world-map position and map level; the out-arguments stay as they were
// when the area cannot be asked.
void areaMapInfo(const char* name, const CUniqueId& area, int16_t* x, int16_t* y, uint32_t* level);
// The character's cell and a C runtime copy of the name of the exit region under it,
// for the caller to free; *exit is null first and stays null when there is none.
void locateCharacter(const CUniqueId& character, uint8_t* column, uint8_t* row, char** exit);
// Category "Event", "Dialog" or "Rumor". The request's operation does the work (an
// entry whose category and title are there already is not added again); the
// request is never executed.
void addJournalEntry(const char* category, const char* title, const char* text, uint8_t flag);
