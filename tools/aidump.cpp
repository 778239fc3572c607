// aidump: the AI's vocabulary as the game reads it. "condition FEATURE VALUE MODE
// [FOLDER]" reads FOLDER's (default ".") char/emotion.dsc, char/strrand.lst and
// char/feature.dsc in the game's order and prints the condition text of the
// feature's value: mode 1 the full phrase, any other mode the short form. The game's
// log lines go to standard error; the registries of races, classes, weapon types,
// materials and skills are not read, so those features name nothing.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ai/feature_table.h"
#include "ai/random_strings.h"
#include "core/log.h"
#include "core/service_bus.h"
#include "rules/emotions.h"
#include "rules/ui_requests.h"
#include "tool_support.h"
#include "tool_ui_service.h"

namespace {

constexpr const char* kTool = "aidump";
constexpr const char* kUsage =
    "usage: aidump condition FEATURE VALUE MODE [FOLDER]\n"
    "Reads FOLDER's (default \".\") char/emotion.dsc, char/strrand.lst and char/feature.dsc\n"
    "as the game does and prints the words for FEATURE having VALUE: MODE 1 the full\n"
    "condition, any other the short form. Log lines go to standard error; exits 1 when a\n"
    "file could not be read (the text is printed all the same), 2 for a bad command line.\n";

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


}  // namespace

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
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
