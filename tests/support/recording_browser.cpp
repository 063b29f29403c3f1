#include "support/recording_browser.h"

#include <sstream>

#include "support/child_process.h"

namespace testing_support {

namespace {

constexpr wchar_t kBrowserKey[] = L"Software\\Wine\\WineBrowser";
constexpr wchar_t kBrowsers[] = L"Browsers";

// The Unix path Wine maps a Windows path to; empty outside Wine.
std::wstring UnixPath(const std::wstring& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return std::wstring();
  char* unix_path = convert(path.c_str());
  if (!unix_path) return std::wstring();
  std::wstring wide(unix_path, unix_path + strlen(unix_path));
  HeapFree(GetProcessHeap(), 0, unix_path);
  return wide;
}

bool ReadBrowsers(std::wstring& value) {
  wchar_t buffer[2048] = {};
  DWORD size = sizeof(buffer);
  if (RegGetValueW(HKEY_CURRENT_USER, kBrowserKey, kBrowsers, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
    return false;
  }
  value = buffer;
  return true;
}

bool WriteBrowsers(const std::wstring& value) {
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetKeyValueW(HKEY_CURRENT_USER, kBrowserKey, kBrowsers, REG_SZ, value.c_str(), bytes) == ERROR_SUCCESS;
}

}  // namespace

RecordingBrowser::RecordingBrowser(const std::wstring& folder) : folder_(folder) {
  record_ = folder_ + (folder_.empty() || folder_.back() == L'\\' ? L"" : L"\\") + L"opened_urls.txt";
  const std::wstring unix_record = UnixPath(record_);
  if (unix_record.empty()) return;
  had_previous_ = ReadBrowsers(previous_);
  // Wine splits the entry into arguments and adds the URL last: sh gets it as $0.
  ready_ = WriteBrowsers(L"/bin/sh -c \"printf '%s\\n' \\\"$0\\\" >> '" + unix_record + L"'\"");
}

RecordingBrowser::~RecordingBrowser() {
  if (!ready_) return;
  if (had_previous_) {
    WriteBrowsers(previous_);
  } else {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kBrowserKey, kBrowsers);
  }
}

std::vector<std::string> RecordingBrowser::Urls() const {
  std::vector<std::string> urls;
  std::istringstream lines(ReadFileBytes(record_));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) urls.push_back(line);
  }
  return urls;
}

bool RecordingBrowser::WaitForUrls(size_t count, DWORD milliseconds) const {
  return WaitForCondition(folder_, [&] { return Urls().size() >= count; }, milliseconds);
}

}  // namespace testing_support
