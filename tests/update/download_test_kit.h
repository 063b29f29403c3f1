#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ascii_text.h"
#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/download/download_context.h"
#include "update/download/download_manager.h"

namespace download_test {

struct PostedMessage {
  uint32_t message;
  int64_t wparam;
  int64_t lparam;
};

// A launcher for the manager to serve: settings the test chooses, and every post recorded.
class RecordingContext : public DownloadContext {
 public:
  std::vector<std::string> GateUrls() override { return gateUrls; }
  std::vector<std::string> DlcUrls() override { return dlcUrls; }
  std::string TrackUrl() override { return trackUrl; }
  bool UseWebExtraParam() override { return useWebExtraParam; }
  SpeedLimitSetting SpeedLimit(int32_t mode) override { return limits[mode == 1 ? 1 : 0]; }
  int64_t DownloadSize() override { return downloadSize; }
  void SetDownloadSize(int64_t bytes) override { downloadSize = bytes; }
  void RecordJobFigures(int64_t averageSpeed, int64_t size, int64_t seconds) override {
    recordedSpeed = averageSpeed;
    downloadSize = size;
    recordedSeconds += seconds;
  }
  void PostToMainWindow(uint32_t message, int64_t wparam, int64_t lparam) override {
    messages.push_back({message, wparam, lparam});
  }
  void PostLauncherEvent(const std::string& printInfo, const std::string& speed, const std::string& size,
                         const std::string& actionType, const std::string& step, int sendNow) override {
    events.push_back("launcher|" + printInfo + "|" + speed + "|" + size + "|" + actionType + "|" + step + "|" +
                     std::to_string(sendNow));
  }
  void PostLauncherDetailEvent(const std::string& actionId, const std::string& speed, const std::string& size,
                               const std::string& time) override {
    events.push_back("detail|" + actionId + "|" + speed + "|" + size + "|" + time);
  }
  void PostAttributionEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                            const std::string& value3) override {
    events.push_back("attribution|" + eventName + "|" + value1 + "|" + value2 + "|" + value3);
  }

  // The messages of one number, in order.
  std::vector<PostedMessage> MessagesOf(uint32_t message) const;

  std::vector<std::string> gateUrls;
  std::vector<std::string> dlcUrls;
  std::string trackUrl;
  bool useWebExtraParam = false;
  SpeedLimitSetting limits[2];
  int64_t downloadSize = 0;
  int64_t recordedSpeed = 0;
  int64_t recordedSeconds = 0;
  std::vector<PostedMessage> messages;
  std::vector<std::string> events;
};

struct Completion {
  int user;
  int code;
  std::string urlPath;
  std::string message;
};

// Completion and progress callbacks for the manager: completions are recorded in a process-wide
// list, speeds go to the running test's manager as samples.
void RecordCompletion(int user, int code, std::string urlPath, std::string message);
void RecordProgress(int user, double bytesPerSecond);
std::vector<Completion>& Completions();

// A manager of its own in a temporary working folder (its trace log goes to .\save there), served
// by a RecordingContext.
class DownloadTest : public testing::Test {
 protected:
  DownloadTest();
  ~DownloadTest() override;

  // Pumps like the worker thread until the condition holds; false after the time-out.
  bool PumpUntil(const std::function<bool()>& condition, int timeout_ms = 120000);
  // Pumps until `count` completions have arrived.
  bool PumpUntilCompletions(size_t count, int timeout_ms = 120000);
  // Pumps for a while, for checks that something does NOT happen.
  void PumpFor(int milliseconds);

  // A path in the temporary folder, UTF-8 like the manager's paths (the folder's name is ASCII).
  std::string LocalPath(const std::string& name) const;

  testing_support::TempDir folder;
  testing_support::ScopedCurrentFolder in_folder{folder.path()};
  RecordingContext context;
  DownloadManager manager;
};

// The shared file helpers, for the manager's UTF-8 paths.
std::string ReadWholeFile(const std::string& path);
// The "begin" of a range in a file's resume file, -1 when there is none. Reads the document
// itself: ReadResumeFile would delete a resume file that has nothing pending.
int64_t ResumeBegin(const std::string& filePath, int32_t index);
void WriteWholeFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
using testing_support::Narrow;
using testing_support::Wide;

// Writes `size` bytes of generated content starting at `offset` to `out`.
using ContentGenerator = std::function<void(int64_t offset, char* out, size_t size)>;
// The MD5 of `size` bytes of generated content, hashed a block at a time: the contents the
// download tests serve can be larger than the memory a test may take.
std::string GeneratedMd5(int64_t size, const ContentGenerator& generate);

}  // namespace download_test
