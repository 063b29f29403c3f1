#include "windows/asset_tabs/asset_texts.h"

#include <cwchar>

#include "app/versions/version_text.h"
#include "ui/core/language/language_table.h"
#include "ui/core/language/placeholder_text.h"

namespace MainComponents {

std::wstring DownloadPercentText(int64_t done, int64_t total, int languageIndex) {
  const float percent = static_cast<float>(done) / static_cast<float>(total) * 100.0f;
  const std::wstring done_text = FormatByteSize(static_cast<uint64_t>(done < 0 ? 0 : done));
  const std::wstring total_text = FormatByteSize(static_cast<uint64_t>(total));
  const wchar_t* format = languageIndex == kPercentSignFirstLanguage ? L"%%%5.2f (%ls/%ls)" : L"%5.2f%% (%ls/%ls)";
  wchar_t text[260];
  std::swprintf(text, 260, format, static_cast<double>(percent), done_text.c_str(), total_text.c_str());
  return text;
}

std::wstring FormatLanguageText(const std::wstring& key, const std::wstring& argument) {
  std::wstring text = ui::FillPlaceholders(ui::LanguageTable::Instance().GetString(key), {argument});
  if (text.size() > 259) text.resize(259);  // the texts' 260-character buffer
  return text;
}

std::wstring DownloadSpeedText(double bytesPerSecond) {
  const uint64_t bytes = bytesPerSecond > 0 ? static_cast<uint64_t>(bytesPerSecond) : 0;
  return FormatLanguageText(L"STRING_DOWNLOAD_SPEED", FormatByteSize(bytes));
}

std::wstring DownloadTimeText(int seconds) {
  wchar_t clock[64] = L"";
  FormatDuration(seconds < 0 ? 0 : seconds, clock, 64);
  return FormatLanguageText(L"STRING_DOWNLOAD_TIME", clock);
}

std::wstring UnknownTimeText() { return FormatLanguageText(L"STRING_DOWNLOAD_TIME", L"--:--:--"); }

}  // namespace MainComponents
