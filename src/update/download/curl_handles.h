#pragma once

#include <curl/curl.h>

#include <memory>

// Owners of libcurl handles, so that every handle is cleaned up on every path.

struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlMultiCleanup {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiCleanup>;

struct CurlHeaderListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaderList = std::unique_ptr<curl_slist, CurlHeaderListFree>;

// libcurl's process-wide initialisation (curl_global_init with CURL_GLOBAL_ALL), done once before
// the first handle; curl_global_cleanup runs at process exit.
void EnsureCurlGlobalInit();

// A fresh easy handle (after the process-wide initialisation); null when libcurl cannot make one.
CurlEasyHandle NewEasyHandle();

// Every request verifies the server: the peer's certificate chain against the Windows
// certificate store, and the host name against the certificate. The launcher runs as
// administrator and installs what it downloads, so nothing on the path may swap the files.
void SetServerVerification(CURL* handle);
