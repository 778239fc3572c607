// Dialogs as the rules hold them: the named blocks of the dialog scripts with their
// variables, the links by which character and item templates offer a block, and the
// dialog state of a character or item (its conversations and global variables) with
// its "GDLG" save form. Running a conversation belongs to the game service.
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
class CDialogConditionList : public CDialogVariableList {
 public:
  CDialogConditionList() = default;
  ~CDialogConditionList();

  bool addJoiner(int32_t joiner);
  int32_t joinerCount() const { return mJoinerCount; }
  int32_t joiner(int32_t k) const { return k >= 0 && k < mJoinerCount ? mJoiners[k] : 0; }

 private:
  int32_t* mJoiners = nullptr;
  int32_t mJoinerCount = 0;
};

// ---- blocks ----

// A named block of the dialog scripts. Its phrases belong to the game's runtime; the
// rules need its name and the variables a new conversation starts with.
class CDialogBlock {
 public:
  bool hasName(const char* name) const { return name && mName.buffer() && mName.equals(name); }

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

  CDialogVariableList mVariables;
  uint16_t mLocalCount = 0;
  int16_t mParameterCount = 0;
  uint16_t mBlock = kNone;
  uint16_t mPhrase = kNone;
  uint16_t mQuestion = kNone;
  uint16_t* mOfferedAnswers = nullptr;
  int16_t mOfferedCount = 0;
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
