#include "servers/endless_reply.h"

#include "support/pattern_content.h"

namespace test_servers {

namespace {

// More than the socket buffers of both ends of a loopback connection ever hold.
constexpr int64_t kInFlightBytes = int64_t{16} << 20;

}  // namespace

void ServeEndlessPage(UpdateServiceServer& server, const std::string& path) {
  server.AddGeneratedFile(path, kEndlessReplyBytes, testing_support::PageBytes);
}

bool StoppedNearBound(const std::vector<HttpRequest>& log, const std::string& path, int64_t bound) {
  bool asked = false;
  for (const HttpRequest& request : log) {
    if (request.path != path) continue;
    asked = true;
    if (request.body_bytes_sent > bound + kInFlightBytes) return false;
  }
  return asked;
}

}  // namespace test_servers
