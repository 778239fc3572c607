// The dialog scripts as read from "char/dialogs.tpl", and a conversation choosing
// its questions and applying its answers on them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data_files.h"
#include "rules/dialogs.h"
#include "rules/token_reader.h"

namespace {

using Lines = std::vector<std::string>;

// A script text takes the whole way of a data file: it is written to disk, mounted and read into
// the global block list, which the destructor deletes so that the next test starts without blocks.
class DialogScriptsTest : public ::testing::Test {
 protected:
  ~DialogScriptsTest() override { deleteDialogBlocks(); }

  // The text as the whole scripts file; the global block list.
  CDialogBlockList& load(const std::string& text) {
    files.write({{"char/dialogs.tpl", text}});
    // Lines logged before the reading are dropped, so a check can compare the whole log. A load
    // replaces the blocks of the one before it, so use the returned list before loading again.
    log.reset();
    loadDialogScripts("char/dialogs.tpl");
    return *dialogBlocks();
  }

  // The next question's two texts, "(none)" when none is put, "(null)" for no
  // options.
  static std::string next(CConversation& conversation) {
    // Both texts are handed over for the caller to release with free, which accepts null. The
    // answers can be null although a question is put.
    char* question = nullptr;
    char* answers = nullptr;
    bool put = conversation.nextQuestion(&question, &answers);
    std::string shown = put ? std::string(question) + "|" + (answers ? answers : "(null)") : "(none)";
    if (!put) EXPECT_TRUE(question == nullptr && answers == nullptr);
    std::free(question);
    std::free(answers);
    return shown;
  }

  DataFiles files;
  LogCapture& log = files.log;
};

// Block keywords and the closing Stop or Jump are read in any case, but an item goes by its
// upper-case first letter, so Cond is read as C while q is refused. An answer holds, in order, its
// conditions, its text, a list of assignments and commands, and the word that stops or goes on.
TEST_F(DialogScriptsTest, KeywordsInAnyCasePhraseItemsByTheirFirstCharacter) {
  CDialogBlockList& blocks = load(
      "words before any block\n"
      "#dialogblock\n"
      "  name Smith\n"
      "  LOCALVARS $met 0 $gold 5 ~\n"
      "  parameters $price 10 ~\n"
      "  #phrase\n"
      "    Cond $met 0 ~\n"
      "    Q ~   Hello there  ~\n"
      "    q\n"
      "    A $met 0 & $gold 5 ~ Buy~ $met 1 @Trade ~ Jump\n"
      "    A ~ Bye ~ ~ STOP\n"
      "  #PHEND\n"
      "#End\n");
  ASSERT_EQ(blocks.getCount(), 1);
  const CDialogBlock& smith = *blocks.at(0);
  EXPECT_STREQ(smith.mName.text(), "Smith");
  EXPECT_EQ(smith.mLocalVars.getCount(), 2);
  EXPECT_EQ(smith.mParameters.getCount(), 1);
  ASSERT_EQ(smith.mPhrases.getCount(), 1);
  const CDialogPhrase& phrase = *smith.mPhrases.at(0);
  EXPECT_EQ(phrase.mConditions.getCount(), 1);

  // The text runs from its first non-blank byte up to the "~", blanks and all.
  ASSERT_EQ(phrase.mQuestions.getCount(), 1);
  EXPECT_EQ(phrase.mQuestions.at(0)->mConditions.getCount(), 0);
  EXPECT_STREQ(phrase.mQuestions.at(0)->mText.text(), "Hello there  ");

  ASSERT_EQ(phrase.mAnswers.getCount(), 2);
  const CDialogAnswer& buy = *phrase.mAnswers.at(0);
  EXPECT_STREQ(buy.mText.text(), "Buy");
  ASSERT_EQ(buy.mConditions.getCount(), 2);
  ASSERT_EQ(buy.mConditions.joinerCount(), 1);
  // The "&" is stored as 1; a joiner stands between two conditions, so there is one fewer than
  // conditions.
  EXPECT_EQ(buy.mConditions.joiner(0), 1);
  ASSERT_EQ(buy.mAssignments.getCount(), 1);
  EXPECT_STREQ(buy.mAssignments.at(0)->mName.text(), "$met");
  EXPECT_STREQ(buy.mAssignments.at(0)->mValue.text(), "1");
  ASSERT_EQ(buy.mCommands.getCount(), 1);
  EXPECT_STREQ(buy.mCommands.at(0)->text(), "@Trade");
  EXPECT_EQ(buy.mStop, 0);
  EXPECT_EQ(phrase.mAnswers.at(1)->mStop, 1);
  EXPECT_STREQ(phrase.mAnswers.at(1)->mText.text(), "Bye ");

  // A lower-case item is not one: the format error, then the token.
  EXPECT_EQ(log.text(), (Lines{"Error in dialog format:", "q"}));
}

// A variable list ends at the first token that is not a variable, and that token is used up.
// Without a "~" it is #PHRASE that is lost, so the block enters no phrase and the five tokens up
// to #PHEND are logged as trash.
TEST_F(DialogScriptsTest, LocalVarsTakeTheirClosingTokenEvenAPhrase) {
  CDialogBlockList& blocks = load("#DIALOGBLOCK Name Eater LocalVars $a 1 #PHRASE Q ~ Hi ~ #PHEND #END");
  ASSERT_EQ(blocks.getCount(), 1);
  EXPECT_EQ(blocks.at(0)->mLocalVars.getCount(), 1);
  EXPECT_EQ(blocks.at(0)->mPhrases.getCount(), 0);
  EXPECT_EQ(log.text(), (Lines{"Trash: Q", "Trash: ~", "Trash: Hi", "Trash: ~", "Trash: #PHEND"}));

  load("#DIALOGBLOCK Name Closed LocalVars $a 1 ~ #PHRASE Q ~ Hi ~ #PHEND #END");
  EXPECT_EQ(dialogBlocks()->at(0)->mPhrases.getCount(), 1);
  EXPECT_EQ(log.text(), Lines{});
}

TEST_F(DialogScriptsTest, BlocksAreFoundByTheFirstNameAndFilesWithoutBlocksAreSilentlyEmpty) {
  load("#DIALOGBLOCK #END\n"
       "#DIALOGBLOCK Name Twin LocalVars $first 1 ~ #END\n"
       "#DIALOGBLOCK Name Twin LocalVars $second 1 ~ #END\n"
       "#DIALOGBLOCK Name Old Name Renamed #END\n");
  ASSERT_EQ(dialogBlocks()->getCount(), 4);
  // The first block has no name, yet an empty name finds nothing. Of the two blocks called Twin
  // the earlier is found, and a second Name key replaces the first, so the last block answers to
  // Renamed and not to Old.
  EXPECT_EQ(findDialogBlock(dialogBlocks(), ""), -1);
  EXPECT_EQ(findDialogBlock(dialogBlocks(), "Twin"), 1);
  EXPECT_EQ(findDialogBlock(dialogBlocks(), "Old"), -1);
  EXPECT_EQ(findDialogBlock(dialogBlocks(), "Renamed"), 3);

  // Outside a block even #END and #PHRASE are passed over without a message.
  EXPECT_EQ(load("no blocks here $ ~ #END #PHRASE").getCount(), 0);
  EXPECT_EQ(log.text(), Lines{});

  // A file the archives lack leaves an empty list.
  log.reset();
  loadDialogScripts("char/none.tpl");
  ASSERT_NE(dialogBlocks(), nullptr);
  EXPECT_EQ(dialogBlocks()->getCount(), 0);
  EXPECT_EQ(log.text(), Lines{"Cannot read file char/none.tpl"});
}

TEST_F(DialogScriptsTest, TextsPastTheBufferAreCutAndTheBlockSaysSoOnce) {
  // 600 characters are cut to 511, which fill 512 bytes with the closing zero. The rest is skipped
  // up to the "~", so the answer after the long question still reads, and the two cuts give one
  // message.
  const std::string longText(600, 'x');
  CDialogBlockList& blocks = load("#DIALOGBLOCK Name Long #PHRASE Q ~ " + longText + "~ A ~ " + longText +
                                  "~ ~ Stop #PHEND #END\n#DIALOGBLOCK Name Short #END");
  ASSERT_EQ(blocks.getCount(), 2);
  const CDialogPhrase& phrase = *blocks.at(0)->mPhrases.at(0);
  EXPECT_EQ(std::strlen(phrase.mQuestions.at(0)->mText.text()), 511u);
  EXPECT_EQ(std::strlen(phrase.mAnswers.at(0)->mText.text()), 511u);
  EXPECT_EQ(log.text(), Lines{"Dialog block \"Long\": a text or token over 511 bytes was cut"});
}

// The question is kept because more data follows it, while the answer meets the end of the data
// where its Stop or Jump should stand. The block stays although no #END closes it.
TEST_F(DialogScriptsTest, AQuestionOrAnswerAtTheEndOfTheDataIsDropped) {
  CDialogBlockList& blocks = load("#DIALOGBLOCK Name Cut #PHRASE Q ~ Hi ~ A ~ last ~   ");
  ASSERT_EQ(blocks.getCount(), 1);
  const CDialogPhrase& phrase = *blocks.at(0)->mPhrases.at(0);
  EXPECT_EQ(phrase.mQuestions.getCount(), 1);
  EXPECT_EQ(phrase.mAnswers.getCount(), 0);
  EXPECT_EQ(log.text(), (Lines{"Error in dialog format:", "last "}));
}

// Values are compared as texts, so 01 is not 1, and a condition on an absent variable fails. Take
// "$a 1 | $b 1" joined by "$c 1" with $a alone set: (true or false) and false is false, while an
// "and" that bound tighter would give true.
TEST_F(DialogScriptsTest, ConditionsCombineLeftToRightWithoutPrecedence) {
  struct Case {
    const char* conditions;
    std::vector<std::pair<const char*, const char*>> variables;
    bool holds;
  } cases[] = {
      {"~", {}, true},
      {"$a 1 ~", {}, false},
      {"$a 1 ~", {{"$a", "01"}}, false},
      // (a or b) and c.
      {"$a 1 | $b 1 & $c 1 ~", {{"$b", "1"}, {"$c", "0"}}, false},
      {"$a 1 | $b 1 & $c 1 ~", {{"$a", "1"}, {"$c", "1"}}, true},
      {"$a 1 & $b 1 | $c 1 ~", {{"$c", "1"}}, true},
      // A bad joiner stands as "and"; the joiners after it keep their places:
      // (a and b) or c.
      {"$a 1 + $b 1 | $c 1 ~", {{"$c", "1"}}, true},
      {"$a 1 + $b 1 | $c 1 ~", {{"$a", "1"}}, false},
      // A second list appended joins the first with "and": (a or b) and c.
      {"$a 1 | $b 1 ~ $c 1 ~", {{"$a", "1"}}, false},
      {"$a 1 | $b 1 ~ $c 1 ~", {{"$b", "1"}, {"$c", "1"}}, true},
  };
  for (const Case& c : cases) {
    // A joiner that is the data's last token would drop its pair.
    const std::string text = std::string(c.conditions) + " .";
    CTokenReader reader(text.c_str(), int32_t(text.size()));
    CDialogConditionList list;
    readConditionList(reader, list);
    // The second call appends the second list where a case has one; otherwise it meets the final
    // dot and adds nothing.
    readConditionList(reader, list);
    CDialogVariableList variables;
    for (const auto& [name, value] : c.variables) variables.add(name, value);
    EXPECT_EQ(list.holds(variables), c.holds) << c.conditions << " with " << c.variables.size();
  }
}

// The first phrase whose conditions hold is taken, and in it the first question whose conditions
// hold. With $step 0 and $gold 5 these are phrase 0 and question 1, and answers 0, 2 and 3 are
// offered.
TEST_F(DialogScriptsTest, AConversationPutsItsQuestionsAndAppliesTheChosenAnswers) {
  load("#DIALOGBLOCK Name Shop LocalVars $step 0 $gold 5 ~\n"
       "#PHRASE C $step 0 ~\n"
       "  Q $gold 9 ~ Rich~\n"
       "  Q ~ Welcome~\n"
       "  A ~ x~ ~ Stop\n"
       "  A $gold 9 ~ hidden~ ~ Stop\n"
       "  A ~ y~ $step 1 $nobody 3 @Next ~ Jump\n"
       "  A ~ z~ ~ Stop\n"
       "#PHEND\n"
       "#PHRASE C $step 1 ~ Q ~ Second~ #PHEND\n"
       "#PHRASE C $step 2 ~ A ~ never asked~ ~ Stop #PHEND\n"
       "#END\n");
  CConversation conversation;
  ASSERT_TRUE(conversation.startByName("Shop"));
  EXPECT_EQ(next(conversation), "Welcome|x\ny\nz\n");
  EXPECT_EQ(conversation.mPhrase, 0);
  EXPECT_EQ(conversation.mQuestion, 1);
  ASSERT_EQ(conversation.mOfferedCount, 3);
  // Offered position 1 is answer 2, since the hidden answer 1 is left out. chooseAnswer takes such
  // offered positions, not answer positions, and returns 0 to go on and 1 to stop.
  EXPECT_EQ(conversation.mOfferedAnswers[1], 2);

  // The Jump: its assignment to a variable the conversation lacks adds nothing.
  EXPECT_EQ(conversation.chooseAnswer(1), 0);
  EXPECT_STREQ(conversation.value("$step"), "1");
  EXPECT_EQ(conversation.value("$nobody"), nullptr);
  EXPECT_EQ(conversation.mVariables.getCount(), 2);
  ASSERT_NE(conversation.chosenCommands(), nullptr);
  ASSERT_EQ(conversation.chosenCommands()->getCount(), 1);
  EXPECT_STREQ(conversation.chosenCommands()->at(0)->text(), "@Next");

  // A phrase without answers offers none: the options text is null.
  EXPECT_EQ(next(conversation), "Second|(null)");
  EXPECT_EQ(conversation.mOfferedCount, 0);
  // A position not offered applies nothing and stops.
  EXPECT_EQ(conversation.chooseAnswer(0), 1);
  EXPECT_EQ(conversation.chosenCommands(), nullptr);

  // A phrase without a question puts none; no phrase at all leaves the phrase unset.
  conversation.setVariable("$step", "2");
  EXPECT_EQ(next(conversation), "(none)");
  EXPECT_EQ(conversation.mPhrase, 2);
  conversation.setVariable("$step", "3");
  EXPECT_EQ(next(conversation), "(none)");
  EXPECT_EQ(conversation.mPhrase, CConversation::kNone);
  CConversation unstarted;
  EXPECT_EQ(next(unstarted), "(none)");
}

TEST_F(DialogScriptsTest, EveryOptionKeepsItsPositionInTheOptionsText) {
  load("#DIALOGBLOCK Name Lines #PHRASE Q ~ Pick~ A ~ two\nlines~ ~ Stop A ~ ~ ~ Stop A ~ last~ ~ Stop #PHEND #END");
  CConversation conversation;
  ASSERT_TRUE(conversation.startByName("Lines"));
  // An offered answer takes one line: a newline inside it becomes a blank, and an empty answer is
  // written as a blank. The line, counted from 0, is therefore the position to give to
  // chooseAnswer.
  EXPECT_EQ(next(conversation), "Pick|two lines\n \nlast\n");
  // The answer itself keeps its text.
  EXPECT_STREQ(dialogBlocks()->at(0)->mPhrases.at(0)->mAnswers.at(0)->mText.text(), "two\nlines");
}

TEST_F(DialogScriptsTest, ParametersTakeTheOwnersGlobalsTheyAreBoundTo) {
  load("#DIALOGBLOCK Name Deal LocalVars $a 1 ~ Parameters $price 10 $rate 3 $tip 0 ~ #END");
  CConversation conversation;
  ASSERT_TRUE(conversation.startByName("Deal"));
  // An entry pairs a parameter with the name of the owner's global that supplies its value.
  // addParameters comes first, as bindParameters looks the values up through these entries.
  CDialogVariableList entries;
  entries.add("$a", "$gold");
  entries.add("$price", "$gold");
  entries.add("$tip", "$missing");
  conversation.addParameters(entries);
  CDialogVariableList globals;
  globals.add("$gold", "50");
  conversation.bindParameters(globals);
  // $a is a local variable, so its entry has no effect. $price takes 50; $rate has no entry and
  // $tip names a global that the owner lacks, so they keep their defaults 3 and 0.
  EXPECT_STREQ(conversation.value("$a"), "1");
  EXPECT_STREQ(conversation.value("$price"), "50");
  EXPECT_STREQ(conversation.value("$rate"), "3");
  EXPECT_STREQ(conversation.value("$tip"), "0");
}

}  // namespace
