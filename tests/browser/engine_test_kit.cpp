/*
 * Starts and stops the engine for browser tests and records what a client hears from it.
 * StartEngine takes the engine from a temporary folder filled once per process, and the Standin
 * functions then reach test-only exports of the loaded library by name. RecordingClient turns each
 * callback into an Event with a name, the thread it came on, a text and a number, and tests wait
 * on that list from their own thread. EventHookScope feeds the engine's own events into the same
 * list, so both kinds can be compared in order.
 */
#include "engine_test_kit.h"

#include <chrono>

#include <gtest/gtest.h>

#include "browser/cef_manager.h"
#include "browser/wrapper/cef_task.h"
#include "standin/standin_exports.h"
#include "support/pump_messages.h"

namespace engine_test {
namespace {

const wchar_t* const kEngineFiles[] = {L"qor_libcef.dll", L"cef_helper.exe", L"dummy_cmd.exe"};

// Looks the function up in the already loaded engine and yields null if the module or the name is
// absent. The cast is unchecked, so Fn must match the export's real signature. The Standin
// functions call the result directly and so need a started engine.
template <typename Fn>
Fn Export(const char* name) {
  HMODULE engine = GetModuleHandleW(qor_comp::kEngineLibraryName);
  return engine ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(engine, name))) : nullptr;
}

std::string ThreadName() {
  if (CefCurrentlyOn(TID_UI)) return "ui";
  if (CefCurrentlyOn(TID_IO)) return "io";
  return "other";
}

// The engine's hook is a plain function pointer with no room for a context argument, so the
// receiving client is kept here, guarded by hookLock.
RecordingClient* hookedClient = nullptr;
std::mutex hookLock;

void Hook(const char* name, int64_t frameId) {
  // Held while the client records, so the scope's destructor cannot finish while an event is still
  // being delivered to that client.
  std::lock_guard<std::mutex> hold(hookLock);
  if (hookedClient) hookedClient->RecordEngineEvent(name, frameId);
}

}  // namespace

bool CopyEngineTo(const std::wstring& folder) {
  // The folder must end with a backslash, since the names are simply appended. A folder that
  // already exists does no harm, and files already in it are overwritten.
  std::wstring target = folder + L"cef\\";
  CreateDirectoryW(target.c_str(), nullptr);
  for (const wchar_t* file : kEngineFiles) {
    if (!CopyFileW(testing_support::BinaryPath(std::wstring(L"cef\\") + file).c_str(), (target + file).c_str(), FALSE)) {
      return false;
    }
  }
  return true;
}

int StaticWindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        // Longer class names are cut to 15 characters, which still cannot be mistaken for the six
        // of "Static".
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (_wcsicmp(name, L"Static") == 0) ++*reinterpret_cast<int*>(found);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

bool StartEngine(const std::wstring& dataFolder) {
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  // The folder has to be on the path before Initialize, which needs the engine's library.
  if (!manager->AddEngineFolderToPath(EngineHome().path())) return false;
  cef_settings_t settings = {};
  settings.size = sizeof(settings);
  if (!manager->Initialize(dataFolder, settings)) return false;
  // Pumps messages until this thread has no top-level Static window left, and reports failure if
  // that takes longer than ten seconds. The count covers only the calling thread, so the wait has
  // to run where Initialize did.
  return PumpMessagesUntil([] { return StaticWindowsOfThisThread() == 0; }, 10000);
}

void StopEngine() {
  qor_comp::CefManager* manager = qor_comp::CefManager::GetInstance();
  manager->Shutdown();
  // The manager is a singleton and lives on, so the flag is cleared for the next StartEngine.
  manager->initialized = false;
}

const testing_support::TempDir& EngineHome() {
  // Filled on first use and shared by later starts. The folder object is never deleted, so its
  // destructor does not run at exit.
  static auto* home = [] {
    auto* folder = new testing_support::TempDir;
    CopyEngineTo(folder->path());
    return folder;
  }();
  return *home;
}

int Standin::LiveObjects() { return Export<qor_standin_live_objects_fn>("qor_standin_live_objects")(); }
int Standin::OpenBrowsers() { return Export<qor_standin_open_browsers_fn>("qor_standin_open_browsers")(); }
int Standin::LiveRenderers() { return Export<qor_standin_live_renderers_fn>("qor_standin_live_renderers")(); }

std::wstring Standin::CommandLine(int which) {
  wchar_t buffer[8192] = {};
  int length = Export<qor_standin_command_line_fn>("qor_standin_command_line")(which, buffer, 8192);
  // The last of the 8192 places is for the terminator. A reported length of 9000 is therefore cut
  // to 8191, which keeps the copy inside the buffer.
  return std::wstring(buffer, std::min(length, 8191));
}

std::wstring Standin::CookieSchemes() {
  wchar_t buffer[256] = {};
  int length = Export<qor_standin_cookie_schemes_fn>("qor_standin_cookie_schemes")(buffer, 256);
  return std::wstring(buffer, std::min(length, 255));
}

int Standin::DefaultUi(const char* kind, std::wstring* last) {
  wchar_t buffer[1024] = {};
  int count = Export<qor_standin_default_ui_fn>("qor_standin_default_ui")(kind, buffer, 1024);
  if (last) *last = buffer;
  return count;
}

// Runs the work on the engine's UI thread and blocks until it is done. Calling it from that same
// thread would block the thread the task needs.
void OnEngineUi(const std::function<void()>& work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(CefPostTask(TID_UI, new CefClosureTask([&] {
    work();
    SetEvent(done);
  })));
  EXPECT_EQ(WaitForSingleObject(done, 30000), WAIT_OBJECT_0);
  CloseHandle(done);
}

void Standin::SetCallbackDelay(const char* callback, int milliseconds) {
  Export<qor_standin_set_callback_delay_fn>("qor_standin_set_callback_delay")(callback, milliseconds);
}

void Standin::SetEventHook(void (*hook)(const char*, int64_t)) {
  Export<qor_standin_set_event_hook_fn>("qor_standin_set_event_hook")(hook);
}

EventHookScope::EventHookScope(RecordingClient* client) {
  {
    std::lock_guard<std::mutex> hold(hookLock);
    // The client is set before the hook is installed, so the first event already finds it. There
    // is one slot, so scopes must not overlap.
    hookedClient = client;
  }
  Standin::SetEventHook(Hook);
}

EventHookScope::~EventHookScope() {
  // The reverse order: the hook goes first, then taking the lock waits for a call still running
  // before the client is forgotten.
  Standin::SetEventHook(nullptr);
  std::lock_guard<std::mutex> hold(hookLock);
  hookedClient = nullptr;
}

void RecordingClient::Record(Event event) {
  std::lock_guard<std::mutex> hold(lock_);
  events_.push_back(std::move(event));
  changed_.notify_all();
}

void RecordingClient::RecordEngineEvent(const char* name, int64_t frameId) {
  Record({name, ThreadName(), L"", frameId});
}

void RecordingClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    browser_ = browser;
  }
  Record({"after-created", ThreadName(), L"", browser->GetIdentifier()});
}

void RecordingClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Drops the reference before the event is announced, so browser() is already null for a test
    // that waited for "before-close".
    browser_ = nullptr;
  }
  Record({"before-close", ThreadName(), L"", browser->GetIdentifier()});
}

void RecordingClient::OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool, bool) {
  // The number's meaning depends on the event: here 1 while loading and 0 when finished, elsewhere
  // an identifier, a status or an error code.
  Record({"loading-state", ThreadName(), L"", isLoading ? 1 : 0});
}

void RecordingClient::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) {
  Record({"load-start", ThreadName(), L"", frame->GetIdentifier()});
}

void RecordingClient::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int status) {
  Record({"load-end", ThreadName(), L"", status});
}

void RecordingClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, cef_errorcode_t code,
                                  const CefString& text, const CefString& url) {
  Record({"load-error", ThreadName(), url.ToWString(), code});
}

void RecordingClient::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& url) {
  Record({"address", ThreadName(), url.ToWString(), frame->IsMain() ? 1 : 0});
}

void RecordingClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  Record({"title", ThreadName(), title.ToWString(), 0});
}

bool RecordingClient::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  rect = CefRect(0, 0, width_, height_);
  return true;
}

void RecordingClient::OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t type, const RectList& dirty,
                              const void* buffer, int width, int height) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto* pixels = static_cast<const uint32_t*>(buffer);
    // The buffer belongs to the engine and is only valid during the call, so the pixels are
    // copied, four bytes each. A 200 by 100 view gives 20000 values.
    frame_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    frameWidth_ = width;
    frameHeight_ = height;
    // Only the first dirty rectangle is kept, or an empty one if there is none.
    dirty_ = dirty.empty() ? CefRect() : dirty.front();
  }
  Record({"paint", ThreadName(), L"", type});
}

bool RecordingClient::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                                     bool) {
  Record({"before-browse", ThreadName(), request->GetURL().ToWString(), 0});
  // False lets the navigation go ahead, so recording does not change what the page does.
  return false;
}

cef_return_value_t RecordingClient::OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                         CefRefPtr<CefRequest> request,
                                                         CefRefPtr<CefRequestCallback>) {
  Record({"before-resource-load", ThreadName(), request->GetURL().ToWString(), 0});
  return RV_CONTINUE;
}

void RecordingClient::OnRenderProcessTerminated(CefRefPtr<CefBrowser>, cef_termination_status_t status) {
  Record({"render-process-terminated", ThreadName(), L"", status});
}

std::vector<Event> RecordingClient::Events() {
  std::lock_guard<std::mutex> hold(lock_);
  return events_;
}

std::vector<std::string> RecordingClient::Names() {
  std::vector<std::string> names;
  for (const Event& event : Events()) names.push_back(event.name);
  return names;
}

void RecordingClient::ClearEvents() {
  std::lock_guard<std::mutex> hold(lock_);
  events_.clear();
}

// Counts from the last ClearEvents, not from the call, so events already recorded satisfy it at
// once. With a count of 2 it returns true when the second event of that name is in the list, and
// false after 30 seconds without it.
bool RecordingClient::WaitFor(const std::string& name, size_t count) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, std::chrono::seconds(30), [&] {
    size_t seen = 0;
    for (const Event& event : events_) seen += event.name == name ? 1 : 0;
    return seen >= count;
  });
}

CefRefPtr<CefBrowser> RecordingClient::browser() {
  std::lock_guard<std::mutex> hold(lock_);
  return browser_;
}

std::vector<uint32_t> RecordingClient::LastFrame(int* width, int* height, CefRect* dirty) {
  // Size, dirty rectangle and pixels are read under one lock, so they belong to the same paint.
  // Null pointers skip the values a caller doesn't want.
  std::lock_guard<std::mutex> hold(lock_);
  if (width) *width = frameWidth_;
  if (height) *height = frameHeight_;
  if (dirty) *dirty = dirty_;
  return frame_;
}

}  // namespace engine_test
