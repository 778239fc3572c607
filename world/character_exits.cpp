#include "world/character.h"

// filled in with exits/speech/objects
void CCharacter::updateExits() {}

// filled in with exits/speech/objects
void CCharacter::say(const char*, const char*) {}

// filled in with exits/speech/objects
bool CCharacter::useObject(CWorldObject*, uint8_t) { return false; }
