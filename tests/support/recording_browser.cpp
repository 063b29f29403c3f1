/*
 * Swaps the registry's open commands for http and https for a recording program and puts the old
 * state back on destruction. The constructor saves each old command before writing its own, and
 * the destructor undoes just the writes that succeeded. What the program recorded comes from text
 * files in the shared folder, read afresh on each call.
 */
#include "support/recording_browser.h"

#include <sstream>

#include "support/child_process.h"
#include "support/test_paths.h"

namespace testing_support {

namespace {

bool ReadCommand(const std::wstring& key, std::wstring& value) {
  wchar_t buffer[2048] = {};
  DWORD size = sizeof(buffer);
  // RRF_NOEXPAND keeps names such as %SystemRoot% in the text as stored.
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                   nullptr, buffer, &size) != ERROR_SUCCESS) {
    return false;
  }
  value = buffer;
  return true;
}

bool WriteCommand(const std::wstring& key, const std::wstring& value) {
  // The registry counts bytes, with the terminating zero: a command of 3 characters takes 8.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(), bytes) == ERROR_SUCCESS;
}

std::vector<std::string> Lines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::istringstream text(ReadFileBytes(path));
  for (std::string line; std::getline(text, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

RecordingBrowser::RecordingBrowser(const std::wstring& folder) : folder_(folder) {
  if (!folder_.empty() && folder_.back() != L'\\') folder_ += L'\\';
  // The folder without its last backslash: before the closing quote it would escape it.
  const std::wstring command = L"\"" + BinaryPath(L"bin\\browser_standin.exe") + L"\" \"" +
                               folder_.substr(0, folder_.size() - 1) + L"\" \"%1\"";
  ready_ = true;
  for (const wchar_t* scheme : {L"http", L"https"}) {
    Registration registration;
    registration.key = std::wstring(scheme) + L"\\shell\\open\\command";
    // Must come before the write below, or our own command would be saved as the previous one.
    registration.hadPrevious = ReadCommand(registration.key, registration.previous);
    if (!WriteCommand(registration.key, command)) {
      ready_ = false;
      // Left out of the list, so the destructor does not touch a scheme that was not changed; the
      // other scheme is still tried.
      continue;
    }
    registrations_.push_back(registration);
  }
}

RecordingBrowser::~RecordingBrowser() {
  for (const Registration& registration : registrations_) {
    if (registration.hadPrevious) {
      WriteCommand(registration.key, registration.previous);
    } else {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, registration.key.c_str());
    }
  }
}

std::vector<std::string> RecordingBrowser::Urls() const { return Lines(folder_ + L"opened_urls.txt"); }

bool RecordingBrowser::WaitForUrls(size_t count, DWORD milliseconds) const {
  return WaitForCondition(folder_, [&] { return Urls().size() >= count; }, milliseconds);
}

std::vector<RecordingBrowser::Environment> RecordingBrowser::Environments() const {
  std::vector<Environment> environments;
  for (const std::string& line : Lines(folder_ + L"opened_env.txt")) {
    const size_t tab = line.find('\t');
    // A line without a tab holds no pair and is skipped, so the result can be shorter than the
    // file.
    if (tab == std::string::npos) continue;
    environments.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return environments;
}

}  // namespace testing_support
