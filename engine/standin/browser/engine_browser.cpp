/*
 * Runs a browser from its first load to its close, together with its render process. Calls such as
 * LoadUrl, Reload and WasHidden take a count on the browser and post to the UI thread, where
 * renderer_ is used without a lock; lock_ covers the address, loading and closed flags that other
 * threads read. Start launches the renderer, tells the client and begins the first load, and
 * CloseOnUi takes this down again.
 */
#include "standin/browser/engine_browser.h"

#include "standin/browser/browser_record.h"
#include "standin/browser/engine_frame.h"
#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/strings.h"

namespace standin {

EngineBrowser::EngineBrowser(int id, ClientRef<cef_client_t> client, const cef_window_info_t& info)
    : id_(id),
      client_(std::move(client)),
      windowless_(info.windowless_rendering_enabled != 0),
      transparent_(info.transparent_painting_enabled != 0),
      parent_(info.parent_window),
      width_(info.width),
      height_(info.height) {
  using S = cef_browser_t;
  S* s = record();
  s->get_host = [](S* self) { return (new EngineHost(From(self)))->Hand(); };
  FillBrowserRecord<EngineBrowser>(s);
  s->is_loading = [](S* self) { return From(self)->loading() ? 1 : 0; };
  s->reload = [](S* self) { From(self)->Reload(); };
  s->get_identifier = [](S* self) { return From(self)->id_; };
}

// The view is unmapped before its mapping is closed. Both are null when no frame was ever mapped.
EngineBrowser::~EngineBrowser() {
  if (frameView_) UnmapViewOfFile(frameView_);
  if (frameMapping_) CloseHandle(frameMapping_);
}

std::wstring EngineBrowser::url() {
  std::lock_guard<std::mutex> hold(lock_);
  return url_;
}

bool EngineBrowser::loading() {
  std::lock_guard<std::mutex> hold(lock_);
  return loading_;
}

bool EngineBrowser::closed() {
  std::lock_guard<std::mutex> hold(lock_);
  return closed_;
}

// The frame id comes from the browser id: browser 3 gives (3 << 32) | 1, which is 12884901889.
cef_frame_t* EngineBrowser::NewMainFrame() { return (new EngineFrame(this, mainFrameId(), true))->Hand(); }

cef_browser_host_t* EngineBrowser::NewHost() { return (new EngineHost(this))->Hand(); }

void EngineBrowser::Start(const std::wstring& url) {
  StartRenderer();
  auto lifeSpan = GetHandler(client_, &cef_client_t::get_life_span_handler);
  DelayBefore("after-created");
  if (lifeSpan && lifeSpan->on_after_created) lifeSpan->on_after_created(lifeSpan.get(), Share());
  Log("browser " + std::to_string(id_) + " created");
  if (!url.empty()) BeginLoad(url, nullptr);
}

// Also called by BeginLoad when an earlier renderer has died or failed to launch, so it must work
// more than once per browser.
void EngineBrowser::StartRenderer() {
  EngineContext& engine = Engine();
  CommandLineData line;
  line.program = engine.subprocessPath;
  line.switches.emplace_back(L"type", L"renderer");
  for (const auto& entry : engine.commandLine.switches) line.switches.push_back(entry);
  line.switches.emplace_back(L"renderer-browser-id", std::to_wstring(id_));
  if (engine.browserProcessHandler && engine.browserProcessHandler->on_before_child_process_launch) {
    auto* commandLine = new EngineCommandLine(line);
    commandLine->AddRef();  // ours, to read the result back
    engine.browserProcessHandler->on_before_child_process_launch(engine.browserProcessHandler.get(),
                                                                 commandLine->Share());
    // The handler may have edited the switches, so they are copied back before the two counts held
    // here are dropped.
    line = commandLine->data();
    commandLine->Release();
    commandLine->Release();
  }
  renderer_.reset(new RendererHost);
  Counted<EngineBrowser> self(this);
  bool started = renderer_->Launch(
      line, engine.renderers,
      [self](Message message) {
        PostTo(TID_UI, [self, message] { self->OnRendererMessage(message); });
      },
      [self](bool asked) { PostTo(TID_UI, [self, asked] { self->OnRendererGone(asked); }); }, nullptr);
  // A failed launch leaves renderer_ null. SendViewSize then returns at once, and the next
  // BeginLoad tries to launch again.
  if (!started) renderer_.reset();
  SendViewSize();
}

// A windowless browser takes its size from the client's get_view_rect. If that is absent or
// returns 0, the size given at creation is sent instead.
void EngineBrowser::SendViewSize() {
  if (!renderer_) return;
  int width = width_, height = height_;
  auto render = GetHandler(client_, &cef_client_t::get_render_handler);
  if (windowless_ && render && render->get_view_rect) {
    cef_rect_t rect = {0, 0, 0, 0};
    if (render->get_view_rect(render.get(), Share(), &rect)) {
      width = rect.width;
      height = rect.height;
    }
  }
  renderer_->Send(MessageType::kResize, Writer().Int(width).Int(height).Int(transparent_ ? 1 : 0).bytes());
}

void EngineBrowser::LoadUrl(const std::wstring& url) {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self, url] { self->BeginLoad(url, nullptr); });
}

void EngineBrowser::LoadDocument(const std::string& html, const std::wstring& url) {
  Counted<EngineBrowser> self(this);
  // Held by pointer so that the text is not copied at every step of the load, and so that null can
  // mean "fetch the URL".
  auto document = std::make_shared<std::string>(html);
  PostTo(TID_UI, [self, url, document] { self->BeginLoad(url, document); });
}

void EngineBrowser::Reload() {
  Counted<EngineBrowser> self(this);
  // The address is read when the task runs, not when Reload is called. It equals url_, so
  // BeginLoad does not mistake the reload for a fragment change.
  PostTo(TID_UI, [self] { self->BeginLoad(self->url(), nullptr); });
}

void EngineBrowser::Close() {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self] { self->CloseOnUi(); });
}

void EngineBrowser::WasHidden(bool hidden) {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self, hidden] {
    // Remembered even without a renderer, because OnPainted also checks it before calling
    // on_paint.
    self->hidden_ = hidden;
    if (self->renderer_) self->renderer_->Send(MessageType::kHidden, Writer().Int(hidden ? 1 : 0).bytes());
  });
}

void EngineBrowser::WasResized() {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self] { self->SendViewSize(); });
}

void EngineBrowser::Invalidate() {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self] {
    if (self->renderer_) self->renderer_->Send(MessageType::kInvalidate);
  });
}

void EngineBrowser::CloseOnUi() {
  {
    // closed_ is set first, so a second Close returns here and work still queued stops at its own
    // closed() check. The lock ends with this block because the client may call back into methods
    // that take it.
    std::lock_guard<std::mutex> hold(lock_);
    if (closed_) return;
    closed_ = true;
    loading_ = false;
  }
  auto lifeSpan = GetHandler(client_, &cef_client_t::get_life_span_handler);
  DelayBefore("before-close");
  if (lifeSpan && lifeSpan->on_before_close) lifeSpan->on_before_close(lifeSpan.get(), Share());
  if (renderer_) renderer_->Close(2000);
  renderer_.reset();
  Log("browser " + std::to_string(id_) + " closed");
  bool listed = false;
  {
    std::lock_guard<std::mutex> hold(Engine().lock);
    // The engine's count is released just by the call that really removed the entry. The task that
    // Close posted still holds a count, so the object outlives the Release below.
    listed = Engine().browsers.erase(id_) > 0;
  }
  if (listed) Release();  // the engine's own count
}

}  // namespace standin
