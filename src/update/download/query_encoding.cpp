/*
 * Turns texts into URL query text byte by byte, with two rules for what stays as it is.
 * PercentEncode keeps unreserved bytes alone, and BuildQuery joins its results, so a '&' or '='
 * inside a value cannot pass for a separator. EscapeQueryText takes a text that is already a query
 * and therefore keeps separators and finished escapes.
 */
#include "update/download/query_encoding.h"

#include <cctype>
#include <cstring>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char byte) {
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

bool IsUnreserved(unsigned char byte) {
  return std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

bool MayStandInQuery(unsigned char byte) {
  return byte > 0x20 && byte < 0x7F && std::strchr("\"#<>\\^`{|}", byte) == nullptr;
}

// Both digits have to be there: "%4" at the end of the text is no escape.
bool BeginsEscape(const std::string& text, size_t at) {
  return at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
         std::isxdigit(static_cast<unsigned char>(text[at + 2]));
}

}  // namespace

std::string PercentEncode(const std::string& value) {
  std::string out;
  for (unsigned char byte : value) {
    if (IsUnreserved(byte)) {
      out += static_cast<char>(byte);
    } else {
      AppendEscaped(out, byte);
    }
  }
  return out;
}

std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string query;
  for (const auto& member : members) {
    // Even a pair of empty texts adds "=", so query is empty only before the first member.
    if (!query.empty()) query += '&';
    query += PercentEncode(member.first) + "=" + PercentEncode(member.second);
  }
  return query;
}

std::string EscapeQueryText(const std::string& query) {
  std::string out;
  for (size_t at = 0; at < query.size(); ++at) {
    unsigned char byte = static_cast<unsigned char>(query[at]);
    // "100%" becomes "100%25", while in "%2F" the '%' stays and the two digits then pass as
    // ordinary bytes.
    bool keep = byte == '%' ? BeginsEscape(query, at) : MayStandInQuery(byte);
    if (keep) {
      out += static_cast<char>(byte);
    } else {
      AppendEscaped(out, byte);
    }
  }
  return out;
}
