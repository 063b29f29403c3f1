#include "standin/renderer/renderer_objects.h"

#include "standin/browser/browser_record.h"
#include "standin/renderer/script_context.h"
#include "standin/strings.h"

namespace standin {
namespace {

class RendererFrame : public EngineObject<cef_frame_t> {
 public:
  explicit RendererFrame(RendererBrowser* browser) : browser_(browser) {
    browser_->AddRef();
    using S = cef_frame_t;
    S* s = record();
    s->is_valid = [](S*) { return 1; };
    s->load_url = [](S*, const cef_string_t*) {};
    s->load_string = [](S*, const cef_string_t*, const cef_string_t*) {};
    s->execute_java_script = [](S*, const cef_string_t*, const cef_string_t*, int) {};
    s->is_main = [](S*) { return 1; };
    s->is_focused = [](S*) { return 1; };
    s->get_name = [](S*) { return UserFree(L""); };
    s->get_identifier = [](S* self) { return From(self)->browser_->mainFrameId(); };
    s->get_parent = [](S*) -> cef_frame_t* { return nullptr; };
    s->get_url = [](S*) { return UserFree(L""); };
    s->get_browser = [](S* self) { return From(self)->browser_->Share(); };
    s->get_v8context = [](S*) -> cef_v8context_t* { return nullptr; };
  }
  cef_frame_t* Hand() { return record(); }
  static RendererFrame* From(cef_frame_t* s) { return FromRecord<RendererFrame>(s); }

 private:
  ~RendererFrame() override { browser_->Release(); }
  RendererBrowser* const browser_;
};

}  // namespace

RendererBrowser::RendererBrowser(int id) : id_(id) {
  using S = cef_browser_t;
  S* s = record();
  s->get_host = [](S*) -> cef_browser_host_t* { return nullptr; };  // hosts live in the browser process
  FillBrowserRecord<RendererBrowser>(s);
  s->is_loading = [](S*) { return 0; };
  s->reload = [](S*) {};
  s->get_identifier = [](S* self) { return From(self)->id_; };
}

cef_frame_t* RendererBrowser::NewMainFrame() { return (new RendererFrame(this))->Hand(); }

RendererContext::RendererContext(RendererBrowser* browser, const std::string& title)
    : browser_(browser), script_(new ScriptContext(title)) {
  browser_->AddRef();
  using S = cef_v8context_t;
  S* s = record();
  s->is_valid = [](S* self) { return From(self)->valid_ ? 1 : 0; };
  s->get_browser = [](S* self) { return From(self)->browser_->Share(); };
  s->get_frame = [](S* self) { return From(self)->browser_->NewMainFrame(); };
  s->get_global = [](S*) -> cef_v8value_t* { return nullptr; };
  s->enter = [](S* self) { return From(self)->valid_ ? 1 : 0; };
  s->exit = [](S* self) { return From(self)->valid_ ? 1 : 0; };
  s->is_same = [](S* self, S* that) {
    bool same = From(that) == From(self);
    ReleaseRecord(that);
    return same ? 1 : 0;
  };
}

RendererContext::~RendererContext() { browser_->Release(); }

void RendererContext::Invalidate() {
  valid_ = false;
  script_.reset();
}

}  // namespace standin
