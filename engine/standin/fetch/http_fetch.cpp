/*
 * Fetches whole bodies with libcurl, one easy handle for each call, blocking until the transfer
 * ends. Fetches that want cookies attach to one shared store, which StartCookieStore creates and
 * StopCookieStore writes out and frees. storeLock guards the store's pointer and file name, while
 * shareLocks guard the data inside it during transfers.
 */
#include "standin/fetch/http_fetch.h"

#include <curl/curl.h>

#include <mutex>

#include "standin/strings.h"

namespace standin {
namespace {

std::mutex storeLock;
CURLSH* cookieShare = nullptr;
std::string cookieFile;
// One mutex for each kind of shared data, picked by the kind libcurl passes in. Handles on
// different threads may share a store only with such locks.
std::mutex shareLocks[CURL_LOCK_DATA_LAST];

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) { shareLocks[data].lock(); }
void UnlockShare(CURL*, curl_lock_data data, void*) { shareLocks[data].unlock(); }

// Returning fewer bytes than offered makes libcurl abort. With 33,554,000 bytes kept, a chunk of
// 1,000 would pass the limit of 33,554,432, so none of it is stored and the fetch fails.
size_t KeepBody(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  size_t bytes = size * count;
  if (body->size() + bytes > kMaxBody) return 0;  // ends the transfer with a write error
  body->append(data, bytes);
  return bytes;
}

// Codes not listed, such as the write error of an oversized body or too many redirects, become
// ERR_FAILED.
cef_errorcode_t ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return ERR_CONNECTION_REFUSED;
    case CURLE_COULDNT_RESOLVE_HOST:
      return ERR_NAME_NOT_RESOLVED;
    case CURLE_OPERATION_TIMEDOUT:
      return ERR_TIMED_OUT;
    case CURLE_GOT_NOTHING:
      return ERR_EMPTY_RESPONSE;
    case CURLE_URL_MALFORMAT:
      return ERR_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERR_UNKNOWN_URL_SCHEME;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return ERR_CONNECTION_RESET;
    default:
      return ERR_FAILED;
  }
}

}  // namespace

void StartCookieStore(const std::wstring& file) {
  std::lock_guard<std::mutex> hold(storeLock);
  curl_global_init(CURL_GLOBAL_ALL);
  if (cookieShare) return;
  cookieShare = curl_share_init();
  curl_share_setopt(cookieShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(cookieShare, CURLSHOPT_LOCKFUNC, LockShare);
  curl_share_setopt(cookieShare, CURLSHOPT_UNLOCKFUNC, UnlockShare);
  cookieFile = Utf8(file);
  // Reading the file once loads it into the shared store.
  if (CURL* loader = curl_easy_init()) {
    curl_easy_setopt(loader, CURLOPT_SHARE, cookieShare);
    curl_easy_setopt(loader, CURLOPT_COOKIEFILE, cookieFile.c_str());
    curl_easy_cleanup(loader);
  }
}

void StopCookieStore() {
  std::lock_guard<std::mutex> hold(storeLock);
  if (!cookieShare) return;
  // A handle with the jar set writes the shared store to the file when it is cleaned up.
  if (CURL* writer = curl_easy_init()) {
    curl_easy_setopt(writer, CURLOPT_SHARE, cookieShare);
    if (!cookieFile.empty()) curl_easy_setopt(writer, CURLOPT_COOKIEJAR, cookieFile.c_str());
    curl_easy_cleanup(writer);
  }
  // libcurl does not free a share that a handle still uses, so the writer is cleaned up first.
  curl_share_cleanup(cookieShare);
  cookieShare = nullptr;
}

// An HTTP error status is not a failed fetch: a 404 page comes back with ERR_NONE, status 404 and
// its body. `error` is set only when the transfer itself fails.
FetchResult Fetch(const std::string& url, bool withCookies) {
  FetchResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = ERR_FAILED;
    result.errorText = "no transfer handle";
    return result;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  // Covers the whole transfer, redirects included, while the limit above covers connecting only.
  // Both end as ERR_TIMED_OUT.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "QorStandin/1.0");
  {
    // Held only while attaching, so a slow transfer does not block other fetches. Without a
    // running store the fetch goes on without cookies.
    std::lock_guard<std::mutex> hold(storeLock);
    if (withCookies && cookieShare) {
      curl_easy_setopt(curl, CURLOPT_SHARE, cookieShare);
      curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    }
  }
  CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    result.error = ErrorOf(code);
    // The buffer has the more specific message but can stay empty; then the code's general text is
    // used. The partial body is dropped.
    result.errorText = errorText[0] ? errorText : curl_easy_strerror(code);
    result.body.clear();
  } else {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    char* type = nullptr;
    // The string belongs to the handle, so it is copied before the cleanup.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) result.contentType = type;
  }
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace standin
