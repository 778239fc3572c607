// Description files: the text format in which forms, looks, strings, graphics, sounds,
// templates and preferences are laid out, parsed in place into a tree of nodes.
//
// A node has a name, a class, up to ten string values, attributes (entries of its
// block whose name began with '.') and children. Every string points into the parsed
// text, which the parser rewrites (end-of-string bytes at token ends, escapes) and
// which must outlive the tree. See description.cpp for the grammar.
//
// Compiled form of a tree (little-endian), node by node in tree order:
//   u32 name, u32 class        offsets from the text's start; 0xFFFFFFFF is null
//   u8 n, n x u32 values       the same offsets; n is at most ten
//   u16 a, a compiled nodes    the attributes (0 when the node has none)
//   u16 c, c compiled nodes    the children
// A reader takes nothing on trust: every offset must name a string that ends inside
// the text, every count must fit in the bytes left, and no node below the parser's
// deepest block may hold lists; anything else refuses the whole tree.
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"

class CDescriptionNode;
class CInputStream;
class COutputStream;

// ---- CSubstitutionList ----

class CSubstitutionList {
 public:
  CSubstitutionList() = default;
  ~CSubstitutionList();
  CSubstitutionList(const CSubstitutionList&) = delete;
  CSubstitutionList& operator=(const CSubstitutionList&) = delete;

  bool add(const char* from, const char* to);
  // The `to` of the first pair whose `from` is the same pointer or equal text; the
  // text itself when none matches; null for null.
  const char* lookup(const char* text) const;

 private:
  struct Pair {
    const char* from;
    const char* to;
  };
  CPtrList<Pair> mPairs;
};

// ---- keyword values ----

enum {
  alNone = 0, alFrame = 1, alClient = 2, alCenter = 3, alTop = 4, alBottom = 5, alLeft = 6, alRight = 7
};
enum { taLeft = 0, taRight = 1, taCenter = 2 };

// ---- CDescriptionNode ----

class CDescriptionNode {
 public:
  static constexpr int kMaxValues = 10;
  // Blocks nested deeper than this end the document there, as malformed text does.
  static constexpr int kMaxDepth = 64;

  CDescriptionNode() = default;
  // Parses one entry at the cursor and advances it.
  explicit CDescriptionNode(char*& cursor);
  // Deep copy with every name, class and value passed through the substitutions.
  CDescriptionNode(const CDescriptionNode& source, const CSubstitutionList& substitutions);
  virtual ~CDescriptionNode();
  CDescriptionNode(const CDescriptionNode&) = delete;
  CDescriptionNode& operator=(const CDescriptionNode&) = delete;

  // ---- parsing ----
  void parse(char*& cursor);
  // The entries of one block (a document's top level is one) into this node's lists.
  void parseBlock(char*& cursor);

  // ---- tree operations ----
  // Replaces each value beginning with `refChar` by the string-table text of the rest.
  void substituteReferences(char refChar);
  void sortChildren();
  void relocate(intptr_t delta);

  // ---- compiled form ----
  // Little-endian: name and class as u32 offsets from the text's start, u8 value count
  // and the values' offsets, u16 attribute count and the attributes, u16 child count
  // and the children. A null string is kNullOffset, which no offset inside a text of
  // at most 4 GiB - 1 bytes can be.
  static constexpr uint32_t kNullOffset = 0xFFFFFFFFu;
  // Fewest bytes a compiled node takes: two offsets, a value count, two list counts.
  static constexpr uint32_t kMinCompiledBytes = 13;
  // False, with nothing said, when a string of the tree lies outside the text of
  // `textSize` bytes (a substituted value, a copy's replacement) or a write fell short.
  bool writeCompiled(COutputStream& out, const char* textStart, uint32_t textSize) const;
  // Reads into an empty node. Every offset must name a string that ends inside the
  // text of `textSize` bytes, every count must fit in the bytes the stream has left,
  // and the tree may not nest deeper than the parser builds. A refused stream leaves
  // the node empty and is said in one log line.
  bool readCompiled(CInputStream& in, char* textStart, uint32_t textSize);

  // ---- accessors ----
  const char* name() const { return mName; }
  const char* className() const { return mClassName; }
  bool hasName(const char* text) const;
  bool hasClass(const char* text) const;
  bool classIsName() const { return mClassName && mClassName == mName; }
  int valueCount() const { return mValueCount; }
  bool hasValue(int i) const { return (i & 0xFF) < mValueCount; }
  int childCount() const { return mChildren ? mChildren->getCount() : 0; }
  int attributeCount() const { return mAttributes ? mAttributes->getCount() : 0; }
  // Entries are indexed in full: a block may hold more than 256 of them, and every
  // walk over the children or attributes must reach the last one. Null past the end.
  CDescriptionNode* childAt(int i) const { return mChildren ? mChildren->at(i) : nullptr; }
  CDescriptionNode* child(int i) const { return childAt(i); }
  CDescriptionNode* firstChild() const { return childAt(0); }
  CDescriptionNode* attributeAt(int i) const { return mAttributes ? mAttributes->at(i) : nullptr; }

  // ---- finders ----
  // Null name or class is not compared. Direct children first, then (recursive) each
  // child's subtree in order.
  CDescriptionNode* findChild(const char* name, const char* className = nullptr, bool recursive = false) const;
  const CDescriptionNode* findChildOrDefault(const char* name, const char* className = nullptr,
                                             bool recursive = false) const;
  CDescriptionNode* findSortedChild(const char* name) const;
  void collectChildren(CPtrList<CDescriptionNode>& list, const char* className, bool recursive) const;
  void collectAttributes(CPtrList<CDescriptionNode>& list) const;
  CDescriptionNode* findAttribute(const char* name) const;
  const CDescriptionNode* findAttributeOrDefault(const char* name) const;
  bool childBoolValue(const char* name, bool defaultValue) const;
  bool attributeBoolValue(const char* name, bool defaultValue) const;

  // ---- typed getters of value i (the default when i is not below the count) ----
  const char* value(int i, const char* defaultValue = nullptr) const;
  CString valueString(int i) const;
  int intValue(int i, int defaultValue = 0) const;
  int16_t int16Value(int i, int16_t defaultValue = 0) const;
  long longValue(int i, long defaultValue = 0) const;
  double realValue(int i, double defaultValue = 0) const;
  // Cut to int16 and passed through the registry's design scale; a missing value
  // gives the default unscaled.
  int16_t scaledValue(int i, int16_t defaultValue = 0) const;
  uint32_t hexValue(int i, uint32_t defaultValue = 0) const;
  bool boolValue(int i, bool defaultValue = false) const;
  int alignValue(int i, int defaultValue = alNone) const;
  int textAlignValue(int i, int defaultValue = taLeft) const;

  // The empty node that the ...OrDefault finders return instead of null.
  static const CDescriptionNode& emptyNode();

 private:
  const char* rawValue(int i) const { return hasValue(i) ? mValues[i & 0xFF] : nullptr; }
  void parseEntry(char*& cursor, int depth);
  void parseBlockAt(char*& cursor, int depth);
  bool addChild(CDescriptionNode* node);
  bool addAttribute(CDescriptionNode* node);
  void shrinkLists();
  struct CompiledText;
  bool writeCompiledAt(COutputStream& out, const CompiledText& text) const;
  bool readCompiledAt(CInputStream& in, const CompiledText& text, int depth, const char*& why);

 protected:
  // Deletes the value array and both lists and clears every field.
  void clearNode();
  // The name and class only, as a document node that is no entry of its text has them.
  void clearName() { mName = mClassName = nullptr; }

 private:

  char* mName = nullptr;
  char* mClassName = nullptr;
  uint8_t mValueCount = 0;
  char** mValues = nullptr;
  CPtrList<CDescriptionNode>* mAttributes = nullptr;
  CPtrList<CDescriptionNode>* mChildren = nullptr;
};

// The design scale of the description registry ("Scale"/"Design"): every value read
// from a node as a coordinate passes through it; unchanged at 100/100.
class CRatio;
const CRatio& designScale();
void setDesignScale(const CRatio& ratio);
