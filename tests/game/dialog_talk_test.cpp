// Talks and item conversations held by the dialog runtime through the game service,
// the UI answering from its script, and the commands their answers run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_services.h"
#include "game/dialog_commands.h"
#include "game/dialog_talk.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "game/game_talk.h"
#include "game/knowledge.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/token_reader.h"

namespace {

using Lines = std::vector<std::string>;

// Notes what reaches the hooks: "hand-in 1 2", "run <command> <token>".
class NotingHooks : public CDialogCommandHooks {
 public:
  // Noted once at the start of a talk that puts a question, ahead of any command, so "hand-in 1 2"
  // leads the expected lists of calls.
  void handInQuest(CGameManager&, CGameCharacter& speaker, CGameCharacter& listener) override {
    calls.push_back("hand-in " + idText(speaker.mId) + " " + idText(listener.mId));
  }
  // The return type is a writable char*, so a copy is handed out and not the literal.
  char* walkingTalk(CGameManager&, CGameCharacter*, CGameCharacter*) override {
    return duplicateString("The road is long");
  }
  // Only dcSell answers true, which lets an item conversation end as a sale. dcSellPet gets false
  // here, and the talk ends on it all the same.
  bool runCommand(EDialogCommand command, CDialogCommandContext& context) override {
    calls.push_back("run " + std::to_string(command) + " " + context.command);
    return command == dcSell;
  }
  Lines calls;
};

// Sets up a real game service on a bus with a fake UI, World and AI. A test loads script text,
// queues the player's answers in ui.answers, holds a talk, and then compares the dialogs shown,
// the calls noted by the fakes and the hooks, and the knowledge gained. The hooks and gKnowledge
// are global, so the destructor has to put them back for the next test.
class DialogTalkTest : public ::testing::Test {
 protected:
  DialogTalkTest() {
    game = std::make_unique<CGameService>();
    // The global manager is read only after the service has been constructed, and the characters
    // below are added to it.
    manager = gGameManager;
    setDialogCommandHooks(&hooks);
    master = character(1, ctMaster, "Aren");
    stranger = character(2, ctNPC, "Mira");
    // The Master's warning that the game has no home yet.
    ui.dialogs.clear();
  }
  ~DialogTalkTest() override {
    // The hooks object is a member of this fixture, so the global pointer to it is cleared before
    // the member goes away.
    setDialogCommandHooks(nullptr);
    gKnowledge.clear();
    // The service is ended here while the bus, the fakes and the hooks still exist.
    game.reset();
  }

  // The number fills the first part of the id and the second stays 0, so the stranger is {2, 0}.
  // The character is handed to the manager, and the tests do not delete it.
  CGameCharacter* character(uint32_t n, int32_t type, const char* name) {
    auto* c = new CGameCharacter(0, 0, CUniqueId(n, 0), type, -1);
    c->setName(name);
    manager->mCharacters.add(c);
    return c;
  }

  static void scripts(const std::string& text) {
    CTokenReader reader(text.c_str(), int32_t(text.size()));
    readDialogScripts(reader, *newDialogBlocks());
  }

  // The Master is the speaker in every talk. In these tests the result is the index of the answer
  // that stopped the talk, 1 when a command ended it, or -1 when it ended with no stopping answer.
  int32_t talk(CGameCharacter* listener, const char* block, bool automatic = false,
               CConversation* conversation = nullptr) {
    return talkTo(*manager, master, listener, conversation, block, automatic);
  }

  // The World's character actions of one code.
  Lines actions(uint32_t code) const {
    // The prefix ends in a space, so that code 1 does not also match "action 10". rfind() from
    // position 0 tests only the start of the text.
    Lines found;
    for (const std::string& call : world.calls)
      if (call.rfind("action " + std::to_string(code) + " ", 0) == 0) found.push_back(call);
    return found;
  }
  Lines journal() const {
    Lines found;
    for (const std::string& call : world.calls)
      if (call.rfind("journal ", 0) == 0) found.push_back(call);
    return found;
  }

  // The bus is declared first, so it is built before the fakes and destroyed after them.
  CServiceBus bus;
  FakeUIService ui;
  FakeWorldService world;
  FakeAIService ai;
  std::unique_ptr<CGameService> game;
  CGameManager* manager = nullptr;
  NotingHooks hooks;
  CGameCharacter* master = nullptr;
  CGameCharacter* stranger = nullptr;
};

TEST_F(DialogTalkTest, ATalkTurnsBothAndPutsQuestionsUntilAnAnswerStops) {
  // Constructing the service has installed the dialog runtime as the game's talk.
  ASSERT_EQ(gameTalk(), &dialogRuntime());
  scripts("#DIALOGBLOCK Name Greetings LocalVars $asked 0 ~\n"
          "#PHRASE C $asked 0 ~ Q ~ Hello~ A ~ Take me~ ~ Stop A ~ Not yet~ $asked 1 ~ Jump #PHEND\n"
          "#PHRASE C $asked 1 ~ Q ~ Sure?~ A ~ No~ ~ Stop A ~ Yes~ ~ Stop #PHEND\n"
          "#END\n");
  // One answer is used for each question. The first 1 picks "Not yet", which sets $asked to 1 and
  // jumps, so the second phrase now holds; the next 1 picks "Yes" and stops with result 1.
  ui.answers = {1, 1};
  EXPECT_EQ(talk(stranger, "Greetings"), 1);
  EXPECT_EQ(ui.dialogs, (Lines{"Mira|Hello|Take me/Not yet", "Mira|Sure?|No/Yes"}));
  // Each of the two turns towards the other, so the ids appear in both orders.
  EXPECT_EQ(actions(6), (Lines{"action 6 1 2 (null) (null)", "action 6 2 1 (null) (null)"}));
  EXPECT_EQ(hooks.calls, Lines{"hand-in 1 2"});

  // The temporary conversation began afresh; closing the dialog ends the talk.
  ui.dialogs.clear();
  ui.answers = {-1};
  EXPECT_EQ(talk(stranger, "Greetings"), -1);
  EXPECT_EQ(ui.dialogs, Lines{"Mira|Hello|Take me/Not yet"});
  // The automatic flag takes the first answer of the first question unseen.
  ui.dialogs.clear();
  // No answer is queued and no dialog appears: "Take me" is taken by itself and its Stop gives 0.
  EXPECT_EQ(talk(stranger, "Greetings", true), 0);
  EXPECT_EQ(ui.dialogs, Lines{});
  // A block the scripts lack: the two still turned, and nothing was asked.
  world.calls.clear();
  EXPECT_EQ(talk(stranger, "Farewell"), -1);
  EXPECT_EQ(actions(6).size(), 2u);
  EXPECT_EQ(ui.dialogs, Lines{});
}

// A Traveller and a pet use their own blocks. For the stranger a passed conversation goes before a
// block name. With neither, a listener's own conversation is used, then the default block for an
// Apprentice, and anyone else gets no talk.
TEST_F(DialogTalkTest, TheConversationIsChosenByTheListener) {
  std::string text;
  // Each block asks its own name as the question, so the dialog shown tells which block was
  // chosen.
  for (const char* block : {"WalkingDialog", "GroupPetDialog", "DefaultApprenticeDialog", "Named", "Passed"})
    text += std::string("#DIALOGBLOCK Name ") + block + " #PHRASE Q ~ " + block + "~ A ~ ok~ ~ Stop #PHEND #END\n";
  text += "#DIALOGBLOCK Name Own Parameters $price 10 ~ #PHRASE Q $price 77 ~ bound~ Q ~ unbound~ A ~ ok~ ~ Stop "
          "#PHEND #END\n";
  scripts(text);
  CGameCharacter* traveller = character(3, ctTraveller, "Tom");
  CGameCharacter* pet = character(4, ctNPC, "Rex");
  // Ownership by the Master is what makes this NPC a pet.
  pet->mOwnerId = master->mId;
  CGameCharacter* apprentice = character(5, ctApprentice, "Ina");
  CGameCharacter* owner = character(6, ctNPC, "Olga");
  owner->mDialogState = new CDialogState;
  auto* own = new CConversation;
  own->startByName("Own");
  CDialogVariableList entries;
  // Binds the parameter $price to the variable $cost, which the owner's globals hold as 77. The
  // block then asks "bound"; had the default of 10 been used, it would ask "unbound".
  entries.add("$price", "$cost");
  own->addParameters(entries);
  owner->mDialogState->mConversations.add(own);
  owner->mDialogState->mGlobals.add("$cost", "77");
  // Lives on the stack and is lent to the talk, so it remains usable for the three cases that pass
  // it.
  CConversation passed;
  passed.startByName("Passed");

  struct Case {
    CGameCharacter* listener;
    const char* block;
    CConversation* conversation;
    int32_t result;
    const char* asked;
  } cases[] = {
      // The Traveller and the pet talk on their own blocks whatever is passed.
      {traveller, "Named", &passed, 0, "Tom|WalkingDialog|ok"},
      {pet, "Named", &passed, 0, "Rex|GroupPetDialog|ok"},
      {stranger, "Named", &passed, 0, "Mira|Passed|ok"},
      {stranger, "Named", nullptr, 0, "Mira|Named|ok"},
      {owner, nullptr, nullptr, 0, "Olga|bound|ok"},
      {apprentice, nullptr, nullptr, 0, "Ina|DefaultApprenticeDialog|ok"},
      {stranger, nullptr, nullptr, -1, nullptr},
  };
  for (const Case& c : cases) {
    ui.dialogs.clear();
    ui.answers = {0};
    EXPECT_EQ(talk(c.listener, c.block, false, c.conversation), c.result) << c.listener->mName;
    EXPECT_EQ(ui.dialogs, c.asked ? Lines{c.asked} : Lines{}) << c.listener->mName;
  }
  // The Traveller stopped, and its countdown grew by 10 from 0, then by 5.
  EXPECT_EQ(actions(1), Lines{"action 1 3 0 (null) (null)"});
  EXPECT_EQ(traveller->mWaitingCountdown, 10);
  ui.answers = {0};
  talk(traveller, nullptr);
  EXPECT_EQ(traveller->mWaitingCountdown, 15);

  // An Apprentice in a training role does not talk.
  apprentice->mTrainingRole = 1;
  ui.dialogs.clear();
  // The talk is refused before any question, although the same Apprentice talked in the table
  // above.
  EXPECT_EQ(talk(apprentice, nullptr), -1);
  EXPECT_EQ(ui.dialogs, Lines{});
}

TEST_F(DialogTalkTest, TheTalkKnowsTheGroupTheBattleAndTheKnownNames) {
  scripts("#DIALOGBLOCK Name Know\n"
          "#PHRASE C $G_gr 1 & $G_battle 1 & $Ruins 1 ~ Q ~ All~ A ~ ok~ ~ Stop #PHEND\n"
          "#PHRASE C $G_gr 0 & $G_battle 0 ~ Q ~ None~ A ~ ok~ ~ Stop #PHEND\n"
          "#PHRASE Q ~ @walktalk~ A ~ ok~ ~ Stop #PHEND\n"
          "#END\n");
  // With no group, no battle and no known name, the first phrase fails on all three terms and the
  // second one holds.
  ui.answers = {0};
  talk(stranger, "Know");
  EXPECT_EQ(ui.dialogs.back(), "Mira|None|ok");

  auto* party = new CGameGroup(CUniqueId(9, 0));
  party->addMember(master, false);
  party->addMember(stranger, false);
  manager->mGroups.add(party);
  auto* battle = new CGameBattle(CUniqueId(40, 1));
  // The link runs two ways: the record lists the group, and the Master's mBattleId takes the
  // record's area id.
  battle->mGroups.add(party);
  manager->mBattles.add(battle);
  master->mBattleId = battle->mAreaId;
  gKnowledge.add("$Ruins", CKnowledgeList::kTopic);
  ui.answers = {0};
  talk(stranger, "Know");
  EXPECT_EQ(ui.dialogs.back(), "Mira|All|ok");

  // "@WalkTalk" in any case shows the walking talk.
  gKnowledge.clear();
  ui.answers = {0};
  talk(stranger, "Know");
  EXPECT_EQ(ui.dialogs.back(), "Mira|The road is long|ok");
}

// The first answer mixes both kinds of matching with commands handled outside the hooks. "@trade"
// is dropped because contained words must match in case, and "@Unknown" and "@Pick" are no talk
// commands; none of them stops the ones around it.
TEST_F(DialogTalkTest, TheChosenAnswersCommandsRunInOrder) {
  scripts("#DIALOGBLOCK Name Deeds LocalVars $who myself $n 0 ~\n"
          "#PHRASE C $n 0 ~ Q ~ Hello~\n"
          "  A ~ deeds~ @joingroup @Trade(x) @trade @Train@Trade @KnowledgeAI @EMOTIONALAI\n"
          "    @AddLog(Old#Bet,TRUE) @AddTopic($Lore,$Myth) @AddLoc(Swamp) @Unknown @Pick ~ Stop\n"
          "  A ~ jump~ $n 9 @AddTopic($Jumped) ~ Jump\n"
          "  A ~ sell~ @SellPet @JoinGroup ~ Jump\n"
          "  A ~ vanish~ @Vanish @JoinGroup ~ Jump\n"
          "#PHEND #END\n");
  ui.answers = {0};
  EXPECT_EQ(talk(stranger, "Deeds"), 0);
  EXPECT_EQ(hooks.calls, (Lines{"hand-in 1 2", "run " + std::to_string(dcJoinGroup) + " @joingroup",
                                "run " + std::to_string(dcTrade) + " @Trade(x)",
                                "run " + std::to_string(dcTrain) + " @Train@Trade"}));
  // The listener talks to the speaker, about itself when "$who" says so.
  EXPECT_EQ(ai.requests, (Lines{"31 2 1 1", "32 2 1"}));
  // The "#" in the argument becomes a space, and TRUE becomes the final 1. The text is the
  // listener's name with the question just asked.
  EXPECT_EQ(journal(), Lines{"journal Dialog|Old Bet|Mira: \"Hello\"|1"});
  EXPECT_TRUE(gKnowledge.contains("$Lore") && gKnowledge.contains("$Myth") && gKnowledge.contains("Swamp"));

  // A Jump that leaves no phrase to hold ends the talk after its commands.
  ui.answers = {1};
  // The answer sets $n to 9, and the only phrase needs $n 0. The topic learnt on the way stays.
  EXPECT_EQ(talk(stranger, "Deeds"), -1);
  EXPECT_TRUE(gKnowledge.contains("$Jumped"));

  // Selling the pet ends the talk at once, whatever the answer's ending.
  hooks.calls.clear();
  ui.answers = {2};
  // "@JoinGroup" after it is not run, and the answer's Jump is not followed.
  EXPECT_EQ(talk(stranger, "Deeds"), 1);
  EXPECT_EQ(hooks.calls, (Lines{"hand-in 1 2", "run " + std::to_string(dcSellPet) + " @SellPet"}));
  // The listener vanishes from the game, and the talk ends with it.
  hooks.calls.clear();
  // This case comes last because it takes the listener out of the game, and the talks before it
  // need her.
  ui.answers = {3};
  EXPECT_EQ(talk(stranger, "Deeds"), 1);
  EXPECT_EQ(manager->findCharacter(CUniqueId(2, 0)), nullptr);
  EXPECT_EQ(hooks.calls, Lines{"hand-in 1 2"});
}

// "@JoinGroup(x)" fails because a whole word allows nothing after it, while "@Trade(Sword)" passes
// because the word need only be contained. When a token contains two words the order in the token
// does not count: "@Train@Trade" and "@Trade@Train" both give dcTrain.
TEST_F(DialogTalkTest, EachTableMatchesWholeWordsInAnyCaseAndContainedWordsExactly) {
  struct Case {
    const char* token;
    EDialogCommand talk;
    EDialogCommand item;
  } cases[] = {
      {"@JoinGroup", dcJoinGroup, dcNone},
      {"@joingroup", dcJoinGroup, dcNone},
      {"@JOINGROUP", dcJoinGroup, dcNone},
      {"@JoinGroup(x)", dcNone, dcNone},
      {"@trade", dcNone, dcNone},
      {"@Trade", dcTrade, dcNone},
      {"@Trade(Sword)", dcTrade, dcNone},
      {"@Train@Trade", dcTrain, dcNone},
      {"@Trade@Train", dcTrain, dcNone},
      {"@ExtQuest(a,b)", dcExtQuest, dcNone},
      {"@Quest(kill)", dcQuest, dcNone},
      {"@AddLog(a,b)", dcAddLog, dcAddLog},
      {"@pick", dcNone, dcPick},
      {"@Picker", dcNone, dcNone},
      {"@False", dcNone, dcFalse},
      {"@Drop", dcNone, dcDrop},
      {"@Morvathel", dcNone, dcMorvathel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findTalkCommand(c.token), c.talk) << c.token;
    EXPECT_EQ(findItemCommand(c.token), c.item) << c.token;
  }
}

TEST_F(DialogTalkTest, ArgumentListsAreBounded) {
  std::string many = "@AddTopic(";
  // Of the 22 arguments the first 20 are kept, and the two dropped ones cause a single log line.
  for (int i = 0; i < 22; ++i) many += (i ? "," : "") + std::to_string(i);
  many += ")";
  // The 70 letters are cut to 63 with one log line, and the argument after them is still read.
  const std::string longer = "@AddLoc(" + std::string(70, 'a') + ",b)";
  struct Case {
    std::string command;
    Lines arguments;
    size_t lines;
  } cases[] = {
      {"@AddTopic(A,B)", {"A", "B"}, 0},
      {"@Work", {}, 0},
      {"@Work()", {}, 0},
      {"@Work(Str", {"Str"}, 0},
      {"@Work(a,)x,y", {"a", ""}, 0},
      {many, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
              "19"}, 1},
      {longer, {std::string(63, 'a'), "b"}, 1},
  };
  for (const Case& c : cases) {
    ui.log.clear();
    char* arguments[kMaxCommandArguments] = {};
    // Starts at -1 so that a command without arguments must write its 0.
    int32_t count = -1;
    parseCommandArguments(c.command.c_str(), arguments, &count);
    EXPECT_EQ(Lines(arguments, arguments + count), c.arguments) << c.command;
    EXPECT_EQ(ui.log.size(), c.lines) << c.command;
    // The texts belong to the caller after parsing. They are freed last, since the comparison
    // above reads them.
    freeCommandArguments(arguments, count);
  }
}

TEST_F(DialogTalkTest, AnItemsConversationRunsItsOwnCommands) {
  scripts("#DIALOGBLOCK Name Chest LocalVars $open 0 ~\n"
          "#PHRASE C $open 0 & $G_home 1 ~ Q ~ A chest~\n"
          "  A ~ open~ $open 1 @Drop @AddTopic($Chest) @AddLog(Found) ~ Jump\n"
          "  A ~ leave~ @False @AddTopic($Never) ~ Stop\n"
          "  A ~ sell~ @Sell @AddTopic($Never) ~ Jump\n"
          "#PHEND\n"
          "#PHRASE C $open 1 ~ Q ~ Empty~ A ~ close~ @Trade ~ Stop #PHEND\n"
          "#END\n");
  CGameItem* chest = manager->mItems.add(new CGameItem);
  chest->setName("Chest");
  chest->mDialogState = new CDialogState;
  auto* conversation = new CConversation;
  conversation->startByName("Chest");
  chest->mDialogState->mConversations.add(conversation);
  // $G_home is 1 while the current area is the Master's home, and the chest's first phrase depends
  // on it.
  master->mHomeId = CUniqueId(40, 1);
  manager->mCurrentArea = master->mHomeId;

  // "@Drop" does nothing and the commands after it run; "@Trade" is no item command.
  ui.answers = {0, 0};
  // "open" sets $open to 1 and jumps to the second phrase, whose "close" stops the conversation
  // with success.
  EXPECT_TRUE(holdItemConversation(*manager, master, *chest, false));
  EXPECT_EQ(ui.dialogs, (Lines{"Chest|A chest|open/leave/sell", "Chest|Empty|close"}));
  EXPECT_TRUE(gKnowledge.contains("$Chest"));
  EXPECT_EQ(journal(), Lines{"journal Dialog|Found|Chest: \"A chest\"|0"});
  EXPECT_EQ(hooks.calls, Lines{});

  // "@False" fails the conversation at once; a sale ends it with success.
  for (int answer : {1, 2}) {
    // The item keeps its conversation between calls, so $open is still 1 from before and has to be
    // put back, unlike in the temporary conversation of a talk.
    conversation->setVariable("$open", "0");
    ui.answers = {answer};
    // Answer 2 succeeds because the hook answers true for dcSell. In both cases the topic command
    // that follows is not run.
    EXPECT_EQ(holdItemConversation(*manager, master, *chest, false), answer == 2) << answer;
  }
  EXPECT_FALSE(gKnowledge.contains("$Never"));
  EXPECT_EQ(hooks.calls, Lines{"run " + std::to_string(dcSell) + " @Sell"});

  // Away from home no phrase holds; automatically the first answer of every
  // question is taken unseen.
  conversation->setVariable("$open", "0");
  manager->mCurrentArea = CUniqueId(40, 2);
  // With $open 0 the second phrase fails, and away from home the first one does too.
  EXPECT_FALSE(holdItemConversation(*manager, master, *chest, true));
  manager->mCurrentArea = master->mHomeId;
  ui.dialogs.clear();
  EXPECT_TRUE(holdItemConversation(*manager, master, *chest, true));
  EXPECT_EQ(ui.dialogs, Lines{});
  // Taking the answers unseen still runs their effects: "open" was followed by its Jump and then
  // by "close".
  EXPECT_STREQ(conversation->value("$open"), "1");
}

}  // namespace
