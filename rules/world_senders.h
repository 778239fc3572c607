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
