#include "update/download/file_failure.h"

#include <cstdlib>

namespace {

constexpr char kFailedMark[] = ") failed,errno:";

// The failure that starts at `at` with "<operation>:(", when it is complete.
bool ReadFailureAt(const std::string& message, size_t at, size_t operationLength, std::string* path,
                   uint32_t* error) {
  const size_t pathStart = at + operationLength + 2;
  const size_t mark = message.rfind(kFailedMark);
  if (mark == std::string::npos || mark < pathStart) return false;
  const size_t digits = mark + sizeof(kFailedMark) - 1;
  if (digits >= message.size() || message[digits] < '0' || message[digits] > '9') return false;
  *path = message.substr(pathStart, mark - pathStart);
  *error = static_cast<uint32_t>(std::strtoul(message.c_str() + digits, nullptr, 10));
  return true;
}

}  // namespace

std::string FileFailureText(const char* operation, const std::string& path, uint32_t error) {
  return std::string(operation) + ":(" + path + kFailedMark + std::to_string(error);
}

bool FindFileFailure(const std::string& message, std::string* path, uint32_t* error) {
  for (const char* operation : {"open", "write"}) {
    const std::string start = std::string(operation) + ":(";
    const size_t at = message.find(start);
    // Only where a field of the message begins: at its start or after a comma.
    if (at != std::string::npos && (at == 0 || message[at - 1] == ',') &&
        ReadFailureAt(message, at, start.size() - 2, path, error)) {
      return true;
    }
  }
  return false;
}
