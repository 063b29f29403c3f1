#pragma once

#include <cstdint>
#include <string>

// The numbers of the running pre-download as the panel and its popup write them.

namespace predlc {

// Whole percent of done in total (single precision, truncated): "25%", or "%25" for the language
// that writes the sign first. Empty when total is not positive.
std::wstring PercentText(int64_t total, int64_t done, int languageIndex);
// The bar's value 0-100: a total below 1 counts as complete.
double BarValue(int64_t total, int64_t done);
// "(476.84M/1.86G)".
std::wstring SizeText(int64_t total, int64_t done);
// "%ls/S" around the byte size; a negative speed counts as 0.
std::wstring SpeedText(int64_t bytesPerSecond);
// "hh:mm:ss"; a negative time counts as 0.
std::wstring TimeText(int64_t seconds);

}  // namespace predlc
