#include "update/states/prepare_state.h"

#include <windows.h>

#include <utility>

#include "app/files/file_util.h"
#include "app/game/game_launch.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/digest/md5.h"
#include "app/digest/md5_files.h"
#include "app/versions/version_map.h"
#include "app/files/working_folders.h"
#include "reporting/public_ip_reply.h"
#include "ui/core/text_util.h"
#include "update/download/download_manager.h"
#include "update/download/reply_kinds.h"
#include "update/gate/gate_reply.h"
#include "update/gate/gate_requests.h"
#include "update/states/error_texts.h"
#include "update/states/pass_map_paths.h"
#include "update/states/state_forwarders.h"

namespace {

// The pre-download state's phase while its files are being fetched.
constexpr int32_t kPreDownloadFetchingPhase = 5;
// What the game is told when the pre-download is interrupted: paused.
constexpr int64_t kGamePreDownloadPaused = 2;
// A bad gate reply longer than this is saved to a file rather than shown.
constexpr size_t kLongestReplyShown = 128;
constexpr char kLauncherExecutable[] = "launcher.exe";
constexpr const wchar_t* kLauncherFilesHashed[] = {L"resources.zip", L"SourceHanSansCNRegular.ttf",
                                                   L"SourceHanSansCNBold.ttf", L"LomaN.ttf", L"LomaB.ttf"};

std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + strlen(ascii)); }

// Installs made by older launchers keep two files under other names than the maps list: put a
// copy under the listed name so the check sees them.
void RestoreRenamedFiles(const std::wstring& gameFolder, const std::map<std::wstring, std::wstring>& renamed) {
  for (const auto& entry : renamed) {
    std::wstring listed = NormalizeFolderPathW(gameFolder + entry.first, false);
    std::wstring onDisk = NormalizeFolderPathW(gameFolder + entry.second, false);
    if (FileExistsW(listed) && !FileExistsW(onDisk)) CopyFileW(listed.c_str(), onDisk.c_str(), FALSE);
  }
}

// The map key of a hashed file: its path below the root folder, with "/" separators.
std::string RelativeKey(const std::wstring& path, const std::wstring& rootPrefix) {
  std::wstring relative = path.compare(0, rootPrefix.size(), rootPrefix) == 0 ? path.substr(rootPrefix.size()) : path;
  for (wchar_t& c : relative)
    if (c == L'\\') c = L'/';
  std::string key;
  ui::TextUtil::WideToUtf8(relative, key);
  return key;
}

}  // namespace

PrepareState::PrepareState(UpdateMode mode, CheckSuccessors successors)
    : State(mode), successors_(std::move(successors)) {}

PrepareState::~PrepareState() = default;

int PrepareState::GetId() { return kPrepareStateId; }

void PrepareState::OnEnter(State*) {
  LauncherContext& context = LauncherContext::Instance();
  if (mode == kLauncherPass && context.ipAddress.empty()) RequestPublicIp();
  StopRunningPreDownload();
  context.PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
  context.FindGameWindows();
  hashQueue.clear();
  hashTotal = 0;
  if (mode == kLauncherPass) {
    CollectLauncherFiles();
  } else {
    CollectGameFiles();
  }
  status = 0;
  DownloadManager& manager = DownloadManager::Instance();
  manager.ActiveHostList = manager.GateHostList;
  const std::string url = BuildGateUrl();
  manager.DownloadMemory(url, "", kGateReply, ForwardRequestDone, kPrepareStateId);
  // The answer comes inside the call; a manager that is stopping gives none.
  if (status == 0) RecordGameGateFailure(-1, url, "", "Request Failed:");
}

void PrepareState::RequestPublicIp() {
  DownloadManager& manager = DownloadManager::Instance();
  manager.FetchUrlToMemory(manager.ipEchoUrl, "", kAddressReply, OnPublicIpReply, kPrepareStateId);
}

void PrepareState::StopRunningPreDownload() {
  LauncherContext& context = LauncherContext::Instance();
  if (!context.preDownloadState) return;
  const bool fetching = context.preDownloadPhase == kPreDownloadFetchingPhase;
  DownloadManager& manager = DownloadManager::Instance();
  if (fetching) manager.ReportSpeed("pause");
  // Its transfers end with it: only their owner cancels them.
  context.StopPreDownload(true);
  if (!fetching) return;
  // The pass takes the transfers over: the pre-download is paused and resumes later unless the
  // player had paused it.
  manager.CancelAll(0);
  context.preDownloadResume = !context.preDownloadPausedByUser;
  context.PostToMainWindow(MSG_PREDOWNLOAD_STATE, -1, -1);
  context.PostToGameWindows(MSG_PREDOWNLOAD_PHASE, 0, kGamePreDownloadPaused);
}

void PrepareState::CollectLauncherFiles() {
  LauncherContext& context = LauncherContext::Instance();
  if (!IsDirectoryW(GetUpdateFolderW())) MakeDirectoryPathW(GetUpdateFolderW());
  if (!IsDirectoryW(GetExceptionFolderW())) MakeDirectoryPathW(GetExceptionFolderW());
  localMapKey = kLocalLauncherVersionKey;
  remoteMapKey = kRemoteLauncherVersionKey;
  localMapPath = FinalMapPath(mode);
  tmpMapPath = TmpMapPath(mode);
  context.resourcesReplaced = 0;
  VersionMap& local = context.versionMaps[localMapKey];
  std::string error;
  if (!LoadVersionMapFile(localMapPath, local, error)) {
    rootFolder = L".";
    for (const wchar_t* name : kLauncherFilesHashed) hashQueue.push_back(rootFolder + L"\\" + name);
    ListFilesRecursiveW(rootFolder + L"\\cef", hashQueue, {});
    hashTotal = static_cast<int32_t>(hashQueue.size());
  }
  // The running executable is always compared by what it really is.
  std::string md5;
  int64_t size = 0;
  if (ComputeFileMd5W(L".\\" + Wide(kLauncherExecutable), md5, size))
    local[kLauncherExecutable] = VersionMapEntry{md5, size};
}

void PrepareState::CollectGameFiles() {
  LauncherContext& context = LauncherContext::Instance();
  const std::wstring gameFolder = NormalizeFolderPathW(context.settings.Get().gamePath, true);
  RestoreRenamedFiles(gameFolder, context.GetFileRenameMap());
  localMapKey = kLocalGameVersionKey;
  remoteMapKey = kRemoteGameVersionKey;
  localMapPath = FinalMapPath(mode);
  tmpMapPath = TmpMapPath(mode);
  std::string error;
  context.localGameMapHashed = !LoadVersionMapFile(localMapPath, context.versionMaps[localMapKey], error);
  if (context.localGameMapHashed) {
    rootFolder = NormalizeFolderPathW(gameFolder, false);
    hashTotal = ListFilesRecursiveW(rootFolder, hashQueue, {L"save", L"update", L"exception", L"cef_temp"});
  }
  remoteMapFromGate = false;
}

void PrepareState::OnUpdate() {
  if (!hashQueue.empty()) HashQueuedFiles();
  if (status == 0) return;
  LauncherContext& context = LauncherContext::Instance();
  if (status < 0) {
    context.ChangeState(SuccessorOfFailure(*this, successors_));
  } else if (remoteMapFromGate) {
    context.ChangeState(successors_.makeCheckVersionState(mode));
  } else {
    context.ChangeState(successors_.makeRequestRemoteState(mode));
  }
}

void PrepareState::HashQueuedFiles() {
  LauncherContext& context = LauncherContext::Instance();
  VersionMap& local = context.versionMaps[localMapKey];
  const std::wstring rootPrefix = NormalizeFolderPathW(rootFolder, true);
  std::vector<std::wstring> queue;
  queue.swap(hashQueue);
  const float total = static_cast<float>(hashTotal);
  ComputeFilesMd5W(queue, [&](size_t index, const FileMd5Result& result) {
    if (!result.ok) return;  // unreadable: treated as missing by the check
    local[RelativeKey(queue[index], rootPrefix)] = VersionMapEntry{result.md5, result.size};
    const float remaining = static_cast<float>(queue.size() - index - 1);
    context.PostToMainWindow(MSG_CHECK_PROGRESS, 0, static_cast<int64_t>((1.0f - remaining / total) * 90.0f));
  });
}

void PrepareState::OnExit(State*) {
  hashQueue.clear();
  hashTotal = 0;
}

void PrepareState::OnRequestDone(int code, std::string url, const char* data, int size, std::string error) {
  status = -1;
  const std::string reply(data ? data : "", data && size > 0 ? static_cast<size_t>(size) : 0);
  if (code < 0) {
    RecordGameGateFailure(code, url, reply, "Request Failed:" + error);
    return;
  }
  GateReplyResult result = mode == kLauncherPass ? ParseLauncherGateReply(reply) : ParseGameGateReply(reply);
  if (!result.ok) {
    RecordGameGateFailure(0, url, reply, result.errorText);
    return;
  }
  remoteMapFromGate = result.carriedRemoteMap;
  status = 1;
}

void PrepareState::RecordGameGateFailure(int code, const std::string& url, const std::string& reply,
                                         std::string text) {
  status = -1;
  // The launcher pass fails quietly: it just ends without checking its files.
  if (mode == kLauncherPass) return;
  errorCode = code;
  errorText = std::move(text);
  // A reply that passed its bound is saved as far as it was read; other failed requests name
  // what was asked.
  const bool readWhole = code != DownloadManager::kReplyPastBound;
  if (code < 0 && readWhole) {
    errorDetail = url;
    return;
  }
  if (readWhole && reply.size() <= kLongestReplyShown) {
    errorDetail = reply;
    return;
  }
  MakeDirectoryPathW(GetExceptionFolderW());
  // A diagnostic the disk refused changes nothing of the failure shown: only the detail says what
  // the reply began with instead of pointing at a file that does not hold it.
  const bool saved =
      WriteTextFileW(std::wstring(GetExceptionFolderW()) + L"\\response.txt", SavedReplyText(reply, readWhole));
  errorDetail = saved ? "The information has been saved to file:exception/response.txt" : FirstLineOf(reply);
}
