// The load of a browser's main frame, step by step: before-browse and the loading state on the
// UI thread, before-resource-load and the fetch on the IO thread, then the commit (address, load
// start) and the document handed to the renderer, whose answers (context, title, paint, done)
// end the load.
#include <cwctype>

#include "standin/browser/client_calls.h"
#include "standin/browser/engine_browser.h"
#include "standin/browser/engine_request.h"
#include "standin/browser/request_callback.h"
#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/strings.h"

namespace standin {
namespace {

// Without a '#', find gives npos and substr keeps the whole URL.
std::wstring WithoutFragment(const std::wstring& url) { return url.substr(0, url.find(L'#')); }

std::wstring Scheme(const std::wstring& url) {
  size_t colon = url.find(L':');
  if (colon == std::wstring::npos) return std::wstring();
  std::wstring scheme = url.substr(0, colon);
  for (auto& c : scheme) c = static_cast<wchar_t>(std::towlower(c));
  return scheme;
}

// The comparison is exact, so it relies on Scheme having lowered the case. The list belongs to the
// whole engine and is read under the engine's lock.
bool CookiesFor(const std::wstring& scheme) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  for (const auto& supported : Engine().cookieSchemes) {
    if (supported == scheme) return true;
  }
  return false;
}

std::string ErrorPage(const std::wstring& url, cef_errorcode_t error, const std::string& text) {
  return "<html><head><title>" + Utf8(url) +
         "</title></head><body style=\"background:#ffffff\"><div style=\"position:absolute;left:20px;top:20px;"
         "width:600px;height:60px;color:#202020\">This page could not be loaded (" +
         std::to_string(static_cast<int>(error)) + " " + text + ").</div></body></html>";
}

}  // namespace

// The state of one load, handed from task to task by shared_ptr across the UI and IO threads.
// Whichever holder goes last releases the request.
struct EngineBrowser::Load {
  int serial = 0;
  std::wstring url;
  std::shared_ptr<std::string> document;  // a document given by the client instead of a fetch
  EngineRequest* request = nullptr;       // counted
  FetchResult result;
  bool crash = false;
  ~Load() {
    if (request) request->Release();
  }
};

void EngineBrowser::BeginLoad(const std::wstring& url, std::shared_ptr<std::string> document) {
  if (closed()) return;
  if (!document && !url_.empty() && url != url_ && WithoutFragment(url) == WithoutFragment(url_)) {
    // Only the fragment changes: the page stays, the address moves.
    {
      std::lock_guard<std::mutex> hold(lock_);
      url_ = url;
    }
    auto display = GetHandler(client_, &cef_client_t::get_display_handler);
    cef_string_t view = View(url);
    if (display && display->on_address_change) display->on_address_change(display.get(), Share(), NewMainFrame(), &view);
    return;
  }
  auto load = std::make_shared<Load>();
  // Marks this load as the newest. If load 4 is still being fetched when load 5 begins, Commit
  // finds 4 != 5 and drops the older result.
  load->serial = ++loadSerial_;
  load->url = url;
  load->document = std::move(document);
  load->request = new EngineRequest(url, RT_MAIN_FRAME, TT_EXPLICIT);

  auto request = GetHandler(client_, &cef_client_t::get_request_handler);
  if (request && request->on_before_browse) DelayBefore("before-browse");
  if (request && request->on_before_browse &&
      request->on_before_browse(request.get(), Share(), NewMainFrame(), load->request->Share(), 0)) {
    Log("load of " + Utf8(url) + " cancelled before browsing");
    return;
  }
  // The renderer may be missing after a crash or a failed launch; a new load is what brings it
  // back.
  if (!renderer_) StartRenderer();
  SetLoading(true);
  Counted<EngineBrowser> self(this);
  PostTo(TID_IO, [self, load] { self->FetchOnIo(load); });
}

void EngineBrowser::FetchOnIo(std::shared_ptr<Load> load) {
  Counted<EngineBrowser> self(this);
  auto request = GetHandler(client_, &cef_client_t::get_request_handler);
  if (request && request->on_before_resource_load) {
    DelayBefore("before-resource-load");
    auto* callback = new EngineRequestCallback([self, load](bool allow) {
      // An answer given later (continue-async): the load goes on from here, on the IO thread.
      PostTo(TID_IO, [self, load, allow] {
        if (allow) {
          self->FetchAfterDecision(load);
          return;
        }
        // A refused load still goes to Commit, so that the error report and the end of the loading
        // state happen on the UI thread like those of any failed load.
        load->result.error = ERR_ABORTED;
        load->result.errorText = "cancelled";
        PostTo(TID_UI, [self, load] { self->Commit(load); });
      });
    });
    cef_return_value_t answer = request->on_before_resource_load(request.get(), Share(), NewMainFrame(),
                                                                 load->request->Share(), callback->Share());
    if (answer == RV_CONTINUE_ASYNC) {
      callback->Release();  // the handler holds it; its answer (or its release) goes on
      return;
    }
    // The handler has answered through its return value. Without Disarm, dropping the callback
    // would count as an answer too, and the load would go on a second time.
    callback->answer().Disarm();
    callback->Release();
    if (answer == RV_CANCEL) {
      load->result.error = ERR_ABORTED;
      load->result.errorText = "cancelled";
      PostTo(TID_UI, [self, load] { self->Commit(load); });
      return;
    }
  }
  FetchAfterDecision(load);
}

void EngineBrowser::FetchAfterDecision(std::shared_ptr<Load> load) {
  Counted<EngineBrowser> self(this);
  std::wstring url = load->request->url();  // a handler may have changed it
  load->url = url;
  std::wstring scheme = Scheme(url);
  // A given document comes before every test of the URL, so its address can have any scheme and is
  // not fetched.
  if (load->document) {
    load->result.status = 200;
    load->result.body = *load->document;
  } else if (url == L"about:blank") {
    load->result.status = 200;
  } else if (scheme == L"qor-crash") {
    // Just a mark: renderer_ belongs to the UI thread, so the kill itself waits for Commit.
    load->crash = true;
  } else if (scheme == L"http" || scheme == L"https") {
    load->result = Fetch(Utf8(url), CookiesFor(scheme));
  } else {
    // Reported as an error so that Commit can ask the client about a protocol this engine does not
    // load.
    load->result.error = ERR_UNKNOWN_URL_SCHEME;
    load->result.errorText = "unknown scheme";
  }
  PostTo(TID_UI, [self, load] { self->Commit(load); });
}

// Brings the result back to the UI thread and either shows it or hands it to FailLoad. A status
// such as 404 with ERR_NONE is no failure here: its body is shown as a page, and the 404 reaches
// on_load_end.
void EngineBrowser::Commit(std::shared_ptr<Load> load) {
  if (closed() || load->serial != loadSerial_) return;  // closed, or a newer load took over
  if (load->crash) {
    Log("renderer of browser " + std::to_string(id_) + " killed on request");
    if (renderer_) renderer_->Kill();
    return;
  }
  if (load->result.error == ERR_UNKNOWN_URL_SCHEME) AskProtocolExecution(load->url);
  if (load->result.error != ERR_NONE) {
    FailLoad(load);
    return;
  }
  {
    // The address is stored before on_address_change, so a client that asks for the URL inside the
    // handler gets the new one. The lock is gone by then, because url() takes it.
    std::lock_guard<std::mutex> hold(lock_);
    url_ = load->url;
  }
  cef_string_t view = View(load->url);
  auto display = GetHandler(client_, &cef_client_t::get_display_handler);
  if (display && display->on_address_change) display->on_address_change(display.get(), Share(), NewMainFrame(), &view);
  auto loadHandler = GetHandler(client_, &cef_client_t::get_load_handler);
  if (loadHandler && loadHandler->on_load_start) loadHandler->on_load_start(loadHandler.get(), Share(), NewMainFrame());
  // Must be cleared before SendDocument, which can call EndLoad at once when there is no renderer,
  // and EndLoad reads this flag.
  errorPage_ = false;
  SendDocument(mainFrameId(), load->url, load->result.status, false, load->result.body);
}

void EngineBrowser::FailLoad(std::shared_ptr<Load> load) {
  const FetchResult& result = load->result;
  Log("load of " + Utf8(load->url) + " failed: " + std::to_string(static_cast<int>(result.error)) + " " +
      result.errorText);
  auto loadHandler = GetHandler(client_, &cef_client_t::get_load_handler);
  if (loadHandler && loadHandler->on_load_error) {
    // Kept in a local so that the text behind textView lives through the call.
    std::wstring text = Wide(result.errorText);
    cef_string_t textView = View(text), urlView = View(load->url);
    loadHandler->on_load_error(loadHandler.get(), Share(), NewMainFrame(), result.error, &textView, &urlView);
  }
  // A cancelled load and a URL for another program leave the page as it was.
  if (result.error == ERR_ABORTED || result.error == ERR_UNKNOWN_URL_SCHEME) {
    SetLoading(false);
    return;
  }
  // Makes EndLoad skip on_load_end for the error page, since the client has already been given
  // on_load_error.
  errorPage_ = true;
  SendDocument(mainFrameId(), load->url, 0, true, ErrorPage(load->url, result.error, result.errorText));
}

void EngineBrowser::SendDocument(int64_t frameId, const std::wstring& url, long status, bool errorPage,
                                 const std::string& body) {
  // Kept for later because the renderer's kLoadDone is read for its serial alone. It is set before
  // Send so that both ways of ending the load report the same status.
  pendingStatus_ = status;
  bool sent = renderer_ && renderer_->Send(MessageType::kNavigate, Writer()
                                                                       .Int(loadSerial_)
                                                                       .Int(frameId)
                                                                       .Text(Utf8(url))
                                                                       .Int(status)
                                                                       .Int(errorPage ? 1 : 0)
                                                                       .Text(body)
                                                                       .bytes());
  if (!sent) EndLoad(status);  // no renderer: the load ends without a page
}

// Ends a load whose document was sent, or could not be. on_load_end comes before the change of the
// loading state, and the state is cleared for error pages too.
void EngineBrowser::EndLoad(long status) {
  if (!errorPage_) {
    auto loadHandler = GetHandler(client_, &cef_client_t::get_load_handler);
    if (loadHandler && loadHandler->on_load_end) {
      loadHandler->on_load_end(loadHandler.get(), Share(), NewMainFrame(), static_cast<int>(status));
    }
  }
  SetLoading(false);
}

void EngineBrowser::SetLoading(bool loading) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The client hears of changes only: setting the same value twice calls no handler. The lock is
    // dropped before the handler runs, as it may ask is_loading.
    if (loading_ == loading) return;
    loading_ = loading;
  }
  auto loadHandler = GetHandler(client_, &cef_client_t::get_load_handler);
  if (loadHandler && loadHandler->on_loading_state_change) {
    // The two zeros tell the client that it can go neither back nor forward.
    loadHandler->on_loading_state_change(loadHandler.get(), Share(), loading ? 1 : 0, 0, 0);
  }
}

// Runs on the UI thread for every message of the renderer. Messages still queued after the close
// are dropped, and so is one whose expected fields cannot be read.
void EngineBrowser::OnRendererMessage(const Message& message) {
  if (closed()) return;
  Reader reader(message.payload);
  switch (message.type) {
    case MessageType::kReady: {
      std::string line;
      if (!reader.Text(line)) return;
      std::lock_guard<std::mutex> hold(Engine().lock);
      Engine().lastRendererCommandLine = Wide(line);
      return;
    }
    case MessageType::kContextCreated: {
      int64_t frameId = 0;
      if (reader.Int(frameId)) ReportEvent("context-created", frameId);
      return;
    }
    case MessageType::kTitle: {
      std::string title;
      if (!reader.Text(title)) return;
      std::wstring text = Wide(title);
      cef_string_t view = View(text);
      auto display = GetHandler(client_, &cef_client_t::get_display_handler);
      if (display && display->on_title_change) display->on_title_change(display.get(), Share(), &view);
      return;
    }
    case MessageType::kPainted:
      OnPainted(message);
      return;
    case MessageType::kLoadDone: {
      int64_t serial = 0;
      // A late answer for load 7 is ignored once load 8 is current. The loading() test keeps a
      // load that has already ended from being ended twice.
      if (reader.Int(serial) && serial == loadSerial_ && loading()) EndLoad(pendingStatus_);
      return;
    }
    case MessageType::kToBrowser:
      MessageForClient(message);
      return;
    case MessageType::kConsole:
      ConsoleMessage(reader);
      return;
    case MessageType::kOpenWindow:
      OpenWindow(reader);
      return;
    case MessageType::kDialog:
      ScriptDialog(reader);
      return;
    case MessageType::kQuota:
      QuotaRequest(reader);
      return;
    case MessageType::kFileDialog:
      FileDialog(reader);
      return;
    case MessageType::kDownload:
      StartDownload(reader);
      return;
    case MessageType::kCursor:
      CursorChange(reader);
      return;
    case MessageType::kNavigateTo: {
      std::string url;
      // A navigation asked for by the page takes the same way as one from the client, with
      // on_before_browse and the fragment shortcut.
      if (reader.Text(url)) BeginLoad(Wide(url), nullptr);
      return;
    }
    default:
      return;  // nothing else comes from a renderer
  }
}

void EngineBrowser::OnPainted(const Message& message) {
  Reader reader(message.payload);
  int64_t width = 0, height = 0, count = 0;
  std::string name;
  if (!reader.Int(width) || !reader.Int(height) || !reader.Text(name) || !reader.Int(count)) return;
  // The limits keep the size computed below in range: 16384 * 16384 * 4 is 1073741824 bytes, which
  // fits even a 32-bit SIZE_T. The count is bounded before the loop fills the vector.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || count < 0 || count > 1024) return;
  std::vector<cef_rect_t> rects;
  for (int64_t i = 0; i < count; ++i) {
    int64_t x = 0, y = 0, w = 0, h = 0;
    if (!reader.Int(x) || !reader.Int(y) || !reader.Int(w) || !reader.Int(h)) return;
    rects.push_back({static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)});
  }
  // The mapping stays open while the renderer keeps its name. If opening fails, the stored name is
  // left empty, so the next paint tries again.
  if (name != frameMappingName_) {
    if (frameView_) UnmapViewOfFile(frameView_);
    if (frameMapping_) CloseHandle(frameMapping_);
    frameView_ = nullptr;
    frameMapping_ = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (frameMapping_) frameView_ = MapViewOfFile(frameMapping_, FILE_MAP_READ, 0, 0, 0);
    frameMappingName_ = frameView_ ? name : std::string();
  }
  MEMORY_BASIC_INFORMATION region = {};
  // The mapping must be large enough for the size the message claims, at 4 bytes a pixel: 800 x
  // 600 needs 1920000 bytes. Otherwise on_paint would let the client read past the end of the
  // view.
  bool fits = frameView_ && VirtualQuery(frameView_, &region, sizeof(region)) &&
              region.RegionSize >= static_cast<SIZE_T>(width * height * 4);
  auto render = GetHandler(client_, &cef_client_t::get_render_handler);
  if (fits && !hidden_ && render && render->on_paint) {
    DelayBefore("paint");
    render->on_paint(render.get(), Share(), PET_VIEW, rects.size(), rects.data(), frameView_, static_cast<int>(width),
                     static_cast<int>(height));
  }
  // Sent after on_paint has returned, because the client was given the shared memory itself and
  // not a copy. It is also sent when the frame was hidden or did not fit.
  if (renderer_) renderer_->Send(MessageType::kFrameDone);
}

// An end that was asked for needs no report. For any other, renderer_ is cleared before the client
// is told, so a load begun in response finds it null and launches a new process.
void EngineBrowser::OnRendererGone(bool asked) {
  if (closed() || asked) return;
  Log("renderer of browser " + std::to_string(id_) + " ended unexpectedly");
  renderer_.reset();
  auto request = GetHandler(client_, &cef_client_t::get_request_handler);
  if (request && request->on_render_process_terminated) {
    request->on_render_process_terminated(request.get(), Share(), TS_PROCESS_CRASHED);
  }
  if (loading()) SetLoading(false);
}

}  // namespace standin
