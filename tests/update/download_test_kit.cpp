#include "update/download_test_kit.h"

#include <fstream>
#include <iterator>

#include "app/json_util.h"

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

DownloadManager*& SampledManager() {
  static DownloadManager* manager = nullptr;
  return manager;
}

// Like the update states' speed forwarders: every transfer's speed becomes a sample.
void RecordProgress(int user, double bytesPerSecond) {
  if (SampledManager() != nullptr) SampledManager()->AddSpeedSample(bytesPerSecond);
}

DownloadTest::DownloadTest() {
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  previous_directory_ = current;
  SetCurrentDirectoryW(folder.path().c_str());
  CreateDirectoryW(folder.Join(L"save").c_str(), nullptr);
  Completions().clear();
  SampledManager() = &manager;
  manager.SetContext(&context);
  manager.Init();
}

DownloadTest::~DownloadTest() {
  manager.Shutdown();
  SampledManager() = nullptr;
  SetCurrentDirectoryW(previous_directory_.c_str());
}

bool DownloadTest::PumpUntil(const std::function<bool()>& condition, int timeout_ms) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    manager.Pump();
  }
  return true;
}

bool DownloadTest::PumpUntilCompletions(size_t count, int timeout_ms) {
  return PumpUntil([count] { return Completions().size() >= count; }, timeout_ms);
}

void DownloadTest::PumpFor(int milliseconds) {
  ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  while (GetTickCount64() < until) manager.Pump();
}

std::string DownloadTest::LocalPath(const std::string& name) const { return Narrow(folder.path()) + name; }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += static_cast<char>(c);
  return out;
}

}  // namespace download_test
