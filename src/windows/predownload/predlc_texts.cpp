/*
 * Formats the raw counters of a pre-download for display. The functions keep no state, and
 * negative sizes, speeds and times are raised to 0 before formatting.
 */
#include "windows/predownload/predlc_texts.h"

#include <climits>
#include <cstdio>

#include "app/versions/version_text.h"
#include "app/versions/version_text.h"
#include "windows/predownload/predlc_conditions.h"

namespace predlc {

namespace {

uint64_t NotNegative(int64_t value) { return value < 0 ? 0 : static_cast<uint64_t>(value); }

}  // namespace

std::wstring PercentText(int64_t total, int64_t done, int languageIndex) {
  if (total <= 0) return std::wstring();
  // 2 of 3 gives 66, as the fraction is cut off. A float holds about seven digits, so 999999999 of
  // 1000000000 already gives 100. A done above total is not capped.
  const float percent = static_cast<float>(done) / static_cast<float>(total) * 100.0f;
  const int whole = static_cast<int>(percent);
  wchar_t text[64];
  swprintf(text, 64, languageIndex == kTurkish ? L"%%%d" : L"%d%%", whole);
  return text;
}

double BarValue(int64_t total, int64_t done) {
  // A total of 0 fills the bar to 100, whereas PercentText returns no text for it.
  const float ratio = total < 1 ? 1.0f : static_cast<float>(done) / static_cast<float>(total);
  return static_cast<double>(ratio * 100.0f);
}

std::wstring SizeText(int64_t total, int64_t done) {
  wchar_t text[64];
  swprintf(text, 64, L"(%ls/%ls)", FormatByteSize(NotNegative(done)).c_str(), FormatByteSize(NotNegative(total)).c_str());
  return text;
}

std::wstring SpeedText(int64_t bytesPerSecond) {
  wchar_t text[64];
  swprintf(text, 64, L"%ls/S", FormatByteSize(NotNegative(bytesPerSecond)).c_str());
  return text;
}

std::wstring TimeText(int64_t seconds) {
  // Limited before the cast to int: 3000000000 seconds becomes 2147483647 instead of wrapping.
  const int clamped = seconds < 0 ? 0 : (seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds));
  wchar_t text[64];
  return FormatDuration(clamped, text, 64) < 0 ? std::wstring() : std::wstring(text);
}

}  // namespace predlc
