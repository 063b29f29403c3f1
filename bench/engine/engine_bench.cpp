// The browser engine's cost to the launcher.
//   bench_engine.exe paint <folder holding cef\>: Initialize to the first painted frame of a
//     windowless browser, printed as "initialize_to_first_paint_ms <n>".
//   bench_engine.exe launcher <launcher.exe>: starts it, prints "start_ms <n>" when its main
//     window is up, closes that window and prints "exit_ms <n>" when the process has ended.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "../support/bench_clock.h"
#include "../support/clean_end.h"
#include "browser/cef_manager.h"
#include "browser/wrapper/cef_client.h"
#include "support/process_windows.h"

namespace {

double NowMs() { return bench_support::Seconds() * 1000.0; }

class FirstPaint : public CefClient, public CefRenderHandler {
 public:
  FirstPaint() : painted_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override {
    rect = CefRect(0, 0, 1340, 750);
    return true;
  }
  void OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t, const RectList&, const void*, int, int) override {
    SetEvent(painted_);
  }
  HANDLE painted() const { return painted_; }

 private:
  HANDLE painted_;
  IMPLEMENT_REFCOUNTING(FirstPaint);
};

int Paint(const std::wstring& folder) {
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  if (!manager->AddEngineFolderToPath(folder)) return 2;
  double start = NowMs();
  cef_settings_t settings = {};
  settings.size = sizeof(settings);
  if (!manager->Initialize(folder + L"cef_temp_bench\\", settings)) return 3;
  CefRefPtr<FirstPaint> client = new FirstPaint;
  CefWindowInfo info;
  info.SetAsWindowless(nullptr, false);
  CefBrowserHost::CreateBrowser(info, client.get(), "about:blank", CefBrowserSettings(), nullptr);
  // Thread 0's loop, as in the launcher: the start-up window meets the engine's UI thread here.
  HANDLE painted = client->painted();
  for (;;) {
    DWORD woken = MsgWaitForMultipleObjects(1, &painted, FALSE, 60000, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) break;
    if (woken != WAIT_OBJECT_0 + 1) return 4;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  std::printf("initialize_to_first_paint_ms %.1f\n", NowMs() - start);
  manager->Shutdown();
  return 0;
}

int Launcher(const std::wstring& program) {
  std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::wstring line = L"\"" + program + L"\"";
  double start = NowMs();
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info)) return 2;
  HWND window = nullptr;
  while (!window && WaitForSingleObject(info.hProcess, 5) == WAIT_TIMEOUT) {
    window = testing_support::FindProcessWindow(info.dwProcessId, [](HWND candidate) {
      return IsWindowVisible(candidate) && GetPropW(candidate, L"_ZUL_LAUNCHER_JAPAN") == candidate;
    });
  }
  if (!window) return 3;
  std::printf("start_ms %.1f\n", NowMs() - start);
  Sleep(1000);  // start-up work behind the window settles
  double closing = NowMs();
  PostMessageW(window, WM_CLOSE, 0, 0);
  // A crash at the close is no fast exit.
  if (!bench_support::EndedCleanly(info.hProcess, 60000, L"launcher.exe")) return 4;
  std::printf("exit_ms %.1f\n", NowMs() - closing);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc == 3 && std::wstring(argv[1]) == L"paint") return Paint(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"launcher") return Launcher(argv[2]);
  std::fprintf(stderr, "usage: bench_engine.exe paint <folder> | launcher <launcher.exe>\n");
  return 1;
}
