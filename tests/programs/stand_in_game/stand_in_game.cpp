// Stands in for the game client in the launcher's tests. Copied into a game folder as TOLV.exe.
//  - writes its whole command line (UTF-8) to command_line.txt beside itself;
//  - holds the game's instance mutex while it runs;
//  - opens a top-level window marked with the game's window property;
//  - when a launcher main window is found: registers with it (2525), asks for the pre-download
//    phase, sizes and speed (2526, 2528, 2530) and sends an echo (2532);
//  - appends every protocol message it receives as "<message> <wParam> <lParam>" to protocol.txt;
//  - with "hang" as its only argument after the program path, stops answering messages as soon as
//    its window is marked (a hung game window);
//  - ends on WM_CLOSE.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

const wchar_t kGameWindowProperty[] = L"_ZUL_GAME_JAPAN";
const wchar_t kLauncherWindowProperty[] = L"_ZUL_LAUNCHER_JAPAN";

std::wstring folder;

std::string Utf8(const std::wstring& text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], length, nullptr, nullptr);
  return out;
}

// Writes through a temporary file and a rename, so a reader never sees half a file.
void WriteWholeFile(const wchar_t* name, const std::string& content) {
  std::wstring path = folder + name;
  std::wstring temporary = path + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string protocolLog;

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 2525 && message <= 2532) {
    protocolLog += std::to_string(message) + " " + std::to_string(static_cast<long long>(wParam)) + " " +
                   std::to_string(static_cast<long long>(lParam)) + "\n";
    WriteWholeFile(L"protocol.txt", protocolLog);
    return 0;
  }
  if (message == WM_CLOSE) {
    RemovePropW(window, kGameWindowProperty);
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND FindLauncherWindow() {
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); IsWindow(window); window = GetWindow(window, GW_HWNDNEXT)) {
    if (GetPropW(window, kLauncherWindowProperty) == window) return window;
  }
  return nullptr;
}

}  // namespace

int main() {
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  folder = path;
  folder.erase(folder.find_last_of(L'\\') + 1);

  const wchar_t* commandLine = GetCommandLineW();
  WriteWholeFile(L"command_line.txt", Utf8(commandLine));
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(commandLine, &argc);
  bool hang = argv != nullptr && argc == 2 && lstrcmpW(argv[1], L"hang") == 0;

  HANDLE instance = CreateMutexW(nullptr, FALSE, L"_Tolv_Instance_");

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = GameWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"StandInGameWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Stand-in game", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  SetPropW(window, kGameWindowProperty, window);
  WriteWholeFile(L"window.txt", std::to_string(reinterpret_cast<uintptr_t>(window)));
  if (hang) {
    // Never pumps again: senders must not wait for this window.
    WaitForSingleObject(GetCurrentProcess(), INFINITE);
  }

  if (HWND launcher = FindLauncherWindow()) {
    PostMessageW(launcher, 2525, 0, reinterpret_cast<LPARAM>(window));
    PostMessageW(launcher, 2526, 0, 0);
    PostMessageW(launcher, 2528, 0, 0);
    PostMessageW(launcher, 2530, 0, 0);
    PostMessageW(launcher, 2532, 0, 0);
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (argv != nullptr) LocalFree(argv);
  if (instance != nullptr) CloseHandle(instance);
  return 0;
}
