/*
 * Starts programs without waiting for them. OpenProgram builds a quoted command line and tries
 * StartProcess first; just one failure, the demand for elevation, sends the same program and
 * parameters to the shell instead.
 */
#include "runtime/process_start.h"

#include <windows.h>

#include <shellapi.h>

#include "runtime/child_environment.h"
#include "runtime/owned_handle.h"

namespace nbase {

namespace {

// ERROR_ELEVATION_REQUIRED, which this SDK's headers lack.
constexpr DWORD kElevationRequired = 740;

}  // namespace

bool StartProcess(const std::wstring& commandLine, const std::wstring& folder, int show) {
  if (commandLine.empty()) {
    // Set by hand, since no system call has failed here and callers read the reason from
    // GetLastError.
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (show != SW_SHOWDEFAULT) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
  }
  // CreateProcessW may write into the command line, so it gets its own buffer of any length.
  std::wstring line = commandLine;
  std::wstring environment = ChildEnvironmentBlock();
  // The flag marks the block as UTF-16; with an empty block the null pointer below lets the child
  // inherit this process's environment.
  const DWORD flags = environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, flags, environment.empty() ? nullptr : &environment[0],
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return false;
  }
  // Closing both handles leaves the child running; kept open, they would leak with each start.
  OwnedHandle thread(process.hThread);
  OwnedHandle started(process.hProcess);
  return true;
}

bool OpenProgram(const std::wstring& program, const std::wstring& parameters, int show) {
  std::wstring line = L"\"" + program + L"\"";
  if (!parameters.empty()) line += L" " + parameters;
  if (StartProcess(line, L"", show)) return true;
  if (GetLastError() != kElevationRequired) return false;
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", program.c_str(),
                                         parameters.empty() ? nullptr : parameters.c_str(), nullptr, show);
  // ShellExecuteW reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace nbase
