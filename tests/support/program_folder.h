// A program folder for one test to run in: its data files copied from the built
// folder, without the executables beside them, so the test may write its own saves.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

inline bool copyProgramFolder(const std::string& from, const std::string& to) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
    std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() ||
        (extension != ".dat" && extension != ".wad" && extension != ".idx" && extension != ".img"))
      continue;
    std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return false;
  }
  return !error;
}
