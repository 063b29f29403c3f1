#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace testing_support {

// Deterministic mutations of XML bytes for fuzzing the skin parser and builder: flipped and
// removed bytes, inserted markup tokens and broken UTF-8, duplicated and repeated spans (deep
// nesting, huge attributes), truncation. The same seed gives the same inputs on every machine.
class MarkupMutator {
 public:
  explicit MarkupMutator(uint32_t seed) : random_(seed) {}

  // A copy of text with one to four mutations.
  std::string Mutate(const std::string& text);
  // A number in [0, bound).
  size_t Below(size_t bound);

 private:
  void MutateOnce(std::string& text);

  std::mt19937 random_;
};

}  // namespace testing_support
