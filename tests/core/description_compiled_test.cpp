/*
 * Descriptions are parsed from text, written in compiled form and read back, and the result must
 * match in tree, bytes and string lookups. The compiled form is a text block followed by a tree of
 * nodes that refer to their strings by offset into that block. Some tests build such bytes by hand
 * to pin down the layout and to check that damaged input is refused without leaving a partial
 * tree. Tests that hold documents make a CHostMovableMemory first, so that it outlives them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// The tree as datdump prints it, with null strings shown apart from "null" texts.
void print(const CDescriptionNode& node, int depth, std::string& out, const char* mark = "") {
  auto text = [](const char* s) { return s ? "\"" + std::string(s) + "\"" : std::string("<null>"); };
  // "=" stands for a class that is the name itself, which keeps it apart from a class that has its
  // own text.
  out += std::string(size_t(depth) * 2, ' ') + mark + text(node.name()) + ":" +
         (node.classIsName() ? std::string("=") : text(node.className())) + "(";
  for (int i = 0; i < node.valueCount(); ++i) out += (i ? "," : "") + text(node.value(i));
  out += ")\n";
  // Attributes come before children and carry a leading dot, so a node that moved from one list to
  // the other changes the printout.
  for (int i = 0; i < node.attributeCount(); ++i) print(*node.attributeAt(i), depth + 1, out, ".");
  for (int i = 0; i < node.childCount(); ++i) print(*node.childAt(i), depth + 1, out);
}

std::string printed(const CDescriptionNode& node) {
  std::string out;
  print(node, 0, out);
  return out;
}

// The caller takes over the returned document. The stream is gone on return, so the constructor
// must have read everything by then.
CDescriptionDocument* parsed(const std::string& text) {
  CMemoryStream in(text.data(), uint32_t(text.size()));
  return new CDescriptionDocument(in);
}

std::string compiled(const CDescriptionDocument& document) {
  CMemoryStream out;
  // EXPECT rather than ASSERT, because googletest's ASSERT macros need a function that returns
  // void. After a failed write the caller still gets whatever bytes were written.
  EXPECT_TRUE(document.write(out));
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

bool readInto(CDescriptionDocument& document, const std::string& bytes) {
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  return document.read(in);
}

// Lowest byte first: 5 becomes 05 00 00 00.
void putU32(std::string& bytes, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
}
void putU16(std::string& bytes, uint16_t v) {
  bytes += char(v & 0xFF);
  bytes += char(v >> 8);
}

std::vector<std::string> dataFiles() {
  std::vector<std::string> files;
  CNativeFileSystem data(VELDMARIS_DATA_DIR);
  CPtrList<CFileEntry> entries;
  data.root()->collectFiles("*.dat", entries, true);
  for (int i = 0; i < entries.getCount(); ++i) {
    CString path;
    entries.at(i)->fullPath(path);
    // Puts the paths in one form, whatever separator the platform uses.
    path.replaceChar(data.separator(), '/');
    files.push_back(path.c_str());
  }
  return files;
}

// Every key of every "Strings" section, asked of the string table after loading.
std::vector<std::string> stringAnswers(const std::vector<CDescriptionDocument*>& documents) {
  CDescriptionRegistry registry;
  // Nothing here hands the registry to the table, so the table must find the loaded strings by
  // itself. Lookups have to wait until finishLoading has run.
  CStringTable strings;
  for (CDescriptionDocument* document : documents) registry.addDocument(document);
  registry.finishLoading();
  std::vector<std::string> answers;
  CPtrList<CDescriptionNode> sections;
  registry.collectNodes(sections, "Strings", false);
  for (int i = 0; i < sections.getCount(); ++i)
    for (int k = 0; k < sections.at(i)->childCount(); ++k) {
      const CDescriptionNode* key = sections.at(i)->childAt(k);
      // A key "Sword" in section "Items" is asked for as "Items.Sword"; a key without a name gives
      // "Items.".
      std::string dotted = std::string(sections.at(i)->name()) + "." + (key->name() ? key->name() : "");
      // A missing key, a null answer and a real text give three different entries, so a change
      // from one to another is noticed.
      const char* answer = strings.lookup(dotted.c_str(), "<missing>");
      answers.push_back(dotted + "=" + (answer ? answer : "<null>"));
    }
  return answers;
}

}  // namespace

TEST(CompiledDescription, EveryDataFileReadsBackAsTheSameTreeAndBytes) {
  CHostMovableMemory memory;
  std::vector<std::string> files = dataFiles();
  // Without this, a wrong data folder would leave the loop empty and the test would pass having
  // checked nothing.
  ASSERT_GT(files.size(), 5u);
  std::vector<CDescriptionDocument*> fromText, fromCompiled;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::string text = TempFolder::read(file);
    ASSERT_NE(text, "<missing>");
    CDescriptionDocument* document = parsed(text);
    ASSERT_GT(document->childCount(), 0);
    std::string bytes = compiled(*document);
    auto* back = new CDescriptionDocument();
    ASSERT_TRUE(readInto(*back, bytes));
    EXPECT_EQ(printed(*back), printed(*document));
    EXPECT_EQ(back->textBlock()->getSize(), document->textBlock()->getSize());
    EXPECT_EQ(compiled(*back), bytes);  // written again: the same bytes
    fromText.push_back(document);
    fromCompiled.push_back(back);
  }
  // Lookups run over all the documents together, since a single file need not hold every string
  // another one refers to.
  std::vector<std::string> want = stringAnswers(fromText);
  EXPECT_GT(want.size(), 10u);
  EXPECT_EQ(stringAnswers(fromCompiled), want);
}

TEST(CompiledDescription, NodeLayoutNullsAndEmptyLists) {
  CHostMovableMemory memory;
  std::unique_ptr<CDescriptionDocument> document(parsed("Abc; null:null(null, x);"));
  ASSERT_EQ(document->childCount(), 2);
  // Offsets in the compiled nodes count from the start of this block.
  const char* text = reinterpret_cast<const char*>(document->textBlock()->getData());
  uint32_t size = document->textBlock()->getSize();

  CMemoryStream plain;
  ASSERT_TRUE(document->childAt(0)->writeCompiled(plain, text, size));
  std::string want;
  // "Abc" is the first string in the text, so its offset is 0.
  putU32(want, 0);  // name
  // A class that is the name repeats the name's offset; reading it back below makes classIsName
  // true again.
  putU32(want, 0);  // class: the very name
  want += '\0';     // no values
  putU16(want, 0);  // attributes
  putU16(want, 0);  // children
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data()), plain.getSize()), want);

  CMemoryStream nulls;
  ASSERT_TRUE(document->childAt(1)->writeCompiled(nulls, text, size));
  std::string second(reinterpret_cast<const char*>(nulls.data()), nulls.getSize());
  // Name, class, the value count byte, two values of four bytes, then the attribute and child
  // counts: 21 bytes.
  ASSERT_EQ(second.size(), 4u + 4 + 1 + 8 + 2 + 2);
  // The bare word null in the source becomes a null pointer, stored as an offset with all bits
  // set.
  EXPECT_EQ(second.substr(0, 8), std::string(8, '\xFF'));  // null name and class
  EXPECT_EQ(second[8], '\x02');
  EXPECT_EQ(second.substr(9, 4), std::string(4, '\xFF'));  // the null value

  CMemoryStream in(plain.data(), plain.getSize());
  CDescriptionNode back;
  // The node is read against the same text it was written from, and its strings point into that
  // block, so the block must outlive the node.
  ASSERT_TRUE(back.readCompiled(in, const_cast<char*>(text), size));
  EXPECT_STREQ(back.name(), "Abc");
  EXPECT_TRUE(back.classIsName());
  EXPECT_EQ(back.valueCount(), 0);
  // An index outside an empty list gives null instead of reading past it.
  EXPECT_EQ(back.attributeAt(0), nullptr);
  EXPECT_EQ(back.childAt(0), nullptr);
  // The reader must stop exactly at the node's end, since in a full tree the next node follows at
  // once.
  EXPECT_TRUE(in.isAtEnd());
}

TEST(CompiledDescription, ReadDocumentHasNoNameAndRelocates) {
  CHostMovableMemory memory;
  std::unique_ptr<CDescriptionDocument> source(parsed("Panel:Frame(1, \"two\") { .Font(Big); Child; }"));
  CDescriptionDocument document;
  ASSERT_TRUE(readInto(document, compiled(*source)));
  EXPECT_EQ(document.name(), nullptr);
  EXPECT_EQ(document.className(), nullptr);
  CDescriptionNode* panel = document.findChild("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->findAttribute("Font")->value(0), "Big");

  // The text copied elsewhere: the tree follows it there.
  const CMemoryBlock* block = document.textBlock();
  std::vector<char> moved(block->getData(), block->getData() + block->getSize());
  // Every string pointer shifts by the distance from the old block to the new one.
  document.relocate(moved.data() - reinterpret_cast<const char*>(block->getData()));
  // Overwrites the old text, so a pointer that was not shifted would now show '#' characters.
  std::memset(block->getData(), '#', block->getSize());
  EXPECT_STREQ(panel->value(1), "two");
  EXPECT_STREQ(panel->childAt(0)->name(), "Child");
  EXPECT_GE(panel->value(1), moved.data());
  EXPECT_LT(panel->value(1), moved.data() + moved.size());
}

TEST(CompiledDescription, DamagedStreamsAreRefusedWhole) {
  CHostMovableMemory memory;
  // Text "A\0B\0" and its final NUL; tree: document { A:B(B) { .A; B; } }.
  const std::string text("A\0B\0", 5);
  // The offset that stands for a null string.
  const uint32_t N = CDescriptionNode::kNullOffset;
  // Writes the part of a node that precedes its lists. The caller adds the attribute count, the
  // attributes, the child count and the children, in that order.
  auto head = [](std::string& out, uint32_t name, uint32_t cls, std::vector<uint32_t> values) {
    putU32(out, name);
    putU32(out, cls);
    out += char(values.size());
    for (uint32_t v : values) putU32(out, v);
  };
  // A whole file: the text size in four bytes, the text, then the root node.
  auto document = [&](const std::string& tree, const std::string& txt) {
    std::string out;
    putU32(out, uint32_t(txt.size()));
    return out + txt + tree;
  };
  // "A" is at offset 0 and "B" at 2. Just the name of A is left open, so a case can damage that
  // one offset and keep the rest valid.
  auto tree = [&](uint32_t nameOfA) {
    std::string out;
    head(out, N, N, {});
    putU16(out, 0), putU16(out, 1);
    head(out, nameOfA, 2, {2});
    putU16(out, 1);
    head(out, 0, 0, {}), putU16(out, 0), putU16(out, 0);
    putU16(out, 1);
    head(out, 2, 2, {}), putU16(out, 0), putU16(out, 0);
    return out;
  };
  const std::string valid = document(tree(0), text);
  // Nests the given number of nodes with one child each and ends with a leaf, so the tree has one
  // node more than the argument.
  auto chain = [&](int withChildren) {
    std::string out;
    for (int i = 0; i < withChildren; ++i) head(out, N, N, {}), putU16(out, 0), putU16(out, 1);
    head(out, N, N, {}), putU16(out, 0), putU16(out, 0);
    return document(out, text);
  };
  {
    // Kept in its own block so that its text is released before the loop below expects a block
    // count of zero.
    CDescriptionDocument ok;
    ASSERT_TRUE(readInto(ok, valid));
    EXPECT_EQ(printed(ok), "<null>:<null>()\n  \"A\":\"B\"(\"B\")\n    .\"A\":=()\n    \"B\":=()\n");
    // Nodes as deep as the parser makes them: lists down to its deepest block.
    EXPECT_TRUE(readInto(ok, chain(CDescriptionNode::kMaxDepth + 1)));
  }

  struct Case {
    const char* what;
    std::string bytes;
  };
  // The text starts at byte 4, so these two positions are the NUL after "B" and the final one.
  // Both must go, as either would end the string.
  std::string noEnd = valid;
  noEnd[4 + 3] = noEnd[4 + 4] = 'x';  // "B" no longer ends inside the text
  std::string manyValues = valid;
  // Skips the size (4), the text (5), the root node (13) and the name and class of A (8), which
  // lands on A's value count at byte 30.
  manyValues[4 + 5 + 13 + 8] = 11;
  std::string valuesPastEnd;
  head(valuesPastEnd, N, N, {});
  // The count is the last byte head wrote. Ten values are allowed, so what has to be refused is
  // that none of them follow.
  valuesPastEnd.back() = 10;
  valuesPastEnd = document(valuesPastEnd, text);
  std::string childrenPastEnd;
  // Claims 65535 children and supplies none.
  head(childrenPastEnd, N, N, {}), putU16(childrenPastEnd, 0), putU16(childrenPastEnd, 0xFFFF);
  childrenPastEnd = document(childrenPastEnd, text);
  std::string hugeText;
  putU32(hugeText, CDescriptionDocument::kMaxFileBytes + 2);
  hugeText += std::string(64, '\0');
  std::string textPastEnd;
  putU32(textPastEnd, 100);
  textPastEnd += text;
  // The five text bytes have offsets 0 to 4, so offset 5 is the first bad one. The deepest chain
  // is likewise just one level beyond the one accepted above.
  const Case cases[] = {
      {"an offset past the text", document(tree(5), text)},
      {"an offset far past the text", document(tree(0x7FFFFFFF), text)},
      {"a string without its end inside the text", noEnd},
      {"more than ten values", manyValues},
      {"a value count past the bytes left", valuesPastEnd},
      {"a child count past the bytes left", childrenPastEnd},
      {"a text larger than a description may be", hugeText},
      {"a text past the bytes left", textPastEnd},
      {"a tree deeper than the parser builds", chain(CDescriptionNode::kMaxDepth + 2)},
      {"an empty stream", std::string()},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Cuts the 65 valid bytes at every length from 1 to 64; length 0 is the "empty stream" case.
  for (size_t cut = 1; cut < valid.size(); ++cut) all.push_back({"a cut stream", valid.substr(0, cut)});
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
    CDescriptionDocument refused;
    // Starting from a loaded document shows that a refused read also clears the old tree.
    ASSERT_TRUE(readInto(refused, valid));  // a document that held a tree before
    // Made after the good read, so the single line counted below comes from the refusal.
    LogCapture log;
    EXPECT_FALSE(readInto(refused, c.bytes));
    EXPECT_EQ(log.lines(), 1);
    EXPECT_EQ(refused.textBlock(), nullptr);
    EXPECT_EQ(refused.childCount() + refused.attributeCount() + refused.valueCount(), 0);
    // Neither the old text block nor one allocated for the refused text may stay behind.
    EXPECT_EQ(memory.getBlockCount(), 0);
  }
}

TEST(CompiledDescription, StringsOutsideTheTextAreNotWritten) {
  CHostMovableMemory memory;
  CDescriptionRegistry registry;
  CStringTable strings;
  registry.addDocument(parsed("Items:Strings { Sword(\"Blade\"); }"));
  registry.addDocument(parsed("Label(\"@Items.Sword\");"));
  registry.finishLoading();  // Label's value now lies in the first document's text
  // Capturing starts after loading, so just the messages from write are counted.
  LogCapture log;
  CMemoryStream out;
  // "Blade" has no offset within the second document's own text, so write must fail and log one
  // line instead of storing a wrong offset.
  EXPECT_FALSE(registry.documentAt(1)->write(out));
  EXPECT_EQ(log.lines(), 1);
  // The first document holds its own strings and still writes.
  EXPECT_TRUE(registry.documentAt(0)->write(out));
}

TEST(CompiledDescription, EveryDirectoryClassAnswersTheReservedQueryFalse) {
  TempFolder tmp;
  ASSERT_TRUE(TempFolder::write(tmp / "a.dat", "A;"));
  CNativeFileSystem native(tmp.path().c_str());
  // Even without an archive to read, this must supply a root directory, as the loop below demands.
  CArchiveFileSystem archive(nullptr);
  COverlayFileSystem overlay;
  std::unique_ptr<CBlockFileSystem> store(CBlockFileSystem::create(new CMemoryStream, new CMemoryStream, 512, 8));
  // Has to stop the test here, because the list below calls store->root().
  ASSERT_NE(store, nullptr);
  CFileSystem plain;
  // Besides the roots, the list includes a directory made by makeDirectory, so a created
  // subdirectory is asked as well.
  CDirectory* roots[] = {native.root(), archive.root(), overlay.root(), store->root(), plain.root(),
                         plain.root()->makeDirectory("Sub")};
  for (CDirectory* root : roots) {
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->reservedQuery());
  }
}
