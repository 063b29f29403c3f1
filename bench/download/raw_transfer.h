#pragma once

#include <cstdint>
#include <string>

// The floor of any Windows program on this machine: plain libcurl transfers into a file, with the
// download manager's receive buffer and nothing else. Both return the bytes written, or -1 (with
// a line on stderr) when a transfer failed.

// The whole URL by one transfer.
int64_t FetchWholeFile(const std::string& url, const std::string& filePath);

// The file of `size` bytes in HTTP ranges of `rangeBytes`, at most `parallel` transfers side by
// side (the download manager's way of fetching a large file, without the manager).
int64_t FetchInRanges(const std::string& url, const std::string& filePath, int64_t size, int64_t rangeBytes,
                      int parallel);
