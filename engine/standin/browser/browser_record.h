#pragma once
// What a browser record does the same in both processes: its identity, its frames, and the
// navigation a stand-in browser does not keep (no history).

#include "standin/browser/client_calls.h"

namespace standin {

// `Browser` offers From(record), NewMainFrame(), mainFrameId() and SendProcessMessage(target,
// message), which takes the message's count.
template <class Browser>
void FillBrowserRecord(cef_browser_t* s) {
  using S = cef_browser_t;
  s->can_go_back = [](S*) { return 0; };
  s->go_back = [](S*) {};
  s->can_go_forward = [](S*) { return 0; };
  s->go_forward = [](S*) {};
  s->stop_load = [](S*) {};
  s->is_same = [](S* self, S* that) {
    bool same = Browser::From(that) == Browser::From(self);
    ReleaseRecord(that);
    return same ? 1 : 0;
  };
  s->is_popup = [](S*) { return 0; };
  s->get_main_frame = [](S* self) { return Browser::From(self)->NewMainFrame(); };
  s->get_focused_frame = [](S* self) { return Browser::From(self)->NewMainFrame(); };
  s->get_frame_byident = [](S* self, int64_t identifier) -> cef_frame_t* {
    return identifier == Browser::From(self)->mainFrameId() ? Browser::From(self)->NewMainFrame() : nullptr;
  };
  s->get_frame_count = [](S*) -> size_t { return 1; };
  s->send_process_message = [](S* self, cef_process_id_t target, cef_process_message_t* message) {
    return Browser::From(self)->SendProcessMessage(target, message);
  };
}

}  // namespace standin
