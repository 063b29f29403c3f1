/*
 * Appends stamped lines to one log file, with a mutex that keeps lines from different threads
 * whole. Lines logged before a successful open or after the close are dropped silently.
 */
#include "standin/engine_log.h"

#include <windows.h>

#include <mutex>

namespace standin {
namespace {

std::mutex logLock;
HANDLE logFile = INVALID_HANDLE_VALUE;

}  // namespace

void OpenLog(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(logLock);
  // A second open is ignored while a log is open; it does not switch files.
  if (logFile != INVALID_HANDLE_VALUE || path.empty()) return;
  // Append access makes each write land at the file's end, and write sharing lets other processes
  // keep the same log open.
  logFile = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Log(const std::string& line) {
  std::lock_guard<std::mutex> hold(logLock);
  if (logFile == INVALID_HANDLE_VALUE) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[64];
  // The process id tells apart the lines of processes that share the file.
  wsprintfA(stamp, "[%02u%02u/%02u%02u%02u.%03u:%lu] ", now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
            now.wMilliseconds, GetCurrentProcessId());
  std::string text = stamp + line + "\r\n";
  DWORD written = 0;
  WriteFile(logFile, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void CloseLog() {
  std::lock_guard<std::mutex> hold(logLock);
  if (logFile != INVALID_HANDLE_VALUE) CloseHandle(logFile);
  logFile = INVALID_HANDLE_VALUE;
}

}  // namespace standin
