/*
 * Turns description text into searchable trees. Bytes go from a file's stream into a memory block,
 * the parser builds nodes that point into that block, and the registry takes the finished document
 * over. A document can also be written with its parsed tree and read back without parsing. Lookups
 * walk the documents in the order they were added, so the order of loading decides which entry is
 * found. Once the files are loaded, finishLoading() feeds the string table, resolves references
 * and sets the design scale, which is shared beyond the registry.
 */
#include "core/description_registry.h"

#include <cstdlib>
#include <cstring>

#include "core/file_system.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "core/string_table.h"

CDescriptionRegistry* gDescriptionRegistry = nullptr;

// ---- CDescriptionDocument ----

CDescriptionDocument::CDescriptionDocument(CInputStream& in) { load(in); }

namespace {

// The file's path as log lines show it: '/'-separated whatever the medium uses.
void displayPath(CFileEntry* file, CString& out) {
  if (!file) return;
  file->fullPath(out);
  CFileSystem* fileSystem = file->fileSystem();
  if (fileSystem && fileSystem->separator() != '/') out.replaceChar(fileSystem->separator(), '/');
}

}  // namespace

CDescriptionDocument::CDescriptionDocument(CFileEntry* file) {
  CString path;
  displayPath(file, path);
  CInputStream* in = file ? file->openRead() : nullptr;
  if (!in) {
    logLine("Cannot read file %s", path.isNull() ? "(none)" : path.c_str());
    return;
  }
  load(*in, path.c_str());
  delete in;
}

// The base destructor runs after this body, when the text may already be gone, so tearing down
// nodes must not read their names or values.
CDescriptionDocument::~CDescriptionDocument() {
  if (mText) mText->release();
}

void CDescriptionDocument::load(CInputStream& in, const char* name) {
  // Loads once per document: a second call returns without a word, so nodes already built keep the
  // text they point into.
  if (mText || !gMovableMemory) return;
  uint32_t size = in.getSize();
  if (size > kMaxFileBytes) {
    logLine("Description %s refused: %u bytes, more than %u", name ? name : "text", unsigned(size),
            unsigned(kMaxFileBytes));
    return;
  }
  // One byte more than the file, for the terminator the parser stops at; the limit above keeps
  // size + 1 from wrapping to 0.
  CMemoryBlock* block = gMovableMemory->newBlock(size + 1);
  if (!block) {
    logLine("Cannot load the description %s of %u bytes", name ? name : "text", unsigned(size));
    return;
  }
  mText = block;
  uint32_t got = in.readIntoBlock(block, 0, size);
  char* text = reinterpret_cast<char*>(block->lock());
  text[got] = 0;  // a short read still ends the text where the bytes end
  char* cursor = text;
  // The parser moves the cursor, and its distance from the start becomes the parsed length: a stop
  // at byte 40 of a 100-byte file gives 40 against 100, which loadTree() reports as damage.
  parseBlock(cursor);
  mTextLength = got;
  mParsedLength = uint32_t(cursor - text);
  block->unlock();
}

bool CDescriptionDocument::write(COutputStream& out) const {
  // The block's size counts the terminator: a 10-byte file writes 11 here, and read() takes the 1
  // off again for its lengths.
  uint32_t size = mText ? mText->getSize() : 0;
  const char* text = mText ? reinterpret_cast<const char*>(mText->lock()) : nullptr;
  bool ok = out.writeU32(size) == 4 && (size == 0 || out.write(text, size) == size);
  if (ok && !writeCompiled(out, text, size)) {
    logLine("Compiled description not written: a string of the tree lies outside its text, or a write fell short");
    ok = false;
  } else if (!ok) {
    logLine("Compiled description not written: a write fell short");
  }
  if (mText) mText->unlock();
  return ok;
}

void CDescriptionDocument::clearDocument() {
  clearNode();
  if (mText) mText->release();
  mText = nullptr;
  mParsedLength = mTextLength = 0;
}

bool CDescriptionDocument::read(CInputStream& in) {
  clearDocument();
  uint8_t sizeBytes[4];
  if (in.read(sizeBytes, 4) != 4) {
    logLine("Compiled description refused: the text size is cut short");
    return false;
  }
  uint32_t size = uint32_t(sizeBytes[0]) | (uint32_t(sizeBytes[1]) << 8) | (uint32_t(sizeBytes[2]) << 16) |
                  (uint32_t(sizeBytes[3]) << 24);
  uint32_t streamSize = in.getSize(), position = in.getPosition();
  uint32_t left = streamSize > position ? streamSize - position : 0;
  // Tested before any memory is asked for, so a damaged size field cannot cause a huge allocation.
  if (size > kMaxFileBytes + 1 || size > left) {
    logLine("Compiled description refused: a text of %u bytes, with %u bytes left and at most %u allowed",
            unsigned(size), unsigned(left), unsigned(kMaxFileBytes + 1));
    return false;
  }
  CMemoryBlock* block = nullptr;
  if (size) {
    block = gMovableMemory ? gMovableMemory->newBlock(size) : nullptr;
    if (!block) {
      logLine("Compiled description refused: no memory for a text of %u bytes", unsigned(size));
      return false;
    }
    if (in.readBlock(block) != size) {
      block->release();
      logLine("Compiled description refused: the text is cut short");
      return false;
    }
  }
  char* text = block ? reinterpret_cast<char*>(block->lock()) : nullptr;
  bool ok = readCompiled(in, text, size);  // logs its own refusal
  if (block) block->unlock();
  if (!ok) {
    // mText is not set yet, so the block must be released here; the destructor would not do it.
    if (block) block->release();
    return false;
  }
  mText = block;
  // The document node itself is no entry of any text.
  clearName();
  // The compiled form does not store how far the parse came, so both lengths become the same: a
  // size of 11 gives 10 and 10.
  mTextLength = mParsedLength = size ? size - 1 : 0;
  return true;
}

// ---- CDescriptionRegistry ----

CDescriptionRegistry::CDescriptionRegistry() {
  gDescriptionRegistry = this;
  ::setDesignScale(CRatio());
}

CDescriptionRegistry::~CDescriptionRegistry() {
  if (gDescriptionRegistry == this) gDescriptionRegistry = nullptr;
  ::setDesignScale(CRatio());
  // The owning lists delete the extra nodes and the documents.
}

void CDescriptionRegistry::addDocument(CDescriptionDocument* document) {
  // Ownership passes even when the list cannot take the document, so the caller must not rely on
  // its pointer afterwards.
  if (document && !mDocuments.add(document)) delete document;
}

bool CDescriptionRegistry::addNode(CDescriptionNode* node) {
  if (!node) return false;
  if (mExtraNodes.add(node)) return true;
  delete node;
  return false;
}

namespace {

// A copy of a list of files or directories, sorted by name.
template <class T>
void sortedByName(const CPtrList<T>& from, CPtrList<T>& to) {
  to.assign(from);
  if (to.getCount() < 2) return;
  // The elements are pointers, so the comparator receives pointers to pointers. strcmp compares
  // bytes, which puts "B.dat" before "a.dat".
  std::qsort(to.items(), size_t(to.getCount()), sizeof(T*), [](const void* a, const void* b) {
    const char* left = (*static_cast<T* const*>(a))->name().c_str();
    const char* right = (*static_cast<T* const*>(b))->name().c_str();
    return std::strcmp(left ? left : "", right ? right : "");
  });
}

// A directory's own files sorted by name, then its subdirectories sorted by name,
// depth first.
int loadTree(CDescriptionRegistry& registry, CDirectory* directory, CStringArray* damaged) {
  int loaded = 0;
  CPtrList<CFileEntry> files;
  sortedByName(directory->files(), files);
  for (int i = 0; i < files.getCount(); ++i) {
    if (!matchesPattern(files.at(i)->name().c_str(), "*.dat")) continue;
    auto* document = new CDescriptionDocument(files.at(i));
    // Looks at the document before addDocument(), which may delete it. A file that could not be
    // opened has no entries either and is reported the same way.
    if (damaged && document) {
      CString why;
      if (document->childCount() == 0 && document->attributeCount() == 0)
        why.assignText("it holds no entry");
      else if (document->parsedLength() < document->textLength())
        why.format("its text cannot be read past byte %u of %u", unsigned(document->parsedLength()),
                   unsigned(document->textLength()));
      if (!why.isEmpty()) {
        CString line;
        displayPath(files.at(i), line);
        line.append(": ");
        line.append(why.c_str());
        damaged->appendText(line.c_str());
      }
    }
    registry.addDocument(document);
    ++loaded;
  }
  CPtrList<CDirectory> subdirectories;
  sortedByName(directory->subdirectories(), subdirectories);
  for (int i = 0; i < subdirectories.getCount(); ++i) loaded += loadTree(registry, subdirectories.at(i), damaged);
  return loaded;
}

}  // namespace

int CDescriptionRegistry::loadFiles(CDirectory* root, CStringArray* damaged) {
  return root ? loadTree(*this, root, damaged) : 0;
}

CDescriptionNode* CDescriptionRegistry::findNode(const char* name, const char* className, bool recursive) const {
  // findChild() does not compare a null name, so without this test a null would match the first
  // entry of a fitting class.
  if (!name) return nullptr;
  for (int i = 0; i < mDocuments.getCount(); ++i)
    if (CDescriptionNode* found = mDocuments.at(i)->findChild(name, className, recursive)) return found;
  return nullptr;
}

const CDescriptionNode* CDescriptionRegistry::findNodeOrDefault(const char* name, const char* className,
                                                                bool recursive) const {
  const CDescriptionNode* found = findNode(name, className, recursive);
  return found ? found : &defaultNode();
}

void CDescriptionRegistry::collectNodes(CPtrList<CDescriptionNode>& list, const char* className,
                                        bool recursive) const {
  for (int i = 0; i < mDocuments.getCount(); ++i) mDocuments.at(i)->collectChildren(list, className, recursive);
}

void CDescriptionRegistry::substituteReferences(char refChar) {
  for (int i = 0; i < mDocuments.getCount(); ++i) mDocuments.at(i)->substituteReferences(refChar);
}

// The :: reaches the free function; without it the method would call itself.
void CDescriptionRegistry::setDesignScale(const CRatio& ratio) { ::setDesignScale(ratio); }

const CRatio& CDescriptionRegistry::designScale() const { return ::designScale(); }

void CDescriptionRegistry::finishLoading() {
  // The order matters: the sections must be in the string table before '@' values are looked up
  // there, and the scale comes last so that its own values may be references.
  if (gStringTable) {
    for (int i = 0; i < mDocuments.getCount(); ++i) {
      CDescriptionDocument* document = mDocuments.at(i);
      for (int k = 0; k < document->childCount(); ++k)
        if (document->childAt(k)->hasClass("Strings")) gStringTable->addSection(document->childAt(k));
    }
  }
  substituteReferences('@');
  CRatio ratio;
  // The first document with a top-level "Scale" decides; when it has no "Design", later documents
  // are not asked and the default ratio is set.
  if (const CDescriptionNode* scale = findNode("Scale"))
    if (const CDescriptionNode* design = scale->findChild("Design")) ratio.load(*design);
  setDesignScale(ratio);
}
