/*
 * Checks typed settings from their getters and setters down to the bytes on disk. Each test has
 * its own temporary folder and opens the settings by path; a second route through the host store
 * and image reads or plants raw values, bypassing the typed layer. The helpers further down
 * assemble file images by hand, so the expected bytes do not depend on the code that writes them.
 * Log lines are collected along the way, because reporting a fault once, or not at all, is part of
 * what is tested.
 */
#include "core/registry_settings.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/host/program_folder.h"
#include "core/host/settings_store.h"
#include "core/stream.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The scope the typed settings write under. Its last part is the window name the tests pass to the
// constructor, so the two have to change together.
const char* const kScope = "Software\\Quorvale\\Quiset";

// A folder of its own per test, the settings file in it, log lines collected.
class SettingsTest : public ::testing::Test {
 protected:
  // Creates no settings file: a test starts with the file missing until its first set or
  // writeFile().
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    folder = temp.path();
    path = folder + "/Settings.reg";
  }

  // Lists the folder in the order the system gives, skipping names that start with a dot, which
  // drops "." and "..". A folder that cannot be opened gives an empty list.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = dir ? readdir(dir) : nullptr)
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    if (dir) closedir(dir);
    return names;
  }
  // The suffix reaches files beside the settings file, such as ".bad". A missing file gives no
  // bytes, the same as an empty one.
  Bytes fileBytes(const std::string& suffix = "") const {
    std::ifstream in(path + suffix, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Replaces the whole file without going through the store, so that contents the store would not
  // write itself can be put there.
  void writeFile(const Bytes& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The raw value as stored: type, then bytes; empty when missing.
  bool raw(const char* name, uint32_t& type, Bytes& bytes) const {
    // Loads the file anew at each call, so the result is what is on disk and not what a settings
    // object may hold. The bytes are copied out before the local image goes away.
    host::CSettingsStore store(path.c_str());
    host::CSettingsImage image;
    store.load(image);
    const uint8_t* data;
    uint32_t size;
    if (!image.find(kScope, name, &type, &data, &size)) return false;
    bytes.assign(data, data + size);
    return true;
  }

  TempFolder temp;
  LogCapture log;
  std::string folder;
  std::string path;
};

// Makes a null string visible as "(null)", so that a comparison can tell it from an empty one.
std::string text(const CString& s) { return s.isNull() ? "(null)" : s.c_str(); }

}  // namespace

// ---- the store's values ----

TEST_F(SettingsTest, BooleansAreIntegersAboveZero) {
  CRegistrySettings settings("Quiset", path.c_str());
  const struct {
    int32_t stored;
    bool expected;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {INT_MIN, false}, {INT_MAX, true}};
  for (const auto& c : cases) {
    settings.setInteger("Flag", c.stored);
    // The default is the opposite of the expected answer, so a getter that fell back to it would
    // fail. For -1 the default is true and the result must be false.
    EXPECT_EQ(settings.getBoolean("Flag", !c.expected), c.expected) << c.stored;
  }
  settings.setBoolean("Flag", true);
  EXPECT_EQ(settings.getInteger("Flag", 0), 1);
}

TEST_F(SettingsTest, MissingValuesYieldTheDefault) {
  CRegistrySettings settings("Quiset", path.c_str());
  EXPECT_TRUE(settings.getBoolean("System", true));
  EXPECT_FALSE(settings.getBoolean("System", false));
  EXPECT_EQ(settings.getInteger("Level", -7), -7);
  EXPECT_EQ(text(settings.getString("Home", "Overview")), "Overview");
  // A null default comes back as a null string, not as an empty one, so a caller can find out that
  // the value is missing.
  EXPECT_TRUE(settings.getString("Home", nullptr).isNull());
  settings.setBoolean("System", false);
  // A stored false wins over a default of true: the default counts for a missing value, not for a
  // false one.
  EXPECT_FALSE(settings.getBoolean("System", true));
  EXPECT_TRUE(log.text().empty()) << "a missing file is no fault";
}

TEST_F(SettingsTest, ValuesKeepTheRegistryBytes) {
  CRegistrySettings settings("Quiset", path.c_str());
  // Text is stored as two-byte units, low byte first, with a zero unit at the end: "ab" takes six
  // bytes and "" takes two. Integers and booleans take four bytes, low byte first, so -2 becomes
  // FE FF FF FF.
  settings.setString("Home", "ab");
  settings.setString("Empty", "");
  settings.setInteger("Level", -2);
  settings.setBoolean("Debug", true);
  uint32_t type;
  Bytes bytes;
  ASSERT_TRUE(raw("Home", type, bytes));
  EXPECT_EQ(type, host::kSettingString);
  EXPECT_EQ(bytes, (Bytes{'a', 0, 'b', 0, 0, 0}));
  ASSERT_TRUE(raw("Empty", type, bytes));
  EXPECT_EQ(bytes, (Bytes{0, 0}));
  ASSERT_TRUE(raw("Level", type, bytes));
  EXPECT_EQ(type, host::kSettingInteger);
  EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(raw("Debug", type, bytes));
  EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0}));

  // An empty text is a stored value, so neither the default nor null may come back for it.
  CString empty = settings.getString("Empty", "default");
  EXPECT_FALSE(empty.isNull());
  EXPECT_STREQ(empty.c_str(), "");
}

TEST_F(SettingsTest, ReadsIgnoreTheStoredType) {
  CRegistrySettings settings("Quiset", path.c_str());
  // Stored as 41 00 42 00, which read as text gives "AB" with no zero unit behind it; the end of
  // the data has to end the text. The plain 'A' below is 41 00 00 00 and stops at its zero unit.
  settings.setInteger("Number", 0x00420041);
  EXPECT_EQ(text(settings.getString("Number", nullptr)), "AB");
  settings.setInteger("Number", 'A');
  EXPECT_EQ(text(settings.getString("Number", nullptr)), "A");
  // Shorter values are zero-filled to four bytes; longer ones give their first four.
  settings.setString("Text", "A");
  EXPECT_EQ(settings.getInteger("Text", -1), 'A');
  settings.setString("Text", "");
  EXPECT_EQ(settings.getInteger("Text", -1), 0);
  // The first four bytes are 61 00 62 00, which give 0x00620061 with the low byte first.
  settings.setString("Text", "abcdef");
  EXPECT_EQ(settings.getInteger("Text", -1), 0x00620061);
}

TEST_F(SettingsTest, EightBitTextSurvivesAndWideUnitsDoNot) {
  CRegistrySettings settings("Quiset", path.c_str());
  // Each byte becomes one unit and returns unchanged, including those above 0x7F.
  settings.setString("Name", "\xE9t\xE9 \xFF");
  EXPECT_EQ(text(settings.getString("Name", nullptr)), "\xE9t\xE9 \xFF");

  host::CSettingsStore store(path.c_str());
  host::CSettingsImage image;
  store.load(image);
  // The unit 0x263A does not fit in eight bits and comes back as '?'. It is planted through the
  // store because setString() takes eight-bit text and could not produce it.
  const uint8_t wide[] = {'a', 0, 0x3A, 0x26, 'b', 0, 0, 0};
  ASSERT_TRUE(image.set(kScope, "Name", host::kSettingString, wide, sizeof wide));
  ASSERT_TRUE(store.save(image));
  EXPECT_EQ(text(settings.getString("Name", nullptr)), "a?b");
}

TEST_F(SettingsTest, ATextTooLongForAStringIsRefused) {
  CRegistrySettings settings("Quiset", path.c_str());
  settings.setString("Home", "Overview");
  // A string holds at most 65535 bytes with its terminator, so this text could not be read back.
  // The set is refused, the old value stays, and one log line names the value.
  settings.setString("Home", std::string(70000, 'a').c_str());
  EXPECT_EQ(text(settings.getString("Home", nullptr)), "Overview");
  ASSERT_EQ(log.text().size(), 1u);
  EXPECT_NE(log.text()[0].find("Home"), std::string::npos) << log.text()[0];
}

// ---- keys and scopes ----

TEST_F(SettingsTest, ValuesSurviveAReopenAndNamesIgnoreCase) {
  {
    // This instance is gone before the next one opens, so what the second one finds must come from
    // the file.
    CRegistrySettings settings("Quiset", path.c_str());
    settings.setString("Home", "Overview");
    settings.setInteger("Level", 12);
  }
  CRegistrySettings settings("Quiset", path.c_str());
  EXPECT_EQ(text(settings.getString("HOME", nullptr)), "Overview");
  EXPECT_EQ(settings.getInteger("level", 0), 12);
  settings.setString("home", "Start");
  EXPECT_EQ(text(settings.getString("Home", nullptr)), "Start");

  host::CSettingsStore store(path.c_str());
  host::CSettingsImage image;
  store.load(image);
  // Setting "home" after "Home" changed the existing value and added no second scope. The lookup
  // below succeeds with the scope in other capitals and takes null for results it does not want.
  EXPECT_EQ(image.scopeCount(), 1);
  // The name keeps the spelling it was first stored under.
  EXPECT_TRUE(image.find("SOFTWARE\\quorvale\\QUISET", "Home", nullptr, nullptr, nullptr));
}

TEST_F(SettingsTest, EveryInstanceSeesTheFileAsItIsNow) {
  CRegistrySettings first("Quiset", path.c_str());
  CRegistrySettings second("Quiset", path.c_str());
  CRegistrySettings other("Designer", path.c_str());
  first.setInteger("Level", 3);
  // "second" was opened before "Level" was stored. If it wrote back an older copy of the file,
  // "Level" would be lost, so a set has to start from the current contents.
  second.setInteger("Speed", 4);
  EXPECT_EQ(second.getInteger("Level", 0), 3);
  EXPECT_EQ(first.getInteger("Speed", 0), 4);
  EXPECT_EQ(other.getInteger("Level", 0), 0) << "each window name has its own scope";
}

TEST_F(SettingsTest, TheNewestSettingsAreTheGlobalOnes) {
  {
    // The constructor sets the global pointer and the destructor clears it, so the pointer does
    // not outlive the object.
    CRegistrySettings settings("Quiset", path.c_str());
    EXPECT_EQ(gSettings, &settings);
  }
  EXPECT_EQ(gSettings, nullptr);
}

// ---- preferences ----

TEST_F(SettingsTest, PreferencesApplyTheirTypedChildren) {
  // A modifiable array, because the parser takes a char* cursor, which cannot point at a string
  // literal.
  char description[] =
      "Preferences {"
      "  System:Boolean(true); Designer:Boolean(yes); Level:Integer(7); Home:String(\"Over view\");"
      "  Count:Integer; Note:String; Debug(true); Other:Unknown(5);"
      "}";
  char* cursor = description;
  CDescriptionNode root;
  root.parseBlock(cursor);
  const CDescriptionNode* preferences = root.findChild("Preferences");
  ASSERT_NE(preferences, nullptr);

  CRegistrySettings settings("Quiset", path.c_str());
  // Stored as true beforehand, so the false found later shows that "yes" was applied as false and
  // not just skipped.
  settings.setBoolean("Designer", true);
  settings.loadPreferences(preferences);

  uint32_t type;
  Bytes bytes;
  ASSERT_TRUE(raw("System", type, bytes));
  EXPECT_EQ(type, host::kSettingInteger);
  EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0}));
  EXPECT_FALSE(settings.getBoolean("Designer", true)) << "only \"true\" is true";
  EXPECT_EQ(settings.getInteger("Level", 0), 7);
  EXPECT_EQ(text(settings.getString("Home", nullptr)), "Over view");
  // A typed child without a value is still applied: the integer becomes 0 and the string empty.
  // The default of -1 would show up if nothing had been stored.
  EXPECT_EQ(settings.getInteger("Count", -1), 0);
  EXPECT_EQ(text(settings.getString("Note", nullptr)), "");
  EXPECT_FALSE(raw("Debug", type, bytes)) << "a child without a class is not applied";
  // A child with an unknown class is passed over in the same way, while the children around it are
  // applied.
  EXPECT_FALSE(raw("Other", type, bytes));
}

// ---- the file ----

namespace {

// Writes the low byte first whatever the machine's own byte order; put32 does the same with four
// bytes.
void put16(Bytes& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void put32(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
// A name is a 16-bit length and then one byte per character, without a terminator.
void putName(Bytes& b, const std::string& name) {
  put16(b, uint16_t(name.size()));
  b.insert(b.end(), name.begin(), name.end());
}
// Eight bytes: the four-letter mark, a version of 1 and the number of scopes.
Bytes header(uint16_t scopes) {
  Bytes b{'V', 'S', 'E', 'T'};
  put16(b, 1);
  put16(b, scopes);
  return b;
}
// One scope holding the given value records.
Bytes oneScope(uint16_t values, const Bytes& records) {
  // The value count is passed separately from the records, so a test can claim more values than it
  // supplies.
  Bytes b = header(1);
  putName(b, kScope);
  put16(b, values);
  b.insert(b.end(), records.begin(), records.end());
  return b;
}
// Name, 32-bit type, 32-bit data length, data. "Level" with a four-byte integer takes 7 + 4 + 4 +
// 4 = 19 bytes.
Bytes record(const std::string& name, uint32_t type, const Bytes& data) {
  Bytes b;
  putName(b, name);
  put32(b, type);
  put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}
Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST_F(SettingsTest, TheFileFormIsTheDocumentedOne) {
  CRegistrySettings settings("Quiset", path.c_str());
  settings.setInteger("Level", 5);
  settings.setString("Home", "x");
  // The records stand in the order in which the values were first set, not sorted by name.
  EXPECT_EQ(fileBytes(),
            oneScope(2, concat(record("Level", 4, {5, 0, 0, 0}), record("Home", 1, {'x', 0, 0, 0}))));
  // Load, save, compare: what was read writes back byte for byte.
  host::CSettingsImage image;
  Bytes original = fileBytes();
  ASSERT_TRUE(image.parse(original.data(), uint32_t(original.size()), nullptr));
  CMemoryStream out;
  ASSERT_TRUE(image.serialize(out));
  EXPECT_EQ(Bytes(out.data(), out.data() + out.getSize()), original);
}

TEST_F(SettingsTest, ADamagedFileReadsAsEmptyAndIsKeptAsideByTheNextSet) {
  const Bytes good = oneScope(2, concat(record("Level", 4, {5, 0, 0, 0}), record("Home", 1, {'x', 0, 0, 0})));
  struct Case {
    std::string name;
    Bytes bytes;
  };
  // Each case breaks a rule of the format. The huge counts and lengths promise more than the file
  // holds, and 0xFFFFFFFF would also wrap a 32-bit position if simply added to it. Names that
  // differ only in case count as damage because lookups ignore case, which would leave two values
  // for one name.
  std::vector<Case> cases = {
      {"empty", {}},
      {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"other version", [] { Bytes b{'V', 'S', 'E', 'T'}; put16(b, 2); put16(b, 0); return b; }()},
      {"huge scope count", header(0xFFFF)},
      {"huge value count", oneScope(0xFFFF, record("Level", 4, {5, 0, 0, 0}))},
      {"huge data length", [] { Bytes r; putName(r, "Level"); put32(r, 4); put32(r, 0xFFFFFFFF); return oneScope(1, r); }()},
      {"huge name length", [] { Bytes b = header(1); put16(b, 0xFFFF); b.push_back('S'); return b; }()},
      {"unknown type", oneScope(1, record("Level", 7, {5, 0, 0, 0}))},
      {"short integer", oneScope(1, record("Level", 4, {5, 0, 0}))},
      {"string without end", oneScope(1, record("Home", 1, {'x', 0}))},
      {"odd string", oneScope(1, record("Home", 1, {'x', 0, 0}))},
      {"NUL in a name", oneScope(1, record(std::string("Le\0vel", 6), 4, {5, 0, 0, 0}))},
      {"names equal but for case",
       oneScope(2, concat(record("Level", 4, {5, 0, 0, 0}), record("LEVEL", 4, {6, 0, 0, 0})))},
      {"byte after the end", concat(good, {0})},
  };
  // The good file has 73 bytes: 36 up to the value count, then records of 19 and 18. Cuts at 0 to
  // 72 therefore cover each shorter beginning of it, and each must be recognised as incomplete.
  for (size_t cut = 0; cut < good.size(); ++cut)
    cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + long(cut))});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one folder, so from the second case on a ".bad" file already exists and has
    // to be replaced by the newly damaged one.
    writeFile(c.bytes);
    log.reset();
    CRegistrySettings settings("Quiset", path.c_str());
    // Nothing is salvaged: even where the "Level" record itself is whole, as with the extra byte
    // at the end, the default comes back.
    EXPECT_EQ(settings.getInteger("Level", -1), -1);
    EXPECT_EQ(text(settings.getString("Home", "none")), "none");
    ASSERT_EQ(log.text().size(), 1u) << "reported once, not at every read";
    EXPECT_NE(log.text()[0].find(path), std::string::npos) << log.text()[0];

    settings.setInteger("Speed", 9);
    // The new file holds the one value just set and nothing taken over from the damaged file.
    EXPECT_EQ(fileBytes(), oneScope(1, record("Speed", 4, {9, 0, 0, 0})));
    EXPECT_EQ(settings.getInteger("Speed", 0), 9);
    // The damaged file is kept aside, not overwritten, and said so once.
    EXPECT_EQ(fileBytes(".bad"), c.bytes);
    EXPECT_EQ(log.text().size(), 2u);
    // By now the file on disk is a good one, so this set has nothing to put aside and logs
    // nothing.
    settings.setInteger("Speed", 10);
    EXPECT_EQ(log.text().size(), 2u);
  }
}

TEST_F(SettingsTest, AFailedWriteChangesNothingAndLeavesNoTemporaryFile) {
  CRegistrySettings settings("Quiset", path.c_str());
  settings.setInteger("Level", 1);
  settings.setString("Home", "Overview");
  EXPECT_EQ(files(), std::vector<std::string>{"Settings.reg"});

  // The parent folder does not exist, so the write fails whatever rights the test runs with.
  std::string nowhere = folder + "/missing/Settings.reg";
  CRegistrySettings lost("Quiset", nowhere.c_str());
  lost.setInteger("Level", 2);
  // The failed value is not kept in memory either; reading it gives the default.
  EXPECT_EQ(lost.getInteger("Level", -1), -1);
  ASSERT_EQ(log.text().size(), 1u);
  EXPECT_NE(log.text()[0].find("Cannot write settings file"), std::string::npos) << log.text()[0];
  EXPECT_EQ(files(), std::vector<std::string>{"Settings.reg"});
}

TEST_F(SettingsTest, TheFileLivesInTheProgramFolder) {
  const char* saved = getenv("VELDMARIS_HOME");
  // Copied at once, because setenv may change or free the text that getenv pointed to. Afterwards
  // "saved" serves just as a flag for whether the variable was set.
  std::string restore = saved ? saved : "";

  // Slashes at the end are cut off: "/" becomes the empty text, and the folder followed by "//"
  // becomes the plain folder.
  setenv("VELDMARIS_HOME", "/", 1);
  EXPECT_EQ(text(host::programFolder()), "") << "the root folder is the empty text";
  setenv("VELDMARIS_HOME", (folder + "//").c_str(), 1);
  EXPECT_EQ(text(host::programFolder()), folder);
  {
    // Without a path argument the file goes to the program folder, which the environment variable
    // now points at the temporary one.
    CRegistrySettings settings("Quiset");
    settings.setInteger("Level", 4);
  }
  EXPECT_EQ(files(), std::vector<std::string>{"Settings.reg"});

  // Without the variable, the folder of the running executable is used.
  unsetenv("VELDMARIS_HOME");
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  // readlink adds no terminating zero, so the length it returns must be used to build the text.
  std::string exePath(exe, size_t(n));
  EXPECT_EQ(text(host::programFolder()), exePath.substr(0, exePath.rfind('/')));

  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (saved) setenv("VELDMARIS_HOME", restore.c_str(), 1);
}
