// Exports for tests only.
#include "standin/standin_exports.h"

#include "standin/channel/renderer_host.h"
#include "standin/engine_context.h"

using namespace standin;

namespace {

// Returns the full length without the terminator even when the copy is cut short, so a caller can
// pass a null buffer to measure first. With "abcdef" and size 4, the buffer gets "abc" and a
// terminator, and the result is 6.
int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (buffer && size > 0) {
    size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    std::copy(text.begin(), text.begin() + count, buffer);
    buffer[count] = 0;
  }
  return static_cast<int>(text.size());
}

}  // namespace

extern "C" {

__declspec(dllexport) int qor_standin_live_objects(void) { return LiveObjects().load(); }

__declspec(dllexport) int qor_standin_open_browsers(void) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  return static_cast<int>(Engine().browsers.size());
}

__declspec(dllexport) int qor_standin_live_renderers(void) { return RendererHost::LiveCount(); }

__declspec(dllexport) int qor_standin_command_line(int which, wchar_t* buffer, int size) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  // Zero selects the engine's own command line, and any other number the one last used for a
  // renderer. The text is copied out while the lock is still held.
  return CopyOut(which == 0 ? Engine().commandLine.ToString() : Engine().lastRendererCommandLine, buffer, size);
}

__declspec(dllexport) int qor_standin_cookie_schemes(wchar_t* buffer, int size) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  std::wstring joined;
  for (const auto& scheme : Engine().cookieSchemes) joined += (joined.empty() ? L"" : L",") + scheme;
  return CopyOut(joined, buffer, size);
}

// Unlike the other text exports, this returns how many entries were recorded for the kind, not a
// text length; `last` receives the newest one, or an empty text if there is none.
__declspec(dllexport) int qor_standin_default_ui(const char* kind, wchar_t* last, int size) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  const std::vector<std::wstring>& shown = Engine().defaultUi[kind ? kind : ""];
  CopyOut(shown.empty() ? std::wstring() : shown.back(), last, size);
  return static_cast<int>(shown.size());
}

__declspec(dllexport) void qor_standin_set_callback_delay(const char* callback, int milliseconds) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  // A later call for the same callback replaces the earlier delay.
  Engine().callbackDelays[callback ? callback : ""] = milliseconds;
}

__declspec(dllexport) void qor_standin_set_event_hook(qor_standin_event_hook_t hook) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  // A null hook clears the one set before.
  Engine().eventHook = hook ? std::function<void(const char*, int64_t)>(hook) : nullptr;
}

}  // extern "C"
