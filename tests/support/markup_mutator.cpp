#include "support/markup_mutator.h"

#include <algorithm>
#include <iterator>

namespace testing_support {
namespace {

// Pieces of markup syntax and of broken text that the parser has to cope with anywhere.
const std::string kTokens[] = {
    "<", ">", "/>", "</", "\"", "'", "=", "&", "&amp;", "&lt;", "&quot;", "&#x41;", "&am", "<!--", "-->", "->",
    "<!", "<?", "?>", " ", "\t", "\r\n", "\xEF\xBB\xBF", "\xFF", "\xC3", "\xF0\x9F\x98", "\xED\xA0\x80",
    std::string(1, '\0'), "\xE6\x97\xA5", "<Box>", "</Box>", "<Box/>", "<a ", " x=\"1\"", "-", ".", ":", "_",
};

// How many times a repeated span is copied: enough to pass the nesting limit and to make
// attributes of hundreds of kilobytes.
constexpr size_t kMaxRepeat = 2000;

}  // namespace

size_t MarkupMutator::Below(size_t bound) {
  return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random_);
}

std::string MarkupMutator::Mutate(const std::string& text) {
  std::string out = text;
  const size_t count = 1 + Below(4);
  for (size_t i = 0; i < count; ++i) MutateOnce(out);
  return out;
}

void MarkupMutator::MutateOnce(std::string& text) {
  const size_t at = Below(text.size() + 1);
  const size_t span = std::min(text.size() - at, 1 + Below(32));
  switch (Below(7)) {
    case 0:  // flip a byte
      if (at < text.size()) text[at] = static_cast<char>(Below(256));
      break;
    case 1:  // insert a token
      text.insert(at, kTokens[Below(std::size(kTokens))]);
      break;
    case 2:  // remove a span
      text.erase(at, span);
      break;
    case 3:  // copy a span elsewhere
      text.insert(Below(text.size() + 1), text.substr(at, span));
      break;
    case 4:  // repeat a span many times in place
      if (span > 0 && Below(8) == 0) {
        std::string piece = text.substr(at, std::min<size_t>(span, 12));
        std::string repeated;
        const size_t times = 1 + Below(kMaxRepeat);
        for (size_t i = 0; i < times; ++i) repeated += piece;
        text.insert(at, repeated);
      }
      break;
    case 5:  // truncate
      if (Below(4) == 0) text.resize(at);
      break;
    default:  // swap two bytes
      if (!text.empty()) std::swap(text[Below(text.size())], text[Below(text.size())]);
      break;
  }
}

}  // namespace testing_support
