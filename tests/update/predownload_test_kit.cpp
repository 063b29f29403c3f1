/*
 * Builds the world the pre-download tests run in: an installed version on disk, a next version on
 * the test server, and the service and gate replies that lead to it. SetUp publishes a default in
 * which the service names the next host and the gate does not. Tests change it by calling the same
 * publishing methods again before StartPreDownload, then tick and read the recorded requests and
 * panel messages. The state itself runs on thread 1, so the kit stops it and looks at it there.
 */
#include "update/predownload_test_kit.h"

#include <json/json.h>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/context/main_window_messages.h"
#include "support/ascii_text.h"
#include "support/pattern_content.h"
#include "update/download/download_manager.h"
#include "update/states/state_factory.h"

namespace predownload_test {

using state_test::Md5Of;
using testing_support::PatternContent;

namespace {

// With no indentation the text stays on one line. It is used for whole replies and also for JSON
// that is put into another reply as a string.
std::string Text(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

using testing_support::Wide;

}  // namespace

std::string ListShapedMap(const std::string& version, const std::vector<VersionFile>& files) {
  Json::Value map;
  map["version"] = version;
  // Set explicitly so that a version without files still has an empty "list" object instead of no
  // such key.
  map["list"] = Json::Value(Json::objectValue);
  for (const VersionFile& file : files) {
    map["list"][file.path]["md5"] = Md5Of(file.content);
    map["list"][file.path]["size"] = static_cast<Json::Int64>(file.content.size());
  }
  return Text(map);
}

void PreDownloadTest::SetUp() {
  UpdateStateTest::SetUp();
  // Against this version, next_ below changes a.bin, keeps b.bin and adds c.bin, which gives one
  // file of each kind.
  installed_ = {{"Data/a.bin", "the installed a"}, {"Data/b.bin", PatternContent(3, 5000)}};
  next_ = {{"Data/a.bin", PatternContent(11, 300000)},
           {"Data/b.bin", installed_[1].content},
           {"Data/c.bin", PatternContent(29, 70000)}};
  MakeDirectoryPathW(PathOf(L"game"));
  WriteFile(L"game\\version_map.txt", ListShapedMap(kInstalledVersion, installed_));
  context_.localGameVersion.Set(kInstalledVersion);
  // The released version equals the installed one, so no ordinary update is due and only the
  // pre-download has work.
  context_.remoteGameVersion.Set(kInstalledVersion);
  context_.preDownloadVersion.Set("");
  context_.preDownloadTotalSize = 0;
  context_.preDownloadResume = false;
  context_.preDownloadPausedByUser = false;
  // The manager is a single shared instance, so hosts left by an earlier test are cleared, and on
  // the thread where it is used.
  threads_.RunOn(1, [this] {
    DownloadManager& manager = DownloadManager::Instance();
    manager.GateHostList = {GateHost()};
    manager.ActiveHostList.clear();
    manager.DlcHostList.clear();
  });
  PassStateMakers makers;
  makers.makePreDownloadState = [] { return MakePreDownloadState(); };
  context_.SetStateMakers(makers);
  ServePreDownloadService(true);
  ServeGate(false);
  server_.AddFile("/current/version_map.txt", ListShapedMap(kInstalledVersion, installed_));
  PublishNextVersion(next_);
}

void PreDownloadTest::TearDown() {
  // The state goes first, on its own thread, before the base class takes down what it runs on.
  threads_.RunOn(1, [this] { context_.StopPreDownload(true); });
  context_.preDownloadResume = false;
  context_.preDownloadPausedByUser = false;
  context_.preDownloadVersion.Set("");
  UpdateStateTest::TearDown();
}

// The host list is JSON text inside the "info" array, so it is written out twice. Without a host
// the reply stays valid and carries an empty list, unlike a failed request.
void PreDownloadTest::ServePreDownloadService(bool namesHost) {
  Json::Value hosts(Json::arrayValue);
  if (namesHost) hosts.append(NextHost());
  Json::Value inner;
  inner["JAPAN_pc_addr"] = hosts;
  Json::Value reply;
  reply["info"].append(Text(inner));
  server_.AddFile("/pre_download", Text(reply));
}

// "DlcAddr" is a plain array, but "Others" is JSON text within the JSON. Without a pre-download
// host that text is an empty object.
void PreDownloadTest::ServeGate(bool namesPreDownloadHost) {
  Json::Value others(Json::objectValue);
  if (namesPreDownloadHost) others["PreDlcAddr"].append(NextHost());
  Json::Value reply;
  reply["DlcAddr"].append(CurrentHost());
  reply["Others"] = Text(others);
  server_.AddFile("/get/urls", Text(reply));
}

// Replaces the version map the server offers; files published before under other paths are not
// withdrawn.
void PreDownloadTest::PublishNextVersion(const std::vector<VersionFile>& files, const std::string& version) {
  server_.AddFile("/next/version_map.txt", ListShapedMap(version, files));
  for (const VersionFile& file : files) server_.AddFile("/next/" + file.path, file.content);
}

void PreDownloadTest::PublishPatch(const std::string& path, const std::string& patch) {
  server_.AddFile("/next/patchs/" + std::string(kInstalledVersion) + "/" + path + ".patch", patch);
  // Kept under the path without ".patch", with the digest and size of the patch and not of the
  // file it produces.
  patches_[path] = VersionMapEntry{Md5Of(patch), static_cast<int64_t>(patch.size())};
}

// Lists the patches published so far, so it has to be called after PublishPatch.
void PreDownloadTest::PublishPatchList() {
  std::vector<VersionFile> none;
  Json::Value list;
  list["version"] = kNextVersion;
  for (const auto& entry : patches_) {
    list["list"][entry.first]["md5"] = entry.second.md5;
    list["list"][entry.first]["size"] = static_cast<Json::Int64>(entry.second.size);
  }
  server_.AddFile("/next/patchs/" + std::string(kInstalledVersion) + "/patch_list.txt", Text(list));
  // The probe finds the ".patch" suffix.
  server_.AddFile("/next/patchs/" + std::string(kInstalledVersion) + "/TOLV.exe.patch", "p");
}

std::wstring PreDownloadTest::VersionFolder(const std::string& version) const {
  return PathOf(L"update\\predownload\\" + Wide(version));
}

std::wstring PreDownloadTest::InVersionFolder(const std::string& name) const {
  return VersionFolder() + L"\\" + Wide(name);
}

// Counts requests for exactly this path, whatever their outcome, so a retry or a resumed transfer
// adds to the number.
size_t PreDownloadTest::RequestCount(const std::string& path) const {
  size_t count = 0;
  for (const test_servers::HttpRequest& request : server_.Requests()) {
    if (request.path == path) ++count;
  }
  return count;
}

std::vector<std::pair<int64_t, int64_t>> PreDownloadTest::Pages() {
  std::vector<std::pair<int64_t, int64_t>> pages;
  for (const RecordedMessage& m : MessagesOf(MSG_PREDOWNLOAD_STATE)) pages.emplace_back(m.wParam, m.lParam);
  return pages;
}

void PreDownloadTest::StartPreDownload(bool resume) {
  // The flag must be set before the start, as it decides between downloading and only offering.
  // Drain lets queued work run, but the state still needs ticks to get on.
  context_.preDownloadResume = resume;
  context_.StartPreDownload();
  threads_.Drain();
}

bool PreDownloadTest::TickUntilPreDownloadGone(int timeoutMs) {
  return TickUntil([this] { return !context_.preDownloadState; }, timeoutMs);
}

bool PreDownloadTest::PreDownloadExists() {
  bool exists = false;
  // The pointer is looked at on thread 1, where the state is also removed, so the answer cannot
  // fall into the middle of a removal.
  threads_.RunOn(1, [&] { exists = context_.preDownloadState != nullptr; });
  return exists;
}

}  // namespace predownload_test
