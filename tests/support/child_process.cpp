#include "support/child_process.h"

#include <cstdio>
#include <fstream>

namespace testing_support {

ChildProcess::~ChildProcess() { Release(); }

// The process started before, ended if it still runs.
void ChildProcess::Release() {
  if (process_ == nullptr) return;
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
  CloseHandle(process_);
  process_ = nullptr;
  id_ = 0;
}

// Wine answers ERROR_INTERNAL_ERROR when the new process's Linux side ended before Wine's start of
// it was done (a fork or exec that failed, the kernel ending it): nothing of the program ran. A
// file of the program open for writing (32) or cut short (193) is refused with its own error.
bool ChildProcess::Start(const std::wstring& commandLine, const std::wstring& folder) {
  Release();
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  for (int attempt = 1;; ++attempt) {
    std::wstring line = commandLine;
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
      break;
    }
    start_error_ = GetLastError();
    // Said here, so that every test whose start fails names the cause.
    std::fwprintf(stderr, L"could not start %ls: system error %lu\n", commandLine.c_str(), start_error_);
    if (start_error_ != ERROR_INTERNAL_ERROR || attempt > 1) return false;
    std::fwprintf(stderr, L"Wine's own start of the process failed; trying once more\n");
  }
  start_error_ = 0;
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  return true;
}

bool ChildProcess::WaitWhilePumping(DWORD milliseconds) {
  DWORD deadline = GetTickCount() + milliseconds;
  for (;;) {
    DWORD now = GetTickCount();
    DWORD left = static_cast<int>(deadline - now) > 0 ? deadline - now : 0;
    DWORD result = MsgWaitForMultipleObjects(1, &process_, FALSE, left, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

bool ChildProcess::Wait(DWORD milliseconds) { return WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0; }

DWORD ChildProcess::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

bool WaitForCondition(const std::wstring& folder, const std::function<bool()>& condition, DWORD milliseconds) {
  HANDLE change = FindFirstChangeNotificationW(
      folder.c_str(), TRUE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                FILE_NOTIFY_CHANGE_SIZE);
  DWORD start = GetTickCount();
  bool holds = condition();
  while (!holds && GetTickCount() - start < milliseconds) {
    if (change != INVALID_HANDLE_VALUE) {
      if (WaitForSingleObject(change, 100) == WAIT_OBJECT_0) FindNextChangeNotification(change);
    } else {
      WaitForSingleObject(GetCurrentProcess(), 100);
    }
    holds = condition();
  }
  if (change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change);
  return holds;
}

// Opened with every sharing: a file the stand-in programs write through a temporary and a rename
// appears under its name while the rename's handle (with delete access) is still open, and an
// open that does not share delete fails for that moment.
std::string ReadFileBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool FileExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::wstring& folder) {
  wchar_t previous[MAX_PATH * 4] = {};
  GetCurrentDirectoryW(MAX_PATH * 4, previous);
  previous_ = previous;
  SetCurrentDirectoryW(folder.c_str());
}

ScopedCurrentFolder::~ScopedCurrentFolder() { SetCurrentDirectoryW(previous_.c_str()); }

}  // namespace testing_support
