#pragma once

// The end of every update pass is judged the same way: each file a version map names must be in
// the folder with the map's size and MD5.

#include <string>
#include <vector>

namespace pass_testing {

// One line per file of the map (the "version" entry aside) that is missing from the folder or
// differs from its entry: "path: why". Empty when the folder holds every file as mapped; a map
// that does not parse gives one line saying so.
std::vector<std::string> FolderMismatches(const std::wstring& folder, const std::string& mapText);

}  // namespace pass_testing
