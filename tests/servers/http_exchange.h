#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace test_servers {

class ServerStream;

// One request as the test server received it.
struct HttpRequest {
  int host = 0;             // index of the port (one port is one host)
  std::string method;
  std::string target;       // as sent: path and query
  std::string path;         // without the query, percent-escapes decoded
  // The request line is not "<method> <target> HTTP/<version>" (say, a space in the target), or
  // the target holds a "%" without two hex digits: a web server answers 400.
  bool malformed = false;
  std::string query;        // after '?', empty when there is none
  std::string range;        // the Range header's value, empty when absent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  int try_number = 0;       // 1 for the first request of this host and path, 2 for the next, ...
  int64_t body_bytes_sent = 0;  // filled in while the answer goes out
};

// A complete answer of a handler.
struct HttpResponse {
  int status = 200;
  std::string content_type = "application/octet-stream";
  std::string body;
};

// Reads one request from the stream; false when the peer closed or sent something unreadable.
// `pending` keeps bytes received after the request (a pipelining client).
bool ReadHttpRequest(ServerStream& stream, std::string& pending, HttpRequest& request);

// A single "bytes=first-last", "bytes=first-" or "bytes=-suffix" range of a body of `size` bytes.
// False when the header is not such a range or the range lies outside the body.
bool ParseByteRange(const std::string& header, int64_t size, int64_t& first, int64_t& last);

std::string StatusText(int status);

}  // namespace test_servers
