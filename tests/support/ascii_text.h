#pragma once

// The tests' folders, hosts and names are ASCII: a copy character by character turns them into
// the narrow or wide form a function takes. Header only, for the helper programs as well.

#include <string>

namespace testing_support {

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace testing_support
