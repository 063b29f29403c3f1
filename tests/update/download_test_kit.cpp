/*
 * Drives a DownloadManager by hand and records what it reports. The fixture clears the recorded
 * completions, registers its manager for speed samples and initialises it; the test then pumps it
 * until a condition holds or time runs out. The callbacks are plain functions without access to
 * the fixture, so they reach their data through function-level statics, which allows one fixture
 * at a time.
 */
#include "update/download_test_kit.h"

#include <algorithm>
#include <vector>

#include "app/json/json_util.h"
#include "app/digest/md5.h"
#include "update/apply/apply_paths.h"

namespace download_test {

std::vector<PostedMessage> RecordingContext::MessagesOf(uint32_t message) const {
  std::vector<PostedMessage> found;
  for (const PostedMessage& posted : messages) {
    if (posted.message == message) found.push_back(posted);
  }
  return found;
}

std::vector<Completion>& Completions() {
  static std::vector<Completion> completions;
  return completions;
}

void RecordCompletion(int user, int code, std::string urlPath, std::string message) {
  Completions().push_back({user, code, urlPath, message});
}

// Returns a reference so that the fixture can set and clear the pointer. While it is null,
// progress is ignored.
DownloadManager*& SampledManager() {
  static DownloadManager* manager = nullptr;
  return manager;
}

// Like the update states' speed forwarders: every transfer's speed becomes a sample.
void RecordProgress(int user, double bytesPerSecond) {
  if (SampledManager() != nullptr) SampledManager()->AddSpeedSample(bytesPerSecond);
}

DownloadTest::DownloadTest() {
  CreateDirectoryW(folder.Join(L"save").c_str(), nullptr);
  Completions().clear();
  SampledManager() = &manager;
  manager.SetContext(&context);
  manager.Init();
}

DownloadTest::~DownloadTest() {
  manager.Shutdown();
  SampledManager() = nullptr;
}

bool DownloadTest::PumpUntil(const std::function<bool()>& condition, int timeout_ms) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  // The condition is tested before the deadline, so a result of the last pump still counts and one
  // that already holds succeeds even with a timeout of zero.
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    manager.Pump();
  }
  return true;
}

// More completions than asked for also end the wait, so a test that needs an exact count has to
// check it.
bool DownloadTest::PumpUntilCompletions(size_t count, int timeout_ms) {
  return PumpUntil([count] { return Completions().size() >= count; }, timeout_ms);
}

void DownloadTest::PumpFor(int milliseconds) {
  ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  while (GetTickCount64() < until) manager.Pump();
}

std::string DownloadTest::LocalPath(const std::string& name) const { return Narrow(folder.path()) + name; }

std::string ReadWholeFile(const std::string& path) { return testing_support::ReadFileBytes(WidePathOf(path)); }

// Gives -1 for text that does not parse, a missing list or an unknown index. Zero cannot serve for
// that, being a valid begin.
int64_t ResumeBegin(const std::string& filePath, int32_t index) {
  Json::Value resume;
  std::string error;
  if (!ParseJsonText(ReadWholeFile(filePath + ".cfg"), resume, error) || !resume["infoList"].isArray()) return -1;
  for (const Json::Value& range : resume["infoList"]) {
    if (range["index"].asInt() == index) return range["begin"].asInt64();
  }
  return -1;
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  testing_support::WriteFileBytes(WidePathOf(path), content);
}

bool FileExists(const std::string& path) { return testing_support::FileExists(WidePathOf(path)); }

std::string GeneratedMd5(int64_t size, const ContentGenerator& generate) {
  Md5Context md5;
  std::vector<char> block(1 << 20);
  for (int64_t offset = 0; offset < size; offset += static_cast<int64_t>(block.size())) {
    // The last piece may be shorter: 2.5 MiB is hashed as two blocks of 1048576 bytes and one of
    // 524288. Reusing one block keeps memory use the same for any size.
    size_t piece = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), size - offset));
    generate(offset, block.data(), piece);
    md5.Update(block.data(), piece);
  }
  return md5.HexDigest();
}

}  // namespace download_test
