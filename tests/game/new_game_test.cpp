// The new-game data read once at the first request for them, and the game-wide
// state that every new game makes afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_requests.h"
#include "game/portals.h"
#include "game/quests.h"
#include "game/tournament.h"
#include "story_world.h"
#include "world/game_requests.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the first-load request and newGame() over the story fixture's world, which records the
// journal requests.
class NewGameTest : public StoryFixture {
 protected:
  // Quests, portals, knowledge and dialog blocks are global lists that these tests fill, so they
  // are emptied for whichever test runs next.
  ~NewGameTest() override {
    gQuests.clear();
    gPortals.clear();
    gKnowledge.clear();
    deleteDialogBlocks();
  }
  // Makes a new request object for each call, so the memory of having loaded must lie outside the
  // request for a second call to do nothing.
  bool ensureLoaded() {
    std::unique_ptr<CGameEnsureLoadedRequest> request(createGameRequest<CGameEnsureLoadedRequest>());
    return request && request->execute();
  }
};

constexpr const char* kBetEntry =
    "journal Event|Bet with old Master|You made a bet with your old Master that you are able to train a new "
    "champion \t\tout of the least experienced warrior by the next Tournament.\t\tThe Tournament lasts for a long "
    "time, and it has just begun.\t\tYour chosen apprentice can try to win the next round at any time.\t\tTournament "
    "fights take place at Arena.|1";

TEST_F(NewGameTest, TheFirstRequestReadsTheNewGameFilesInOrderAndStartsAGameTheSecondDoesNothing) {
  // Drops the lines logged while the fixture was set up, so that the reads found below come from
  // the request alone.
  ui.log.clear();
  ASSERT_TRUE(ensureLoaded());
  EXPECT_EQ(vocabulary.loaded, (Lines{"char/strrand.lst", "char/feature.dsc"}));
  Lines reads;
  // The files are not there in this world, so the error lines serve as a record of what was asked
  // for and in which order. The prefix is 17 characters long, hence substr(17) leaves the path.
  // The request succeeds all the same.
  for (const std::string& line : ui.log)
    if (line.rfind("Cannot read file ", 0) == 0) reads.push_back(line.substr(17));
  EXPECT_EQ(reads, (Lines{"world/areatown.lst", "char/rumors.txt", "world/obelisks.lst"}));
  EXPECT_EQ(world.of("journal"), Lines{kBetEntry});
  ASSERT_NE(gScoreBoard, nullptr);
  // The pointers are kept to show later that the second request left the very same objects in
  // place.
  CScoreBoard* board = gScoreBoard;
  CDialogState* state = manager->mDialogState;
  EXPECT_EQ(manager->mIntelligence, 1);
  EXPECT_EQ(manager->mTutorialFlag, 0);
  EXPECT_TRUE(manager->mHomeArea.equalsInt(0));

  size_t logged = ui.log.size();
  // A new game would set this back to 0, so the 3 surviving the second request shows that none was
  // started.
  manager->mStoryState = 3;
  ASSERT_TRUE(ensureLoaded());
  EXPECT_EQ(ui.log.size(), logged);
  EXPECT_EQ(vocabulary.loaded.size(), 2u);
  EXPECT_EQ(world.of("journal").size(), 1u);
  EXPECT_EQ(gScoreBoard, board);
  EXPECT_EQ(manager->mDialogState, state);
  EXPECT_EQ(manager->mStoryState, 3);
}

TEST_F(NewGameTest, ThePlayersNewGameReplacesTheGameWideState) {
  ASSERT_TRUE(ensureLoaded());
  // From here on the state is made dirty on purpose, so that the checks after newGame() can tell a
  // real reset from a value that was never touched.
  manager->mDialogState->mGlobals.set("$old", "1");
  gScoreBoard->mKills = 5;
  manager->mStoryState = 4;
  manager->mGameTime = 123456;
  manager->mLastTrainingDay = 3;
  manager->hearRumour("Dragons");
  manager->setObeliskState("Black", 1);
  manager->mRoundRemainder = 77;
  manager->mCampingCharacter = master->mId;
  ASSERT_NE(gTournament, nullptr);
  gTournament->mRounds = 3;
  gTournament->mApprentice = master->mId;
  gQuests.add(new CQuest);
  const char* requested = "Kid";

  // The last two arguments are the tutorial flag, 1, and the intelligence, 0, the reverse of what
  // the first load sets, so a mix-up of the two would show.
  manager->newGame("Hard", requested, kAway, 1, 0);
  EXPECT_EQ(manager->mDialogState->mGlobals.find("$old"), nullptr);
  // One conversation is started even when there is no tutorial block for it to stand on.
  ASSERT_EQ(manager->mDialogState->mConversations.getCount(), 1);
  EXPECT_EQ(manager->mDialogState->firstConversation()->block(), nullptr);  // no "TutorialDialog" block
  EXPECT_EQ(gScoreBoard->mKills, 0);
  EXPECT_EQ(gScoreBoard->mDifficulty, 0);  // no difficulty records: the first
  ASSERT_NE(gTournament, nullptr);
  EXPECT_EQ(gTournament->mRounds, 0);
  EXPECT_TRUE(gTournament->mApprentice.equalsInt(0));
  EXPECT_EQ(gQuests.getCount(), 0);
  EXPECT_EQ(manager->mStoryState, 0);
  EXPECT_EQ(manager->mRequestedApprentice, requested);
  EXPECT_EQ(manager->mHomeArea, kAway);
  EXPECT_EQ(manager->mGameTime, 0u);
  EXPECT_EQ(manager->mLastTrainingDay, -1);
  EXPECT_EQ(manager->mTutorialFlag, 1);
  EXPECT_EQ(manager->mIntelligence, 0);
  // -1 stands for a rumour not heard; 0 could be a real hour.
  EXPECT_EQ(manager->rumourHeardHour("Dragons"), -1);
  EXPECT_EQ(manager->mObeliskCount, 0);
  // What belongs to the interface and the World stays.
  EXPECT_EQ(manager->firstMaster(), master);
  EXPECT_EQ(manager->mRoundRemainder, 77);
  EXPECT_EQ(manager->mCurrentArea, kHome);
  EXPECT_EQ(manager->mCampingCharacter, master->mId);
  // The journal skips the entry it has; the request is made every time.
  EXPECT_EQ(world.of("journal").size(), 2u);
}

TEST_F(NewGameTest, TheTutorialConversationStartsOnItsBlockWhenTheScriptsHaveIt) {
  // Greetings takes index 0, so the expected block index 1 can only come from finding the tutorial
  // by name. The block's local variable must then turn up in the conversation with its starting
  // value.
  registerDialogBlock("Greetings");
  registerDialogBlock("TutorialDialog")->mLocalVars.add("$step", "0");
  manager->newGame("Normal", nullptr, CUniqueId(), 1, 1);
  CConversation* conversation = manager->mDialogState->firstConversation();
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(conversation->mBlock, 1);
  EXPECT_STREQ(conversation->mVariables.find("$step")->mValue.text(), "0");
}

TEST_F(NewGameTest, EveryPortalGetsAClearFlagAndTheKnowledgeIsJustTheArena) {
  for (int i = 0; i < 12; ++i) gPortals.add(new CPortalDesc);
  // Both entries must be gone after newGame(), which leaves Arena, as a topic, as the only thing
  // known.
  gKnowledge.add("Swamp", CKnowledgeList::kLocation);
  gKnowledge.add("$GodControl", CKnowledgeList::kTopic);
  manager->newGame("Normal", nullptr, CUniqueId(), 0, 1);
  ASSERT_EQ(manager->mPortalFlagCount, 12);
  // One flag is raised between two new games, since flags that were zero all along would not prove
  // that they are cleared again.
  manager->mPortalFlags[3] = 1;
  manager->newGame("Normal", nullptr, CUniqueId(), 0, 1);
  ASSERT_EQ(manager->mPortalFlagCount, 12);
  EXPECT_EQ(std::vector<uint8_t>(manager->mPortalFlags, manager->mPortalFlags + 12), std::vector<uint8_t>(12, 0));
  ASSERT_EQ(gKnowledge.count(), 1);
  EXPECT_STREQ(gKnowledge.at(0)->name, "Arena");
  EXPECT_EQ(gKnowledge.at(0)->kind, CKnowledgeList::kTopic);

  // Without portals the old flag array must be given up too: the count is 0 and the pointer null.
  gPortals.clear();
  manager->newGame("Normal", nullptr, CUniqueId(), 0, 1);
  EXPECT_EQ(manager->mPortalFlagCount, 0);
  EXPECT_EQ(manager->mPortalFlags, nullptr);
}

}  // namespace
