#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace ui {

// The code of the current language (for example "en" or "zh_CN"). The UI thread changes it; the
// worker thread reads it for its usage reports while a change may happen. A reference handed out
// never dangles: every code ever set stays in a set (there are only a handful), and the current
// one is published through an atomic pointer.
class LanguageCode {
 public:
  explicit LanguageCode(const wchar_t* initial);
  LanguageCode(const LanguageCode&) = delete;
  LanguageCode& operator=(const LanguageCode&) = delete;

  const std::wstring& Get() const;
  void Set(const std::wstring& code);

 private:
  std::mutex mutex_;  // guards codes_
  std::set<std::wstring> codes_;
  std::atomic<const std::wstring*> current_;
};

}  // namespace ui
