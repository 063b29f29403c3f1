#pragma once

#include <string>

// A host base URL and a path: the path alone when the base is empty, else base + path with one
// "/" between them unless the base already ends with one. The path is taken as it is.
std::string JoinUrl(const std::string& base, const std::string& path);
