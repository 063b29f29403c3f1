// Stands in for the Windows touch keyboard (TabTip.exe) in the on-screen keyboard's tests, copied
// under a "microsoft shared\ink" folder as TabTip.exe.
//  - shows a visible top-level window of the keyboard's class "IPTip_Main_Window", disabled when
//    its only argument is "disabled";
//  - appends a line to tabtip.log beside itself: "started" at start, "SC_CLOSE" when the window
//    gets that system command (and then ends), "ping" for a posted WM_APP (a marker the tests
//    post after what they expect to have arrived);
//  - writes its PATH and ComSpec, as "<PATH>\t<ComSpec>\n", to tabtip_env.log beside itself.
#include <windows.h>

#include <string>

namespace {

std::wstring log_path;

void Append(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void Log(const char* line) { Append(log_path, std::string(line) + "\n"); }

std::string Variable(const char* name) {
  char value[32767] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
  return length < sizeof(value) ? std::string(value, length) : std::string();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_CLOSE) {
    Log("SC_CLOSE");
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_APP) {
    Log("ping");
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring folder = std::wstring(path).substr(0, std::wstring(path).find_last_of(L'\\') + 1);
  log_path = folder + L"tabtip.log";
  Append(folder + L"tabtip_env.log", Variable("PATH") + "\t" + Variable("ComSpec") + "\n");
  const bool disabled = argc == 2 && std::string(argv[1]) == "disabled";

  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"IPTip_Main_Window";
  RegisterClassW(&wc);
  // Never activated, so Wine leaves the window unmanaged and closes it without waiting.
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"", WS_POPUP, 0, 800, 200,
                                100, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  if (disabled) EnableWindow(window, FALSE);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Log("started");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
