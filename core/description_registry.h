// The loaded description files, in load order, and the searches across them.
//
// A document is a node whose children and attributes are one file's top-level
// entries; every string of its tree points into the document's text block, which it
// keeps referenced for its whole life. Lookups by name and class ask each document in
// load order; the first hit wins. The ...OrDefault finders return the empty default
// node instead of null, so callers can chain getters and get their defaults.
//
// Compiled document: u32 text size (at most kMaxFileBytes + 1), the text block's bytes
// as the parse left them, then the compiled tree (core/description.h) of the document
// node, whose own name and class are null.
#pragma once

#include "core/description.h"
#include "core/object_list.h"
#include "media/ratio.h"

class CDirectory;
class CFileEntry;
class CInputStream;
class COutputStream;
class CMemoryBlock;
class CStringArray;

// ---- CDescriptionDocument ----

class CDescriptionDocument : public CDescriptionNode {
 public:
  // Far above any real description; a larger file is refused unread, so a size
  // from a damaged medium never decides how much memory is asked for.
  static constexpr uint32_t kMaxFileBytes = 16u << 20;

  CDescriptionDocument() = default;
  // A file that cannot be opened or is too large gives an empty document.
  explicit CDescriptionDocument(CFileEntry* file);
  explicit CDescriptionDocument(CInputStream& in);
  ~CDescriptionDocument() override;

  // Reads the whole stream into a new text block and parses it as one block. A
  // stream of more than kMaxFileBytes leaves the document empty, with a log line
  // naming `name` when one is given.
  void load(CInputStream& in, const char* name = nullptr);
  const CMemoryBlock* textBlock() const { return mText; }
  // Bytes of the text the parse consumed; less than the text's length when malformed
  // text ended the document early.
  uint32_t parsedLength() const { return mParsedLength; }
  uint32_t textLength() const { return mTextLength; }

  // The compiled form: u32 text size, the text block's bytes as the parse left them,
  // then the tree with its strings as offsets into that text. False, with a log line,
  // when a string of the tree lies outside the text (as substituted references do) or
  // a write fell short; what was written then is no document.
  bool write(COutputStream& out) const;
  // Replaces whatever the document held. A refused stream (a text larger than
  // kMaxFileBytes + 1 or than the bytes left, a damaged tree) leaves it empty, with
  // one log line.
  bool read(CInputStream& in);

 private:
  void clearDocument();

  CMemoryBlock* mText = nullptr;
  uint32_t mParsedLength = 0;
  uint32_t mTextLength = 0;
};

// ---- CDescriptionRegistry ----

class CDescriptionRegistry {
 public:
  CDescriptionRegistry();
  ~CDescriptionRegistry();
  CDescriptionRegistry(const CDescriptionRegistry&) = delete;
  CDescriptionRegistry& operator=(const CDescriptionRegistry&) = delete;

  // Both take ownership.
  void addDocument(CDescriptionDocument* document);
  // Whether the node is kept; one that cannot be is deleted at once, so a caller
  // uses it only after a true.
  bool addNode(CDescriptionNode* node);
  int getDocumentCount() const { return mDocuments.getCount(); }
  CDescriptionDocument* documentAt(int i) const { return mDocuments.at(i); }

  // Every "*.dat" file of the tree as a document: a directory's own files sorted by
  // name, then its subdirectories sorted by name, depth first. Returns the count.
  // With `damaged`, each file that holds no entry or whose text the parse did not
  // read to its end is named there ("PATH: why"); its document is still added.
  int loadFiles(CDirectory* root, CStringArray* damaged = nullptr);

  const CDescriptionNode& defaultNode() const { return CDescriptionNode::emptyNode(); }
  // Null when nothing matches or when `name` is null.
  CDescriptionNode* findNode(const char* name, const char* className = nullptr, bool recursive = false) const;
  const CDescriptionNode* findNodeOrDefault(const char* name, const char* className = nullptr,
                                            bool recursive = false) const;
  void collectNodes(CPtrList<CDescriptionNode>& list, const char* className, bool recursive) const;
  void substituteReferences(char refChar);

  // The design scale every coordinate read from a description passes through.
  void setDesignScale(const CRatio& ratio);
  const CRatio& designScale() const;
  int16_t scale(int v) const { return designScale().scale(v); }
  int16_t unscale(int v) const { return designScale().unscale(v); }

  // After loading: the "Strings" sections go to the string table, '@' references are
  // replaced once, and the design scale is taken from "Scale"/"Design".
  void finishLoading();

 private:
  CObjectList<CDescriptionDocument> mDocuments{true};
  CObjectList<CDescriptionNode> mExtraNodes{true};
};

extern CDescriptionRegistry* gDescriptionRegistry;
