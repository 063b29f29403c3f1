/*
 * Turns byte counts, speeds and seconds into the download page's texts, and into comparable
 * numbers beside them. Each Show function goes through the same helpers as its text function, so a
 * caller can compare the numbers and skip making a text that would come out equal.
 */
#include "windows/asset_tabs/asset_texts.h"

#include <cwchar>

#include "ui/core/language/language_table.h"
#include "ui/core/language/placeholder_text.h"

namespace MainComponents {

namespace {

// Both sides become float before the division, so 1 of 4 gives 25 and not an integer 0.
float DownloadPercent(int64_t done, int64_t total) {
  return static_cast<float>(done) / static_cast<float>(total) * 100.0f;
}

uint64_t ShownDone(int64_t done) { return static_cast<uint64_t>(done < 0 ? 0 : done); }

// NaN fails the comparison too and gives 0; a fraction is cut, so 1536.9 counts as 1536.
uint64_t SpeedBytes(double bytesPerSecond) {
  return bytesPerSecond > 0 ? static_cast<uint64_t>(bytesPerSecond) : 0;
}

}  // namespace

std::wstring DownloadPercentText(int64_t done, int64_t total, int languageIndex) {
  const float percent = DownloadPercent(done, total);
  const std::wstring done_text = FormatByteSize(ShownDone(done));
  const std::wstring total_text = FormatByteSize(static_cast<uint64_t>(total));
  // Not padded, as the sizes are not: the text follows a blank in its message.
  const wchar_t* format = languageIndex == kPercentSignFirstLanguage ? L"%%%.2f (%ls/%ls)" : L"%.2f%% (%ls/%ls)";
  wchar_t text[260];
  std::swprintf(text, 260, format, static_cast<double>(percent), done_text.c_str(), total_text.c_str());
  return text;
}

ShownPercent ShowDownloadPercent(int64_t done, int64_t total) {
  return {TwoDecimalsOf(DownloadPercent(done, total)), ShowByteSize(ShownDone(done)),
          ShowByteSize(static_cast<uint64_t>(total))};
}

std::wstring FormatLanguageText(const std::wstring& key, const std::wstring& argument) {
  std::wstring text = ui::FillPlaceholders(ui::LanguageTable::Instance().GetString(key), {argument});
  // Cut after filling, so the argument's length counts towards the limit too.
  if (text.size() > 259) text.resize(259);  // the texts' 260-character buffer
  return text;
}

std::wstring DownloadSpeedText(double bytesPerSecond) {
  return FormatLanguageText(L"STRING_DOWNLOAD_SPEED", FormatByteSize(SpeedBytes(bytesPerSecond)));
}

ShownByteSize ShowDownloadSpeed(double bytesPerSecond) { return ShowByteSize(SpeedBytes(bytesPerSecond)); }

std::wstring DownloadTimeText(int seconds) {
  wchar_t clock[64] = L"";
  // For example 3725 seconds are 1 x 3600 + 2 x 60 + 5, shown as 01:02:05.
  FormatDuration(seconds < 0 ? 0 : seconds, clock, 64);
  return FormatLanguageText(L"STRING_DOWNLOAD_TIME", clock);
}

std::wstring UnknownTimeText() { return FormatLanguageText(L"STRING_DOWNLOAD_TIME", L"--:--:--"); }

}  // namespace MainComponents
