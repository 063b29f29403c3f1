#include "raw_transfer.h"

#include <windows.h>

#include <curl/curl.h>

#include <cstdio>

#include "app/files/scoped_file_handle.h"
#include "update/download/curl_handles.h"

namespace {

struct Sink {
  HANDLE file;
  int64_t written = 0;
};

size_t WriteToFile(char* bytes, size_t size, size_t count, void* userdata) {
  Sink* sink = static_cast<Sink*>(userdata);
  DWORD written = 0;
  if (!WriteFile(sink->file, bytes, static_cast<DWORD>(size * count), &written, nullptr)) return 0;
  sink->written += written;
  return written;
}

}  // namespace

int64_t FetchWholeFile(const std::string& url, const std::string& filePath) {
  ScopedFileHandle file(CreateFileA(filePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    fprintf(stderr, "cannot create %s (error %lu)\n", filePath.c_str(), GetLastError());
    return -1;
  }
  CurlEasyHandle handle = NewEasyHandle();
  if (!handle) return -1;
  Sink sink{file.get()};
  // The same receive buffer as the manager's transfers, so that only the manager's design differs.
  curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, 500000L);
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);
  CURLcode result = curl_easy_perform(handle.get());
  long status = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK || status != 200) {
    fprintf(stderr, "%s: %s, HTTP %ld\n", url.c_str(), curl_easy_strerror(result), status);
    return -1;
  }
  if (!file.Close()) return -1;
  return sink.written;
}
