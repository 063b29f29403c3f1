#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// Wine hands every http(s) URL that a program opens with the shell to the programs listed in
// HKCU\Software\Wine\WineBrowser "Browsers". While a RecordingBrowser lives, that list names a
// shell command that appends each URL as a line to a file in `folder` instead: no browser starts
// and nothing reaches the network. The previous setting comes back when it goes.
class RecordingBrowser {
 public:
  explicit RecordingBrowser(const std::wstring& folder);
  ~RecordingBrowser();
  RecordingBrowser(const RecordingBrowser&) = delete;
  RecordingBrowser& operator=(const RecordingBrowser&) = delete;

  // False when the recorder could not be set up (no Wine, no registry access).
  bool ready() const { return ready_; }
  // The URLs opened so far, in the order they arrived.
  std::vector<std::string> Urls() const;
  // Waits until at least `count` URLs arrived; false after `milliseconds`.
  bool WaitForUrls(size_t count, DWORD milliseconds = 20000) const;

 private:
  std::wstring folder_;
  std::wstring record_;
  bool ready_ = false;
  bool had_previous_ = false;
  std::wstring previous_;
};

}  // namespace testing_support
