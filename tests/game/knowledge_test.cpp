/*
 * Checks what the player knows and how it is learnt: topics and places, rumours, obelisks and
 * portals, all read from small texts held in memory. The fixture puts those texts under their
 * paths before start(), then loads rumours and obelisks and sets up a single area, Ridge, with a
 * master who can visit it. A rumour heard through the manager feeds the knowledge list, new topics
 * there add story points to the score board, and visits recorded on the board decide which places
 * and rumours count. Game time is in milliseconds, either set on the manager or passed straight to
 * isAvailable().
 */
#include "game/knowledge.h"

#include <gtest/gtest.h>

#include <string>

#include "core/host/host.h"
#include "core/stream.h"
#include "rules/save_data.h"
#include "score_fixture.h"

namespace {

// The size is passed explicitly because the written data contains zero bytes, and a string built
// from the pointer alone would stop at the first one.
std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

class KnowledgeTest : public ScoreFixture {
 protected:
  KnowledgeTest() {
    // A ~ closes a list or text, the stray word Junk must not spoil its entry, and the lone $ ends
    // the data, so the rumour after it is not loaded and four remain.
    ui.files["char/rumors.txt"] =
        "#Rumor Alias Bridge Text The bridge is out.~ Name Broken bridge~ AddLoc Ford Ridge ~\n"
        "  AddTopic $GodCancel $Study ~ #END\n"
        "#Rumor Alias Ford Text Cross at the ford.~ After Bridge 2 ~ #END\n"
        "#Rumor Alias Fair Text A fair.~ MinDay 3 MaxDay 4 Junk #END\n"
        "#Rumor Alias Road Text Roads.~ Visited ridge ~ #END\n"
        "$ #Rumor Alias Never #END";
    ui.files["world/obelisks.lst"] =
        "#Obelisk Template StoneA Area Ridge Text It hums.~ ActTemplates Gem Orb ~ Summon Guard ~ #End\n"
        "#Obelisk Template StoneB #End";
    // The word junk between the records is passed over and $ ends the list, which leaves Ridge at
    // index 0 and Mill at index 1.
    ui.files["world/portals.lst"] = "Portal Ridge Landing junk Portal Mill Yard $ Portal Late There";
    start();
    loadRumours("char/rumors.txt");
    loadObelisks("world/obelisks.lst");
    gAreaDescriptors.clear();
    atlas.areas = {{51, {10, 10, 0, 0}}};
    ridge = area(51, "Ridge");
    master = character(1, ctMaster);
  }
  void visitRidge() { board->recordVisit(*ridge, *master); }
  void at(uint32_t hours) { manager->mGameTime = hours * CGameManager::kHourMs; }

  CGameBattle* ridge = nullptr;
  CGameCharacter* master = nullptr;
};

TEST_F(KnowledgeTest, TopicsScoreOnceAndVisitedPlacesAreNotMerelyHeardOf) {
  EXPECT_TRUE(gKnowledge.add("$GODCANCEL", CKnowledgeList::kTopic));
  EXPECT_FALSE(gKnowledge.add("$GodCancel", CKnowledgeList::kTopic));
  EXPECT_TRUE(gKnowledge.add("Unheard", CKnowledgeList::kTopic));
  // Only the first $GodCancel scores its 50; the repeat in other letter case is refused, and
  // Unheard is accepted but worth nothing.
  EXPECT_EQ(board->mStoryPoints, 50);
  // The same name as a location is another entry.
  EXPECT_TRUE(gKnowledge.add("$GodCancel", CKnowledgeList::kLocation));
  EXPECT_TRUE(gKnowledge.add("Ridge", CKnowledgeList::kLocation));
  EXPECT_TRUE(gKnowledge.contains("ridge"));
  visitRidge();
  EXPECT_FALSE(gKnowledge.add("RIDGE", CKnowledgeList::kLocation));
  EXPECT_TRUE(gKnowledge.add("Mill", CKnowledgeList::kLocation));
  // Ridge was added before the visit, so its entry goes only now. The four left are $GodCancel as
  // topic and as location, Unheard and Mill.
  gKnowledge.purgeVisited();
  EXPECT_FALSE(gKnowledge.contains("Ridge"));
  EXPECT_TRUE(gKnowledge.contains("Mill"));
  EXPECT_EQ(gKnowledge.count(), 4);
  for (auto [topic, points] : {std::pair{"$ArtInIt", 5}, {"$lifesaving", 15}, {"$EssenceRelease", 100},
                               {"$GodControl", 10}, {"Arena", 0}})
    EXPECT_EQ(topicStoryPoints(topic), points) << topic;
}

TEST_F(KnowledgeTest, TheListRoundTripsAndADamagedOneIsRefusedWhole) {
  gKnowledge.add("Arena", CKnowledgeList::kTopic);
  gKnowledge.add("Mill", CKnowledgeList::kLocation);
  CMemoryStream out;
  ASSERT_TRUE(gKnowledge.write(out));
  std::string bytes = bytesOf(out);
  // Two bytes of count, then for each entry a two-byte length, the text and a four-byte kind (1
  // topic, 0 location): 2 + (2+5+4) + (2+4+4) = 23. The length is given since the literal holds
  // zeros.
  EXPECT_EQ(bytes, std::string("\x02\0\x05\0Arena\x01\0\0\0\x04\0Mill\0\0\0\0", 23));
  CKnowledgeList back;
  CMemoryStream in(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  ASSERT_TRUE(back.read(in));
  CMemoryStream again;
  back.write(again);
  EXPECT_EQ(bytesOf(again), bytes);

  // In order: a count of -1 as a signed 16-bit number, a count of 9 over two entries, a text
  // length of -5, a length of 64 with only five letters behind it, and a last kind cut two bytes
  // short.
  const std::string cases[] = {
      std::string("\xFF\xFF", 2),
      std::string("\x09\0", 2) + bytes.substr(2),
      std::string("\x01\0\xFB\xFF", 4) + std::string(6, '\0'),
      std::string("\x01\0\x40\0Arena\0\0\0\0", 13),
      bytes.substr(0, bytes.size() - 2),
  };
  for (const std::string& bad : cases) {
    ui.log.clear();
    CMemoryStream damaged(reinterpret_cast<const uint8_t*>(bad.data()), uint32_t(bad.size()));
    EXPECT_FALSE(back.read(damaged));
    EXPECT_EQ(logged("Error in knowledge format"), 1u);
    // The list still holds the good entries from before, so writing it out again shows that a
    // refused read changed nothing.
    CMemoryStream still;
    back.write(still);
    EXPECT_EQ(bytesOf(still), bytes);
  }
}

TEST_F(KnowledgeTest, RumoursBecomeAvailableByDayByHoursAfterOthersAndByVisits) {
  ASSERT_EQ(gRumours.getCount(), 4);
  const CRumour* bridge = findRumour("bridge");
  ASSERT_NE(bridge, nullptr);
  EXPECT_STREQ(bridge->mText, "The bridge is out.");
  EXPECT_STREQ(bridge->mName, "Broken bridge");
  const CRumour& fair = *findRumour("Fair");
  // Days count from 1, so MinDay 3 opens at the end of the second day (2 * day) and MaxDay 4 holds
  // until just before 4 * day.
  const uint32_t day = 86400000;
  EXPECT_FALSE(fair.isAvailable(day * 2 - 1));
  EXPECT_TRUE(fair.isAvailable(day * 2));
  EXPECT_TRUE(fair.isAvailable(day * 4 - 1));
  EXPECT_FALSE(fair.isAvailable(day * 4));

  // Ford needs Bridge to have been heard and two hours to have passed since. Bridge is heard at
  // hour 5, so Ford opens exactly at hour 7.
  const CRumour& ford = *findRumour("Ford");
  EXPECT_FALSE(ford.isAvailable(0));
  at(5);
  EXPECT_TRUE(manager->hearRumour("Bridge"));
  EXPECT_FALSE(manager->hearRumour("BRIDGE"));
  const uint32_t heard = 5 * CGameManager::kHourMs;
  EXPECT_FALSE(ford.isAvailable(heard + 2 * CGameManager::kHourMs - 1));
  EXPECT_TRUE(ford.isAvailable(heard + 2 * CGameManager::kHourMs));

  const CRumour& road = *findRumour("Road");
  EXPECT_FALSE(road.isAvailable(0));
  visitRidge();
  EXPECT_TRUE(road.isAvailable(0));
}

TEST_F(KnowledgeTest, HearingARumourTeachesItsPlacesAndTopicsAndPickingKeepsHeardApart) {
  // The visit comes first so that the rumour's AddLoc list teaches Ford but leaves out Ridge, a
  // place already seen.
  visitRidge();
  ASSERT_TRUE(manager->hearRumour("Bridge"));
  EXPECT_TRUE(gKnowledge.contains("Ford"));
  EXPECT_FALSE(gKnowledge.contains("Ridge"));
  EXPECT_TRUE(gKnowledge.contains("$Study"));
  // $GodCancel brings 50 and $Study 15.
  EXPECT_EQ(board->mStoryPoints, 50 + 15);

  // Day 1, Bridge heard: Ford waits two hours, Fair waits for day 3, Road is open.
  std::vector<int> zeros(20, 0), ones(20, 1);
  // Two opposite runs of draws must both end at Road, since the choice may fall only on rumours
  // that are available and not yet heard.
  for (const std::vector<int>* draws : {&zeros, &ones}) {
    host::scriptRandom(draws->data(), int(draws->size()));
    const CRumour* fresh = pickRumour(true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->mAlias, "Road");
  }
  EXPECT_STREQ(pickRumour(false)->mAlias, "Bridge");
  manager->hearRumour("Road");
  // With Road heard too, nothing fresh is open, and the answer is null rather than a rumour
  // already heard.
  EXPECT_EQ(pickRumour(true), nullptr);
  host::clearRandomScript();
}

TEST_F(KnowledgeTest, ObelisksAndPortalsAreFoundIgnoringCase) {
  const CObeliskDesc* stone = findObelisk("stonea");
  ASSERT_NE(stone, nullptr);
  EXPECT_STREQ(stone->mArea, "Ridge");
  EXPECT_STREQ(stone->mText, "It hums.");
  ASSERT_EQ(stone->mActTemplateCount, 2);
  EXPECT_STREQ(stone->mActTemplates[1], "Orb");
  ASSERT_EQ(stone->mSummonCount, 1);
  EXPECT_NE(findObelisk("StoneB"), nullptr);
  EXPECT_EQ(findObelisk("StoneC"), nullptr);

  ASSERT_EQ(gPortals.getCount(), 2);
  EXPECT_EQ(findPortal("MILL"), 1);
  EXPECT_STREQ(gPortals.at(0)->mArrivalRegion, "Landing");
  EXPECT_EQ(findPortal("Late"), -1);
}

TEST_F(KnowledgeTest, AnObeliskTurningDeactivatedGivesTenStoryPoints) {
  // State 0 scores nothing. Going from 0 to 2 gives ten, repeating 2 is refused without points,
  // and StoneB going straight to 1 gives the other ten.
  EXPECT_TRUE(manager->setObeliskState("StoneA", 0));
  EXPECT_EQ(board->mStoryPoints, 0);
  EXPECT_TRUE(manager->setObeliskState("StoneA", 2));
  EXPECT_FALSE(manager->setObeliskState("StoneA", 2));
  EXPECT_TRUE(manager->setObeliskState("StoneB", 1));
  EXPECT_EQ(board->mStoryPoints, 20);
}

}  // namespace
