/*
 * Keeps a party's member list, its leader and each member's party field in agreement, and tells
 * the characters about changes. Fields are set before the characters are notified, so their
 * handlers see the new state. Reading restores the links by id without sorting or notifying.
 */
#include "world/party.h"

#include <cstring>

#include "core/description.h"
#include "core/log.h"
#include "world/area.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/record_stream_p.h"
#include "world/world_service.h"

// ---- CFormation ----

CFormation::CFormation(const CDescriptionNode& node) : mName(node.name()) {
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode& child = *node.childAt(i);
    auto* position = new CFormationPosition{uint8_t(child.intValue(0)), uint8_t(child.intValue(1))};
    if (position && !mPositions.add(position)) delete position;
  }
}

bool CFormation::hasName(const char* text) const {
  // With a null on either side the pointers are compared, which is true only when both are null.
  if (!mName || !text) return mName == text;
  return std::strcmp(mName, text) == 0;
}

// ---- CParty: member order ----

bool CParty::comesBefore(const CCharacter* a, const CCharacter* b) {
  if (a == b) return false;
  const CCharacter* master = gMaster;
  const CCharacter* apprentice = gApprentice;
  // Each rule decides as soon as either character fits it, so later rules see only pairs it does
  // not separate. The leader rule applies only within one shared party.
  if (a == master || b == master) return a == master;
  if (a == apprentice || b == apprentice) return a == apprentice;
  CParty* party = a->party();
  if (party && party == b->party() && (a == party->leader() || b == party->leader())) return a == party->leader();
  const CUniqueId &x = a->id(), &y = b->id();
  if (x.getRandom() != y.getRandom()) return x.getRandom() < y.getRandom();
  return x.getSerial() < y.getSerial();
}

void CParty::sortMembers() {
  // Insertion sort: stable, so members that compare equal keep their order.
  CCharacter** items = mMembers.items();
  for (int i = 1; i < mMembers.getCount(); ++i) {
    CCharacter* item = items[i];
    int j = i;
    // Moves larger members up one place until the item no longer comes before its neighbour.
    for (; j > 0 && comesBefore(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

// ---- CParty: life ----

CParty::CParty(CCharacter* leader) {
  if (gWorldService) mFormation = gWorldService->findFormation("Standard");
  if (!leader || !mMembers.add(leader)) return;
  mLeader = leader;
  leader->setParty(this);
  leader->joinedParty();
}

CParty::~CParty() {
  // A member whose field names another party keeps it.
  for (int i = 0; i < mMembers.getCount(); ++i)
    if (mMembers.at(i)->party() == this) mMembers.at(i)->setParty(nullptr);
}

// ---- CParty: members ----

void CParty::setLeader(CCharacter* leader) {
  if (leader == mLeader || (leader && !isMember(leader))) return;
  CCharacter* old = mLeader;
  mLeader = leader;
  if (leader) mMembers.moveItem(leader, 0);
  // Sent after the switch, so handlers find the new leader in the party and receive the old one as
  // argument.
  for (int i = 0; i < mMembers.getCount(); ++i) mMembers.at(i)->leaderChanged(old);
}

void CParty::addMember(CCharacter* character) {
  if (!character || isMember(character) || !mMembers.add(character)) return;
  // Must precede the sort, because comesBefore reads the party field to recognise the leader.
  character->setParty(this);
  sortMembers();
  character->joinedParty();
  for (int i = 0; i < mMembers.getCount(); ++i)
    if (mMembers.at(i) != character) mMembers.at(i)->memberJoined(character);
}

void CParty::removeMember(CCharacter* character) {
  if (!character || !isMember(character)) return;
  // The handover happens while the leaving leader is still a member, so it hears of the change
  // too. A sole member leaves no successor and the leader becomes null.
  if (character == mLeader) {
    CCharacter* next = nullptr;
    for (int i = 0; i < mMembers.getCount() && !next; ++i)
      if (mMembers.at(i) != character) next = mMembers.at(i);
    setLeader(next);
  }
  mMembers.remove(character);
  // Called while the character's party field still points here; it is cleared afterwards.
  character->leftParty();
  character->setParty(nullptr);
  for (int i = 0; i < mMembers.getCount(); ++i) mMembers.at(i)->memberLeft(character);
}

// ---- CParty: stream form ----

bool CParty::read(CInputStream& in, CArea* area) {
  CString formation;
  if (!hasBytes(in, 8)) return false;
  mId.read(in);
  if (!readRecordString(in, formation) || !hasBytes(in, 8 + 2)) return false;
  mFormation = gWorldService ? gWorldService->findFormation(formation.c_str()) : nullptr;
  CUniqueId leaderId;
  leaderId.read(in);
  mLeader = gWorldService ? gWorldService->findCharacter(leaderId, true) : nullptr;
  if (!mLeader && area) mLeader = area->characters().findById(leaderId);
  uint16_t count = in.readU16();
  // Checks all ids at once: 300 members need 2400 bytes, or none is read.
  if (!hasBytes(in, uint32_t(count) * 8)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    CUniqueId id;
    // Read before any test, so a skipped member still uses up its eight bytes.
    id.read(in);
    CCharacter* member = area ? area->characters().findById(id) : nullptr;
    // A character stays in the first party that names it.
    if (!member || isMember(member) || (member->party() && member->party() != this) || !mMembers.add(member))
      continue;
    member->setParty(this);
  }
  return true;
}

// Without a leader a default id is written, so the member count stays at the place read expects.
void CParty::write(COutputStream& out) const {
  mId.write(out);
  writeRecordString(out, mFormation ? mFormation->name() : nullptr);
  (mLeader ? mLeader->id() : CUniqueId()).write(out);
  out.writeU16(uint16_t(mMembers.getCount()));
  for (int i = 0; i < mMembers.getCount(); ++i) mMembers.at(i)->id().write(out);
}
