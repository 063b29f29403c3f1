/*
 * Turns version texts, durations and byte counts into numbers and into the text the player sees.
 * The version functions build on SplitString and ReadDecimal: ParseVersionParts reads all three
 * numbers and CompareGameVersions orders two such readings, while FormatGameVersionLabel reads
 * only the first number. FormatByteSize and ShowByteSize share SplitByteSize, so a text and its
 * comparison key start from the same unit and quotient. Nothing here keeps state between calls.
 */
#include "app/versions/version_text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

// One body for narrow and wide text. "1__2" split at "_" gives "1", "" and "2", while "1_2_3_"
// gives three pieces, since nothing follows the last separator.
template <typename Text>
int SplitString(const Text& text, const Text& separator, std::vector<Text>& pieces) {
  pieces.clear();
  if (text.empty() || separator.empty()) return 0;
  typename Text::size_type start = 0;
  for (;;) {
    typename Text::size_type found = text.find(separator, start);
    if (found == Text::npos) break;
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return static_cast<int>(pieces.size());
}

// atoi's reading (leading blanks, a sign, digits up to the first other character), but a piece
// without digits or outside 32 bits is refused rather than read as 0 or a wrapped number.
bool ReadDecimal(const std::string& piece, int& value) {
  const char* begin = piece.c_str();
  char* end = nullptr;
  // strtoll reports overflow through errno and does not reset it on success, so an ERANGE left by
  // an earlier call would refuse a good number.
  errno = 0;
  long long parsed = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

int SplitStringA(const std::string& text, const std::string& separator, std::vector<std::string>& pieces) {
  return SplitString(text, separator, pieces);
}

int SplitStringW(const std::wstring& text, const std::wstring& separator, std::vector<std::wstring>& pieces) {
  return SplitString(text, separator, pieces);
}

// 3725 leaves 125 after 1 hour, then 5 after 2 minutes: "01:02:05", which needs a size of 9 with
// the terminator. When the text does not fit, the buffer is not touched.
int FormatDuration(int seconds, wchar_t* buffer, size_t size) {
  int hours = 0;
  int rest = seconds;
  if (seconds >= 3600) {
    hours = seconds / 3600;
    rest = seconds % 3600;
  }
  int minutes = 0;
  if (rest >= 60) {
    minutes = rest / 60;
    rest = rest % 60;
  }
  char text[64];
  int length = std::snprintf(text, sizeof(text), "%02d:%02d:%02d", hours, minutes, rest);
  if (length < 0 || buffer == nullptr || static_cast<size_t>(length) + 1 > size) return -1;
  for (int i = 0; i <= length; ++i) buffer[i] = static_cast<wchar_t>(text[i]);
  return length;
}

namespace {

struct ByteSizeUnit {
  float quotient;
  int unit;  // 0 KB, 1 M, 2 G
};

// The unit for bytes and the count in it, in single precision.
ByteSizeUnit SplitByteSize(uint64_t bytes) {
  constexpr uint64_t kGiB = 1ull << 30;
  constexpr uint64_t kMiB = 1ull << 20;
  // The unit is picked from the exact byte count, before any rounding, so a quotient that rounds
  // up to 1024.00 does not move to the next unit.
  if (bytes >= kGiB) return {static_cast<float>(bytes) / kGiB, 2};
  if (bytes >= kMiB) return {static_cast<float>(bytes) / kMiB, 1};
  return {static_cast<float>(bytes) / 1024.0f, 0};
}

}  // namespace

std::wstring FormatByteSize(uint64_t bytes) {
  // No width: a padded number would put a second blank after the blank before it in a message.
  static const wchar_t* const kFormats[] = {L"%.2fKB", L"%.2fM", L"%.2fG"};
  const ByteSizeUnit split = SplitByteSize(bytes);
  wchar_t text[32];
  std::swprintf(text, 32, kFormats[split.unit], static_cast<double>(split.quotient));
  return text;
}

TwoDecimals TwoDecimalsOf(float value) {
  // Exact in double: a float's 24 bits times 100 (7 bits), and a half added at these sizes.
  const double hundredths = static_cast<double>(value) * 100.0;
  // 0.125 gives 12.5 hundredths; adding the half makes 13.0, which is its own floor, so the key is
  // 13 with halfway set. 0.13 also gives 13, but without halfway.
  const double nearest = std::floor(hundredths + 0.5);
  return {static_cast<int64_t>(nearest), hundredths + 0.5 == nearest};
}

ShownByteSize ShowByteSize(uint64_t bytes) {
  const ByteSizeUnit split = SplitByteSize(bytes);
  return {split.unit, TwoDecimalsOf(split.quotient)};
}

bool ParseVersionParts(const std::string& version, int& first, int& third, int& second) {
  first = third = second = 0;
  std::vector<std::string> pieces;
  if (SplitStringA(version, "_", pieces) != 3) return false;
  // Read into locals first, so that a bad later piece leaves all three outputs at 0 instead of
  // partly filled.
  int a = 0, b = 0, c = 0;
  if (!ReadDecimal(pieces[0], a) || !ReadDecimal(pieces[1], b) || !ReadDecimal(pieces[2], c)) return false;
  first = a;
  third = c;
  second = b;
  return true;
}

bool CompareGameVersions(const std::string& a, const std::string& b, int& order) {
  int a1, a3, a2, b1, b3, b2;
  if (!ParseVersionParts(a, a1, a3, a2) || !ParseVersionParts(b, b1, b3, b2)) return false;
  auto sign = [](int x, int y) { return x < y ? -1 : (x > y ? 1 : 0); };
  // The third number outranks the second: 1_9_1 is older than 1_2_3, because 1 < 3 decides before
  // 9 and 2 are looked at.
  order = sign(a1, b1);
  if (order == 0) order = sign(a3, b3);
  if (order == 0) order = sign(a2, b2);
  return true;
}

void FormatGameVersionLabel(const std::string& version, std::string& label) {
  std::vector<std::string> pieces;
  int n = 0;
  if (SplitStringA(version, "_", pieces) != 3 || !ReadDecimal(pieces[0], n) || n < 0) {
    label = version;
    return;
  }
  std::string text;
  // The first number is cut from the top: 1234567 gives "1.", "23.", "45" and ".67". Below 1000000
  // the leading group is dropped, while the next two groups are written as 0 when empty.
  if (n >= 1000000) {
    text += std::to_string(n / 1000000) + ".";
    n %= 1000000;
  }
  if (n >= 10000) {
    text += std::to_string(n / 10000) + ".";
    n %= 10000;
  } else {
    text += "0.";
  }
  if (n >= 100) {
    text += std::to_string(n / 100);
    n %= 100;
  } else {
    text += "0";
  }
  // The third piece goes before the second, and both are copied as text without being checked as
  // numbers.
  text += "." + std::to_string(n) + "." + pieces[2] + "." + pieces[1];
  label = text;
}

// Checks each character itself because SplitString ignores a trailing "_" and ReadDecimal stops
// quietly at a letter. Nine digits reach at most 999999999, so an accepted name also reads with
// ParseVersionParts.
bool IsVersionFolderName(const std::string& version) {
  constexpr size_t kLongestNumber = 9;
  int pieces = 1;
  size_t digits = 0;
  for (char c : version) {
    if (c == '_') {
      if (digits == 0) return false;
      ++pieces;
      digits = 0;
      continue;
    }
    if (c < '0' || c > '9' || ++digits > kLongestNumber) return false;
  }
  return pieces == 3 && digits > 0;
}
