// A group: game characters that travel and fight together under one id, which the
// World's and the AI's parties share. The game manager owns the real groups and
// finds them by id through the rules' game hooks; a battle record holds them. A
// simulation copy owns clones of the members and tells nobody anything.
//
// Save form "GGRD" (little-endian): the tag, int16 version 1, 8-byte group id,
// 8-byte leader id, u8 copy flag, int16 member count and the members' character ids
// in member order. The characters are read before the groups: a loaded group looks
// its members up and appends them as they are, their own group id coming from their
// own record.
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "rules/owning_ptr_list.h"

class CGameCharacter;
class CInputStream;
class COutputStream;

class CGameGroup {
 public:
  static constexpr int16_t kSaveVersion = 1;

  // A null id draws a new one.
  explicit CGameGroup(const CUniqueId& id);
  // A simulation copy: same id and leader, every member cloned and owned.
  CGameGroup(const CGameGroup& other);
  CGameGroup& operator=(const CGameGroup&) = delete;
  // A copy deletes its members with it.
  ~CGameGroup();

  // The copy flag, and the member list owns its members.
  void setCopy();
  bool isCopy() const { return mIsCopy != 0; }
  // A new simulation copy for the caller.
  CGameGroup* cloneForSimulation() const { return new CGameGroup(*this); }

  // False when the character is in a group already. The first member leads. With
  // notify the game hears of it (its AI and World parties).
  bool addMember(CGameCharacter* character, bool notify);
  // False when the character is not in this group; the next member leads when the
  // leader leaves.
  bool removeMember(CGameCharacter* character, bool notify);
  // With notify the World's party follows.
  void setLeader(const CUniqueId& leader, bool notify);
  int32_t count() const { return mMembers.getCount(); }
  CGameCharacter* member(int32_t index) const { return index >= 0 && index < count() ? mMembers.at(index) : nullptr; }
  int32_t indexOf(const CGameCharacter* character) const;
  // The first member of that character type, or null.
  CGameCharacter* memberOfType(int32_t type) const;

  // A member of character type 0 or 1.
  bool hasMasterOrApprentice() const;
  // A member without the state flags 1, 2 and 4.
  bool canFight() const;
  // A member with an opponent group.
  bool hasOpponent() const;
  void clearOpponents();
  // Members owned by that character, not counting the character itself.
  int16_t countMinionsOf(const CUniqueId& owner) const;
  // Members that somebody else owns.
  int16_t countMinions() const;
  CGameCharacter* firstMinion() const;

  // The group killed the victim: experience for the members, the kill quest and the
  // score board. A training fight gives nothing.
  void rewardKill(CGameCharacter& victim);

  bool save(COutputStream& out) const;
  // "ERROR in loadgroups", false and the group unchanged for a chunk that is not one
  // or that the data cannot hold; a member the game does not know (or that names
  // another group, or comes twice) is skipped with "ERROR in chargr".
  bool load(CInputStream& in);

  CUniqueId mId;
  COwningPtrList<CGameCharacter> mMembers;
  CUniqueId mLeader;

 private:
  uint8_t mIsCopy = 0;
};
