// A copy of the packed program folder for a test to change: its data files (not its
// programs), with Data.wad packed afresh from a game data folder when one is given.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline std::string quotedPath(const std::string& text) { return "\"" + text + "\""; }

// The data files of the program folder copied into `to`; with a game data folder,
// Data.wad is packed afresh from it instead. False when a copy or the pack fails.
inline bool copyProgramFolder(const std::string& to, const std::string& gameData) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(VELDMARIS_PROGRAM_FOLDER, error)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() ||
        (extension != ".dat" && extension != ".wad" && extension != ".idx" && extension != ".img"))
      continue;
    if (!gameData.empty() && entry.path().filename() == "Data.wad") continue;
    if (!fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), error)) return false;
  }
  if (error) return false;
  if (gameData.empty()) return true;
  const std::string pack = quotedPath(VELDMARIS_WADTOOL) + " pack " + quotedPath(gameData) + " " +
                           quotedPath(to + "/Data.wad") + " >/dev/null";
  return std::system(pack.c_str()) == 0;
}

// The game's data sources copied into `to`, for a test to change before packing.
inline bool copyGameData(const std::string& to) {
  std::error_code error;
  std::filesystem::copy(std::string(VELDMARIS_DATA_SOURCE) + "/game", to, std::filesystem::copy_options::recursive,
                        error);
  return !error;
}
