/*
 * Covers dialogs from single text buffers up to whole saved states. Each case starts with a global
 * block list in which Smith has index 0 and Guard index 1, and the indexes expected below rest on
 * that order. Chunks are built by hand with Bytes, so the expected layout does not lean on the
 * saving code it is compared with; load() and saved() then carry them into a CDialogState and
 * back. Errors are read from the captured log.
 */
#include "rules/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/stream.h"
#include "data_files.h"
#include "rules/token_reader.h"

namespace {

bool logHas(const LogCapture& log, const std::string& part) {
  for (const auto& line : log.text())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Little-endian bytes of a chunk, field by field.
struct Bytes {
  std::string data;
  // Masking gives negative numbers their two's complement form: -1 becomes FF FF, and 3000
  // (0x0BB8) becomes B8 0B. Bits above the sixteenth are dropped.
  Bytes& i16(int v) {
    data += char(v & 0xFF);
    data += char((v >> 8) & 0xFF);
    return *this;
  }
  Bytes& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data += char((v >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& raw(const std::string& bytes) {
    data += bytes;
    return *this;
  }
  // A text's buffer: its length, then the bytes as they stand.
  Bytes& text(const std::string& buffer) { return u32(uint32_t(buffer.size())).raw(buffer); }
};

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

std::string saved(const CDialogState& state) {
  CMemoryStream out;
  // ASSERT cannot be used in a function that returns a value, so a failed save is recorded and the
  // bytes written so far are still returned.
  EXPECT_TRUE(state.save(out));
  return bytesOf(out);
}

bool load(CDialogState& state, const std::string& bytes) {
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  return state.load(in);
}

class DialogsTest : public ::testing::Test {
 protected:
  DialogsTest() {
    CDialogBlock* smith = registerDialogBlock("Smith");
    smith->mLocalVars.add("$met", "0");
    smith->mParameters.add("$price", "10");
    registerDialogBlock("Guard");
  }
  // The list outlives a case. Blocks left in it would be found before those the next case
  // registers, because the lookup returns the first match.
  ~DialogsTest() override { deleteDialogBlocks(); }

  // A state of two conversations, one on "Smith" with a parameter and offered
  // answers, with buffers larger than their texts, then its global variables.
  static std::string twoConversations() {
    Bytes b;
    b.raw("GDLG").i16(1).i16(2);
    // A conversation holds its counts of locals and parameters, its block name behind a length,
    // the phrase, the question, and the offered answers behind their count. Smith is stored as 5
    // letters and 2 NULs, hence 7.
    b.i16(1).i16(1).i16(7).raw(std::string("Smith\0\0", 7)).i16(2).i16(-1).i16(2).i16(0).i16(3);
    // The second value reads as "1" because its text ends at the NUL, yet all 4 bytes must be
    // kept, or saving would not give the same chunk back.
    b.i16(3).text(std::string("$met\0\0", 6)).text(std::string("1\0ld", 4));
    b.text(std::string("$price\0\0", 8)).text(std::string("10\0\0", 4));
    b.text(std::string("$G_gr\0\0", 7)).text("");
    // This parameter list is separate from the three variables above: here $price is tied to the
    // name $gold, while the variable $price holds 10.
    b.i16(1).text(std::string("$price\0\0", 8)).text(std::string("$gold\0\0", 7));
    b.i16(0).i16(0).i16(7).raw(std::string("Guard\0\0", 7)).i16(-1).i16(-1).i16(0).i16(0).i16(0);
    b.i16(1).text(std::string("$app\0\0", 6)).text(std::string("Ann\0\0", 5));
    return b.data;
  }

  DataFiles files;
  LogCapture& log = files.log;
};

TEST_F(DialogsTest, TextsGrowToTheirLengthAndTwoAndNeverShrink) {
  CDialogText text;
  EXPECT_EQ(text.buffer(), nullptr);
  EXPECT_STREQ(text.text(), "");
  ASSERT_TRUE(text.assign("hello"));
  // 5 letters and 2 bytes make 7. The next text would need 4 but keeps the 7, and later 12 letters
  // grow the buffer to 14.
  EXPECT_EQ(text.capacity(), 7u);
  ASSERT_TRUE(text.assign("hi"));
  EXPECT_EQ(text.capacity(), 7u);
  EXPECT_STREQ(text.text(), "hi");
  // The rest of the buffer holds nothing of the old text.
  EXPECT_EQ(std::string(text.buffer(), 7), std::string("hi\0\0\0\0\0", 7));
  ASSERT_TRUE(text.assign("a longer one"));
  EXPECT_EQ(text.capacity(), 14u);
  // A saved buffer without a NUL of its own still ends.
  ASSERT_TRUE(text.assignBuffer("abc", 3));
  EXPECT_STREQ(text.text(), "abc");
  // Unlike assign, assignBuffer takes the given length as the capacity, here going from 14 down to
  // 3. A loaded text can so be saved with the length it came with.
  EXPECT_EQ(text.capacity(), 3u);
}

TEST_F(DialogsTest, BlocksAreFoundByTheirExactName) {
  CDialogBlock* twin = registerDialogBlock("Smith");
  ASSERT_NE(twin, nullptr);
  dialogBlocks()->add(new CDialogBlock);  // no Name
  EXPECT_EQ(findDialogBlock(dialogBlocks(), "Smith"), 0);
  EXPECT_EQ(findDialogBlock(dialogBlocks(), "Guard"), 1);
  EXPECT_EQ(findDialogBlock(dialogBlocks(), "smith"), -1);
  // An empty name matches nothing, not even the nameless block that was just added.
  EXPECT_EQ(findDialogBlock(dialogBlocks(), ""), -1);
  EXPECT_EQ(findDialogBlock(dialogBlocks(), nullptr), -1);
  EXPECT_EQ(findDialogBlock(nullptr, "Smith"), -1);
  newDialogBlocks();
  EXPECT_EQ(findDialogBlock(dialogBlocks(), "Smith"), -1);
}

TEST_F(DialogsTest, VariableListsSetFindAndCopy) {
  CDialogVariableList list;
  list.add("$a", "1");
  EXPECT_TRUE(list.set("$a", "2"));
  EXPECT_TRUE(list.set("$b", "3"));
  EXPECT_FALSE(list.setExisting("$c", "4"));
  ASSERT_EQ(list.getCount(), 2);
  EXPECT_STREQ(list.find("$a")->mValue.text(), "2");
  EXPECT_EQ(list.find("$A"), nullptr);
  CDialogVariableList copy;
  copy.add("$z", "0");
  // Copying appends: $z stays at index 0 and the copied entries land at 1 and 2. The copy has
  // entries of its own, so the pointers differ.
  ASSERT_TRUE(copyDialogVariables(copy, list));
  ASSERT_EQ(copy.getCount(), 3);
  EXPECT_STREQ(copy.at(2)->mName.text(), "$b");
  EXPECT_NE(copy.at(2), list.at(1));
}

TEST_F(DialogsTest, ConditionListsAndAssignmentsRead) {
  struct Case {
    const char* text;
    int conditions;
    // 1 stands for & and 0 for |, in reading order. A joiner stays recorded when the list breaks
    // off behind it, so there can be as many joiners as conditions instead of one fewer.
    std::vector<int32_t> joiners;
    const char* next;  // the token after the list
    bool error;
  } cases[] = {
      {"~ next", 0, {}, "next", false},
      {"$a 1 ~ next", 1, {}, "next", false},
      {"$a 1 & $b 2 | $c 0 ~ next", 3, {1, 0}, "next", false},
      // An unknown joiner is an error and the list goes on without it.
      {"$a 1 + $b 2 ~ next", 2, {}, "next", true},
      // A token that is no variable ends the list, consumed.
      {"$a 1 & stop next", 1, {1}, "next", false},
      // The joiner is the data's last token: the pair is dropped.
      {"$a 1 & $b 2 ~", 1, {1}, nullptr, true},
  };
  for (const auto& c : cases) {
    log.reset();
    CTokenReader reader(c.text, int32_t(std::strlen(c.text)));
    CDialogConditionList list;
    readConditionList(reader, list);
    EXPECT_EQ(list.getCount(), c.conditions) << c.text;
    ASSERT_EQ(list.joinerCount(), int32_t(c.joiners.size())) << c.text;
    for (size_t k = 0; k < c.joiners.size(); ++k) EXPECT_EQ(list.joiner(int32_t(k)), c.joiners[k]) << c.text;
    EXPECT_EQ(logHas(log, "Error in dialog format:"), c.error) << c.text;
    if (c.next) {
      reader.readWord(gTokenBuffer);
      EXPECT_STREQ(gTokenBuffer, c.next) << c.text;
    }
  }
  CDialogConditionList conditions;
  // The x behind the tilde is needed: with ~ as the last token the pair would be dropped and the
  // list would stay empty.
  CTokenReader reader("$b 2 ~ x", 8);
  readConditionList(reader, conditions);
  EXPECT_STREQ(conditions.at(0)->mValue.text(), "2");

  const char* text = "$cost 100 $who ~ ~ next";
  CTokenReader assignments(text, int32_t(std::strlen(text)));
  CDialogVariableList list;
  readVariableAssignments(assignments, list);
  ASSERT_EQ(list.getCount(), 2);
  EXPECT_STREQ(list.at(0)->mName.text(), "$cost");
  EXPECT_STREQ(list.at(0)->mValue.text(), "100");
  // A value is the next token, whatever it is.
  EXPECT_STREQ(list.at(1)->mValue.text(), "~");
  assignments.readWord(gTokenBuffer);
  EXPECT_STREQ(gTokenBuffer, "next");
}

TEST_F(DialogsTest, AConversationStartsWithTheBlocksVariables) {
  CConversation conversation;
  conversation.mVariables.add("$G_gr", "1");
  EXPECT_FALSE(conversation.start(-1));
  EXPECT_FALSE(conversation.start(2));
  EXPECT_EQ(conversation.mBlock, CConversation::kNone);
  EXPECT_EQ(conversation.block(), nullptr);
  ASSERT_TRUE(conversation.start(0));
  EXPECT_EQ(conversation.block(), dialogBlocks()->at(0));
  // The variable that was already there stays at index 0; the block's local and then its parameter
  // are added behind it.
  ASSERT_EQ(conversation.mVariables.getCount(), 3);
  EXPECT_STREQ(conversation.mVariables.at(1)->mName.text(), "$met");
  EXPECT_STREQ(conversation.mVariables.at(2)->mName.text(), "$price");
  EXPECT_EQ(conversation.mLocalCount, 1);
  EXPECT_EQ(conversation.mParameterCount, 1);

  CDialogLinkList links;
  auto* link = new CDialogLink;
  link->mBlock = 1;
  link->mVariables.add("$price", "$gold");
  links.add(link);
  CDialogVariableList globals;
  globals.add("$gold", "5");
  EXPECT_EQ(newDialogState(CDialogLinkList(), globals), nullptr);
  std::unique_ptr<CDialogState> state(newDialogState(links, globals));
  ASSERT_NE(state, nullptr);
  CConversation* first = state->firstConversation();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mBlock, 1);
  ASSERT_EQ(first->mParameterList.getCount(), 1);
  EXPECT_STREQ(first->mParameterList.at(0)->mValue.text(), "$gold");
  ASSERT_EQ(state->mGlobals.getCount(), 1);
  EXPECT_STREQ(state->mGlobals.at(0)->mValue.text(), "5");
  EXPECT_EQ(CDialogState().firstConversation(), nullptr);
}

TEST_F(DialogsTest, TheChunkRoundTripsByteForByte) {
  std::string bytes = twoConversations();
  CDialogState state;
  ASSERT_TRUE(load(state, bytes));
  ASSERT_EQ(state.mConversations.getCount(), 2);
  const CConversation* smith = state.mConversations.at(0);
  EXPECT_EQ(smith->mBlock, 0);
  EXPECT_EQ(smith->mLocalCount, 1);
  EXPECT_EQ(smith->mParameterCount, 1);
  EXPECT_EQ(smith->mPhrase, 2);
  EXPECT_EQ(smith->mQuestion, CConversation::kNone);
  ASSERT_EQ(smith->mOfferedCount, 2);
  EXPECT_EQ(smith->mOfferedAnswers[1], 3);
  ASSERT_EQ(smith->mVariables.getCount(), 3);
  EXPECT_STREQ(smith->mVariables.at(0)->mValue.text(), "1");
  EXPECT_STREQ(smith->mVariables.at(2)->mValue.text(), "");
  EXPECT_STREQ(smith->mParameterList.at(0)->mValue.text(), "$gold");
  EXPECT_EQ(state.mConversations.at(1)->mBlock, 1);
  ASSERT_EQ(state.mGlobals.getCount(), 1);
  EXPECT_STREQ(state.mGlobals.at(0)->mName.text(), "$app");
  EXPECT_EQ(saved(state), bytes);

  // A state made in play saves and loads to the same bytes, ten conversations and
  // more all written.
  for (int n : {0, 10, 12}) {
    CDialogState made;
    for (int i = 0; i < n; ++i) {
      auto* conversation = new CConversation;
      // Even numbers start Smith, odd ones Guard. Smith already has $met, whose new value outgrows
      // the old buffer; Guard has no such variable, so set appends it. With ten or more
      // conversations the chunk holds both.
      conversation->start(int16_t(i % 2));
      conversation->mVariables.set("$met", "a value longer than before");
      made.mConversations.add(conversation);
    }
    made.mGlobals.add("$G_home", "1");
    std::string first = saved(made);
    CDialogState again;
    ASSERT_TRUE(load(again, first)) << n;
    EXPECT_EQ(again.mConversations.getCount(), n);
    EXPECT_EQ(saved(again), first) << n;
  }
}

TEST_F(DialogsTest, AConversationOnAVanishedBlockLoadsWithoutOne) {
  std::string bytes = twoConversations();
  newDialogBlocks();
  registerDialogBlock("Smith");
  CDialogState state;
  // The chunk refers to blocks by name. Guard is not in the new list, so its conversation cannot
  // be tied to a block, but the load still succeeds and the conversation is kept.
  ASSERT_TRUE(load(state, bytes));
  EXPECT_EQ(state.mConversations.at(1)->mBlock, CConversation::kNone);
  // Saved again, it names no block.
  std::string again = saved(state);
  // The ten bytes are zero locals, zero parameters and a name length of zero, then phrase and
  // question at -1.
  EXPECT_NE(again.find(std::string("\0\0\0\0\0\0\xff\xff\xff\xff", 10)), std::string::npos);
  CDialogState reloaded;
  ASSERT_TRUE(load(reloaded, again));
  EXPECT_EQ(reloaded.mConversations.at(1)->mBlock, CConversation::kNone);
}

TEST_F(DialogsTest, ACorruptChunkIsRefusedAndChangesNothing) {
  CDialogState state;
  state.mGlobals.add("$kept", "1");
  // A refusal must write exactly one log line and leave the state as it was: the global set
  // beforehand survives, and no conversation from a half-read chunk stays behind.
  auto expectRefused = [&](const std::string& bytes, const char* why) {
    log.reset();
    EXPECT_FALSE(load(state, bytes)) << why;
    EXPECT_EQ(state.mConversations.getCount(), 0) << why;
    EXPECT_EQ(state.mGlobals.getCount(), 1) << why;
    EXPECT_EQ(log.lines(), 1) << why;
  };
  std::string whole = twoConversations();
  for (size_t length = 0; length < whole.size(); ++length) expectRefused(whole.substr(0, length), "cut");
  expectRefused("GDLX" + whole.substr(4), "tag");
  EXPECT_TRUE(logHas(log, "Wrong format for saving dialogs"));

  std::string header = Bytes().raw("GDLG").i16(1).data;
  // Eight numbers of 2 bytes make 16 bytes. The first two are the counts of locals and parameters,
  // which is why the loop below cuts off 4 bytes and puts its own counts there.
  std::string empty = Bytes().i16(0).i16(0).i16(0).i16(-1).i16(-1).i16(0).i16(0).i16(0).data;
  expectRefused(header + Bytes().i16(-1).i16(0).data, "negative conversation count");
  expectRefused(header + Bytes().i16(3000).data + empty + Bytes().i16(0).data, "more conversations than data");
  expectRefused(header + Bytes().i16(0).i16(-2).data, "negative variable count");
  std::string padding(16, '\0');
  expectRefused(header + Bytes().i16(0).i16(1).u32(0xFFFFFFFFu).u32(0).data, "name longer than the data");
  expectRefused(header + Bytes().i16(1).i16(0).i16(0).i16(-5).data + padding, "negative block name length");
  expectRefused(header + Bytes().i16(1).i16(0).i16(0).i16(0).i16(-1).i16(-1).i16(20000).data + padding,
                "answers past the data");
  // Counts of locals and parameters that point past the variables.
  for (auto [locals, parameters] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
    // The record has no variables, so a single local or parameter already points past them;
    // negative counts are refused as well.
    std::string bad = header + Bytes().i16(1).i16(locals).i16(parameters).data + empty.substr(4) + Bytes().i16(0).data;
    expectRefused(bad, "counts past the variables");
  }
  EXPECT_TRUE(logHas(log, "Cannot read a dialog state"));
  // The same empty record with matching counts loads, so the refusals above come from the changed
  // fields and not from the hand-made layout.
  EXPECT_TRUE(load(state, header + Bytes().i16(1).data + empty + Bytes().i16(0).data));
}

}  // namespace
