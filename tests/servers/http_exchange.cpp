/*
 * Reads HTTP requests from a ServerStream for the test servers and works out byte ranges.
 * ReadHttpRequest gathers bytes in the caller's pending string until the header block is complete,
 * then takes the body and leaves whatever follows, so one connection must pass the same string for
 * each request. False means that no request could be read; a bad escape or version only sets
 * malformed, which leaves the caller able to answer.
 */
#include "servers/http_exchange.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "servers/server_stream.h"

namespace test_servers {
namespace {

const size_t kMaxHeaderBytes = 64 * 1024;

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes become their bytes, as a web server reads a path (clients escape non-ASCII names).
// False for a "%" without two hex digits after it.
bool DecodePercentEscapes(const std::string& text, std::string& decoded) {
  decoded.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2 and fails at once, while "%41" gives 4
    // * 16 + 1 = 65, the letter A.
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return false;
    decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return true;
}

bool ReceiveMore(ServerStream& stream, std::string& pending) {
  char buffer[16384];
  int got = stream.Receive(buffer, sizeof(buffer));
  if (got <= 0) return false;
  pending.append(buffer, static_cast<size_t>(got));
  return true;
}

// Takes digits only, so signs and spaces fail. With at most 18 of them the value stays below 10^18
// and fits int64_t; on failure value is left alone.
bool ParseDecimal(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

bool ReadHttpRequest(ServerStream& stream, std::string& pending, HttpRequest& request) {
  size_t header_end;
  // Searches before reading, since an earlier read may already have brought in this whole request.
  while ((header_end = pending.find("\r\n\r\n")) == std::string::npos) {
    // The limit is tested before each read, so pending can pass 64 KiB by up to one 16 KiB buffer.
    if (pending.size() > kMaxHeaderBytes || !ReceiveMore(stream, pending)) return false;
  }
  std::string head = pending.substr(0, header_end);
  pending.erase(0, header_end + 4);

  size_t line_end = head.find("\r\n");
  std::string request_line = head.substr(0, line_end);
  size_t first_space = request_line.find(' ');
  // Without a first space, npos + 1 wraps to 0 and this search finds nothing either; the next line
  // rejects both cases.
  size_t second_space = request_line.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) return false;
  request.method = request_line.substr(0, first_space);
  request.target = request_line.substr(first_space + 1, second_space - first_space - 1);
  const std::string version = request_line.substr(second_space + 1);
  size_t question = request.target.find('?');
  // The query is cut off before decoding, so an escaped "%3F" stays part of the path.
  const bool decoded = DecodePercentEscapes(request.target.substr(0, question), request.path);
  // A raw space in the target ends up in the version: "GET /a b HTTP/1.1" leaves "b HTTP/1.1"
  // there, which marks the request malformed.
  request.malformed = !decoded || version.compare(0, 5, "HTTP/") != 0 || version.find(' ') != std::string::npos;
  request.query = question == std::string::npos ? "" : request.target.substr(question + 1);

  while (line_end != std::string::npos) {
    size_t next = head.find("\r\n", line_end + 2);
    // The last header line has no line break after it, because head stops before the blank line;
    // it then runs to the end of head.
    std::string line = head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
    line_end = next;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Lowercase names let the lookups below match any spelling; a repeated header keeps its last
    // value.
    request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
  }
  auto range = request.headers.find("range");
  if (range != request.headers.end()) request.range = range->second;

  int64_t length = 0;
  auto content_length = request.headers.find("content-length");
  if (content_length != request.headers.end() && !ParseDecimal(content_length->second, length)) return false;
  while (static_cast<int64_t>(pending.size()) < length) {
    if (!ReceiveMore(stream, pending)) return false;
  }
  request.body = pending.substr(0, static_cast<size_t>(length));
  pending.erase(0, static_cast<size_t>(length));
  return true;
}

// Accepts a single range and gives inclusive bounds, written only on success. With size 0 each
// form fails, as there is no byte to point at.
bool ParseByteRange(const std::string& header, int64_t size, int64_t& first, int64_t& last) {
  const std::string prefix = "bytes=";
  if (header.compare(0, prefix.size(), prefix) != 0) return false;
  std::string bounds = header.substr(prefix.size());
  size_t dash = bounds.find('-');
  if (dash == std::string::npos || bounds.find(',') != std::string::npos) return false;
  std::string from = bounds.substr(0, dash);
  std::string to = bounds.substr(dash + 1);
  int64_t a = 0;
  int64_t b = 0;
  if (from.empty()) {  // the last `to` bytes
    if (!ParseDecimal(to, b) || b == 0 || size == 0) return false;
    // For size 2000, "bytes=-500" gives 1500 to 1999, and a count of 2000 or more gives the whole
    // content.
    first = b >= size ? 0 : size - b;
    last = size - 1;
    return true;
  }
  if (!ParseDecimal(from, a) || a >= size) return false;
  if (to.empty()) {
    b = size - 1;
  } else if (!ParseDecimal(to, b) || b < a) {
    return false;
  }
  first = a;
  // An end past the content is cut back: "bytes=100-9999" of 2000 bytes gives 100 to 1999.
  last = std::min(b, size - 1);
  return true;
}

std::string StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace test_servers
