#pragma once

#include <string>

// The body of a memory request's reply as a text; data may be null for a failed request.
inline std::string ReplyText(const char* data, int size) {
  return data && size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}
