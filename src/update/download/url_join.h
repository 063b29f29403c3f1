#pragma once

#include <string>

// A host base URL and a path: the path alone when the base is empty, else base + path with one
// "/" between them unless the base already ends with one. The path is taken as it is.
std::string JoinUrl(const std::string& base, const std::string& path);

// A relative path of the update service's files (UTF-8, "/" between segments) as a URL path:
// every byte outside the unreserved set (letters, digits, "-", ".", "_", "~") becomes "%XX",
// "/" stays. Names hold spaces, "#", "?", "%" and non-ASCII letters, which a URL cannot carry
// as they are.
std::string EncodeUrlPath(const std::string& path);
