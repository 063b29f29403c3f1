/*
 * Puts URLs together from a host base and a relative path. JoinUrl encodes nothing, so a path with
 * special characters has to go through EncodeUrlPath first.
 */
#include "update/download/url_join.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string JoinUrl(const std::string& base, const std::string& path) {
  if (base.empty()) return path;
  if (base.back() == '/') return base + path;
  return base + "/" + path;
}

std::string EncodeUrlPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (char c : path) {
    // Where char is signed, bytes from 0x80 up would index kHex below zero; as unsigned, 0xC3
    // gives "%C3".
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '/' || IsUnreserved(byte)) {
      encoded += c;
      continue;
    }
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 0x0F];
  }
  return encoded;
}
