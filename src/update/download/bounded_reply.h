#pragma once

#include <cstddef>
#include <string>

// What a reply read into memory is, and the most bytes it may have (reply_kinds.h).
struct ReplyKind {
  const char* name;  // how a failure names the reply: "gate reply", "version map", ...
  size_t maxBytes;
};

// A reply read into memory as it arrives, up to the bound of its kind: a service that answers
// with far more than any reply of the kind costs that bound, never the whole answer.
class BoundedReply {
 public:
  explicit BoundedReply(const ReplyKind& kind) : kind_(&kind) {}

  // Appends a piece of the body. False once the reply passes its bound (what fits below the
  // bound is kept: what was read) or memory runs out; the transfer is then to stop.
  bool Take(const char* data, size_t size);
  void Clear();

  const std::string& bytes() const { return bytes_; }
  bool pastBound() const { return pastBound_; }
  // The failure of a reply past its bound: "<name> larger than <bound> bytes".
  std::string PastBoundText() const;

 private:
  const ReplyKind* kind_;
  std::string bytes_;
  bool pastBound_ = false;
};
