#pragma once
// The stand-in engine for the browser tests: a copy of build/cef in a folder of its own, its
// test exports, and a client that records every engine event with the thread it came on.

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "browser/wrapper/cef_client.h"
#include "support/test_paths.h"

namespace engine_test {

// A folder holding `cef\` with the engine's files, made once per test program.
const testing_support::TempDir& EngineHome();
// Copies the engine's files into <folder>cef\.
bool CopyEngineTo(const std::wstring& folder);

// Starts the engine in this process (data in `dataFolder`) as the launcher's UI loop does: the
// start-up window meets the engine's UI thread and goes. StopEngine ends it.
bool StartEngine(const std::wstring& dataFolder);
void StopEngine();
// Windows of the "Static" class the calling thread owns (the engine's start-up window).
int StaticWindowsOfThisThread();

// The engine's test exports (the library must be loaded).
struct Standin {
  static int LiveObjects();
  static int OpenBrowsers();
  static int LiveRenderers();
  static std::wstring CommandLine(int which);
  static std::wstring CookieSchemes();
  static void SetEventHook(void (*hook)(const char*, int64_t));
  // Delays every later call of that client callback ("paint", "after-created", ...); 0 ends it.
  static void SetCallbackDelay(const char* callback, int milliseconds);
  // How many dialogs or menus of `kind` the engine showed itself; `last` gets the last one's text.
  static int DefaultUi(const char* kind, std::wstring* last = nullptr);
};

// Runs `work` on the engine's UI thread and waits for it (after what was posted there before).
void OnEngineUi(const std::function<void()>& work);

struct Event {
  std::string name;
  std::string thread;  // "ui", "io" or "other"
  std::wstring text;   // url, title or error text
  int64_t number = 0;  // status, error code, frame id or loading flag
};

// A client with every handler this engine generation offers, recording what arrives.
class RecordingClient : public CefClient,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefDisplayHandler,
                        public CefRenderHandler,
                        public CefRequestHandler {
 public:
  RecordingClient(int width, int height) : width_(width), height_(height) {}

  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool, bool) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int status) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t code,
                   const CefString& text, const CefString& url) override;
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser, cef_paint_element_type_t type, const RectList& dirty,
               const void* buffer, int width, int height) override;
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool isRedirect) override;
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, cef_termination_status_t status) override;

  // Called by the engine's test hook for render-process events.
  void RecordEngineEvent(const char* name, int64_t frameId);

  std::vector<Event> Events();
  std::vector<std::string> Names();
  void ClearEvents();
  // Waits until an event of that name has arrived `count` times; false after a generous time.
  bool WaitFor(const std::string& name, size_t count = 1);
  CefRefPtr<CefBrowser> browser();
  // The last view frame painted, premultiplied BGRA.
  std::vector<uint32_t> LastFrame(int* width, int* height, CefRect* dirty);

 private:
  void Record(Event event);

  const int width_;
  const int height_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  CefRefPtr<CefBrowser> browser_;
  std::vector<uint32_t> frame_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  CefRect dirty_;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

// Routes the engine's render-process events to one client while it lives.
class EventHookScope {
 public:
  explicit EventHookScope(RecordingClient* client);
  ~EventHookScope();
};

}  // namespace engine_test
