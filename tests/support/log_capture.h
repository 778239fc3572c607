// Keeps the log lines written while it lives, and keeps them off the test output.
#pragma once

#include <string>
#include <vector>

#include "core/log.h"

class LogCapture {
 public:
  LogCapture() {
    kept().clear();
    setLogSink(keep);
  }
  ~LogCapture() { setLogSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int lines() const { return int(kept().size()); }
  const std::vector<std::string>& text() const { return kept(); }
  void reset() { kept().clear(); }

 private:
  static std::vector<std::string>& kept() {
    static std::vector<std::string> sLines;
    return sLines;
  }
  static void keep(const char* line) { kept().push_back(line); }
};

// The log lines that say something went wrong. The game's own account of a battle
// is no fault, though a line of it may say "failed": a spell's skill roll that
// fails is logged as "Skill failed".
inline std::vector<std::string> faults(const std::vector<std::string>& lines) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line == "Skill failed") continue;
    if (line.find("ERROR") != std::string::npos || line.find("damaged") != std::string::npos ||
        line.find("failed") != std::string::npos || line.find("not saved") != std::string::npos)
      found.push_back(line);
  }
  return found;
}
inline std::vector<std::string> faults(const LogCapture& log) { return faults(log.text()); }
