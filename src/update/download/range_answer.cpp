/*
 * Decides from status, Content-Range and announced length whether the body of an answer may be
 * written at the asked offset. JudgeRangeAnswer splits by status: a 206 goes to
 * PartialAnswerFault, which parses the header and compares it with the asked range, and a 200 is
 * accepted just for a range that spans the whole file. The parsing helpers share a cursor, `at`,
 * that moves forward as parts of the header match. Nothing here keeps state between calls.
 */
#include "update/download/range_answer.h"

#include <cctype>
#include <cstdlib>

namespace {

// A header quoted in a fault is kept to this many bytes: a host may send any length.
constexpr size_t kLongestHeaderQuoted = 80;

// "bytes <first>-<last>/<size>", the size "*" when the host does not say it (then -1).
struct ContentRange {
  int64_t first = -1;
  int64_t last = -1;
  int64_t size = -1;
};

// Reads a decimal number at `at`, moving past it; false when there is none.
bool ReadNumber(const std::string& text, size_t& at, int64_t& number) {
  const size_t start = at;
  number = 0;
  // At most 18 digits are taken, so the value stays below 10^18 and cannot overflow an int64_t. A
  // 19th digit is left unread and makes the return below false.
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 18) {
    number = number * 10 + (text[at] - '0');
    ++at;
  }
  return at > start && (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at])));
}

// On a mismatch `at` stays where it was, which lets ParseContentRange try "*" and then read a
// number at the same place.
bool Expect(const std::string& text, size_t& at, const char* literal) {
  const std::string expected(literal);
  if (text.compare(at, expected.size(), expected) != 0) return false;
  at += expected.size();
  return true;
}

// "bytes 0-99/500" gives first 0, last 99 and size 500. On false, range may already hold some of
// the numbers, so it must not be used then.
bool ParseContentRange(const std::string& header, ContentRange& range) {
  size_t at = header.find_first_not_of(" \t");
  if (at == std::string::npos || !Expect(header, at, "bytes ") || !ReadNumber(header, at, range.first) ||
      !Expect(header, at, "-") || !ReadNumber(header, at, range.last) || !Expect(header, at, "/")) {
    return false;
  }
  // Both ends are inclusive: "5-5" is one byte, "5-4" is refused. For the same reason last has to
  // stay below size: "0-499/500" passes, "0-500/500" does not.
  if (range.last < range.first) return false;
  if (Expect(header, at, "*")) {
    range.size = -1;
  } else if (!ReadNumber(header, at, range.size) || range.last >= range.size) {
    return false;
  }
  return header.find_first_not_of(" \t\r\n", at) == std::string::npos;
}

std::string Quoted(const std::string& header) {
  const size_t start = header.find_first_not_of(" \t");
  const std::string value = start == std::string::npos ? std::string() : header.substr(start);
  return value.size() <= kLongestHeaderQuoted ? value : value.substr(0, kLongestHeaderQuoted) + "...";
}

std::string RangeText(const AskedRange& asked) {
  return std::to_string(asked.first) + "-" + std::to_string(asked.last);
}

// Sets otherFileSize, which the faults built from a text alone leave false.
AnswerFault OtherFileSize(const std::string& served, int64_t listed) {
  return {"the host's file has another size: " + served + ", " + std::to_string(listed) + " listed", true};
}

AnswerFault PartialAnswerFault(const AskedRange& asked, const std::string& header) {
  ContentRange range;
  if (header.empty()) {
    return {"the host answered the byte range " + RangeText(asked) + " with 206 and no Content-Range"};
  }
  if (!ParseContentRange(header, range)) {
    return {"the host answered the byte range " + RangeText(asked) + " with an unreadable Content-Range: " +
            Quoted(header)};
  }
  // The size is compared before the start, so an answer wrong in both is reported as another file
  // size. An unknown size (-1) is let through and the start alone decides.
  if (range.size >= 0 && range.size != asked.fileSize) return OtherFileSize(Quoted(header), asked.fileSize);
  if (range.first != asked.first) {
    return {"the host answered another byte range: " + Quoted(header) + " for " + RangeText(asked)};
  }
  return {};
}

}  // namespace

AnswerFault JudgeRangeAnswer(const AskedRange& asked, const RangeAnswer& answer) {
  if (answer.status == 206) return PartialAnswerFault(asked, answer.contentRange);
  if (answer.status != 200) return {};
  // last is inclusive: for a file of 1000 bytes the range 0-999 is the whole file, 0-499 is not. A
  // 200 that announces no length (-1) is then accepted without a size check.
  const bool wholeFileAsked = asked.first == 0 && asked.last == asked.fileSize - 1;
  if (!wholeFileAsked) return {"the host ignored the byte range " + RangeText(asked) + ": 200 with the whole file"};
  // The same bytes as a 206 would bring, when the file is the listed size.
  if (answer.length >= 0 && answer.length != asked.fileSize) {
    return OtherFileSize("200 with " + std::to_string(answer.length) + " bytes", asked.fileSize);
  }
  return {};
}
