// A list of world characters that owns them: the World's characters outside areas
// and each area's characters.
//
// List form: u16 count, then per character its class name (string) and its record
// (CCharacter's form). The class name picks the class factory that makes the
// character, which then reads itself. A record carries no length: one whose class
// no factory makes, or that is cut short, cannot be skipped, so the reader stops the
// list there, keeps the characters read before, logs one line and answers false;
// what follows in the stream is out of step.
#pragma once

#include "core/object_list.h"
#include "core/unique_id.h"
#include "world/character.h"

class CCharacterList : public CObjectList<CCharacter> {
 public:
  CCharacterList() : CObjectList<CCharacter>(true) {}

  bool contains(const CCharacter* character) const { return indexOf(character) >= 0; }
  // Null for a null id; else the first with the id.
  CCharacter* findById(const CUniqueId& id) const;
  // Null for no text; else the first whose identifier name equals it exactly.
  CCharacter* findByName(const char* name) const;

  // Replaces the characters (they are deleted); false when the list stopped early.
  bool load(CInputStream& in);
  void save(COutputStream& out) const;
};
