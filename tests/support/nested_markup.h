#pragma once

// Deep skin markup for the tests of the builder's and the child boxes' nesting limits. Header
// only.

#include <string>

namespace testing_support {

// levels VBox elements, each inside the one before, around inner.
inline std::string NestedVBoxes(int levels, const std::string& inner) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<VBox>";
  text += inner;
  for (int i = 0; i < levels; ++i) text += "</VBox>";
  return text;
}

}  // namespace testing_support
