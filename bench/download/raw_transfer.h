#pragma once

#include <cstdint>
#include <string>

// The floor of any Windows program on this machine: one plain libcurl transfer of a whole URL
// into a file, with the download manager's receive buffer and nothing else.
// Returns the bytes written, or -1 (with a line on stderr) when the transfer failed.
int64_t FetchWholeFile(const std::string& url, const std::string& filePath);
