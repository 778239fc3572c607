// Parties and formations. A party is a group of characters on one area that move
// together: one member leads and the others follow it, step aside for it and for
// members ahead of them on paths, and go through exits with it. Every member's party
// field points back at the party. The areas keep their parties (file "Parties").
//
// Member order: the Master that gMaster names first, then the Apprentice, then the
// party's leader; the others by id (the random word, then the serial), so that a
// party's stored bytes do not depend on where its members lie in memory. Members
// that compare equal keep the order in which they joined.
//
// Stream form (little-endian): 8 bytes id; string formation name (CString's stream
// form; empty without formation); 8 bytes the leader's id (null without leader);
// u16 member count; 8 bytes per member, in member order. Reading finds the leader
// among all the World's characters and the members among the area's own; ids not
// found there, and characters another party holds, are skipped.
//
// A formation is a child of the description node "Formations": its name, and one
// position (u8 x, u8 y from values 0 and 1) per child node.
//
// Sections: ---- CFormation ----, ---- CParty ----
#pragma once

#include <cstdint>

#include "core/object_list.h"
#include "core/ptr_list.h"
#include "core/stream.h"
#include "core/unique_id.h"

class CArea;
class CCharacter;
class CDescriptionNode;

// ---- CFormation ----

struct CFormationPosition {
  uint8_t x = 0;
  uint8_t y = 0;
};

class CFormation {
 public:
  explicit CFormation(const CDescriptionNode& node);
  CFormation(const CFormation&) = delete;
  CFormation& operator=(const CFormation&) = delete;

  // Points into the description tree.
  const char* name() const { return mName; }
  // Exact; two null texts are equal.
  bool hasName(const char* text) const;
  const CObjectList<CFormationPosition>& positions() const { return mPositions; }

 private:
  const char* mName;
  CObjectList<CFormationPosition> mPositions{true};
};

// ---- CParty ----

class CParty {
 public:
  // Formation "Standard"; a given leader is the first member.
  explicit CParty(CCharacter* leader);
  // Every member forgets the party.
  ~CParty();
  CParty(const CParty&) = delete;
  CParty& operator=(const CParty&) = delete;

  const CUniqueId& id() const { return mId; }
  void setId(const CUniqueId& id) { mId = id; }
  CCharacter* leader() const { return mLeader; }
  const CPtrList<CCharacter>& members() const { return mMembers; }
  bool isMember(const CCharacter* character) const { return mMembers.indexOf(character) >= 0; }
  CFormation* formation() const { return mFormation; }
  void setFormation(CFormation* formation) { mFormation = formation; }

  // Nothing for the present leader or a non-member. The new leader goes to the
  // front of the members, unsorted, and every member hears of the change.
  void setLeader(CCharacter* leader);
  // Appends, sorts the members in member order and tells everyone.
  void addMember(CCharacter* character);
  // A leaving leader hands over to the first other member.
  void removeMember(CCharacter* character);

  // False, with what was read kept, when the stream ends inside the form.
  bool read(CInputStream& in, CArea* area);
  void write(COutputStream& out) const;

  // Whether a comes before b in member order.
  static bool comesBefore(const CCharacter* a, const CCharacter* b);

 private:
  void sortMembers();

  CUniqueId mId;
  CCharacter* mLeader = nullptr;
  CPtrList<CCharacter> mMembers;
  CFormation* mFormation = nullptr;
};
