/*
 * Replaces the launcher's own files with the help of a second process, because Windows does not
 * let a running executable be overwritten. StartSelfUpdateAtExit, or a direct call of
 * LaunchSelfUpdater, copies the launcher and starts the copy with a replace command line. In the
 * copy, IsOwnReplaceRequest has to accept that command line before RunReplaceStage waits for the
 * parent, puts the files in place, starts the given program and deletes the copy. The paths are
 * relative, so both processes need the launcher's folder as their current folder.
 */
#include "app/startup/self_update.h"

#include <shlwapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <atomic>
#include <map>

#include "app/startup/copy_lists.h"
#include "app/files/file_util.h"
#include "app/startup/fonts.h"
#include "runtime/process_start.h"
#include "runtime/module_path.h"
#include "app/files/file_retry.h"

namespace {

const wchar_t kLauncherPath[] = L".\\launcher.exe";
const wchar_t kLauncherCopyPath[] = L".\\launcher_temp.exe";
const wchar_t kNewLauncherPath[] = L".\\update\\launcher.exe";
const wchar_t kLauncherName[] = L"launcher.exe";
const wchar_t kLauncherCopyName[] = L"launcher_temp.exe";
const wchar_t kNewLauncherRelative[] = L"update\\launcher.exe";
// Between tries at files that are still locked.
constexpr DWORD kLockedRetryWaitMilliseconds = 250;

std::atomic<bool> selfUpdaterLaunched{false};

class ScopedHandle {
 public:
  // CreateFileW and the snapshot call report failure as INVALID_HANDLE_VALUE, OpenProcess as null;
  // storing both as null leaves one test for callers.
  explicit ScopedHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~ScopedHandle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_;
};

DWORD ParentProcessId() {
  ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  DWORD self = GetCurrentProcessId();
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

// Identity of a file independent of how its path is spelled.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  ScopedHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && GetFileInformationByHandle(file.get(), &info);
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION first = {}, second = {};
  return FileIdentity(a, first) && FileIdentity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// The full, normalised form of a path given relative to `folder` (or absolute).
std::wstring FullPathFrom(const std::wstring& folder, const std::wstring& path) {
  std::wstring joined = PathIsRelativeW(path.c_str()) ? folder + path : path;
  // The first call counts the terminating null and the second does not, so the resize drops it:
  // C:\a needs 5 characters and ends up with 4.
  DWORD length = GetFullPathNameW(joined.c_str(), 0, nullptr, nullptr);
  if (length == 0) return L"";
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(joined.c_str(), length, &full[0], nullptr);
  full.resize(length);
  return full;
}

bool SamePathText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Empty, or `path` names folder + expected.
bool EmptyOrNames(const std::wstring& folder, const std::wstring& path, const wchar_t* expected) {
  return path.empty() || SamePathText(FullPathFrom(folder, path), folder + expected);
}

// In units of 100 nanoseconds, so a later start gives a larger number; 0 when the times cannot be
// read.
ULONGLONG CreationTime(HANDLE process) {
  FILETIME created = {}, exited = {}, kernel = {}, user = {};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

bool RunProgram(const std::wstring& executable, const std::wstring& arguments, const std::wstring& folder) {
  if (executable.empty()) return false;
  std::wstring line = QuotedPath(executable);
  if (!arguments.empty()) line += L" " + arguments;
  return nbase::StartProcess(line, folder, SW_SHOW);
}

std::wstring SelfUpdateArguments(const std::wstring& source, const std::wstring& target, const std::wstring& program) {
  return L"replace \"" + source + L"\" \"" + target + L"\" \"" + program + L"\"";
}

bool LaunchSelfUpdater(const std::wstring& program, bool launcherUpdatePending) {
  bool expected = false;
  // The flag is claimed before anything is copied, so of two simultaneous callers one gets false
  // and leaves launcher_temp.exe alone.
  if (!selfUpdaterLaunched.compare_exchange_strong(expected, true)) return false;
  CopyFileW(kLauncherPath, kLauncherCopyPath, FALSE);
  // Two empty paths tell the second stage to skip the executable and work through the copy lists
  // alone.
  std::wstring source = launcherUpdatePending ? kNewLauncherPath : L"";
  std::wstring target = launcherUpdatePending ? kLauncherPath : L"";
  if (RunProgram(kLauncherCopyPath, SelfUpdateArguments(source, target, program), L"")) return true;
  selfUpdaterLaunched.store(false);  // nothing started: a later exit may try again
  return false;
}

bool SelfUpdaterLaunched() { return selfUpdaterLaunched.load(); }

bool WaitForLauncherParentToEnd(DWORD waitMilliseconds) {
  DWORD parentId = ParentProcessId();
  if (parentId == 0) return true;
  ScopedHandle parent(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId));
  if (!parent) return true;  // already gone
  // A parent id may have been reused by a process started after this one.
  if (CreationTime(parent.get()) > CreationTime(GetCurrentProcess())) return true;
  // Room for 1040 characters (260 * 4); with a longer path the query fails and the parent counts
  // as not the launcher.
  wchar_t image[MAX_PATH * 4] = {};
  DWORD length = MAX_PATH * 4;
  if (!QueryFullProcessImageNameW(parent.get(), 0, image, &length)) return true;
  if (!SameFile(image, kLauncherPath)) return true;  // not started by the launcher
  return WaitForSingleObject(parent.get(), waitMilliseconds) == WAIT_OBJECT_0;
}

bool ApplySelfUpdate(const std::wstring& source, const std::wstring& target, DWORD waitMilliseconds,
                     DWORD lockedMilliseconds) {
  // The result is not needed: after a timeout the copy is tried all the same, and the retries
  // below deal with a target still in use.
  WaitForLauncherParentToEnd(waitMilliseconds);
  // A failed replacement keeps .\update\launcher.exe; the next launcher pass compares the running
  // executable with the published one and brings the update again.
  bool executableInPlace = source.empty() || target.empty();
  DWORD error = 0;
  return RetryFileOperationFor(
      [&] {
        DWORD deciding = 0;
        // The flag lives outside the lambda, so once the copy has succeeded, later tries skip it
        // and repeat only the lists.
        if (!executableInPlace) {
          executableInPlace = CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
          if (!executableInPlace) deciding = GetLastError();
        }
        DWORD listError = 0;
        // Both lists are applied even when an earlier step failed; chaining the calls with &&
        // would skip the rest after the first failure.
        bool engineFilesInPlace = ApplyCefUpdateList(&listError);
        deciding = DecidingFileError(deciding, listError);
        listError = 0;
        bool fontsInPlace = ApplyFontUpdateList(&listError);
        SetLastError(DecidingFileError(deciding, listError));
        return executableInPlace && engineFilesInPlace && fontsInPlace;
      },
      lockedMilliseconds, kLockedRetryWaitMilliseconds, &error);
}

bool IsOwnReplaceRequest(const std::wstring& runningExecutable, const CommandLineRequest& request) {
  std::wstring folder, name;
  if (!SplitPathW(FullPathFrom(L"", runningExecutable), folder, name) || !SamePathText(name, kLauncherCopyName)) {
    return false;
  }
  folder = NormalizeFolderPathW(folder, true);
  if (request.source.empty() != request.target.empty()) return false;
  return EmptyOrNames(folder, request.source, kNewLauncherRelative) &&
         EmptyOrNames(folder, request.target, kLauncherName) && EmptyOrNames(folder, request.program, kLauncherName);
}

// The waiting adds up to about 80 seconds at worst: 60 for the parent, then 20 for locked files
// with 250 ms between tries. The program is started even when the update failed, and before
// DeleteSelfAndExit, which does not return.
void RunReplaceStage(const std::wstring& source, const std::wstring& target, const std::wstring& program) {
  ApplySelfUpdate(source, target, kSelfUpdateWaitMilliseconds, kSelfUpdateLockedMilliseconds);
  RunProgram(program, L"", L"");
  DeleteSelfAndExit();
}

void DeleteSelfAndExit() {
  // Windows does not delete the image of a running process, and del is run just once. The raised
  // priority helps this process reach ExitProcess before the command interpreter gets to the file.
  SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  std::wstring self = nbase::ModuleFileName(nullptr);
  SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, self.c_str(), nullptr);
  nbase::StartProcess(L"cmd.exe /c del /q \"" + self + L"\"", L"", SW_HIDE);
  ExitProcess(0);
}

void StartSelfUpdateAtExit(bool launcherUpdatePending, bool browserFilesUpdated, bool fontsUpdated) {
  bool fontsPending = fontsUpdated || FontCopyListPending();
  if (!launcherUpdatePending && !browserFilesUpdated && !fontsPending && !HasPendingCopyLists()) return;
  // The fonts are uninstalled before the copy starts, since the copy is what replaces their files.
  if (fontsPending) {
    std::map<std::wstring, DWORD> undeleted;
    UninstallFonts(undeleted);
  }
  // Does nothing when an earlier call in this process has already started a copy.
  LaunchSelfUpdater(L"", launcherUpdatePending);
}
