#pragma once

#include <cstdint>
#include <string>

// The floor of any Windows program on this machine: plain libcurl transfers into a file, with the
// download manager's receive buffer and nothing else. Both return the bytes written, or -1 (with
// a line on stderr) when a transfer failed.

// The whole URL by one transfer.
int64_t FetchWholeFile(const std::string& url, const std::string& filePath);

// How a plain libcurl program waits for its sockets between two performs. Which is cheapest
// depends on the system (under Wine each socket call is a trip to the server), so the bench
// measures them all and takes the best as the floor.
enum class WaitLoop {
  kWait,    // curl_multi_wait
  kPoll,    // curl_multi_poll
  kSelect,  // curl_multi_fdset and one select() over all the sockets
  kSpin,    // no wait: perform again at once (the least latency, a whole core)
};

// The loop named by its text ("wait", "poll", "select", "spin"); false for another text.
bool ParseWaitLoop(const std::string& name, WaitLoop* loop);

// The file of `size` bytes in HTTP ranges of `rangeBytes`, at most `parallel` transfers side by
// side (the download manager's way of fetching a large file, without the manager).
int64_t FetchInRanges(const std::string& url, const std::string& filePath, int64_t size, int64_t rangeBytes,
                      int parallel, WaitLoop loop);
