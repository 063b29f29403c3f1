/*
 * Fills the function tables of counted engine records, whose functions go back from the record to
 * the C++ object through From. The browser object holds the page's state: SetPage stores the
 * address and the script context, and frames, made anew for each request, read both through it.
 * Browser and context hold counted references to each other, so SetPage must replace or clear the
 * context before either can go. Invalidate ends the script environment while the record may live
 * on. The context whose script runs is kept in one uncounted pointer, which the exported function
 * at the end reads.
 */
#include "standin/renderer/renderer_objects.h"

#include <duktape/duktape.h>

#include <algorithm>

#include "standin/browser/browser_record.h"
#include "standin/renderer/script_values.h"
#include "standin/strings.h"
#include "standin/values/process_message.h"

namespace standin {
namespace {

RendererContext* current = nullptr;  // render thread

// Holds no page state of its own, only a counted reference to the browser. A frame kept across a
// load therefore reports the new address and context.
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
    // The same for every frame object of one browser: browser 3 gives (3 << 32) | 1, which is
    // 12884901889.
    s->get_identifier = [](S* self) { return From(self)->browser_->mainFrameId(); };
    s->get_parent = [](S*) -> cef_frame_t* { return nullptr; };
    s->get_url = [](S* self) { return UserFree(Wide(From(self)->browser_->url())); };
    s->get_browser = [](S* self) { return From(self)->browser_->Share(); };
    s->get_v8context = [](S* self) -> cef_v8context_t* {
      RendererContext* context = From(self)->browser_->context();
      return context ? context->Share() : nullptr;
    };
  }
  cef_frame_t* Hand() { return record(); }
  static RendererFrame* From(cef_frame_t* s) { return FromRecord<RendererFrame>(s); }

 private:
  ~RendererFrame() override { browser_->Release(); }
  RendererBrowser* const browser_;
};

}  // namespace

RendererBrowser::RendererBrowser(int id, std::function<bool(const std::string&)> send)
    : id_(id), send_(std::move(send)) {
  using S = cef_browser_t;
  S* s = record();
  s->get_host = [](S*) -> cef_browser_host_t* { return nullptr; };  // hosts live in the browser process
  FillBrowserRecord<RendererBrowser>(s);
  // Set after FillBrowserRecord, so these stand whatever it put in the same places.
  s->is_loading = [](S*) { return 0; };
  s->reload = [](S*) {};
  s->get_identifier = [](S* self) { return From(self)->id_; };
}

RendererBrowser::~RendererBrowser() {
  if (context_) context_->Release();
}

cef_frame_t* RendererBrowser::NewMainFrame() { return (new RendererFrame(this))->Hand(); }

void RendererBrowser::SetPage(const std::string& url, RendererContext* context) {
  // The new context is counted before the old one is released. Were both the same object,
  // releasing first could destroy it.
  if (context) context->AddRef();
  if (context_) context_->Release();
  context_ = context;
  url_ = url;
}

// Takes over the caller's reference to the message and gives it up on every path, so the payload
// has to be made first. Returns 1 only for the browser process as target, a payload that is not
// empty and a send that succeeded.
int RendererBrowser::SendProcessMessage(cef_process_id_t target, cef_process_message_t* message) {
  std::string payload = SerializeMessage(message);
  ReleaseRecord(message);
  return target == PID_BROWSER && !payload.empty() && send_(payload) ? 1 : 0;
}

RendererContext::RendererContext(RendererBrowser* browser, Page& page, const std::string& url, ScriptHost& host)
    : browser_(browser), script_(new ScriptContext(page, url, host, this)) {
  browser_->AddRef();
  using S = cef_v8context_t;
  S* s = record();
  s->is_valid = [](S* self) { return From(self)->script_ ? 1 : 0; };
  s->get_browser = [](S* self) { return From(self)->browser_->Share(); };
  s->get_frame = [](S* self) { return From(self)->browser_->NewMainFrame(); };
  s->get_global = [](S* self) -> cef_v8value_t* {
    ScriptContext* script = From(self)->script();
    if (!script) return nullptr;
    // The global object is on the stack only while the value is made from it; the pop leaves the
    // stack as it was found.
    duk_push_global_object(script->heap());
    ScriptValue* global = ScriptValue::FromStack(From(self), -1);
    duk_pop(script->heap());
    return global->Hand();
  };
  s->enter = [](S* self) { return From(self)->script_ ? 1 : 0; };
  s->exit = [](S* self) { return From(self)->script_ ? 1 : 0; };
  s->is_same = [](S* self, S* that) {
    // Compared before the release, which may drop the last reference to `that`.
    bool same = From(that) == From(self);
    ReleaseRecord(that);
    return same ? 1 : 0;
  };
}

RendererContext::~RendererContext() { browser_->Release(); }

// Handlers may still hold the record after this. From here on is_valid, enter and exit answer 0
// and get_global answers null, while the browser and frame can still be asked for.
void RendererContext::Invalidate() {
  if (current == this) current = nullptr;
  script_.reset();
}

RendererContext* RendererContext::Current() { return current && current->script_ ? current : nullptr; }

// No reference is taken: the context must stay alive until it is replaced here or invalidated.
void RendererContext::SetCurrent(RendererContext* context) { current = context; }

// Copies what it needs from the element, so the node can outlive the page it came from.
RendererNode::RendererNode(const Element& element)
    : editable_(element.IsEditable()), tag_(Wide(element.tag)) {
  using S = cef_domnode_t;
  S* s = record();
  s->get_type = [](S*) { return DOM_NODE_TYPE_ELEMENT; };
  s->is_editable = [](S* self) { return From(self)->editable_ ? 1 : 0; };
  s->get_element_tag_name = [](S* self) {
    // tag_ is const, so a copy is changed: "div" is answered as "DIV", as the DOM names HTML
    // elements.
    std::wstring tag = From(self)->tag_;
    std::transform(tag.begin(), tag.end(), tag.begin(), ::towupper);
    return UserFree(tag);
  };
}

}  // namespace standin

extern "C" {

__declspec(dllexport) cef_v8context_t* cef_v8context_get_current_context(void) {
  standin::RendererContext* context = standin::RendererContext::Current();
  return context ? context->Share() : nullptr;
}

}  // extern "C"
