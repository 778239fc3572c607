// aidump: the AI's vocabulary and save files as the game reads them.
//
// "condition FEATURE VALUE MODE [FOLDER]" reads FOLDER's (default ".")
// char/emotion.dsc, char/strrand.lst and char/feature.dsc in the game's order and
// prints the condition text of the feature's value: mode 1 the full phrase, any other
// mode the short form. The game's log lines go to standard error; the registries of
// races, classes, weapon types, materials and skills are not read, so those features
// name nothing.
//
// "save FILE [--world] [--emotions FILE] [--write OUT]" reads an aiinfo.sav into an
// empty AI manager as the AI's load request does (--world: the world-level file,
// with its tail) and prints a line per record and every line the AI logs; with
// --emotions the personalities are read against that emotion catalogue, and --write
// writes back what was read. A refused file writes nothing and exits 1.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ai/ai_character.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "ai/feature_table.h"
#include "ai/random_strings.h"
#include "core/log.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "rules/emotions.h"
#include "rules/ui_requests.h"
#include "tool_support.h"
#include "tool_ui_service.h"

namespace {

constexpr const char* kTool = "aidump";
constexpr const char* kUsage =
    "usage: aidump condition FEATURE VALUE MODE [FOLDER]\n"
    "       aidump save FILE [--world] [--emotions FILE] [--write OUT]\n"
    "condition reads FOLDER's (default \".\") char/emotion.dsc, char/strrand.lst and\n"
    "char/feature.dsc as the game does and prints the words for FEATURE having VALUE:\n"
    "MODE 1 the full condition, any other the short form. Log lines go to standard error;\n"
    "exits 1 when a file could not be read (the text is printed all the same).\n"
    "save reads an aiinfo.sav (--world: the world-level one, with its tail) as a load\n"
    "does, against the emotion catalogue --emotions names (none by default), and prints\n"
    "a line per record and every log line (\"LOG text\"); --write OUT writes back what\n"
    "was read. Exits 1 when a file cannot be read or written or the save is refused\n"
    "(nothing is written then). Both exit 2 for a bad command line.\n";

void printLogLine(const char* line) { std::fprintf(stderr, "%s: %s\n", kTool, line); }

// A whole decimal int32; false for anything else.
bool parseInt(const char* text, int32_t& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = int32_t(value);
  return true;
}


// ---- save ----

void printSaveLogLine(const char* line) { std::printf("LOG %s\n", line); }

std::string idText(const CUniqueId& id) {
  return std::to_string(id.getRandom()) + ":" + std::to_string(id.getSerial());
}

void printManager(bool world) {
  for (int i = 0; i < gAIManager->mCharacters.getCount(); ++i) {
    const CAICharacter* mind = gAIManager->mCharacters.at(i);
    std::printf("AICD kind %d autonomous %d id %s group %s battle %s type %d\n", int(mind->mKind),
                int(mind->mAutonomous), idText(mind->mCharacterId).c_str(), idText(mind->mGroupId).c_str(),
                idText(mind->mBattleId).c_str(), int(mind->mCharacterType));
  }
  for (int i = 0; i < gAIManager->mGroups.getCount(); ++i) {
    const CAIGroup* group = gAIManager->mGroups.at(i);
    std::printf("AIGR id %s members %d\n", idText(group->mId).c_str(), group->mMembers.getCount());
  }
  for (int i = 0; i < gAIManager->mBattles.getCount(); ++i) {
    const CAIBattle* battle = gAIManager->mBattles.at(i);
    std::printf("AIBF id %s groups %d characters %d\n", idText(battle->mId).c_str(), battle->mGroups.getCount(),
                battle->mCharacters.getCount());
  }
  if (world) std::printf("TAIL talking %d clock %d\n", int(gAIManager->mTalking), int(gAIManager->mClockTime));
}

bool readWhole(const std::string& path, CMemoryStream& bytes) {
  std::unique_ptr<CNativeFileStream> in(openHostFile(kTool, path, CNativeFileStream::kRead, false));
  if (!in) return false;
  uint64_t total = 0;
  return readHostFile(kTool, path, *in, "a save file", [&](const char* chunk, uint32_t length) {
    return bytes.write(chunk, length) == length;
  }, total);
}

// The folder part and the name part of a resolved path.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

int dumpSave(int argc, char** argv) {
  if (argc < 3) return usageError(kUsage);
  bool world = false;
  const char* emotions = nullptr;
  const char* output = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--world") == 0)
      world = true;
    else if (std::strcmp(argv[i], "--emotions") == 0 && i + 1 < argc && !emotions)
      emotions = argv[++i];
    else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc && !output)
      output = argv[++i];
    else
      return usageError(kUsage);
  }
  std::string file, catalogue, written;
  if (!resolvePath(kTool, argv[2], true, file)) return kExitFailed;
  if (emotions && !resolvePath(kTool, emotions, true, catalogue)) return kExitFailed;
  if (output && !resolvePath(kTool, output, false, written)) return kExitFailed;
  CMemoryStream bytes;
  if (!readWhole(file, bytes)) return kExitFailed;
  bytes.rewind();

  // The catalogue is read through the UI service from its own folder.
  std::string folder = ".", name;
  if (emotions) splitPath(catalogue, folder, name);
  std::unique_ptr<CNativeFileSystem> files(scanFolder(kTool, folder));
  if (!files) return kExitFailed;
  setLogSink(printSaveLogLine);
  bool read = false;
  CMemoryStream again;
  bool made = false;
  {
    CServiceBus bus;
    CToolUIService ui(files->root(), &printSaveLogLine);
    bool catalogued = !emotions || gEmotions.load(name.c_str());
    CAIService ai;
    CAISaveSet set;
    // The manager is empty: an area's set is empty too, the world level's adds the tail.
    if (world)
      gAIManager->collectForArea(CUniqueId(), &set);
    else
      gAIManager->collectAll(&set);
    read = catalogued && gAIManager->readSaveSet(bytes, set);
    if (read) {
      printManager(world);
      CAISaveSet all;
      gAIManager->collectAll(&all);
      all.mWorldLevel = world ? 1 : 0;
      made = gAIManager->writeSaveSet(again, all);
    }
    gEmotions.clear();
  }
  setLogSink(nullptr);
  if (!finishStdout(kTool)) return kExitFailed;
  if (!read) return kExitFailed;
  if (!output) return 0;
  if (!made) {
    report(kTool, written, "cannot be made");
    return kExitFailed;
  }
  std::string temporary;
  CNativeFileStream* out = createBeside(kTool, written, temporary);
  if (!out) return kExitFailed;
  bool ok = out->write(again.data(), again.getSize()) == again.getSize() ||
            (report(kTool, written, "cannot be written", out->error()), false);
  return installBeside(kTool, written, temporary, out, ok);
}

}  // namespace

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc >= 2 && std::strcmp(argv[1], "save") == 0) return dumpSave(argc, argv);
  if (argc < 5 || argc > 6 || std::strcmp(argv[1], "condition") != 0) return usageError(kUsage);
  int32_t feature = 0, value = 0, mode = 0;
  if (!parseInt(argv[2], feature) || !parseInt(argv[3], value) || !parseInt(argv[4], mode))
    return usageError(kUsage);
  std::string folder;
  if (!resolvePath(kTool, argc == 6 ? argv[5] : ".", true, folder)) return kExitFailed;
  setLogSink(printLogLine);
  std::unique_ptr<CNativeFileSystem> files(scanFolder(kTool, folder));
  if (!files) return kExitFailed;
  bool read = true;
  {
    CServiceBus bus;
    CToolUIService ui(files->root(), &printLogLine);
    read = gEmotions.load("char/emotion.dsc");
    read = loadRandomStrings("char/strrand.lst") && read;
    read = gFeatures.load("char/feature.dsc") && read;
    std::printf("%s\n", conditionText(feature, value, mode));
    gFeatures.clear();
    freeRandomStrings();
    gEmotions.clear();
  }
  setLogSink(nullptr);
  if (!finishStdout(kTool)) return kExitFailed;
  return read ? 0 : kExitFailed;
}
