#pragma once

#include <map>
#include <string>

namespace testing_support {

// Writes a zip archive holding the items (archive name -> bytes), deflated; false on failure.
bool WriteZip(const std::wstring& path, const std::map<std::string, std::string>& items);

}  // namespace testing_support
