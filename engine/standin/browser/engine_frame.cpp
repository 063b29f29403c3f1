/*
 * Gives the client two thin records over one EngineBrowser: a frame for addresses and loading, and
 * a host for closing, visibility and input. Their lambdas find the object through From and pass
 * the call on to the browser. Each object takes a count on the browser when made and returns it
 * when destroyed, so a frame held after the close can still answer, with is_valid giving 0.
 */
#include "standin/browser/engine_frame.h"

#include "standin/browser/client_calls.h"
#include "standin/channel/input_event.h"
#include "standin/browser/engine_browser.h"
#include "standin/strings.h"

namespace standin {

EngineFrame::EngineFrame(EngineBrowser* browser, int64_t id, bool main) : browser_(browser), id_(id), main_(main) {
  browser_->AddRef();
  using S = cef_frame_t;
  S* s = record();
  s->is_valid = [](S* self) { return From(self)->browser_->closed() ? 0 : 1; };
  // A load asked of a frame that is not the main one is ignored.
  s->load_url = [](S* self, const cef_string_t* url) {
    if (From(self)->main_) From(self)->browser_->LoadUrl(Text(url));
  };
  // The text becomes the document itself and is not fetched; the URL serves as its address. It is
  // converted to UTF-8 here because LoadDocument and the renderer's message carry bytes.
  s->load_string = [](S* self, const cef_string_t* html, const cef_string_t* url) {
    if (From(self)->main_) From(self)->browser_->LoadDocument(Utf8(Text(html)), Text(url));
  };
  s->execute_java_script = [](S*, const cef_string_t*, const cef_string_t*, int) {};
  s->is_main = [](S* self) { return From(self)->main_ ? 1 : 0; };
  s->is_focused = [](S* self) { return From(self)->main_ ? 1 : 0; };
  s->get_name = [](S*) { return UserFree(L""); };
  s->get_identifier = [](S* self) { return From(self)->id_; };
  s->get_parent = [](S*) -> cef_frame_t* { return nullptr; };
  s->get_url = [](S* self) { return UserFree(From(self)->browser_->url()); };
  // Share adds a count for the caller, who has to release it; the frame keeps its own.
  s->get_browser = [](S* self) { return From(self)->browser_->Share(); };
  s->get_v8context = [](S*) -> cef_v8context_t* { return nullptr; };  // script runs in the renderer
}

EngineFrame::~EngineFrame() { browser_->Release(); }

EngineHost::EngineHost(EngineBrowser* browser) : browser_(browser) {
  browser_->AddRef();
  using S = cef_browser_host_t;
  S* s = record();
  s->get_browser = [](S* self) { return From(self)->browser_->Share(); };
  s->close_browser = [](S* self, int) { From(self)->browser_->Close(); };
  s->set_focus = [](S*, int) {};
  s->get_window_handle = [](S*) -> HWND { return nullptr; };
  s->get_client = [](S* self) { return From(self)->browser_->client().Share(); };
  // The client passed in arrives with a count that now belongs to this call. It is not kept, so it
  // is released here or it would leak.
  s->show_dev_tools = [](S*, const cef_window_info_t*, cef_client_t* client, const cef_browser_settings_t*,
                         const cef_point_t*) { ReleaseRecord(client); };
  s->close_dev_tools = [](S*) {};
  s->is_window_rendering_disabled = [](S*) { return 1; };
  s->was_resized = [](S* self) { From(self)->browser_->WasResized(); };
  s->was_hidden = [](S* self, int hidden) { From(self)->browser_->WasHidden(hidden != 0); };
  // Repaints of other element types, such as popups, are dropped.
  s->invalidate = [](S* self, cef_paint_element_type_t type) {
    if (type == PET_VIEW) From(self)->browser_->Invalidate();
  };
  // InputEvent is filled by position: kind, x, y, modifiers, then values whose meaning depends on
  // the kind. A key has no position, so x and y are 0.
  s->send_key_event = [](S* self, const cef_key_event_t* event) {
    if (!event) return;
    From(self)->Send({InputKind::kKey, 0, 0, event->modifiers, event->type, event->windows_key_code,
                      event->is_system_key});
  };
  s->send_mouse_click_event = [](S* self, const cef_mouse_event_t* event, cef_mouse_button_type_t type, int mouseUp,
                                  int clickCount) {
    if (!event) return;
    // Releasing the left button of a double click at (10, 20) sends kClick, 10, 20, the modifiers,
    // MBT_LEFT, 1, 2.
    From(self)->Send({InputKind::kClick, event->x, event->y, event->modifiers, type, mouseUp ? 1 : 0, clickCount});
    // The menu is asked for on release, so one right click opens one menu, and the page is sent
    // the click first.
    if (type == MBT_RIGHT && mouseUp) From(self)->browser_->ShowContextMenu(event->x, event->y);
  };
  s->send_mouse_move_event = [](S* self, const cef_mouse_event_t* event, int mouseLeave) {
    if (!event) return;
    // Leaving the view is the same client call with a flag, so it becomes a kind of its own and
    // keeps the last coordinates.
    From(self)->Send({mouseLeave ? InputKind::kLeave : InputKind::kMove, event->x, event->y, event->modifiers});
  };
  s->send_mouse_wheel_event = [](S* self, const cef_mouse_event_t* event, int deltaX, int deltaY) {
    if (!event) return;
    From(self)->Send({InputKind::kWheel, event->x, event->y, event->modifiers, deltaX, deltaY});
  };
  s->send_focus_event = [](S* self, int setFocus) { From(self)->Send({InputKind::kFocus, 0, 0, 0, setFocus ? 1 : 0}); };
  s->send_capture_lost_event = [](S* self) { From(self)->Send({InputKind::kCaptureLost}); };
}

EngineHost::~EngineHost() { browser_->Release(); }

void EngineHost::Send(const InputEvent& event) { browser_->SendInput(event); }

}  // namespace standin
