#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// While a RecordingBrowser lives, the program registered for http and https addresses
// (HKEY_CLASSES_ROOT\<scheme>\shell\open\command, where Windows and Wine look for the browser) is
// the stand-in tests/programs/browser_standin: it records each address it is started with, and
// the PATH and ComSpec of its environment, in `folder`, so no browser starts and nothing reaches
// the network. The previous registration comes back when it goes. The registration is the whole
// Wine prefix's: the tests that use it hold the display's input lock, so only one records at once.
class RecordingBrowser {
 public:
  explicit RecordingBrowser(const std::wstring& folder);
  ~RecordingBrowser();
  RecordingBrowser(const RecordingBrowser&) = delete;
  RecordingBrowser& operator=(const RecordingBrowser&) = delete;

  // False when the recorder could not be set up (no registry access).
  bool ready() const { return ready_; }
  // The URLs opened so far, in the order they arrived.
  std::vector<std::string> Urls() const;
  // Waits until at least `count` URLs arrived; false after `milliseconds`.
  bool WaitForUrls(size_t count, DWORD milliseconds = 20000) const;

  // The environment the browser was started with, for each URL in the same order (UTF-8).
  struct Environment {
    std::string path;
    std::string comSpec;
  };
  std::vector<Environment> Environments() const;

 private:
  struct Registration {
    std::wstring key;
    bool hadPrevious = false;
    std::wstring previous;
  };

  std::wstring folder_;
  bool ready_ = false;
  std::vector<Registration> registrations_;
};

}  // namespace testing_support
