#pragma once

#include <cstdint>
#include <string>

#include "write_way.h"

// The floor of any Windows program on this machine: plain libcurl transfers into a file, with the
// download manager's receive buffer and nothing else. A failed transfer or write is reported on
// stderr and gives -1 bytes.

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

// What a ranged fetch wrote: the bytes (-1 when it failed) and the pieces libcurl handed over.
struct FetchedBytes {
  int64_t written = -1;
  int64_t pieces = 0;
};

// The file of `size` bytes in HTTP ranges of `rangeBytes`, at most `parallel` transfers side by
// side, each range written through a handle of its own in the given way (the download manager's
// way of fetching a large file, without the manager).
FetchedBytes FetchInRanges(const std::string& url, const std::string& filePath, int64_t size, int64_t rangeBytes,
                           int parallel, WaitLoop loop, WriteWay way);
