// Talks played on the packed starter store with a small "char/dialogs.tpl" packed
// into Data.wad: the story's greeting of an apprentice candidate, and a trader's own
// conversation whose answer changes the Master's gold into gems. The talk is put to
// the player through rtUIDialog, which a scripted service answers ahead of the UI
// service.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fake_services.h"
#include "packed_game.h"
#include "program_copy.h"
#include "support/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

// Answers every rtUIDialog from its script (closed without a choice once the script
// runs out), noting "caption|text|options"; notes whom the view is to centre on.
class ScriptedDialogs : public CService {
 public:
  ScriptedDialogs() : CService("ScriptedDialogs") {
    addRequestFactory(new FakeFactory<ScriptedDialogs, Dialog>(this));
    addRequestFactory(new FakeFactory<ScriptedDialogs, Locate>(this));
  }

  // On the bus before every other service, so that its requests are the ones made.
  void stepToTheFront(CServiceBus& bus) {
    std::vector<CService*> others;
    for (int i = 0; i < bus.getServiceCount(); ++i)
      if (bus.getService(i) != this) others.push_back(bus.getService(i));
    for (CService* service : others) bus.removeService(service);
    for (CService* service : others) bus.addService(service);
  }

  std::deque<int32_t> answers;
  Lines dialogs;
  std::vector<CUniqueId> located;

 private:
  // The UI service makes no locate request yet: this one notes and fails, as a
  // missing one does.
  class Locate : public CUILocateRequest {
   public:
    explicit Locate(ScriptedDialogs* owner) : mOwner(owner) {}
    CUniqueId* areaId() override { return &mArea; }
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* objectId() override { return &mObject; }
    uint8_t* flash() override { return &mFlash; }
    bool execute() override {
      mOwner->located.push_back(mCharacter);
      return false;
    }

   private:
    ScriptedDialogs* mOwner;
    CUniqueId mArea, mCharacter, mObject;
    uint8_t mFlash = 0;
  };

  class Dialog : public CUIDialogRequest {
   public:
    explicit Dialog(ScriptedDialogs* owner) : mOwner(owner) {}
    CUniqueId* askingId() override { return &mAsking; }
    CUniqueId* answeringId() override { return &mAnswering; }
    const char** caption() override { return &mCaption; }
    const char** text() override { return &mText; }
    const char** options() override { return &mOptions; }
    void addOption(const char* option) override { mAdded += std::string("/") + (option ? option : ""); }
    int32_t* chosen() override { return &mChosen; }
    bool execute() override {
      mOwner->dialogs.push_back(textOrNull(mCaption) + "|" + textOrNull(mText) + "|" + textOrNull(mOptions) + mAdded);
      mChosen = -1;
      if (!mOwner->answers.empty()) {
        mChosen = mOwner->answers.front();
        mOwner->answers.pop_front();
      }
      return mChosen >= 0;
    }

   private:
    ScriptedDialogs* mOwner;
    CUniqueId mAsking, mAnswering;
    const char* mCaption = nullptr;
    const char* mText = nullptr;
    const char* mOptions = nullptr;
    std::string mAdded;
    int32_t mChosen = -1;
  };
};

const char kGreetings[] =
    "#DIALOGBLOCK\n"
    "  Name Greetings\n"
    "  #PHRASE\n"
    "    Q ~ Master, will you teach me?~\n"
    "    A ~ Come closer~ ~ Stop\n"
    "    A ~ Go away~ ~ Stop\n"
    "  #PHEND\n"
    "#END\n";

class PackedDialogTest : public ::testing::Test {
 protected:
  // A new game on a copy of the program folder whose dialog scripts are the text.
  // The edit, when given, changes the staged game data before it is packed.
  bool start(const std::string& scripts, const std::function<bool(const std::string&)>& edit = nullptr) {
    const std::string data = staging / "game";
    if (!copyGameData(data) || !TempFolder::write(data + "/char/dialogs.tpl", scripts) || (edit && !edit(data)) ||
        !copyProgramFolderWithGame(folder.path(), data))
      return false;
    game = std::make_unique<PackedGame>(folder.path());
    dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->stepToTheFront(game->bus);
    return game->startNewGame();
  }

  // Rounds until the story shows a candidate; false when none came in 300 rounds.
  bool awaitCandidate() {
    for (int round = 0; round < 300; ++round) {
      game->advanceRounds(1);
      const CGameCharacter* master = gGameManager->firstMaster();
      for (const CUniqueId& shown : dialogs->located)
        if (master && !shown.equalsInt(0) && shown.differs(master->mId)) return true;
    }
    return false;
  }

  ~PackedDialogTest() override {
    dialogs.reset();
    game.reset();
  }

  TempFolder staging;
  TempFolder folder;
  std::unique_ptr<PackedGame> game;
  std::unique_ptr<ScriptedDialogs> dialogs;
};

TEST_F(PackedDialogTest, ACandidateGreetedWithTheFirstAnswerWalksToTheMaster) {
  ASSERT_TRUE(start(kGreetings));
  dialogs->answers = {0};
  ASSERT_TRUE(awaitCandidate());
  CGameCharacter* candidate = gGameManager->firstApprentice();
  ASSERT_NE(candidate, nullptr);
  EXPECT_EQ(dialogs->dialogs, Lines{std::string(candidate->mName) + "|Master, will you teach me?|Come closer\nGo away\n"});
  EXPECT_EQ(gGameManager->mStoryState, 2);
}

TEST_F(PackedDialogTest, WithoutTheGreetingsBlockTheCandidateGoesAtOnce) {
  ASSERT_TRUE(start("#DIALOGBLOCK Name Elsewhere #END\n"));
  ASSERT_TRUE(awaitCandidate());
  EXPECT_EQ(dialogs->dialogs, Lines{});
  EXPECT_EQ(gGameManager->firstApprentice(), nullptr);
  EXPECT_EQ(gGameManager->mStoryState, 1);
}

const char kMoneyChanger[] =
    "#DIALOGBLOCK\n"
    "  Name HobChange\n"
    "  #PHRASE\n"
    "    Q ~ Gold for gems?~\n"
    "    A ~ Change it~ @ConvertGold ~ Stop\n"
    "    A ~ Not now~ ~ Stop\n"
    "  #PHEND\n"
    "#END\n";

// Hob's template names the block as his conversation.
bool giveHobTheBlock(const std::string& data) {
  const std::string path = data + "/char/char_traders.lst";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string traders = text.str();
  const std::string alias = "  ALIAS Hob\n";
  size_t at = traders.find(alias);
  if (at == std::string::npos) return false;
  traders.insert(at + alias.size(), "  Dialog HobChange ~ ~\n");
  return TempFolder::write(path, traders);
}

TEST_F(PackedDialogTest, TalkingToHobChangesTheMastersGoldIntoGems) {
  ASSERT_TRUE(start(kMoneyChanger, giveHobTheBlock));
  CGameCharacter* boss = gGameManager->findCharacter(game->master->id());
  ASSERT_NE(boss, nullptr);
  CCreationRecord record;
  record.characterType = ctNPC;
  record.level = 3;
  record.templateIndex = findCharacterTemplate(gCharacterTemplates, "Hob");
  ASSERT_GE(record.templateIndex, 0);
  CGameCharacter* hob = gGameManager->createCharacter(-1, -1, record);
  ASSERT_NE(hob, nullptr);
  ASSERT_TRUE(sendPlaceCharacterNear(hob->mId, boss->mId));
  boss->mGold = 2000;
  const int32_t gems = boss->mGems;

  dialogs->answers = {0, 0};
  std::unique_ptr<CGameInteractRequest> talk(createGameRequest<CGameInteractRequest>());
  ASSERT_NE(talk, nullptr);
  *talk->actorId() = boss->mId;
  *talk->targetId() = hob->mId;
  *talk->actorKind() = CGameInteractRequest::ikCharacter;
  *talk->targetKind() = CGameInteractRequest::ikCharacter;
  *talk->mode() = 1;
  ASSERT_TRUE(talk->execute());
  EXPECT_TRUE(talk->result());
  EXPECT_EQ(dialogs->dialogs,
            (Lines{std::string(hob->mName) + "|Gold for gems?|Change it\nNot now\n", "Gems|Done!|OK"}));
  EXPECT_EQ(boss->mGold, 0);
  EXPECT_EQ(boss->mGems, gems + 10);
}

}  // namespace
