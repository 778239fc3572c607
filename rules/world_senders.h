// The World requests the rules send to keep the World's objects and characters in
// step with their decisions. Each sender creates its request, fills it, executes and
// deletes it, and on failure (also when no service makes the request) logs its line
// ("rtWorldPickObject failed" and the like) and answers false.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

bool sendPickObject(const CUniqueId& character, const CUniqueId& object);
bool sendEquipObject(const CUniqueId& character, const CUniqueId& object, const char* slotName);
bool sendUnequipObject(const CUniqueId& character, const CUniqueId& object);
bool sendDropObject(const CUniqueId& character, const CUniqueId& object, uint8_t placeNear);
bool sendRemoveObject(const CUniqueId& object);
bool sendPlaceCharacterNear(const CUniqueId& character, const CUniqueId& near);
bool sendPlaceCharacterInRegion(const CUniqueId& character, const CUniqueId& area, const char* region);
bool sendPlaceObjectInRegion(const CUniqueId& object, const CUniqueId& area, const char* region);
// The ids of the item objects of the area, an array for the caller to delete[]
// (null for none); false when the request cannot be made or fails.
bool sendListItems(const CUniqueId& area, CUniqueId** ids, int32_t* count);

// The World's rectangle form: a free cell of the columns and rows, 255 for the area's
// last.
bool sendPlaceCharacterInRect(const CUniqueId& character, const CUniqueId& area, const uint8_t rect[4]);
// Random cells of the rectangle (first column, first row, last column, last row),
// tried up to width x height + 1 times.
bool sendPlaceObjectInRect(const CUniqueId& object, const CUniqueId& area, const uint8_t rect[4]);
bool sendPutObjectInto(const CUniqueId& object, const CUniqueId& container);
// The new object's id; null when the World refuses.
CUniqueId sendCreateObject(const char* templateName);
// The object on the cell, null for none; false when the area cannot be asked.
bool sendObjectAtCell(const CUniqueId& area, uint8_t column, uint8_t row, CUniqueId* object);
// The AI's party, then the World's; the World's answer.
bool sendDeleteParty(const CUniqueId& group);
bool sendWalkToRegion(const CUniqueId& character, const char* region);
// The attack is shown only: its answer is not used, and nothing is logged.
void sendAttackCharacter(const CUniqueId& character, const CUniqueId& target);
// The name of the exit region under the character as a C runtime copy for the
// caller to free; null when it stands in none or cannot be found.
char* sendLocateCharacter(const CUniqueId& character);
