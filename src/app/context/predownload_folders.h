#pragma once

#include <string>

// What pruning does with one folder of the predownload folder, given the installed game version.
enum class PreDownloadFolderFate {
  kKeep,    // a version newer than the installed game
  kDelete,  // a version the installed game has reached: deleted with everything in it
  kForget,  // not a version folder (or not a plain folder name): left on disk, dropped from the list
};

PreDownloadFolderFate JudgePreDownloadFolder(const std::string& name, const std::string& localGameVersion);
