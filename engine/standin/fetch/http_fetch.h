#pragma once
// Whole-body HTTP(S) fetches through libcurl, with a cookie store kept in a file.

#include <string>

#include "browser/capi/cef_types.h"

namespace standin {

struct FetchResult {
  cef_errorcode_t error = ERR_NONE;
  std::string errorText;
  long status = 0;
  std::string contentType;
  std::string body;
};

// The largest body kept; a longer one fails the fetch.
constexpr size_t kMaxBody = 32u << 20;

FetchResult Fetch(const std::string& url, bool withCookies);

// Cookies are read from and written back to `file` (empty: kept in memory only).
void StartCookieStore(const std::wstring& file);
void StopCookieStore();

}  // namespace standin
