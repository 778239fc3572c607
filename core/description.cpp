// Description text grammar. The parser edits the text in place: a token's stop
// character is replaced by an end-of-string byte, quoted strings are rewritten
// without moving bytes. The parser never fails; malformed text yields what the
// rules below make of it.
//
//   blanks   space, TAB, CR, LF; "/*" ... "*/" (the search for "*/" starts at the star
//            of "/*", so "/*/" is a whole comment); "//" to the next CR or LF.
//   token    quoted "..." (stop = the closing quote), the null token (its first four
//            characters "null"; stop = the fifth character), or the longest run of
//            letters, digits, '*', '-', '.', '_' (possibly empty).
//   entry    name [':' class] ['(' values ')'] ('{' block '}' | ';' | given back)
//   block    entries and "#if [!]setting [== value | != value]", "#else", "#endif"
//            directives, up to '}' or the end of the text.
//
// "The next character" after a token is its stop character when that is no blank,
// else the first character after the blanks (consumed). A character that is given
// back leaves the cursor on it; when it was a stop character, that byte is already
// the end-of-string byte, so the cursor lands on a NUL and every open block ends:
// the rest of the document is ignored.
//
// Sections: ---- scanning ----, ---- CSubstitutionList ----, ---- CDescriptionNode: parsing ----,
// ---- tree operations ----, ---- finders ----, ---- getters ----, ---- design scale ----
#include "core/description.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "media/ratio.h"

// ---- scanning ----

namespace {

// Turns description text into a tree of nodes, and lets callers search, copy, sort, save and
// reload that tree. parseEntry and parseBlockAt call each other and move one shared cursor
// forward: the first reads a single entry, the second gathers entries into attributes and
// children. Names, classes and values are bare pointers, mostly into the parsed text, so that text
// must outlive the tree, and relocate must follow if it moves. The compiled form stores the same
// pointers as offsets into the text. Values stay text until a getter converts them, at each call,
// with scaledValue also applying the global design scale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// '.' and '-' belong to tokens so that ".width", "-12" and "0.5" each read as one. Text with other
// characters, such as '#' or a blank, has to be quoted to stay whole.
bool isTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

// Loops because blanks and comments may follow each other in any mix. It stops on the first
// character that is neither, or on the terminator.
void skipBlanks(char*& cursor) {
  for (;;) {
    char c = *cursor;
    if (isBlank(c)) {
      ++cursor;
    } else if (c == '/' && cursor[1] == '*') {
      char* end = std::strstr(cursor + 1, "*/");
      // An unclosed comment takes the rest of the text, and the cursor stops on the terminator,
      // not past it.
      cursor = end ? end + 2 : cursor + std::strlen(cursor);
    } else if (c == '/' && cursor[1] == '/') {
      cursor += 2;
      while (*cursor && *cursor != '\r' && *cursor != '\n') ++cursor;
      if (*cursor) ++cursor;
    } else {
      return;
    }
  }
}

struct Token {
  char* value;    // null for the null token
  char stop;      // the character that ended it (already overwritten in the text)
  char* stopAt;   // where that character stood
  bool quoted;
};

// Consumes the stop character: overwrites it with NUL and moves past it, but never
// past the text's own terminator.
void consumeStop(char*& cursor, Token& token) {
  token.stop = *cursor;
  token.stopAt = cursor;
  if (*cursor) {
    *cursor = 0;
    ++cursor;
  }
}

// Because the stop character is consumed too, the cursor moves at least one byte unless it stands
// on the terminator, which keeps the callers' loops from hanging. For example "%" gives an empty
// string with stop '%'.
Token readToken(char*& cursor) {
  Token token{cursor, 0, cursor, false};
  if (*cursor == '"') {
    token.quoted = true;
    token.value = ++cursor;
    while (*cursor && *cursor != '"') {
      char c = *cursor;
      if (c == '\r' || c == '\n') {
        *cursor++ = '\t';
      } else if (c == '\\') {
        // Both bytes of a known escape are passed together, so an escaped quote does not end the
        // string. "\n" becomes TAB and line feed; for an escaped quote or backslash, the first
        // byte becomes 0x01 and the second stays. Any other backslash is passed alone, so one
        // standing just before the terminator cannot carry the cursor beyond it.
        char next = cursor[1];
        if (next == '\r' || next == '\n') {
          cursor[0] = cursor[1] = '\t';
          cursor += 2;
        } else if (next == 'n') {
          cursor[0] = '\t';
          cursor[1] = '\n';
          cursor += 2;
        } else if (next == '"' || next == '\\') {
          cursor[0] = 0x01;
          cursor += 2;
        } else {
          ++cursor;
        }
      } else {
        ++cursor;
      }
    }
    consumeStop(cursor, token);
    return token;
  }
  // Tested after the quote, so a quoted "null" is ordinary text and only the bare word gives a
  // null pointer.
  if (std::strncmp(cursor, "null", 4) == 0) {
    token.value = nullptr;
    cursor += 4;
    consumeStop(cursor, token);
    return token;
  }
  while (isTokenChar(*cursor)) ++cursor;
  consumeStop(cursor, token);
  return token;
}

// The next character after a token. Sets `givenBackAt` to where the cursor goes if
// the character is given back.
char nextAfter(char*& cursor, const Token& token, char*& givenBackAt) {
  // In "a{" the stop '{' is the answer at once. In "a {" the stop is a blank, so the '{' is found
  // behind the blanks and still stands unchanged in the text, which lets parsing resume on it if
  // it is given back.
  if (!isBlank(token.stop)) {
    givenBackAt = token.stopAt;
    return token.stop;
  }
  skipBlanks(cursor);
  givenBackAt = cursor;
  char c = *cursor;
  if (c) ++cursor;
  return c;
}

}  // namespace

// ---- CSubstitutionList ----

CSubstitutionList::~CSubstitutionList() {
  for (int i = 0; i < mPairs.getCount(); ++i) delete mPairs.at(i);
}

bool CSubstitutionList::add(const char* from, const char* to) {
  Pair* pair = new Pair{from, to};
  if (!pair) return false;
  if (!mPairs.add(pair)) {
    delete pair;
    return false;
  }
  return true;
}

// The first matching pair wins, and its replacement may be null. Text without a match comes back
// as the same pointer, so callers can use the result without a test.
const char* CSubstitutionList::lookup(const char* text) const {
  if (!text) return nullptr;
  for (int i = 0; i < mPairs.getCount(); ++i) {
    const Pair* pair = mPairs.at(i);
    if (pair->from == text || (pair->from && std::strcmp(pair->from, text) == 0)) return pair->to;
  }
  return text;
}

// ---- CDescriptionNode: parsing ----

CDescriptionNode::CDescriptionNode(char*& cursor) { parse(cursor); }

CDescriptionNode::~CDescriptionNode() { clearNode(); }

// Frees the child nodes, the lists and the value array, but no strings, since the node does not
// own them. Everything is reset, so the node can be filled again, as readCompiled does.
void CDescriptionNode::clearNode() {
  if (mAttributes) {
    for (int i = 0; i < mAttributes->getCount(); ++i) delete mAttributes->at(i);
    delete mAttributes;
    mAttributes = nullptr;
  }
  if (mChildren) {
    for (int i = 0; i < mChildren->getCount(); ++i) delete mChildren->at(i);
    delete mChildren;
    mChildren = nullptr;
  }
  delete[] mValues;
  mValues = nullptr;
  mValueCount = 0;
  mName = mClassName = nullptr;
}

void CDescriptionNode::parse(char*& cursor) { parseEntry(cursor, 0); }

void CDescriptionNode::parseBlock(char*& cursor) { parseBlockAt(cursor, 0); }

// Traced on "box:panel(1,2){": the name "box" stops at ':', the class "panel" at '(', the values
// are "1" with stop ',' and "2" with stop ')', and the '{' after them opens a block one level
// deeper.
void CDescriptionNode::parseEntry(char*& cursor, int depth) {
  skipBlanks(cursor);
  Token nameToken = readToken(cursor);
  mName = nameToken.value;

  char* givenBackAt = cursor;
  char c = nextAfter(cursor, nameToken, givenBackAt);
  if (c == ':') {
    skipBlanks(cursor);
    Token classToken = readToken(cursor);
    mClassName = classToken.value;
    c = nextAfter(cursor, classToken, givenBackAt);
  } else if (c == '(' || c == ';' || c == '{') {
    // The class shares the name's pointer, and parseBlockAt later relies on that equality. An
    // entry followed by some other character, such as "a" in "a b;", is left without a class.
    mClassName = mName;
  }

  if (c == '(') {
    char* values[kMaxValues];
    int count = 0;
    // Whatever stops a value, apart from ')' or the end of the text, acts as a separator, so
    // "(1,2)" and "(1 2)" both give two values. "()" gives one empty value, and "(1 )" gives "1"
    // and an empty one, because the blank already ended the first token.
    for (;;) {
      skipBlanks(cursor);
      Token valueToken = readToken(cursor);
      if (valueToken.quoted) {
        // After a quoted value the very next character is its stop character.
        valueToken.stop = *cursor;
        if (*cursor) ++cursor;
      }
      values[count++] = valueToken.value;
      // The count test keeps the writes inside the local array. When it ends the list early, the
      // cursor is left wherever the last value stopped, with no search for the ')'.
      if (valueToken.stop == ')' || count == kMaxValues || !valueToken.stop) break;
    }
    mValues = new char*[count];
    // Without memory the node simply has no values; the cursor is already past the list, so
    // parsing goes on in step.
    if (mValues) {
      std::memcpy(mValues, values, sizeof(char*) * size_t(count));
      mValueCount = uint8_t(count);
    }
    skipBlanks(cursor);
    givenBackAt = cursor;
    c = *cursor;
    if (c) ++cursor;
  }

  if (c == '{') {
    parseBlockAt(cursor, depth + 1);
  } else if (c != ';') {
    cursor = givenBackAt;
  }
}

void CDescriptionNode::parseBlockAt(char*& cursor, int depth) {
  if (depth > kMaxDepth) {
    logLine("Description nesting deeper than %d: the rest of the document is ignored", kMaxDepth);
    // An end-of-string byte here ends every enclosing block, as an early end does,
    // and leaves the cursor where the document was cut.
    *cursor = 0;
    return;
  }
  // A single flag serves the whole block and is no stack: "#else" flips it and "#endif" clears it,
  // whichever "#if" set it last. Blocks inside this one start with a flag of their own.
  bool skip = false;
  for (;;) {
    skipBlanks(cursor);
    char c = *cursor;
    if (!c) break;
    // Checked even while entries are being skipped, so a block closes at its brace although an
    // "#endif" has not come yet.
    if (c == '}') {
      ++cursor;
      break;
    }
    if (c == '#') {
      ++cursor;
      Token word = readToken(cursor);
      if (word.value && std::strcmp(word.value, "if") == 0) {
        skipBlanks(cursor);
        bool negate = false;
        if (*cursor == '!') {
          negate = true;
          ++cursor;
          skipBlanks(cursor);
        }
        Token setting = readToken(cursor);
        skipBlanks(cursor);
        bool holds;
        // readToken has already consumed the setting's stop character, so the operator is
        // recognised only with a blank before it, as in "#if mode == fast".
        if ((cursor[0] == '=' || cursor[0] == '!') && cursor[1] == '=') {
          bool equalOp = cursor[0] == '=';
          cursor += 2;
          skipBlanks(cursor);
          Token compared = readToken(cursor);
          // Without settings, or with a null setting name, the comparison runs against a
          // default-constructed CString.
          CString current = gSettings && setting.value ? gSettings->getString(setting.value, nullptr) : CString();
          bool equal = current.equals(compared.value);
          holds = equalOp ? equal : !equal;
        } else {
          // Without settings the plain test is false, so "#if x" skips its entries and "#if !x"
          // keeps them.
          holds = gSettings && setting.value && gSettings->getBoolean(setting.value, false);
          if (negate) holds = !holds;
        }
        skip = !holds;
      } else if (word.value && std::strcmp(word.value, "else") == 0) {
        skip = !skip;
      } else if (word.value && std::strcmp(word.value, "endif") == 0) {
        skip = false;
      }
      skipBlanks(cursor);
      continue;
    }
    auto* node = new CDescriptionNode();
    if (!node) {
      // Out of memory: parse the entry into a throw-away node on the stack.
      CDescriptionNode lost;
      lost.parseEntry(cursor, depth);
      continue;
    }
    // Entries to be skipped are parsed as well, since only parsing finds where they end; the
    // finished node is then thrown away with its subtree.
    node->parseEntry(cursor, depth);
    if (skip) {
      delete node;
    } else if (node->mName && node->mName[0] == '.') {
      // A leading dot marks an attribute and is dropped from its name. A class that shares the
      // name's pointer moves along with it, so ".width(5);" gives name and class "width", while in
      // ".width:int;" the class "int" is left alone.
      if (node->mClassName == node->mName) ++node->mClassName;
      ++node->mName;
      if (!addAttribute(node)) delete node;
    } else if (!addChild(node)) {
      delete node;
    }
  }
  shrinkLists();
}

// The list is created on first use, so a leaf has none. True hands the node over to this one; on
// false the caller still owns it and must delete it.
bool CDescriptionNode::addChild(CDescriptionNode* node) {
  if (!mChildren && !(mChildren = new CPtrList<CDescriptionNode>())) return false;
  return mChildren->add(node) != nullptr;
}

bool CDescriptionNode::addAttribute(CDescriptionNode* node) {
  if (!mAttributes && !(mAttributes = new CPtrList<CDescriptionNode>())) return false;
  return mAttributes->add(node) != nullptr;
}

void CDescriptionNode::shrinkLists() {
  if (mChildren) mChildren->compact();
  if (mAttributes) mAttributes->compact();
}

// ---- tree operations ----

CDescriptionNode::CDescriptionNode(const CDescriptionNode& source, const CSubstitutionList& substitutions) {
  // Nodes and lists are new, but strings are shared: each pointer is either the source's or a
  // replacement from the list, so the memory behind both must outlive the copy. If memory runs
  // out, the child or attribute concerned is left out and copying goes on.
  mName = const_cast<char*>(substitutions.lookup(source.mName));
  mClassName = const_cast<char*>(substitutions.lookup(source.mClassName));
  if (source.mValueCount && (mValues = new char*[source.mValueCount])) {
    mValueCount = source.mValueCount;
    for (int i = 0; i < mValueCount; ++i) mValues[i] = const_cast<char*>(substitutions.lookup(source.mValues[i]));
  }
  for (int i = 0; i < source.attributeCount(); ++i) {
    auto* copy = new CDescriptionNode(*source.attributeAt(i), substitutions);
    if (copy && !addAttribute(copy)) delete copy;
  }
  for (int i = 0; i < source.childCount(); ++i) {
    auto* copy = new CDescriptionNode(*source.childAt(i), substitutions);
    if (copy && !addChild(copy)) delete copy;
  }
  // An empty list in the source stays a list in the copy.
  if (source.mAttributes && !mAttributes) mAttributes = new CPtrList<CDescriptionNode>();
  if (source.mChildren && !mChildren) mChildren = new CPtrList<CDescriptionNode>();
}

// Only values are replaced, in the whole subtree; names and classes stay. The key is the text
// after refChar. A result lying outside the description text would make a later writeCompiled fail
// and must not go through relocate.
void CDescriptionNode::substituteReferences(char refChar) {
  for (int i = 0; i < mValueCount; ++i) {
    char* v = mValues[i];
    if (v && v[0] == refChar && gStringTable)
      mValues[i] = const_cast<char*>(gStringTable->lookup(v + 1, v));
  }
  for (int i = 0; i < childCount(); ++i) childAt(i)->substituteReferences(refChar);
  for (int i = 0; i < attributeCount(); ++i) attributeAt(i)->substituteReferences(refChar);
}

namespace {

// Null names sort before every other name.
int compareNames(const char* a, const char* b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  return std::strcmp(a, b);
}

// qsort hands over the addresses of the list's slots, which themselves hold node pointers, hence
// the double indirection.
int compareNodesByName(const void* a, const void* b) {
  return compareNames((*static_cast<CDescriptionNode* const*>(a))->name(),
                      (*static_cast<CDescriptionNode* const*>(b))->name());
}

bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

// Puts this node's own children in strcmp order, as findSortedChild needs; deeper levels keep
// theirs. qsort is not stable, so children with equal names may change places. The count test also
// covers a node without a list.
void CDescriptionNode::sortChildren() {
  if (childCount() > 1) std::qsort(mChildren->items(), size_t(childCount()), sizeof(void*), compareNodesByName);
}

// delta is the new address minus the old: with a text moved from 0x1000 to 0x1400, each pointer
// grows by 0x400. Nothing checks ranges, so all non-null strings of the subtree must lie in the
// moved text.
void CDescriptionNode::relocate(intptr_t delta) {
  // Strings pointing into a text that moved: shift them by the same distance.
  auto move = [delta](char*& p) {
    if (p) p = reinterpret_cast<char*>(reinterpret_cast<intptr_t>(p) + delta);
  };
  bool classWasName = mClassName == mName;
  move(mName);
  if (classWasName)
    mClassName = mName;
  else
    move(mClassName);
  for (int i = 0; i < mValueCount; ++i) move(mValues[i]);
  for (int i = 0; i < childCount(); ++i) childAt(i)->relocate(delta);
  for (int i = 0; i < attributeCount(); ++i) attributeAt(i)->relocate(delta);
}

// ---- compiled form ----

struct CDescriptionNode::CompiledText {
  char* start;
  uint32_t size;
  // Index of the text's last end-of-string byte, or -1: an offset names a string that
  // ends inside the text exactly when it is not past this byte.
  int64_t lastEnd;

  // Used for writing. A string outside the text has no offset, and the false returned here makes
  // the whole write fail.
  bool offsetOf(const char* text, uint32_t& offset) const {
    if (!text) {
      offset = kNullOffset;
      return true;
    }
    if (text < start || text >= start + size) return false;
    offset = uint32_t(text - start);
    return true;
  }
  bool stringAt(uint32_t offset, char*& text) const {
    if (offset == kNullOffset) {
      text = nullptr;
      return true;
    }
    // With the five bytes "ab", NUL, "cd", lastEnd is 2: offsets 0 to 2 are accepted, while 3 and
    // 4 are refused because a string starting there would run past the end.
    if (offset >= size || int64_t(offset) > lastEnd) return false;
    text = start + offset;
    return true;
  }
};

namespace {

bool putU32(COutputStream& out, uint32_t value) { return out.writeU32(value) == 4; }

bool getBytes(CInputStream& in, void* bytes, uint32_t n) { return in.read(bytes, n) == n; }

// The bytes are joined lowest first, so the result does not depend on the machine's byte order: 01
// 02 00 00 reads as 0x0201, or 513.
bool getU32(CInputStream& in, uint32_t& value) {
  uint8_t b[4];
  if (!getBytes(in, b, 4)) return false;
  value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  return true;
}

bool getU16(CInputStream& in, uint16_t& value) {
  uint8_t b[2];
  if (!getBytes(in, b, 2)) return false;
  value = uint16_t(b[0] | (b[1] << 8));
  return true;
}

// Gives 0 rather than a huge wrapped number when the position is at or beyond the size.
uint32_t bytesLeft(CInputStream& in) {
  uint32_t size = in.getSize(), position = in.getPosition();
  return size > position ? size - position : 0;
}

}  // namespace

// textStart must be the very buffer the tree points into. Store it in its parsed state, because
// the end-of-string bytes set by the parser are what readCompiled needs. lastEnd plays no part in
// writing and stays -1.
bool CDescriptionNode::writeCompiled(COutputStream& out, const char* textStart, uint32_t textSize) const {
  CompiledText text{const_cast<char*>(textStart), textSize, -1};
  return writeCompiledAt(out, text);
}

// Each node is written as name and class offsets (u32 each), a value count (u8), the value
// offsets, then a u16 count with the attributes and a u16 count with the children. A bare node
// thus takes 4+4+1+2+2 = 13 bytes. readCompiledAt expects exactly this order. After a false
// return, part of the tree may already be in the stream.
bool CDescriptionNode::writeCompiledAt(COutputStream& out, const CompiledText& text) const {
  uint32_t name, className;
  if (!text.offsetOf(mName, name) || !text.offsetOf(mClassName, className)) return false;
  if (!putU32(out, name) || !putU32(out, className) || out.writeU8(mValueCount) != 1) return false;
  for (int i = 0; i < mValueCount; ++i) {
    uint32_t offset;
    if (!text.offsetOf(mValues[i], offset) || !putU32(out, offset)) return false;
  }
  // A list longer than a u16 can count would be cut silently: refuse it instead.
  if (attributeCount() > 0xFFFF || childCount() > 0xFFFF) return false;
  if (out.writeU16(uint16_t(attributeCount())) != 2) return false;
  for (int i = 0; i < attributeCount(); ++i)
    if (!attributeAt(i)->writeCompiledAt(out, text)) return false;
  if (out.writeU16(uint16_t(childCount())) != 2) return false;
  for (int i = 0; i < childCount(); ++i)
    if (!childAt(i)->writeCompiledAt(out, text)) return false;
  return true;
}

// The result is all or nothing: a refused tree leaves the node empty. The strings will point into
// textStart, which the caller has to keep. With a null text, or one without an end-of-string byte,
// lastEnd stays -1 and offsets other than the null one are refused.
bool CDescriptionNode::readCompiled(CInputStream& in, char* textStart, uint32_t textSize) {
  clearNode();
  CompiledText text{textStart, textSize, -1};
  for (uint32_t i = textSize; textStart && i > 0; --i)
    if (textStart[i - 1] == 0) {
      text.lastEnd = int64_t(i - 1);
      break;
    }
  const char* why = nullptr;
  if (readCompiledAt(in, text, 0, why)) return true;
  clearNode();
  logLine("Compiled description refused: %s", why ? why : "damaged");
  return false;
}

// Reads one node and, through itself, its subtree. On failure it sets why and leaves the
// half-built part in place, for readCompiled to clear from the root.
bool CDescriptionNode::readCompiledAt(CInputStream& in, const CompiledText& text, int depth, const char*& why) {
  uint32_t name, className;
  uint8_t count;
  if (!getU32(in, name) || !getU32(in, className) || !getBytes(in, &count, 1)) {
    why = "the tree is cut short";
    return false;
  }
  if (!text.stringAt(name, mName) || !text.stringAt(className, mClassName)) {
    why = "a string lies outside the text or does not end inside it";
    return false;
  }
  if (count > kMaxValues) {
    why = "a node holds more than ten values";
    return false;
  }
  if (count) {
    // Counts are compared with the bytes left before memory is reserved, so a damaged count cannot
    // cause a large allocation.
    if (uint32_t(count) * 4 > bytesLeft(in)) {
      why = "a value count is larger than the bytes left";
      return false;
    }
    mValues = new char*[count];
    if (!mValues) {
      why = "out of memory";
      return false;
    }
    mValueCount = count;
    for (int i = 0; i < count; ++i) {
      uint32_t offset;
      if (!getU32(in, offset)) {
        why = "the tree is cut short";
        return false;
      }
      if (!text.stringAt(offset, mValues[i])) {
        why = "a string lies outside the text or does not end inside it";
        return false;
      }
    }
  }
  for (int list = 0; list < 2; ++list) {
    uint16_t entries;
    if (!getU16(in, entries)) {
      why = "the tree is cut short";
      return false;
    }
    // An empty list was written as a zero count and comes back as no list at all.
    if (!entries) continue;
    // The parser gives no lists to nodes below its deepest block.
    if (depth > kMaxDepth) {
      why = "the tree nests deeper than a description may";
      return false;
    }
    if (uint64_t(entries) * kMinCompiledBytes > bytesLeft(in)) {
      why = "a list count is larger than the bytes left";
      return false;
    }
    CPtrList<CDescriptionNode>*& target = list == 0 ? mAttributes : mChildren;
    target = new CPtrList<CDescriptionNode>(entries);
    if (!target || target->getCapacity() != entries) {
      why = "out of memory";
      return false;
    }
    for (int i = 0; i < entries; ++i) {
      auto* node = new CDescriptionNode();
      // The node joins the list before its contents are read, so when the read fails, clearing the
      // root frees it too.
      if (!node || !target->add(node)) {
        delete node;
        why = "out of memory";
        return false;
      }
      if (!node->readCompiledAt(in, text, depth + 1, why)) return false;
    }
  }
  return true;
}

// ---- finders ----

bool CDescriptionNode::hasName(const char* text) const { return sameText(mName, text); }
bool CDescriptionNode::hasClass(const char* text) const { return sameText(mClassName, text); }

// A null name or class matches anything. This level is searched first, then the subtree of each
// child in turn, so a direct child wins over a deeper match even when it stands later in the list.
CDescriptionNode* CDescriptionNode::findChild(const char* name, const char* className, bool recursive) const {
  int count = childCount();
  for (int i = 0; i < count; ++i) {
    CDescriptionNode* node = childAt(i);
    if ((!name || node->hasName(name)) && (!className || node->hasClass(className))) return node;
  }
  if (recursive) {
    for (int i = 0; i < count; ++i)
      if (CDescriptionNode* found = childAt(i)->findChild(name, className, true)) return found;
  }
  return nullptr;
}

const CDescriptionNode* CDescriptionNode::findChildOrDefault(const char* name, const char* className,
                                                             bool recursive) const {
  const CDescriptionNode* found = findChild(name, className, recursive);
  return found ? found : &emptyNode();
}

// Binary search over the half-open range lo to hi, valid only after sortChildren. Looking for "g"
// among a, c, e, g, i tries index 2 (e), then 4 (i), then 3. With duplicates it may return
// whichever it meets first. A null name finds a nameless child here, whereas findChild takes null
// to mean any.
CDescriptionNode* CDescriptionNode::findSortedChild(const char* name) const {
  int lo = 0, hi = childCount();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    CDescriptionNode* node = childAt(mid);
    int order = compareNames(node->mName, name);
    if (order == 0) return node;
    if (order < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return nullptr;
}

// Appends to whatever the list holds: matches of this level first, then those of each child's
// subtree. The tree goes on owning the nodes, so the list must not delete them.
void CDescriptionNode::collectChildren(CPtrList<CDescriptionNode>& list, const char* className,
                                       bool recursive) const {
  for (int i = 0; i < childCount(); ++i)
    if (!className || childAt(i)->hasClass(className)) list.add(childAt(i));
  if (recursive)
    for (int i = 0; i < childCount(); ++i) childAt(i)->collectChildren(list, className, true);
}

void CDescriptionNode::collectAttributes(CPtrList<CDescriptionNode>& list) const {
  for (int i = 0; i < attributeCount(); ++i) list.add(attributeAt(i));
}

CDescriptionNode* CDescriptionNode::findAttribute(const char* name) const {
  for (int i = 0; i < attributeCount(); ++i)
    if (attributeAt(i)->hasName(name)) return attributeAt(i);
  return nullptr;
}

const CDescriptionNode* CDescriptionNode::findAttributeOrDefault(const char* name) const {
  const CDescriptionNode* found = findAttribute(name);
  return found ? found : &emptyNode();
}

// The default applies only when the child is absent. A child that is present without a value
// counts as true, so "visible;" means true and "visible(false);" means false.
bool CDescriptionNode::childBoolValue(const char* name, bool defaultValue) const {
  const CDescriptionNode* node = findChild(name, nullptr, false);
  return node ? node->boolValue(0, true) : defaultValue;
}

bool CDescriptionNode::attributeBoolValue(const char* name, bool defaultValue) const {
  const CDescriptionNode* node = findAttribute(name);
  return node ? node->boolValue(0, true) : defaultValue;
}

const CDescriptionNode& CDescriptionNode::emptyNode() {
  static const CDescriptionNode sEmpty;
  return sEmpty;
}

// ---- getters ----

const char* CDescriptionNode::value(int i, const char* defaultValue) const {
  return hasValue(i) ? mValues[i & 0xFF] : defaultValue;
}

CString CDescriptionNode::valueString(int i) const { return CString(rawValue(i)); }

namespace {
// atoi and atof leave a number out of range undefined; strtol and strtod do not.
int decimal(const char* v) { return int(std::strtol(v, nullptr, 10)); }
}  // namespace

// The default stands in for a missing or null value, not for a malformed one: strtol reads the
// leading digits, so "12px" gives 12 and "abc" gives 0.
int CDescriptionNode::intValue(int i, int defaultValue) const {
  const char* v = rawValue(i);
  return v ? decimal(v) : defaultValue;
}

// The conversion keeps the low 16 bits, so "40000" comes out as -25536 (40000 - 65536).
int16_t CDescriptionNode::int16Value(int i, int16_t defaultValue) const {
  const char* v = rawValue(i);
  return v ? int16_t(decimal(v)) : defaultValue;
}

long CDescriptionNode::longValue(int i, long defaultValue) const {
  const char* v = rawValue(i);
  return v ? std::strtol(v, nullptr, 10) : defaultValue;
}

// strtod follows the C locale: where that uses a decimal comma, "0.5" stops at the point and gives
// 0.
double CDescriptionNode::realValue(int i, double defaultValue) const {
  const char* v = rawValue(i);
  return v ? std::strtod(v, nullptr) : defaultValue;
}

// Only a value found in the text is scaled; the default is returned as given, so callers pass it
// already in final units.
int16_t CDescriptionNode::scaledValue(int i, int16_t defaultValue) const {
  const char* v = rawValue(i);
  return v ? designScale().scale(int16_t(decimal(v))) : defaultValue;
}

// Needs the lower-case prefix "0x", else the default is returned. A character that is no hex digit
// counts as 0 but still takes a place: "0x1G2" gives 0x102. Beyond eight digits the leading ones
// are shifted out, so "0x123456789" gives 0x23456789.
uint32_t CDescriptionNode::hexValue(int i, uint32_t defaultValue) const {
  const char* v = rawValue(i);
  if (!v || v[0] != '0' || v[1] != 'x') return defaultValue;
  uint32_t result = 0;
  for (const char* p = v + 2; *p; ++p) {
    int digit = hexDigitValue(*p);
    result = (result << 4) + uint32_t(digit < 0 ? 0 : digit);
  }
  return result;
}

// Only the exact text "true" is true; "TRUE", "1" and an empty value are all false, without
// falling back to the default.
bool CDescriptionNode::boolValue(int i, bool defaultValue) const {
  const char* v = rawValue(i);
  return v ? std::strcmp(v, "true") == 0 : defaultValue;
}

namespace {
// Returns the word's position in the table. Unlike the number getters, an unknown word gives the
// default, just as a missing value does.
int keyword(const char* v, const char* const* words, int count, int defaultValue) {
  if (!v) return defaultValue;
  for (int k = 0; k < count; ++k)
    if (std::strcmp(v, words[k]) == 0) return k;
  return defaultValue;
}
}  // namespace

int CDescriptionNode::alignValue(int i, int defaultValue) const {
  // The order is the result: "alTop" gives 4, so moving or inserting words changes what callers
  // receive. The count passed below must match the table.
  static const char* const kWords[] = {"alNone", "alFrame",  "alClient", "alCenter",
                                       "alTop",  "alBottom", "alLeft",   "alRight"};
  return keyword(rawValue(i), kWords, 8, defaultValue);
}

int CDescriptionNode::textAlignValue(int i, int defaultValue) const {
  static const char* const kWords[] = {"taLeft", "taRight", "taCenter"};
  return keyword(rawValue(i), kWords, 3, defaultValue);
}

// ---- design scale ----

namespace {
// Read at each scaledValue call, so a new scale affects later calls only; numbers already fetched
// keep the old one.
CRatio gDesignScale;
}

const CRatio& designScale() { return gDesignScale; }
void setDesignScale(const CRatio& ratio) { gDesignScale = ratio; }
