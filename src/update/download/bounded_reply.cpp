/*
 * Gathers a reply piece by piece and never holds more than maxBytes, so the subtraction that finds
 * the room left cannot wrap below zero.
 */
#include "update/download/bounded_reply.h"

#include <algorithm>
#include <new>

bool BoundedReply::Take(const char* data, size_t size) {
  const size_t kept = std::min(size, kind_->maxBytes - bytes_.size());
  try {
    bytes_.append(data, kept);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // With a bound of 10 and 8 bytes held, a piece of 5 keeps 2 and gives false.
  pastBound_ = kept < size;
  return !pastBound_;
}

void BoundedReply::Clear() {
  bytes_.clear();
  pastBound_ = false;
}

std::string BoundedReply::PastBoundText() const {
  return std::string(kind_->name) + " larger than " + std::to_string(kind_->maxBytes) + " bytes";
}
