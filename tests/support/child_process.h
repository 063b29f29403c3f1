#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace testing_support {

// A process started by a test; terminated and closed when it goes out of scope.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the command line in `folder` (the test's current folder when empty), ending the
  // process started before if it still runs; on failure start_error() holds the system's error
  // code, which is also printed. A start that Wine refuses with ERROR_INTERNAL_ERROR (its own
  // start of the process failed before the program ran) is tried once more, saying so.
  bool Start(const std::wstring& commandLine, const std::wstring& folder = L"");
  // Waits for the end while handling the calling thread's window messages (another process may
  // be sending to this thread's windows). False on time-out.
  bool WaitWhilePumping(DWORD milliseconds);
  bool Wait(DWORD milliseconds);
  DWORD ExitCode() const;
  DWORD id() const { return id_; }
  DWORD start_error() const { return start_error_; }
  HANDLE handle() const { return process_; }

 private:
  void Release();

  HANDLE process_ = nullptr;
  DWORD id_ = 0;
  DWORD start_error_ = 0;
};

// Waits until `condition` holds, re-checking whenever something changes in `folder` (and at
// least every 100 ms). False when it still does not hold after `milliseconds`.
bool WaitForCondition(const std::wstring& folder, const std::function<bool()>& condition, DWORD milliseconds);

// Whole-file helpers for fixtures.
std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);

// Makes a folder the current folder for the life of the object.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::wstring& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::wstring previous_;
};

}  // namespace testing_support
