#pragma once

// A service that answers without end, and how a test sees that its client stopped reading.

#include <cstdint>
#include <string>
#include <vector>

#include "servers/http_exchange.h"
#include "servers/update_service_server.h"

namespace test_servers {

// Far longer than any reply the launcher reads: a client that read it whole would never finish.
constexpr int64_t kEndlessReplyBytes = int64_t{1} << 40;

// Serves a web page of kEndlessReplyBytes at `path` (testing_support::PageBytes).
void ServeEndlessPage(UpdateServiceServer& server, const std::string& path);

// Whether `path` was asked for and every answer to it stopped within `bound` bytes and what the
// loopback's buffers and the client's receive buffer hold beyond them: the client went away as its
// reply passed the bound.
bool StoppedNearBound(const std::vector<HttpRequest>& log, const std::string& path, int64_t bound);

}  // namespace test_servers
