/*
 * Turns dialog scripts into a global list of blocks, lets conversations pick questions and apply
 * answers from them, and stores conversations in a save stream. The script readers descend from
 * block to phrase to question or answer and pass each token through the shared gTokenBuffer, so a
 * token has to be used or copied before the next read. Conversations refer to their block by
 * position and look it up at each use, while their variables are their own copies, against which
 * conditions are tested. Scripts are therefore loaded before links are read, conversations started
 * or a saved state loaded, because those steps resolve names or positions in the global list.
 */
#include "rules/dialogs.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/stream.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

namespace {

// Owns the blocks. Conversations keep positions in this list and mChosenCommands points into its
// answers, so after a replacement the pointer dangles and a position may name a different block.
CDialogBlockList* gDialogBlocks = nullptr;

constexpr int16_t kStateVersion = 1;

void formatError(const char* token) {
  gameLog("Error in dialog format:");
  gameLog(token);
}

// The next token into the shared buffer (empty when the data had ended); false when
// no data remains after it, so the file's very last token is not acted on.
bool readToken(CTokenReader& reader) {
  // Emptied so that the previous token cannot stand in for a missing one: several callers look at
  // the buffer whatever this function returns.
  if (reader.atEnd()) gTokenBuffer[0] = 0;
  return reader.readWord(gTokenBuffer);
}

// Adds the item, or deletes it when the list is full.
template <class T>
bool addOrDelete(COwningPtrList<T>& list, T* item) {
  // Ownership passes to the list only when add succeeds; otherwise the item is freed here, so
  // callers must not touch it after a false result.
  if (item && list.add(item)) return true;
  delete item;
  return false;
}

}  // namespace

// ---- texts and variables ----

CDialogText::~CDialogText() { std::free(mText); }

// The text must not point into this object's own buffer, which is freed or zeroed before the copy
// is made.
bool CDialogText::assign(const char* text) {
  if (!text) text = "";
  size_t length = std::strlen(text);
  // Keeps length + 2 within the uint32 capacity and leaves room for the extra NUL.
  if (length > UINT32_MAX - 3) return false;
  // For "yes" the length is 3, so the capacity becomes 5 and 6 bytes are allocated. Assigning "no"
  // later needs 4, fits, and reuses the buffer. A capacity of 0 is below length + 2 for every
  // text, so the reuse branch has a buffer to write to.
  if (mCapacity < length + 2) {
    auto* grown = static_cast<char*>(std::calloc(length + 3, 1));
    if (!grown) return false;
    std::free(mText);
    mText = grown;
    mCapacity = uint32_t(length + 2);
  } else {
    // Clears the whole capacity, not just the new text's length, because saves write all of it; a
    // shorter text would otherwise be followed by the tail of the older one.
    std::memset(mText, 0, mCapacity);
  }
  std::memcpy(mText, text, length);
  return true;
}

// Takes the capacity as given instead of length + 2, which lets a loaded text be written back with
// the same size. Capacity 0 drops the buffer, and text() then yields "". The old buffer is
// released only after the new one is complete.
bool CDialogText::assignBuffer(const void* bytes, uint32_t capacity) {
  char* copy = nullptr;
  if (capacity > 0) {
    // One byte more than the capacity is allocated for the closing NUL, and that sum must not wrap
    // where size_t has 32 bits.
    if (capacity == UINT32_MAX) return false;
    copy = static_cast<char*>(std::malloc(size_t(capacity) + 1));
    if (!copy) return false;
    std::memcpy(copy, bytes, capacity);
    copy[capacity] = 0;
  }
  std::free(mText);
  mText = copy;
  mCapacity = capacity;
  return true;
}

bool CDialogText::equals(const char* other) const { return other && std::strcmp(text(), other) == 0; }

// With duplicate names the earliest entry wins. Since start appends locals before parameters, a
// local hides a parameter of the same name from conditions and assignments.
CDialogVariable* CDialogVariableList::find(const char* name) const {
  for (int i = 0; i < getCount(); ++i)
    if (at(i)->mName.equals(name)) return at(i);
  return nullptr;
}

// Does not look for an existing entry, so a repeated name is appended as a second one that find
// does not reach; set is the method that avoids this.
CDialogVariable* CDialogVariableList::add(const char* name, const char* value) {
  auto* variable = new CDialogVariable;
  if (!variable || !variable->mName.assign(name) || !variable->mValue.assign(value)) {
    delete variable;
    return nullptr;
  }
  return addOrDelete(*this, variable) ? variable : nullptr;
}

bool CDialogVariableList::set(const char* name, const char* value) {
  CDialogVariable* variable = find(name);
  return variable ? variable->mValue.assign(value) : add(name, value) != nullptr;
}

bool CDialogVariableList::setExisting(const char* name, const char* value) {
  CDialogVariable* variable = find(name);
  return variable && variable->mValue.assign(value);
}

// Stops at the first failure and leaves the pairs copied so far in the target. Source and target
// must be different lists, as the loop reads the source's count anew on each pass.
bool copyDialogVariables(CDialogVariableList& target, const CDialogVariableList& source) {
  for (int i = 0; i < source.getCount(); ++i) {
    const CDialogVariable* variable = source.at(i);
    if (!target.add(variable->mName.text(), variable->mValue.text())) return false;
  }
  return true;
}

CDialogConditionList::~CDialogConditionList() {
  std::free(mJoiners);
  std::free(mJoinerPositions);
}

// The count rises only after both arrays have grown and been written, so a failed growth leaves
// the existing joiners as they were.
bool CDialogConditionList::addJoiner(int32_t joiner) {
  if (mJoinerCount >= INT16_MAX || !growArray(&mJoiners, mJoinerCount) ||
      !growArray(&mJoinerPositions, mJoinerCount))
    return false;
  mJoiners[mJoinerCount] = joiner;
  // The number of conditions so far is the index of the next one. In "a & b | c" the joiners get
  // positions 1 and 2. This is why a condition has to be added before the joiner that follows it.
  mJoinerPositions[mJoinerCount] = getCount();
  ++mJoinerCount;
  return true;
}

int32_t CDialogConditionList::joinerBefore(int32_t condition) const {
  for (int32_t k = 0; k < mJoinerCount; ++k)
    if (mJoinerPositions[k] == condition) return mJoiners[k];
  return 1;
}

// With a true and b and c false, "a | b & c" goes true, true, false. Giving "&" precedence would
// yield true instead, so script conditions depend on this left-to-right order.
bool CDialogConditionList::holds(const CDialogVariableList& variables) const {
  bool result = true;
  for (int32_t i = 0; i < getCount(); ++i) {
    bool condition = conditionHolds(variables, *at(i));
    if (i == 0)
      result = condition;
    else if (joinerBefore(i) == 1)
      result = result && condition;
    else
      result = result || condition;
  }
  return result;
}

// A variable that does not exist fails the condition, even one that asks for an empty value.
bool conditionHolds(const CDialogVariableList& variables, const CDialogVariable& condition) {
  const CDialogVariable* variable = variables.find(condition.mName.text());
  return variable && variable->mValue.equals(condition.mValue.text());
}

// ---- blocks ----

CDialogBlockList* dialogBlocks() { return gDialogBlocks; }

CDialogBlockList* newDialogBlocks() {
  deleteDialogBlocks();
  gDialogBlocks = new CDialogBlockList(true);
  return gDialogBlocks;
}

// The pointer is cleared so that dialogBlocks() reports no list and a second call does nothing.
void deleteDialogBlocks() {
  delete gDialogBlocks;
  gDialogBlocks = nullptr;
}

// The name is not checked against existing blocks; when it is already taken, findDialogBlock goes
// on returning the earlier block.
CDialogBlock* registerDialogBlock(const char* name) {
  if (!gDialogBlocks && !newDialogBlocks()) return nullptr;
  auto* block = new CDialogBlock;
  if (!block || !block->mName.assign(name)) {
    delete block;
    return nullptr;
  }
  return addOrDelete(*gDialogBlocks, block) ? block : nullptr;
}

int16_t findDialogBlock(const CDialogBlockList* list, const char* name) {
  if (!list || !name) return -1;
  // A block whose Name has no buffer does not match, not even an empty name. The bound on i keeps
  // the cast to int16 exact.
  for (int i = 0; i < list->getCount() && i <= INT16_MAX; ++i)
    if (list->at(i)->hasName(name)) return int16_t(i);
  return -1;
}

// ---- script lists ----

CDialogVariable* readDialogVariable(CTokenReader& reader) {
  // A "$name" that is the data's last token also ends up here, since no value can follow it.
  if (!readToken(reader)) {
    formatError(gTokenBuffer);
    return nullptr;
  }
  if (gTokenBuffer[0] != '$') return nullptr;
  auto* variable = new CDialogVariable;
  // After a failed assignment the value is still read below, which keeps the reader in step with
  // the name and value pairs.
  if (variable && !variable->mName.assign(gTokenBuffer)) {
    delete variable;
    variable = nullptr;
  }
  // The value is the next token, whatever it is.
  reader.readWord(gTokenBuffer);
  if (variable && !variable->mValue.assign(gTokenBuffer)) {
    delete variable;
    variable = nullptr;
  }
  return variable;
}

// A pair the full list refuses is deleted but reading goes on, so the remaining pairs are consumed
// here and do not reach the caller as unknown tokens.
void readVariableAssignments(CTokenReader& reader, CDialogVariableList& list) {
  while (CDialogVariable* variable = readDialogVariable(reader)) addOrDelete(list, variable);
}

// For "$a 1 & $b 2 ~" this adds a, a joiner at position 1, then b, and stops at "~". For a lone
// "~" readDialogVariable consumes it and returns null, which gives an empty list. If the joiner is
// missing, as in "$a 1 $b 2 ~", "$b" is logged as a bad joiner, the 2 ends the list, and the "~"
// is left for the caller to read.
void readConditionList(CTokenReader& reader, CDialogConditionList& list) {
  while (CDialogVariable* condition = readDialogVariable(reader)) {
    if (!readToken(reader)) {
      formatError(gTokenBuffer);
      delete condition;
      return;
    }
    // Has to come before addJoiner, which records the current count as the joiner's position. Only
    // the first character of the joiner token is looked at.
    addOrDelete(list, condition);
    char joiner = gTokenBuffer[0];
    if (joiner == '~') return;
    if (joiner == '&')
      list.addJoiner(1);
    else if (joiner == '|')
      list.addJoiner(0);
    else
      formatError(gTokenBuffer);
  }
}

namespace {

bool isKeyword(const char* token, const char* keyword) { return equalsIgnoreCase(token, keyword); }

// The text of a question or answer up to its "~" into the shared buffer. False, with
// the error lines, when the data had ended or nothing but blanks follows the "~".
bool readDialogText(CTokenReader& reader, CDialogText& text) {
  if (reader.atEnd()) gTokenBuffer[0] = 0;
  int32_t length = 0;
  if (!reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length)) {
    formatError(gTokenBuffer);
    return false;
  }
  text.assign(gTokenBuffer);
  return true;
}

}  // namespace

// The condition list consumes its own closing "~", so the text starts right after it. Without a
// text the half-built question is freed and the phrase goes on with the next token.
CDialogQuestion* readDialogQuestion(CTokenReader& reader) {
  auto question = std::make_unique<CDialogQuestion>();
  readConditionList(reader, question->mConditions);
  if (!readDialogText(reader, question->mText)) return nullptr;
  return question.release();
}

// Reads conditions, text, actions and ending in that order. From "~ Yes ~ $met 1 ~ Jump" comes an
// answer without conditions that sets $met to 1 and has stop flag 0. Only a missing text yields
// null; errors in the actions or the ending are logged and the answer is kept.
CDialogAnswer* readDialogAnswer(CTokenReader& reader) {
  auto answer = std::make_unique<CDialogAnswer>();
  readConditionList(reader, answer->mConditions);
  if (!readDialogText(reader, answer->mText)) return nullptr;
  while (!reader.atEnd()) {
    if (!readToken(reader)) {
      formatError(gTokenBuffer);
      break;
    }
    if (gTokenBuffer[0] == '~') break;
    if (gTokenBuffer[0] == '$') {
      // The name is stored with its "$", the spelling under which chooseAnswer looks up the
      // conversation's variable.
      auto* assignment = new CDialogVariable;
      assignment->mName.assign(gTokenBuffer);
      readToken(reader);
      assignment->mValue.assign(gTokenBuffer);
      addOrDelete(answer->mAssignments, assignment);
    } else if (gTokenBuffer[0] == '@') {
      auto* command = new CDialogText;
      if (command->assign(gTokenBuffer))
        addOrDelete(answer->mCommands, command);
      else
        delete command;
    } else {
      formatError(gTokenBuffer);
    }
  }
  // The result is ignored on purpose of the comparison below: an ending that is the file's last
  // token is still in the buffer and counts. Anything but the two keywords leaves the stop flag at
  // its default of 1.
  readToken(reader);
  if (isKeyword(gTokenBuffer, "Stop"))
    answer->mStop = 1;
  else if (isKeyword(gTokenBuffer, "Jump"))
    answer->mStop = 0;
  else
    formatError(gTokenBuffer);
  return answer.release();
}

// A phrase without "#PHEND" is still returned with what was read, ending when the data does.
CDialogPhrase* readDialogPhrase(CTokenReader& reader) {
  auto phrase = std::make_unique<CDialogPhrase>();
  while (readToken(reader)) {
    if (gTokenBuffer[0] == 'C') {
      // A second "C" appends to the same list, and its first condition has no joiner and so
      // combines with "and". "C $a 1 | $b 1 ~ C $c 1 | $d 1 ~" tests as ((a or b) and c) or d, not
      // as two separate groups.
      readConditionList(reader, phrase->mConditions);
    } else if (gTokenBuffer[0] == 'Q') {
      if (CDialogQuestion* question = readDialogQuestion(reader)) addOrDelete(phrase->mQuestions, question);
    } else if (gTokenBuffer[0] == 'A') {
      if (CDialogAnswer* answer = readDialogAnswer(reader)) addOrDelete(phrase->mAnswers, answer);
    } else if (isKeyword(gTokenBuffer, "#PHEND")) {
      break;
    } else {
      formatError(gTokenBuffer);
    }
  }
  return phrase.release();
}

// Tests for the end of data before each token instead of relying on readToken's result, so an
// "#END" that closes the file is still acted on. Repeated "LocalVars" or "Parameters" sections add
// to the same lists.
CDialogBlock* readDialogBlock(CTokenReader& reader) {
  auto block = std::make_unique<CDialogBlock>();
  // The count is compared again after the block, so that several cuts in one block give a single
  // log line and cuts in earlier blocks are not reported for this one.
  int32_t cuts = reader.cutCount();
  while (!reader.atEnd()) {
    readToken(reader);
    if (isKeyword(gTokenBuffer, "#PHRASE")) {
      if (CDialogPhrase* phrase = readDialogPhrase(reader)) addOrDelete(block->mPhrases, phrase);
    } else if (isKeyword(gTokenBuffer, "Name")) {
      readToken(reader);
      block->mName.assign(gTokenBuffer);
    } else if (isKeyword(gTokenBuffer, "LocalVars")) {
      readVariableAssignments(reader, block->mLocalVars);
    } else if (isKeyword(gTokenBuffer, "Parameters")) {
      readVariableAssignments(reader, block->mParameters);
    } else if (isKeyword(gTokenBuffer, "#END")) {
      break;
    } else {
      gameLogFormat("Trash: %s", gTokenBuffer);
    }
  }
  if (reader.cutCount() != cuts)
    gameLogFormat("Dialog block \"%s\": a text or token over %d bytes was cut", block->mName.text(),
                  kTokenBufferSize - 1);
  return block.release();
}

void readDialogScripts(CTokenReader& reader, CDialogBlockList& list) {
  while (!reader.atEnd()) {
    readToken(reader);
    if (!isKeyword(gTokenBuffer, "#DIALOGBLOCK")) continue;
    if (CDialogBlock* block = readDialogBlock(reader)) addOrDelete(list, block);
  }
}

// The old list is gone before the file is read, even if reading then fails. Block positions
// obtained earlier, such as those in links, must be resolved again afterwards.
void loadDialogScripts(const char* path) {
  CDialogBlockList* list = newDialogBlocks();
  std::unique_ptr<CTokenReader> reader(readDataFile(path));
  if (list && reader) readDialogScripts(*reader, *list);
}

// ---- template links ----

void readDialogLink(CTokenReader& reader, CDialogLinkList& links, const char* failure) {
  reader.readWord(gTokenBuffer);
  // The name is turned into a position at once and only the position is kept, so the scripts have
  // to be loaded before the templates that link to them.
  int16_t block = findDialogBlock(dialogBlocks(), gTokenBuffer);
  if (block < 0) {
    gameLog(failure);
    return;
  }
  auto* link = new CDialogLink;
  if (!link) return;
  link->mBlock = block;
  readConditionList(reader, link->mConditions);
  readVariableAssignments(reader, link->mVariables);
  addOrDelete(links, link);
}

// ---- conversations and state ----

CConversation::~CConversation() { std::free(mOfferedAnswers); }

// Expects a conversation without variables: bindParameters counts from the front of the list. With
// 2 locals and 1 parameter, the locals take indexes 0 and 1 and the parameter index 2. On false
// after a failed copy, the block is already set and part of the variables may be there.
bool CConversation::start(int16_t block) {
  const CDialogBlockList* list = dialogBlocks();
  if (!list || block < 0 || block >= list->getCount()) return false;
  const CDialogBlock* source = list->at(block);
  mBlock = uint16_t(block);
  bool copied = copyDialogVariables(mVariables, source->mLocalVars) &&
                copyDialogVariables(mVariables, source->mParameters);
  mLocalCount = uint16_t(source->mLocalVars.getCount());
  mParameterCount = int16_t(source->mParameters.getCount() <= INT16_MAX ? source->mParameters.getCount() : INT16_MAX);
  return copied;
}

bool CConversation::startByName(const char* name) {
  int16_t block = findDialogBlock(dialogBlocks(), name);
  return block >= 0 && start(block);
}

bool CConversation::addParameters(const CDialogVariableList& list) { return copyDialogVariables(mParameterList, list); }

// kNone is 0xFFFF, beyond the largest int16 position of 32767, so it cannot clash with a real
// block.
const CDialogBlock* CConversation::block() const {
  const CDialogBlockList* list = dialogBlocks();
  return list && mBlock != kNone ? list->at(mBlock) : nullptr;
}

// The copy is made before the old array is freed, so a failure keeps the previous offer. A count
// of 0 or less clears the offer.
bool CConversation::setOfferedAnswers(const uint16_t* answers, int16_t count) {
  uint16_t* copy = nullptr;
  if (count > 0) {
    copy = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * size_t(count)));
    if (!copy) return false;
    std::memcpy(copy, answers, sizeof(uint16_t) * size_t(count));
  }
  std::free(mOfferedAnswers);
  mOfferedAnswers = copy;
  mOfferedCount = count > 0 ? count : 0;
  return true;
}

// The returned text belongs to the variable; assigning that variable again may free it, so copy it
// if it must last.
const char* CConversation::value(const char* name) const {
  const CDialogVariable* variable = mVariables.find(name);
  return variable ? variable->mValue.text() : nullptr;
}

// Resolves in two steps. If parameter "$price" has the entry "$cost" in mParameterList and the
// global "$cost" is "25", then "$price" becomes "25". It needs start and addParameters to have
// run, and it copies the value, so later changes of the global do not show until it is called
// again.
void CConversation::bindParameters(const CDialogVariableList& globals) {
  int32_t last = mLocalCount + (mParameterCount > 0 ? mParameterCount : 0);
  // Also bounded by the real number of variables, because a copy that stopped early can leave
  // fewer than the counts say.
  for (int32_t i = mLocalCount; i < last && i < mVariables.getCount(); ++i) {
    CDialogVariable* parameter = mVariables.at(i);
    const CDialogVariable* entry = mParameterList.find(parameter->mName.text());
    const CDialogVariable* global = entry ? globals.find(entry->mValue.text()) : nullptr;
    if (global) parameter->mValue.assign(global->mValue.text());
  }
}

namespace {

using CFreeText = std::unique_ptr<char, decltype(&std::free)>;

// The offered answers' texts, each ended by a line feed, where a line feed of a
// text stands as a blank and an empty text as one blank.
char* joinOptions(const CDialogPhrase& phrase, const uint16_t* offered, int32_t count) {
  size_t length = 0;
  // The 2 covers the line feed and the blank that replaces an empty text. For "Yes" and "" that
  // gives 5 + 2 = 7, plus 1 for the NUL; six characters and the NUL are written. The offered
  // positions must belong to this phrase.
  for (int32_t i = 0; i < count; ++i) length += std::strlen(phrase.mAnswers.at(offered[i])->mText.text()) + 2;
  auto* options = static_cast<char*>(std::malloc(length + 1));
  if (!options) return nullptr;
  char* at = options;
  for (int32_t i = 0; i < count; ++i) {
    const char* text = phrase.mAnswers.at(offered[i])->mText.text();
    if (!*text) *at++ = ' ';
    for (; *text; ++text) *at++ = *text == '\n' ? ' ' : *text;
    *at++ = '\n';
  }
  *at = 0;
  return options;
}

}  // namespace

// Stores the chosen phrase, question and offered answers as positions, which chooseAnswer and the
// save use later. Only the first phrase that holds is considered: if none of its questions holds,
// the result is false and later phrases are not tried.
bool CConversation::nextQuestion(char** question, char** answers) {
  *question = nullptr;
  *answers = nullptr;
  const CDialogBlock* source = block();
  if (!source) return false;
  const CDialogPhrase* phrase = nullptr;
  for (int32_t i = 0; i < source->mPhrases.getCount() && !phrase; ++i)
    if (source->mPhrases.at(i)->mConditions.holds(mVariables)) {
      phrase = source->mPhrases.at(i);
      mPhrase = uint16_t(i);
    }
  if (!phrase) {
    mPhrase = kNone;
    return false;
  }
  // Reset first, so that a question from an earlier call does not count when none holds now.
  mQuestion = kNone;
  for (int32_t i = 0; i < phrase->mQuestions.getCount(); ++i)
    if (phrase->mQuestions.at(i)->mConditions.holds(mVariables)) {
      mQuestion = uint16_t(i);
      break;
    }
  // An offered position is an int16 in the save: a phrase offers at most that many.
  int32_t total = phrase->mAnswers.getCount();
  std::unique_ptr<uint16_t[]> offered(new uint16_t[size_t(total > 0 ? total : 1)]);
  int16_t count = 0;
  for (int32_t i = 0; i < total && count < INT16_MAX; ++i)
    if (phrase->mAnswers.at(i)->mConditions.holds(mVariables)) offered[count++] = uint16_t(i);
  // On failure the old offer is still stored, but its positions may belong to another phrase, so
  // the count is set to 0 to keep them from being used.
  if (!setOfferedAnswers(offered.get(), count)) mOfferedCount = 0;
  if (mQuestion == kNone) return false;
  // Held here until the options are built, so running out of memory there frees the text and
  // leaves both outputs null.
  CFreeText text(duplicateString(phrase->mQuestions.at(mQuestion)->mText.text()), &std::free);
  if (!text) return false;
  if (mOfferedCount > 0) {
    *answers = joinOptions(*phrase, mOfferedAnswers, mOfferedCount);
    if (!*answers) return false;
  }
  *question = text.release();
  return true;
}

// The position counts offered answers, not the phrase's answers: if answers 1 and 3 are offered,
// position 1 selects answer 3. Commands are cleared first, so a refused position does not leave
// those of the previous choice.
uint8_t CConversation::chooseAnswer(int32_t position) {
  mChosenCommands = nullptr;
  const CDialogBlock* source = block();
  const CDialogPhrase* phrase = source && mPhrase != kNone ? source->mPhrases.at(mPhrase) : nullptr;
  if (!phrase || position < 0 || position >= mOfferedCount) return 1;
  const CDialogAnswer* answer = phrase->mAnswers.at(mOfferedAnswers[position]);
  // Positions restored from a save are not checked against the phrase when loaded; one the phrase
  // does not have is caught here and ends the talk.
  if (!answer) return 1;
  for (int32_t i = 0; i < answer->mAssignments.getCount(); ++i) {
    const CDialogVariable* assignment = answer->mAssignments.at(i);
    mVariables.setExisting(assignment->mName.text(), assignment->mValue.text());
  }
  mChosenCommands = &answer->mCommands;
  return answer->mStop;
}

// The links' conditions are not tested here; each link gets a conversation, in link order. The
// link's variables go into the parameter list and reach the conversation's variables only through
// bindParameters.
CDialogState* newDialogState(const CDialogLinkList& links, const CDialogVariableList& globals) {
  if (links.getCount() == 0) return nullptr;
  auto* state = new CDialogState;
  if (!state) return nullptr;
  for (int i = 0; i < links.getCount(); ++i) {
    const CDialogLink* link = links.at(i);
    auto* conversation = new CConversation;
    if (!conversation) break;
    // A block gone from the scripts leaves a conversation that never asks anything.
    conversation->start(link->mBlock);
    conversation->addParameters(link->mVariables);
    addOrDelete(state->mConversations, conversation);
  }
  copyDialogVariables(state->mGlobals, globals);
  return state;
}

// ---- the "GDLG" chunk ----

namespace {

// Remembers the first failure, so a reader reads on and is asked once at the end.
class CChunkReader {
 public:
  explicit CChunkReader(CInputStream& in) : mIn(in) {}

  bool good() const { return mGood; }
  void fail() { mGood = false; }

  int16_t i16() {
    // After a failure this stays 0 and the stream is not touched, so callers may go on reading and
    // check good() later.
    int16_t value = 0;
    if (mGood && !readSaveInt16(&value, mIn)) mGood = false;
    return value;
  }
  uint32_t u32() {
    int32_t value = 0;
    if (mGood && !readSaveInt32(&value, mIn)) mGood = false;
    // The cast keeps the bits: a length with the top bit set becomes a huge unsigned value and is
    // refused against the data left, instead of being taken as negative.
    return uint32_t(value);
  }
  // A count of at least 0 whose entries, `each` bytes at the least, the data left
  // can hold.
  int16_t count(uint32_t each) {
    int16_t n = i16();
    // With each = 8 and 20 bytes left, a count of 3 needs 24 and fails. The result is then 0, so
    // loops over it do not run.
    if (n < 0 || uint32_t(n) * each > bytesLeft(mIn)) mGood = false;
    return mGood ? n : 0;
  }
  bool fits(uint32_t length) {
    if (mGood && length > bytesLeft(mIn)) mGood = false;
    return mGood;
  }
  // Length bytes into the text's buffer, checked against the data left first.
  void text(uint32_t length, CDialogText& target) {
    if (!mGood) return;
    // Tested before allocating, so a damaged length cannot demand more memory than the data could
    // fill.
    if (length > bytesLeft(mIn)) {
      mGood = false;
      return;
    }
    std::unique_ptr<uint8_t[]> bytes(length > 0 ? new uint8_t[length] : nullptr);
    if (length > 0 && (!bytes || !readSaveData(bytes.get(), 1, length, mIn))) {
      mGood = false;
      return;
    }
    if (!target.assignBuffer(bytes.get(), length)) mGood = false;
  }
  void variables(CDialogVariableList& list) {
    // A variable takes two lengths at the least.
    int16_t n = count(8);
    for (int i = 0; i < n && mGood; ++i) {
      auto* variable = new CDialogVariable;
      if (!variable) {
        fail();
        return;
      }
      text(u32(), variable->mName);
      text(u32(), variable->mValue);
      // The test of mGood comes first so that a half-read variable is not added, which makes
      // deleting it here correct. Entries added earlier stay in the list for its owner to free.
      if (!mGood || !list.add(variable)) {
        delete variable;
        fail();
      }
    }
  }
  bool bytes(void* target, uint32_t length) {
    if (mGood && !readSaveData(target, 1, length, mIn)) mGood = false;
    return mGood;
  }

 private:
  CInputStream& mIn;
  bool mGood = true;
};

class CChunkWriter {
 public:
  explicit CChunkWriter(COutputStream& out) : mOut(out) {}

  bool good() const { return mGood; }
  void fail() { mGood = false; }

  void bytes(const void* data, uint32_t length) {
    // Zero length writes nothing, so a null buffer is allowed with it.
    if (mGood && length > 0 && !writeSaveData(data, 1, length, mOut)) mGood = false;
  }
  void i16(int32_t value) {
    // Takes an int32 so that a count too large for the format fails the save: 40000 would
    // otherwise be stored as -25536 and rejected on loading.
    if (value < INT16_MIN || value > INT16_MAX) mGood = false;
    if (mGood && !writeSaveInt16(int16_t(value), mOut)) mGood = false;
  }
  void u32(uint32_t value) {
    if (mGood && !writeSaveInt32(int32_t(value), mOut)) mGood = false;
  }
  void text(const CDialogText& text) {
    u32(text.capacity());
    bytes(text.buffer(), text.capacity());
  }
  void variables(const CDialogVariableList& list) {
    i16(list.getCount());
    for (int i = 0; i < list.getCount(); ++i) {
      text(list.at(i)->mName);
      text(list.at(i)->mValue);
    }
  }

 private:
  COutputStream& mOut;
  bool mGood = true;
};

// The smallest conversation: eight int16 fields and two empty variable lists.
constexpr uint32_t kLeastConversation = 2 * 6 + 2 * 2;

// The order of fields has to match loadConversation exactly, since nothing in the data labels
// them.
void saveConversation(CChunkWriter& out, const CConversation& conversation) {
  out.i16(conversation.mLocalCount);
  out.i16(conversation.mParameterCount);
  // The block is stored by Name because its position changes when scripts are reordered or blocks
  // are added.
  const CDialogBlock* block = conversation.block();
  // A Name whose buffer an int16 cannot count is saved as no block.
  uint32_t length = block && block->mName.capacity() <= uint32_t(INT16_MAX) ? block->mName.capacity() : 0;
  out.i16(int32_t(length));
  out.bytes(length > 0 ? block->mName.buffer() : nullptr, length);
  // The cast writes kNone as -1, which passes the writer's range check; loading casts it back to
  // 0xFFFF.
  out.i16(int16_t(conversation.mPhrase));
  out.i16(int16_t(conversation.mQuestion));
  out.i16(conversation.mOfferedCount);
  for (int i = 0; i < conversation.mOfferedCount; ++i) out.i16(int16_t(conversation.mOfferedAnswers[i]));
  out.variables(conversation.mVariables);
  out.variables(conversation.mParameterList);
}

CConversation* loadConversation(CChunkReader& in) {
  auto conversation = std::make_unique<CConversation>();
  int16_t locals = in.i16();
  int16_t parameters = in.i16();
  int16_t length = in.count(1);
  char name[kTokenBufferSize] = {};
  if (length > 0) {
    // Only the text before the Name's NUL matters; the buffer is the block's own.
    std::unique_ptr<char[]> buffer(new char[size_t(length) + 1]);
    if (!buffer || !in.bytes(buffer.get(), uint32_t(length))) return nullptr;
    buffer[length] = 0;
    copyName(name, sizeof name, buffer.get());
  }
  int16_t block = name[0] ? findDialogBlock(dialogBlocks(), name) : -1;
  // Without a block the remaining fields are still read, as the next conversation follows them in
  // the data.
  conversation->mBlock = block < 0 ? CConversation::kNone : uint16_t(block);
  conversation->mPhrase = uint16_t(in.i16());
  conversation->mQuestion = uint16_t(in.i16());
  // A count of 0 or less offers nothing.
  int16_t offered = in.i16();
  if (offered > 0) {
    // Checked before the array is allocated; each position takes 2 bytes.
    if (!in.fits(uint32_t(offered) * 2)) return nullptr;
    std::unique_ptr<uint16_t[]> answers(new uint16_t[size_t(offered)]);
    if (!answers) return nullptr;
    for (int i = 0; i < offered; ++i) answers[i] = uint16_t(in.i16());
    if (!in.good() || !conversation->setOfferedAnswers(answers.get(), offered)) return nullptr;
  }
  in.variables(conversation->mVariables);
  in.variables(conversation->mParameterList);
  if (!in.good()) return nullptr;
  // The parameters stand among the variables after the locals; counts that point
  // past the variables are damage.
  if (locals < 0 || parameters < 0 || locals + parameters > conversation->mVariables.getCount()) return nullptr;
  // These counts set the range that bindParameters overwrites, which is why they are stored only
  // after the check: 2 locals and 3 parameters need at least 5 variables.
  conversation->mLocalCount = uint16_t(locals);
  conversation->mParameterCount = parameters;
  return conversation.release();
}

}  // namespace

// A failure may come after part of the chunk was written, so on false the stream can hold an
// incomplete chunk.
bool CDialogState::save(COutputStream& stream) const {
  CChunkWriter out(stream);
  out.bytes("GDLG", 4);
  out.i16(kStateVersion);
  out.i16(mConversations.getCount());
  for (int i = 0; i < mConversations.getCount(); ++i) saveConversation(out, *mConversations.at(i));
  out.variables(mGlobals);
  return out.good();
}

bool CDialogState::load(CInputStream& stream) {
  char tag[4] = {};
  if (!readSaveData(tag, 1, 4, stream) || std::memcmp(tag, "GDLG", 4) != 0) {
    gameLog("Wrong format for saving dialogs");
    return false;
  }
  CChunkReader in(stream);
  // The version is not compared, but it must be read to bring the stream to the conversation
  // count.
  in.i16();
  // The least size is 16 bytes: six int16 fields make 12 and the counts of two empty lists 4. With
  // 40 bytes left, a count of 3 needs 48 and is refused.
  int16_t count = in.count(kLeastConversation);
  // Entries are collected in local lists that own them, so a refusal frees them all and leaves
  // this state as it was.
  COwningPtrList<CConversation> conversations(true);
  for (int i = 0; i < count && in.good(); ++i) {
    CConversation* conversation = loadConversation(in);
    if (!conversation || !conversations.add(conversation)) {
      delete conversation;
      in.fail();
    }
  }
  CDialogVariableList globals;
  in.variables(globals);
  // Room for both lists is tested before anything is handed over, because an entry refused for
  // lack of room halfway would leave the state partly extended.
  if (!in.good() || mConversations.getCount() + conversations.getCount() > int(CPtrListBase::kMaxCapacity) ||
      mGlobals.getCount() + globals.getCount() > int(CPtrListBase::kMaxCapacity)) {
    gameLog("Cannot read a dialog state: the data ends early or is damaged");
    return false;
  }
  // Everything was read: hand the entries over.
  for (int i = 0; i < conversations.getCount(); ++i) mConversations.add(conversations.at(i));
  for (int i = 0; i < globals.getCount(); ++i) mGlobals.add(globals.at(i));
  // From here the state owns the entries; if the local lists kept ownership, their destructors
  // would delete what the state now points to.
  conversations.setOwnsItems(false);
  globals.setOwnsItems(false);
  return true;
}
