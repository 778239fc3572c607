// Dialogs as the rules hold them: the named blocks of the dialog scripts (read from
// "char/dialogs.tpl") with their phrases, questions and answers, the links by which
// character and item templates offer a block, and the dialog state of a character or
// item (its conversations and global variables) with its "GDLG" save form. A
// conversation chooses its questions and applies its answers here; holding the talk
// with the player and running the answers' commands belong to the game service.
//
// Texts are buffers with a capacity: an assigned text gets length + 2 bytes when the
// buffer is smaller, and the buffer never shrinks. Save forms write the whole buffer
// (the text, its NUL and the rest), so a text loaded from a save keeps its capacity
// and writes back the same bytes. Bytes past a text's NUL are zero, never left over
// from the heap.
//
// "GDLG" (little-endian): the tag; int16 version (1, not used on reading); int16
// conversation count; per conversation int16 local count, int16 parameter count,
// int16 L and the L bytes of its block's Name buffer (L = 0: no block), int16 phrase
// and int16 question (-1 for none), int16 m and m int16 offered answers (only when
// m > 0), its variables and its parameter list; then the global variables. A
// variable list is an int16 count, then per variable a u32 length and that many
// bytes for the name, and the same for the value (length 0: an empty text). A block
// is found again by its Name when a state is read; one the scripts no longer have
// leaves the conversation without a block.
//
// Sections: ---- texts and variables ----, ---- blocks ----, ---- script lists ----,
// ---- template links ----, ---- conversations and state ----
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

class CInputStream;
class COutputStream;
class CTokenReader;

// ---- texts and variables ----

class CDialogText {
 public:
  CDialogText() = default;
  ~CDialogText();
  CDialogText(const CDialogText&) = delete;
  CDialogText& operator=(const CDialogText&) = delete;

  // False (text unchanged) when memory runs out; null assigns "".
  bool assign(const char* text);
  // A buffer of `capacity` bytes as saved; the text is what stands before its first
  // NUL (or all of it). False when memory runs out.
  bool assignBuffer(const void* bytes, uint32_t capacity);

  // "" until first assigned.
  const char* text() const { return mText ? mText : ""; }
  // Null until first assigned; capacity bytes, then one NUL more.
  const char* buffer() const { return mText; }
  uint32_t capacity() const { return mCapacity; }
  bool equals(const char* other) const;

 private:
  char* mText = nullptr;
  uint32_t mCapacity = 0;
};

// The name keeps its "$"; values are plain texts, numbers as their decimal text.
class CDialogVariable {
 public:
  CDialogText mName;
  CDialogText mValue;
};

class CDialogVariableList : public COwningPtrList<CDialogVariable> {
 public:
  CDialogVariableList() : COwningPtrList(true) {}
  using COwningPtrList::add;

  // The first variable of exactly that name, or null.
  CDialogVariable* find(const char* name) const;
  // A new variable at the end; null when memory runs out or the list is full.
  CDialogVariable* add(const char* name, const char* value);
  // Assigns the value of the variable of that name, or appends a new one.
  bool set(const char* name, const char* value);
  // Assigns only a variable the list has; false when it has none.
  bool setExisting(const char* name, const char* value);
};

// Appends copies of every pair of the source; false when memory runs out.
bool copyDialogVariables(CDialogVariableList& target, const CDialogVariableList& source);

// Conditions (a name and the value the variable must have) and the joiners between
// them: joiner k stands between conditions k and k + 1, 1 for "&", 0 for "|". A list
// with a bad joiner has fewer joiners than conditions - 1.
//
// Each joiner also remembers the condition it stands before (the count when it was
// added), so a condition whose joiner is missing (a bad joiner, or the first of a
// second list appended to the same one) combines with "and", and the joiners after
// it keep their places.
class CDialogConditionList : public CDialogVariableList {
 public:
  CDialogConditionList() = default;
  ~CDialogConditionList();

  bool addJoiner(int32_t joiner);
  int32_t joinerCount() const { return mJoinerCount; }
  int32_t joiner(int32_t k) const { return k >= 0 && k < mJoinerCount ? mJoiners[k] : 0; }

  // Left to right without precedence, every condition tested: the first sets the
  // result, each later one combines with the result so far by its joiner ("a | b &
  // c" is (a or b) and c). An empty list holds.
  bool holds(const CDialogVariableList& variables) const;

 private:
  // The joiner standing before the condition at that position; 1 when it has none.
  int32_t joinerBefore(int32_t condition) const;

  int32_t* mJoiners = nullptr;
  int32_t* mJoinerPositions = nullptr;
  int32_t mJoinerCount = 0;
};

// True when the variables hold one of exactly the condition's name whose value is
// exactly the condition's value (both compared byte for byte).
bool conditionHolds(const CDialogVariableList& variables, const CDialogVariable& condition);

// ---- blocks ----

class CDialogQuestion {
 public:
  CDialogConditionList mConditions;
  CDialogText mText;
};

// The stop flag is 1 for "Stop" (and when no ending was read), 0 for "Jump", which
// starts the choice of phrase again with the changed variables.
class CDialogAnswer {
 public:
  CDialogConditionList mConditions;
  CDialogText mText;
  CDialogVariableList mAssignments;
  // Each command token as written ("@AddTopic(Ruins,Caves)").
  COwningPtrList<CDialogText> mCommands{true};
  uint8_t mStop = 1;
};

class CDialogPhrase {
 public:
  CDialogConditionList mConditions;
  COwningPtrList<CDialogAnswer> mAnswers{true};
  COwningPtrList<CDialogQuestion> mQuestions{true};
};

// A named block of the dialog scripts: its phrases in file order, and the variables
// a new conversation on it starts with.
class CDialogBlock {
 public:
  bool hasName(const char* name) const { return name && mName.buffer() && mName.equals(name); }

  COwningPtrList<CDialogPhrase> mPhrases{true};
  CDialogText mName;
  CDialogVariableList mLocalVars;
  CDialogVariableList mParameters;
};

// Blocks in file order; a block is its position (int16, -1 for none).
using CDialogBlockList = COwningPtrList<CDialogBlock>;

// The global list of the scripts' blocks: null until loading makes one, read-only
// while a game runs.
CDialogBlockList* dialogBlocks();
// A new empty global list in place of the old one, which is deleted; null when
// memory runs out.
CDialogBlockList* newDialogBlocks();
void deleteDialogBlocks();
// Appends a block of that Name to the global list (made when there is none), for
// the caller to fill; null when memory runs out or the list is full.
CDialogBlock* registerDialogBlock(const char* name);
// The position of the first block whose Name equals the name exactly; -1 for a null
// name, a null or empty list, no match, or a position past int16.
int16_t findDialogBlock(const CDialogBlockList* list, const char* name);

// ---- script lists ----

// Read through the shared token buffer. Every format error logs "Error in dialog
// format:" and then the offending token, as two lines.

// One "$name value" pair; null (the token consumed) at a token that does not begin
// with "$", or at the end of the data (with the error lines).
CDialogVariable* readDialogVariable(CTokenReader& reader);
// Pairs until a token that does not begin with "$" ("~" as a rule), which is
// consumed.
void readVariableAssignments(CTokenReader& reader, CDialogVariableList& list);
// "~", or pairs joined by "&" or "|" and ended by "~"; the list also ends at a token
// where a pair is expected that does not begin with "$". Another joiner is an error
// and the list goes on; the end of the data drops the pair read last.
void readConditionList(CTokenReader& reader, CDialogConditionList& list);

// The dialog scripts ("char/dialogs.tpl"). Tokens outside blocks are skipped
// silently; each "#DIALOGBLOCK" starts a block whose items ("Name" NAME, "LocalVars"
// and "Parameters" pairs, "#PHRASE" ... "#PHEND") come in any order up to "#END".
// Keywords compare ignoring case; inside a phrase only the first character decides,
// case-sensitively: "C" conditions, "Q" CONDLIST TEXT "~", "A" CONDLIST TEXT "~"
// ACTIONS "~" ENDING ("Stop" or "Jump"), where TEXT is every byte up to the "~" and
// ACTIONS are "$name value" assignments and "@" commands. An unknown token in a
// block logs "Trash: %s"; anything else out of place logs the format error, and
// reading goes on. A phrase's last loop reads stop at the end of the data, so the
// file's very last token is not acted on there.
//
// A token or text holds at most 511 bytes (the shared buffer): a longer one is cut,
// and a block that had one cut says so once, naming the block.

// A new empty global list (in place of the old one), filled from the file read
// whole; one the UI cannot read ("Cannot read file %s") leaves the list empty.
void loadDialogScripts(const char* path);
// Appends every block of the data to the list.
void readDialogScripts(CTokenReader& reader, CDialogBlockList& list);
// The readers of the grammar's parts, each a new object or null.
CDialogBlock* readDialogBlock(CTokenReader& reader);
CDialogPhrase* readDialogPhrase(CTokenReader& reader);
CDialogQuestion* readDialogQuestion(CTokenReader& reader);
CDialogAnswer* readDialogAnswer(CTokenReader& reader);

// ---- template links ----

// One dialog that a character or item template offers: the block, the conditions
// given with it, and the assignments that a conversation on it takes as parameters.
class CDialogLink {
 public:
  int16_t mBlock = -1;
  CDialogVariableList mVariables;
  CDialogConditionList mConditions;
};

class CDialogLinkList : public COwningPtrList<CDialogLink> {
 public:
  CDialogLinkList() : COwningPtrList(true) {}
};

// The "Dialog" key of a template: a block name, then its condition list and its
// assignments into a new link. A block the scripts lack logs the failure line and
// reads nothing more, so what follows is read as unknown tokens.
void readDialogLink(CTokenReader& reader, CDialogLinkList& links, const char* failure);

// ---- conversations and state ----

class CConversation {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  CConversation() = default;
  ~CConversation();
  CConversation(const CConversation&) = delete;
  CConversation& operator=(const CConversation&) = delete;

  // Copies the block's LocalVars, then its Parameters, after the variables already
  // there and counts both; false when there is no block list or no such block.
  bool start(int16_t block);
  // start on the first block of exactly that Name; false when there is none.
  bool startByName(const char* name);
  // Appends copies of the pairs (parameter name, owner's global variable name).
  bool addParameters(const CDialogVariableList& list);
  // Null for no block, no block list, or a position the list does not have.
  const CDialogBlock* block() const;
  bool setOfferedAnswers(const uint16_t* answers, int16_t count);
  // Assigns the variable of that name, or appends a new one.
  bool setVariable(const char* name, const char* value) { return mVariables.set(name, value); }
  // The value of the variable of that name, or null.
  const char* value(const char* name) const;
  // Each parameter takes the value of the owner's global variable that its entry
  // in the parameter list names; one without an entry or a global keeps its value.
  void bindParameters(const CDialogVariableList& globals);

  // The first phrase whose conditions hold, its first question whose conditions
  // hold, and the answers of the phrase whose conditions hold become the last
  // question put. True when there is a question: *question gets its text and
  // *answers the offered answers' texts each ended by a line feed (null when none is
  // offered), both C runtime texts for the caller to free; false leaves both null.
  //
  // The interface splits the options at line feeds and shows no empty option, so
  // an answer's line feed stands as a blank there, and an empty text as one blank:
  // every option keeps its position, and the position chosen names its answer.
  bool nextQuestion(char** question, char** answers);
  // Applies the answer offered at that position: its assignments to the variables
  // the conversation has (others change nothing), its commands become the chosen
  // ones. Its stop flag; 1, with no commands chosen, for a position not offered.
  uint8_t chooseAnswer(int32_t position);
  // The chosen answer's commands, owned by its block; null before a choice.
  const COwningPtrList<CDialogText>* chosenCommands() const { return mChosenCommands; }

  CDialogVariableList mVariables;
  uint16_t mLocalCount = 0;
  int16_t mParameterCount = 0;
  uint16_t mBlock = kNone;
  uint16_t mPhrase = kNone;
  uint16_t mQuestion = kNone;
  uint16_t* mOfferedAnswers = nullptr;
  int16_t mOfferedCount = 0;
  const COwningPtrList<CDialogText>* mChosenCommands = nullptr;
  CDialogVariableList mParameterList;
};

class CDialogState {
 public:
  CDialogState() = default;

  // Null when the state has none.
  CConversation* firstConversation() const { return mConversations.at(0); }

  // The whole "GDLG" chunk, every conversation; false when the stream took less, or
  // for a count past int16.
  bool save(COutputStream& out) const;
  // Appends the chunk's conversations and global variables. Another tag ("Wrong
  // format for saving dialogs", after its 4 bytes) or a chunk the data cannot hold
  // (counts and lengths are checked against the data left before anything is made)
  // is refused with one log line and changes nothing.
  bool load(CInputStream& in);

  COwningPtrList<CConversation> mConversations{true};
  CDialogVariableList mGlobals;
};

// The state of a character or item made from a template: one conversation per link,
// started on its block with its variables as parameters, and copies of the globals;
// null when the template gives no link (or memory runs out).
CDialogState* newDialogState(const CDialogLinkList& links, const CDialogVariableList& globals);
