#pragma once

#include <string>

// What the download manager hands back to its callers. `user` is the caller's own number (the
// requesting update state's id); strings are passed by value.

// A file download ended: code 0 complete, negative codes as DownloadManager::DownloadFile lists.
using DownloadCompletionCallback = void (*)(int user, int code, std::string urlPath, std::string message);
// The average speed of one running transfer, bytes per second.
using DownloadProgressCallback = void (*)(int user, double bytesPerSecond);
// A memory download ended; the bytes are freed when the callback returns.
using MemoryRequestCallback = void (*)(int user, int code, std::string url, const char* data, int size,
                                       std::string error);
// A probe ended: whether the file exists on the hosts.
using ProbeCallback = void (*)(int user, int code, std::string url, bool found, std::string error);
