// Browsers with windows of their own: the page's window, its focus, and the developer tools, an
// inspector browser showing the inspected page's address and title.
#include "standin/browser/browser_window.h"
#include "standin/browser/engine_browser.h"
#include "standin/channel/input_event.h"
#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/strings.h"

namespace standin {
namespace {

// Works on UTF-8 bytes in a single pass: bytes of multi-byte characters are never equal to these
// four ASCII ones, and added entities are not escaped again. "a<b&c" becomes "a&lt;b&amp;c".
std::string Escaped(const std::wstring& text) {
  std::string out;
  for (char c : Utf8(text)) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string InspectorPage(const std::wstring& url, const std::wstring& title) {
  return "<html><head><title>DevTools - " + Escaped(url) +
         "</title></head><body style=\"background: #f3f3f3\">"
         "<div id=\"inspected-url\" style=\"height: 20px\">" + Escaped(url) + "</div>"
         "<div id=\"inspected-title\" style=\"height: 20px\">" + Escaped(title) + "</div></body></html>";
}

}  // namespace

void EngineBrowser::OpenWindow() {
  BrowserWindow::Sinks sinks;
  // The window lives on the UI thread and goes in CloseOnUi, before this browser can.
  sinks.input = [this](const InputEvent& event) { SendInput(event); };
  sinks.menu = [this](int x, int y) { ShowContextMenu(x, y); };
  sinks.resized = [this] { SendViewSize(); };
  window_.reset(new BrowserWindow(windowInfo_, windowName_, sinks));
  std::lock_guard<std::mutex> hold(lock_);
  // Stored under lock_ as a copy of the handle; it is null when the window could not be created.
  windowHandle_ = window_->handle();
}

void EngineBrowser::Focus(bool focused) {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self, focused] {
    HWND window = self->window();
    // SetFocus leads to WM_SETFOCUS, which comes back through the input sink to SendInput, so
    // sending an event here as well would report the focus twice. Losing focus, or having no
    // window, takes the direct way below.
    if (focused && window) {
      SetFocus(window);  // the window tells the page
      return;
    }
    InputEvent event;
    event.kind = InputKind::kFocus;
    event.a = focused ? 1 : 0;
    self->SendInput(event);
  });
}

void EngineBrowser::ShowDevTools(const cef_window_info_t& info, ClientRef<cef_client_t> client) {
  cef_window_info_t copy = info;
  // Copying the structure copies only the pointer to the name's text, which may be gone when the
  // task runs. The text is therefore kept in its own string, and the copy is pointed at it inside
  // the task.
  const std::wstring name = Text(&info.window_name);
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self, copy, name, client]() mutable {
    cef_window_info_t named = copy;
    named.window_name = View(name);
    self->ShowDevToolsOnUi(named, client);
  });
}

void EngineBrowser::ShowDevToolsOnUi(const cef_window_info_t& info, ClientRef<cef_client_t> client) {
  // One inspector at a time: a request while one is open does nothing, and a closed one is
  // released and replaced.
  if (closed() || (devTools_ && !devTools_->closed())) return;
  if (devTools_) devTools_->Release();
  std::wstring title;
  {
    std::lock_guard<std::mutex> hold(lock_);
    title = title_;
  }
  // The page is built once, from the address and title at this moment.
  auto document = std::make_shared<std::string>(InspectorPage(url(), title));
  devTools_ = Create(client, info, L"devtools://devtools/inspector.html", document);
  // This count belongs to devTools_ and is given back by the Release above or in CloseDevTools.
  if (devTools_) devTools_->AddRef();
  Log("developer tools of browser " + std::to_string(id_));
}

void EngineBrowser::CloseDevTools() {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self] {
    if (!self->devTools_) return;
    self->devTools_->Close();
    self->devTools_->Release();
    // Cleared so that a second close does nothing and the count is not released twice.
    self->devTools_ = nullptr;
  });
}

}  // namespace standin
