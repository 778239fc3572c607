/*
 * Checks how loaded description documents are searched and how their string sections are resolved.
 * The fixture parses text held in memory and hands each document to one registry, so the order of
 * the add calls is the load order that lookups depend on. Tests that query strings call
 * finishLoading after the last add and before the first lookup. The last two tests load real files
 * through a native file system instead, to check the load order and the size bound.
 */
#include "core/description_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_block.h"
#include "core/stream.h"
#include "core/string_table.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // The stream is gone when add returns, yet values are read later, so a document has to keep its
  // own text. The registry is handed the document and nothing here deletes it.
  void add(const std::string& text) {
    CMemoryStream stream(text.data(), uint32_t(text.size()));
    registry.addDocument(new CDescriptionDocument(stream));
  }
  // Members are destroyed in reverse order, so the memory outlives the registry and the string
  // table.
  CHostMovableMemory memory;
  CDescriptionRegistry registry;
  CStringTable strings;
};

}  // namespace

TEST_F(RegistryTest, FirstLoadedDocumentWins) {
  add("Main(1); Other{ Deep(3); }");
  add("Main(2);");
  EXPECT_EQ(registry.findNode("Main")->intValue(0), 1);
  EXPECT_EQ(registry.findNode("Deep"), nullptr);
  EXPECT_EQ(registry.findNode("Deep", nullptr, true)->intValue(0), 3);
  EXPECT_EQ(registry.findNode(nullptr, "Main"), nullptr);  // no search by class alone
  EXPECT_EQ(registry.findNodeOrDefault("Missing")->intValue(0, 7), 7);
  CPtrList<CDescriptionNode> mains;
  registry.collectNodes(mains, "Main", false);
  // collectNodes gathers from both documents, where findNode gave only the first Main.
  EXPECT_EQ(mains.getCount(), 2);
}

TEST_F(RegistryTest, DocumentsKeepTheirTextBlock) {
  add("");
  EXPECT_EQ(registry.documentAt(0)->childCount(), 0);  // an empty file: no entries
  // The block is one byte longer than the text, so empty text still gives 1.
  EXPECT_EQ(registry.documentAt(0)->textBlock()->getSize(), 1u);
  add("A(\"text\");");
  EXPECT_EQ(memory.getBlockCount(), 2);
  EXPECT_STREQ(registry.findNode("A")->value(0), "text");
}

TEST_F(RegistryTest, StringLookupsAndReferences) {
  add("Items:Strings { Sword(\"Blade\"); Sword.Hilt(\"Grip\"); Empty; }"
      "Label(\"@Items.Sword\", \"@Nothing.Here\", \"@Shield\");");
  add("Items:Strings { Sword(\"Second\"); Shield(\"Board\"); }"
      "Scale { Design(1, 2); }");
  // Keys are substituted in their sorted order, once: X is done before Y is.
  add("Refs:Strings { Z(\"Zed\"); Y(\"@Refs.Z\"); X(\"@Refs.Y\"); }");
  registry.finishLoading();
  // The two sections named Items stay apart instead of being merged, so there are three.
  EXPECT_EQ(strings.getSectionCount(), 3);
  // X took the text Y held at that moment, "@Refs.Z", and is not visited again; Y then took "Zed".
  EXPECT_STREQ(strings.lookup("Refs.X", "?"), "@Refs.Z");
  EXPECT_STREQ(strings.lookup("Refs.Y", "?"), "Zed");
  EXPECT_STREQ(strings.lookup("Items.Sword", "?"), "Blade");
  EXPECT_STREQ(strings.lookup("Items.Shield", "?"), "?");  // only the first "Items" is asked
  EXPECT_STREQ(strings.lookup("Shield", "?"), "Board");    // a bare key asks every section
  // The section name ends at the first dot, which leaves "Sword.Hilt" as the key.
  EXPECT_STREQ(strings.lookup("Items.Sword.Hilt", "?"), "Grip");
  EXPECT_STREQ(strings.lookup("Items.Empty", "?"), "?");
  const CDescriptionNode* label = registry.findNode("Label");
  EXPECT_STREQ(label->value(0), "Blade");
  // A reference that resolves to nothing keeps its text.
  EXPECT_STREQ(label->value(1), "@Nothing.Here");
  EXPECT_STREQ(label->value(2), "Board");
  // Design(1, 2) halves: 3 becomes 1.5 and rounds to 2, and unscaling 2 gives 4.
  EXPECT_EQ(registry.scale(3), 2);
  EXPECT_EQ(registry.unscale(2), 4);
}

TEST_F(RegistryTest, FileAndSectionsOfMoreThan256EntriesAreSearchedWhole) {
  // Past entry 255 an index cut to 8 bits would stand for entry 44 again.
  std::string keys, entries;
  for (int i = 0; i < 300; ++i) {
    keys += "K" + std::to_string(i) + "(\"text " + std::to_string(i) + "\"); ";
    entries += "E" + std::to_string(i) + "(" + std::to_string(i) + "); ";
  }
  add("Texts:Strings { " + keys + "} " + entries + "Last(\"@Texts.K299\");");
  registry.finishLoading();
  ASSERT_NE(registry.findNode("E299"), nullptr);
  EXPECT_EQ(registry.findNode("E299")->intValue(0), 299);
  EXPECT_STREQ(strings.lookup("Texts.K299", "?"), "text 299");
  EXPECT_STREQ(strings.lookup("K256", "?"), "text 256");
  const CDescriptionNode* last = registry.findNode("Last");
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->value(0), "text 299");
  CPtrList<CDescriptionNode> top;
  registry.collectNodes(top, nullptr, false);
  // Texts, 300 E entries and Last make 302, so Last sits at index 301, which 8 bits would turn
  // into 45.
  ASSERT_EQ(top.getCount(), 302);
  EXPECT_EQ(top.at(301), last);
  EXPECT_EQ(registry.documentAt(0)->childAt(301), last);
}

#include "core/native_file_system.h"
#include "support/temp_folder.h"

TEST_F(RegistryTest, LoadsAFolderTreeFilesFirstThenSubfoldersByName) {
  TempFolder folder;
  // Folders and files are created out of name order, so the expected order cannot come from
  // creation order.
  mkdir((folder / "b").c_str(), 0777);
  mkdir((folder / "a").c_str(), 0777);
  ASSERT_TRUE(TempFolder::write(folder / "z.dat", "Order(z);"));
  ASSERT_TRUE(TempFolder::write(folder / "m.dat", "Order(m);"));
  ASSERT_TRUE(TempFolder::write(folder / "notes.txt", "Order(txt);"));
  ASSERT_TRUE(TempFolder::write(folder / "b/k.dat", "Order(bk);"));
  ASSERT_TRUE(TempFolder::write(folder / "a/y.dat", "Order(ay);"));
  CNativeFileSystem files(folder.path().c_str());
  EXPECT_EQ(registry.loadFiles(files.root()), 4);
  std::string order;
  for (int i = 0; i < registry.getDocumentCount(); ++i)
    order += std::string(registry.documentAt(i)->findChild("Order")->value(0)) + " ";
  EXPECT_EQ(order, "m z ay bk ");
}

#include "support/log_capture.h"

TEST_F(RegistryTest, FilesAboveTheBoundAreRefusedUnread) {
  // Sparse files: the bound itself, one byte more, and a size that does not fit 32 bits.
  TempFolder folder;
  const uint64_t limit = CDescriptionDocument::kMaxFileBytes;
  ASSERT_TRUE(TempFolder::write(folder / "a_edge.dat", ""));
  ASSERT_TRUE(TempFolder::write(folder / "b_over.dat", ""));
  ASSERT_TRUE(TempFolder::write(folder / "c_huge.dat", ""));
  ASSERT_EQ(truncate((folder / "a_edge.dat").c_str(), off_t(limit)), 0);
  ASSERT_EQ(truncate((folder / "b_over.dat").c_str(), off_t(limit + 1)), 0);
  // Cut to 32 bits this size would read as 10 bytes and slip under the bound.
  ASSERT_EQ(truncate((folder / "c_huge.dat").c_str(), off_t((uint64_t(1) << 32) + 10)), 0);
  CNativeFileSystem files(folder.path().c_str());
  LogCapture log;
  // Refused files are counted too: each gets a document, but one without a text block.
  EXPECT_EQ(registry.loadFiles(files.root()), 3);
  ASSERT_EQ(registry.getDocumentCount(), 3);
  EXPECT_EQ(registry.documentAt(0)->textBlock()->getSize(), limit + 1);
  EXPECT_EQ(registry.documentAt(1)->textBlock(), nullptr);
  EXPECT_EQ(registry.documentAt(2)->textBlock(), nullptr);
  ASSERT_EQ(log.lines(), 2);
  EXPECT_NE(log.text()[0].find(folder.path() + "/b_over.dat"), std::string::npos) << log.text()[0];
  EXPECT_NE(log.text()[1].find("c_huge.dat"), std::string::npos) << log.text()[1];
}
