#pragma once

#include <string>

#include "app/versions/version_map.h"

// A version map from the hosts as the pre-download reads it: either shape, every path, digest
// and the version checked (ReadRemoteVersionMap), and the version kept in the map's
// pseudo-entry whichever shape held it, so the map names its version wherever it goes.
bool ReadPreDownloadMap(const std::string& text, VersionMap& map, std::string& version, std::string& error);
