#pragma once

#include <cstdint>
#include <string>

#include "app/versions/version_text.h"

// The texts of the game panel's pages, made from the numbers the worker reports. Translations
// come from the skin archive, which a downloaded resources.zip may replace: they are never used
// as printf formats, only their "%ls" is replaced.

namespace MainComponents {

// The settings' language index whose percentages put the sign first (Turkish).
constexpr int kPercentSignFirstLanguage = 10;

// "21.47% (1.00G/4.66G)", or "%21.47 (1.00G/4.66G)" for the sign-first language; the
// percentage is done / total x 100 in single precision. total must be above 0.
std::wstring DownloadPercentText(int64_t done, int64_t total, int languageIndex);

// What DownloadPercentText writes, as numbers: in one language, equal values give equal texts.
struct ShownPercent {
  TwoDecimals percent;
  ShownByteSize done;
  ShownByteSize total;
  bool operator==(const ShownPercent& other) const {
    return percent == other.percent && done == other.done && total == other.total;
  }
};
ShownPercent ShowDownloadPercent(int64_t done, int64_t total);

// The language text of key with argument in place of its "%ls" (at most 259 characters).
std::wstring FormatLanguageText(const std::wstring& key, const std::wstring& argument);

// "Download speed: 1.50M/S" for bytes per second (negative counts as 0).
std::wstring DownloadSpeedText(double bytesPerSecond);
// The size DownloadSpeedText shows, as numbers.
ShownByteSize ShowDownloadSpeed(double bytesPerSecond);

// "Time remaining: 01:02:05"; a negative count shows as 0.
std::wstring DownloadTimeText(int seconds);

// "Time remaining: --:--:--", while no speed tells how long the rest will take.
std::wstring UnknownTimeText();

}  // namespace MainComponents
