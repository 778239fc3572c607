// Parties: member order, leaders, the hooks, formations and the stream form.
#include "world/party.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_world.h"

namespace {

// Hears every party hook as "name: hook [other]".
class Listener : public CNPC {
 public:
  // The name goes in through the creation record, because note() prints identifierName() and the
  // base constructor is given just "NPC". `heard` is kept by reference, so it must outlive the
  // listener.
  Listener(const char* name, std::vector<std::string>& heard) : CNPC("NPC"), mHeard(heard) {
    CCharacterCreation record;
    record.identifierName = name;
    setup(record);
  }
  // The hooks below change nothing about the character; they write one line each, so the order of
  // calls can be read back from the list.
  void memberJoined(CCharacter* member) override { note("joined by", member); }
  void joinedParty() override { note("joins"); }
  void memberLeft(CCharacter* member) override { note("left by", member); }
  void leftParty() override { note("leaves"); }
  void leaderChanged(CCharacter* old) override { note("new leader, was", old); }

 private:
  // Hooks about somebody else end with that character's name, as in "Boss: joined by Aide";
  // without `other` the line stops after the hook, as in "Boss: leaves".
  void note(const char* what, CCharacter* other = nullptr) {
    mHeard.push_back(std::string(identifierName().c_str()) + ": " + what +
                     (other ? std::string(" ") + other->identifierName().c_str() : std::string()));
  }
  // Shared by the listeners of a test, so one list shows the order of hooks across several
  // members.
  std::vector<std::string>& mHeard;
};

class PartyTest : public ::testing::Test {
 protected:
  std::vector<std::string> names(const CParty& party) {
    std::vector<std::string> out;
    for (int i = 0; i < party.members().getCount(); ++i) out.push_back(party.members().at(i)->identifierName().c_str());
    return out;
  }
  CharacterWorld w;
};

}  // namespace

TEST_F(PartyTest, MemberOrderPutsTheMasterFirstThenTheApprenticeThenTheLeaderThenIds) {
  CCharacter* boss = w.make("NPC", "Boss");
  CParty party(boss);
  EXPECT_EQ(party.formation(), w.world->findFormation("Standard"));
  // Ids decide among the others, whatever order they join in.
  CCharacter* late = w.make("NPC", "Late");
  CCharacter* early = w.make("NPC", "Early");
  // Ids compare by their first number, then by the second: (5, 2) comes before (5, 7), and both
  // before (9, 1). Joining as Late, Early, Twin therefore has to give Twin, Early, Late.
  late->setId(CUniqueId(9, 1));
  early->setId(CUniqueId(5, 7));
  CCharacter* twin = w.make("NPC", "Twin");
  twin->setId(CUniqueId(5, 2));
  party.addMember(late);
  party.addMember(early);
  party.addMember(twin);
  EXPECT_EQ(names(party), (std::vector<std::string>{"Boss", "Twin", "Early", "Late"}));
  party.addMember(w.make("Apprentice", "Pupil"));
  // Joins last and must still land in front, so the place comes from sorting and not from the
  // joining order.
  party.addMember(w.make("Master", "Master"));
  EXPECT_EQ(names(party), (std::vector<std::string>{"Master", "Pupil", "Boss", "Twin", "Early", "Late"}));
  EXPECT_EQ(party.leader(), boss) << "the Master comes first, whoever leads";
  party.addMember(early);
  EXPECT_EQ(party.members().getCount(), 6) << "a member joins once";
}

TEST_F(PartyTest, LeadersAndTheHooks) {
  std::vector<std::string> heard;
  // Declared before the parties, so the parties are destroyed first and these members are still
  // alive when they are let go.
  Listener boss("Boss", heard), aide("Aide", heard), outsider("Outsider", heard);
  boss.setId(CUniqueId(1, 0));
  aide.setId(CUniqueId(2, 0));
  {
    CParty party(&boss);
    party.addMember(&aide);
    // The newcomer hears that it joins before the others hear of it, and gets no "joined by" about
    // itself.
    EXPECT_EQ(heard, (std::vector<std::string>{"Boss: joins", "Aide: joins", "Boss: joined by Aide"}));
    heard.clear();

    CParty other(&outsider);
    // Making the second party has logged that Outsider joins; dropped so that the next check sees
    // setLeader() alone.
    heard.clear();
    party.setLeader(&outsider);
    EXPECT_EQ(party.leader(), &boss) << "a character of another party changes nothing";
    party.setLeader(&boss);
    EXPECT_TRUE(heard.empty());

    // The leader leaves: the first other member leads.
    party.removeMember(&boss);
    EXPECT_EQ(party.leader(), &aide);
    EXPECT_EQ(boss.party(), nullptr);
    // The lead passes on before the member is taken out: Boss still hears leaderChanged() as a
    // member, then that it leaves, and Aide hears of the leaving last.
    EXPECT_EQ(heard, (std::vector<std::string>{"Aide: new leader, was Boss", "Boss: new leader, was Boss",
                                               "Boss: leaves", "Aide: left by Boss"}));
    heard.clear();
    party.removeMember(&aide);
    EXPECT_EQ(party.leader(), nullptr);
    EXPECT_TRUE(party.members().getCount() == 0);
    party.addMember(&boss);
    party.setLeader(&boss);
    EXPECT_EQ(party.members().at(0), &boss);
    // Emptied here so that the check after the block would show anything the two destructors send.
    heard.clear();
  }
  EXPECT_EQ(boss.party(), nullptr) << "a deleted party lets its members go";
  EXPECT_EQ(outsider.party(), nullptr);
  EXPECT_TRUE(heard.empty());

  // A member deleted while in a party leaves it.
  CParty party(w.make("NPC", "Chief"));
  auto* temporary = new Listener("Temporary", heard);
  party.addMember(temporary);
  delete temporary;
  EXPECT_EQ(names(party), (std::vector<std::string>{"Chief"}));
}

TEST_F(PartyTest, TheMasterLeavingAPartyHandsItToTheApprentice) {
  CCharacter* master = w.make("Master", "Master");
  CCharacter* pupil = w.make("Apprentice", "Pupil");
  CParty party(master);
  party.addMember(pupil);
  party.removeMember(master);
  EXPECT_EQ(party.leader(), pupil);
  EXPECT_EQ(names(party), (std::vector<std::string>{"Pupil"}));
}

TEST_F(PartyTest, FormationsComeFromTheDescriptions) {
  ASSERT_EQ(w.world->formations().getCount(), 2);
  CFormation* wedge = w.world->findFormation("Wedge");
  ASSERT_NE(wedge, nullptr);
  ASSERT_EQ(wedge->positions().getCount(), 3);
  EXPECT_EQ(wedge->positions().at(2)->x, 255);
  EXPECT_EQ(wedge->positions().at(2)->y, 1);
  EXPECT_TRUE(wedge->hasName("Wedge"));
  EXPECT_FALSE(wedge->hasName("wedge"));
  EXPECT_EQ(w.world->findFormation(nullptr), nullptr);
}

TEST_F(PartyTest, ReadingKeepsOnlyTheMembersOnTheArea) {
  CArea* here = w.area({"...."});
  CArea* there = w.area({"...."});
  CCharacter* boss = w.make("NPC", "Boss");
  CCharacter* near = w.make("NPC", "Near");
  CCharacter* far = w.make("NPC", "Far");
  ASSERT_TRUE(boss->moveTo(here, CCellPos(0, 0), 0));
  ASSERT_TRUE(near->moveTo(here, CCellPos(1, 0), 0));
  ASSERT_TRUE(far->moveTo(there, CCellPos(0, 0), 0));
  auto* party = new CParty(boss);
  party->setId(CUniqueId(3, 4));
  party->setFormation(w.world->findFormation("Wedge"));
  party->addMember(near);
  party->addMember(far);
  CMemoryStream stream;
  party->write(stream);

  // While the party lives, its members stay with it.
  stream.rewind();
  CParty twin(nullptr);
  ASSERT_TRUE(twin.read(stream, here));
  // read() still succeeds: a member that belongs to a living party is passed over, not taken away
  // from it.
  EXPECT_EQ(twin.members().getCount(), 0);
  EXPECT_EQ(near->party(), party);
  // Frees Boss, Near and Far, so the same bytes now give a party with members.
  delete party;

  stream.rewind();
  CParty copy(nullptr);
  ASSERT_TRUE(copy.read(stream, here));
  EXPECT_EQ(copy.id(), CUniqueId(3, 4));
  EXPECT_EQ(copy.formation(), w.world->findFormation("Wedge"));
  EXPECT_EQ(copy.leader(), boss);
  EXPECT_EQ(names(copy), (std::vector<std::string>{"Boss", "Near"})) << "Far stands on another area";
  EXPECT_EQ(near->party(), &copy);

  // A formation that no longer exists reads as none and is written empty.
  CMemoryStream renamed;
  CUniqueId(3, 4).write(renamed);
  CString("Gone").write(renamed);
  boss->id().write(renamed);
  renamed.writeU16(0);
  renamed.rewind();
  CParty formless(nullptr);
  ASSERT_TRUE(formless.read(renamed, here));
  EXPECT_EQ(formless.formation(), nullptr);
  CMemoryStream written;
  formless.write(written);
  // Eight bytes for the party id, two for the empty formation name, eight for the leader id and
  // two for the member count: 20 in all, with no member ids after them.
  EXPECT_EQ(written.getSize(), 8u + 2 + 8 + 2);

  // Cut short: refused.
  for (uint32_t length : {0u, 7u, 12u, 20u, uint32_t(stream.getSize() - 1)}) {
    // 0 and 7 end before the eight bytes of the party id are complete, 12 and 20 end further into
    // the record, and the last length lacks just the final byte.
    CMemoryStream cut(stream.data(), length);
    CParty partial(nullptr);
    EXPECT_FALSE(partial.read(cut, here)) << length;
  }
}
