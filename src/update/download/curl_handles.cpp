/*
 * Creates easy handles behind a one-time process-wide libcurl setup and applies the certificate
 * checks, which callers request separately for each handle.
 */
#include "update/download/curl_handles.h"

namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_ALL); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

// The static is constructed once, even when several threads make the first call.
void EnsureCurlGlobalInit() { static CurlGlobal global; }

CurlEasyHandle NewEasyHandle() {
  EnsureCurlGlobalInit();
  return CurlEasyHandle(curl_easy_init());
}

void SetServerVerification(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
}
