// A copy of the packed program folder for a test to change: its data files (not its
// programs), with Data.wad packed afresh from a game data folder when one is given.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/program_folder.h"

inline std::string quotedPath(const std::string& text) { return "\"" + text + "\""; }

// The data files of the program folder copied into `to`; with a game data folder,
// Data.wad is packed afresh from it instead. False when a copy or the pack fails.
inline bool copyProgramFolderWithGame(const std::string& to, const std::string& gameData) {
  if (!copyProgramFolder(VELDMARIS_PROGRAM_FOLDER, to)) return false;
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
