/*
 * Runs one page at a time for the browser process: messages come in through Handle(), and results
 * go out over the channel. A navigation replaces the page and its script context, runs the inline
 * scripts, and then paints and reports the load. Along the way the client's render process handler
 * is told of each stage, if it has one. At most one frame is on its way at a time; paint requests
 * made meanwhile are merged and served when the browser reports the frame done.
 */
#include "standin/renderer/renderer.h"

#include <algorithm>
#include <cmath>

#include "standin/browser/client_calls.h"
#include "standin/fetch/http_fetch.h"
#include "standin/renderer/page_painter.h"
#include "standin/renderer/script_extensions.h"
#include "standin/strings.h"
#include "standin/values/process_message.h"

namespace standin {
namespace {

// The page's "pointer" is the hand, whereas CT_POINTER is the plain arrow, which also serves for
// an empty or unknown name.
cef_cursor_type_t CursorType(const std::string& cursor) {
  static const std::pair<const char*, cef_cursor_type_t> kinds[] = {
      {"pointer", CT_HAND}, {"text", CT_IBEAM}, {"wait", CT_WAIT},
      {"progress", CT_WAIT}, {"crosshair", CT_CROSS}, {"help", CT_HELP}};
  for (const auto& kind : kinds) {
    if (cursor == kind.first) return kind.second;
  }
  return CT_POINTER;
}

// A page's number as a whole byte count (NaN and infinities as -1, the rest clamped).
int64_t ByteCount(double size) {
  if (!std::isfinite(size)) return -1;
  // The bounds lie well inside the range of int64_t, about 9.2e18, because converting a larger
  // double would be undefined.
  return static_cast<int64_t>(std::max(-1e18, std::min(1e18, std::round(size))));
}

}  // namespace

// The leading "0" makes an empty id read as 0 instead of making std::stoi throw, and leaves "7" as
// 7. The browser's send function holds the channel by reference, so the channel must outlive it.
Renderer::Renderer(ClientRef<cef_app_t> app, const CommandLineData& line, Channel& channel)
    : channel_(channel),
      browser_(new RendererBrowser(std::stoi(L"0" + line.Value(L"renderer-browser-id")), [&channel](const std::string& payload) {
        return channel.Send(MessageType::kToBrowser, payload);
      })) {
  if (app && app->get_render_process_handler) {
    handler_ = ClientRef<cef_render_process_handler_t>(app->get_render_process_handler(app.get()));
  }
  commandLine_ = line.ToString();
}

// The context goes first, since its release still hands the browser to the client. Only then is
// the browser reported destroyed and the renderer's own reference dropped.
Renderer::~Renderer() {
  ReleaseContext();
  if (handler_ && handler_->on_browser_destroyed) handler_->on_browser_destroyed(handler_.get(), browser_->Share());
  browser_->Release();
}

// Keeps the order the client relies on: thread, then WebKit, then browser. The ready message goes
// last, when those callbacks have returned.
void Renderer::Start() {
  if (handler_ && handler_->on_render_thread_created) handler_->on_render_thread_created(handler_.get(), nullptr);
  if (handler_ && handler_->on_web_kit_initialized) handler_->on_web_kit_initialized(handler_.get());
  if (handler_ && handler_->on_browser_created) handler_->on_browser_created(handler_.get(), browser_->Share());
  channel_.Send(MessageType::kReady, Writer().Text(Utf8(commandLine_)).bytes());
}

// RunDialog() blocks in Wait() while a dialog is open, so its answer cannot come through Handle()
// and is taken here instead. False leaves the message to the caller.
bool Renderer::TakeOnReaderThread(const Message& message, DialogWait& dialogs) {
  if (message.type != MessageType::kDialogAnswer) return false;
  Reader reader(message.payload);
  int64_t id = 0, success = 0;
  DialogAnswer answer;
  if (reader.Int(id) && reader.Int(success) && reader.Text(answer.text)) {
    answer.success = success != 0;
    dialogs.Answer(id, answer);
  }
  return true;
}

// Returns false only for the close message. A payload that cannot be read is ignored and the loop
// goes on.
bool Renderer::Handle(const Message& message) {
  Reader reader(message.payload);
  switch (message.type) {
    case MessageType::kNavigate:
      Load(reader);
      return true;
    case MessageType::kResize: {
      int64_t width = 0, height = 0, transparent = 0;
      if (!reader.Int(width) || !reader.Int(height) || !reader.Int(transparent)) return true;
      // Clamped before narrowing, so -5 becomes 0, with which Paint() does nothing, and a huge
      // value becomes 16384.
      width_ = static_cast<int>(std::min<int64_t>(std::max<int64_t>(width, 0), 16384));
      height_ = static_cast<int>(std::min<int64_t>(std::max<int64_t>(height, 0), 16384));
      transparent_ = transparent != 0;
      Paint(true);
      return true;
    }
    case MessageType::kHidden: {
      int64_t hidden = 0;
      if (!reader.Int(hidden)) return true;
      hidden_ = hidden != 0;
      // Paint() does nothing while hidden, so whatever changed in that time has to be drawn now.
      if (!hidden_) Paint(true);
      return true;
    }
    case MessageType::kInvalidate:
      Paint(true);
      return true;
    case MessageType::kFrameDone:
      // Must be cleared before painting, or Paint() would only put the request off again.
      inFlight_ = false;
      if (pending_) Paint(pendingFull_);
      return true;
    case MessageType::kProcessMessage:
      ToHandler(message);
      return true;
    case MessageType::kQuotaAnswer: {
      int64_t token = 0, granted = 0, size = 0;
      if (!script() || !reader.Int(token) || !reader.Int(granted) || !reader.Int(size)) return true;
      script()->DeliverQuota(static_cast<int>(token), granted != 0, static_cast<double>(size));
      AfterTurn();
      return true;
    }
    case MessageType::kFileChosen: {
      int64_t index = 0;
      std::string path;
      // The index is checked against the range of int because it is narrowed below.
      if (!script() || !reader.Int(index) || !reader.Text(path) || index < 0 || index > INT32_MAX) return true;
      script()->DeliverFile(static_cast<int>(index), path);
      AfterTurn();
      return true;
    }
    case MessageType::kInput:
      Input(message.payload);
      return true;
    case MessageType::kClose:
      return false;
    default:
      return true;  // nothing else comes from the browser process
  }
}

void Renderer::Load(Reader& reader) {
  int64_t serial = 0, frameId = 0, status = 0, errorPage = 0;
  std::string url, body;
  // The whole message is read before anything is dropped, so a broken one leaves the current page
  // in place.
  if (!reader.Int(serial) || !reader.Int(frameId) || !reader.Text(url) || !reader.Int(status) ||
      !reader.Int(errorPage) || !reader.Text(body)) {
    return;
  }
  // The old context was built on the old page, so it has to go before `page_` is replaced.
  ReleaseContext();
  // Holds back painting while scripts run, so that their changes end up in the one full frame at
  // the end.
  loading_ = true;
  page_ = ParsePage(body);
  url_ = url;
  images_.clear();
  cursor_.clear();
  // Node indexes of the old page mean nothing in the new one.
  hovered_ = pressed_ = -2;
  focused_ = -1;
  context_ = new RendererContext(browser_, *page_, url, *this);
  browser_->SetPage(url, context_);
  RendererContext::SetCurrent(context_);
  // The extensions are installed before the client's callback and the page's scripts, so both find
  // them in place.
  InstallExtensions(context_);
  if (handler_ && handler_->on_context_created) {
    handler_->on_context_created(handler_.get(), browser_->Share(), browser_->NewMainFrame(), context_->Share());
  }
  channel_.Send(MessageType::kContextCreated, Writer().Int(frameId).bytes());
  for (const std::string& code : page_->scripts) {
    if (script()) script()->Run(code);
  }
  AfterTurn();
  // Must come before Paint(), which returns at once while loading. The load is reported last, with
  // the serial and status it came with.
  loading_ = false;
  SendCursor();
  Paint(true);
  channel_.Send(MessageType::kLoadDone, Writer().Int(serial).Int(status).bytes());
}

// Does nothing without a context, so Load() and the destructor can call it freely. The client is
// told while the context is still valid; after that it is invalidated, detached from the browser
// and released.
void Renderer::ReleaseContext() {
  if (!context_) return;
  if (handler_ && handler_->on_context_released) {
    handler_->on_context_released(handler_.get(), browser_->Share(), browser_->NewMainFrame(), context_->Share());
  }
  context_->Invalidate();
  browser_->SetPage(url_, nullptr);
  context_->Release();
  context_ = nullptr;
}

void Renderer::AfterTurn() {
  if (script()) script()->Sync();
}

// Hand() passes the reference on to the client. Without a callback it is released here, so the
// message is let go exactly once on either path.
void Renderer::ToHandler(const Message& message) {
  EngineProcessMessage* parsed = EngineProcessMessage::Parse(message.payload);
  if (!parsed) return;
  if (handler_ && handler_->on_process_message_received) {
    handler_->on_process_message_received(handler_.get(), browser_->Share(), PID_BROWSER, parsed->Hand());
  } else {
    parsed->Release();
  }
  AfterTurn();
}

// --- what the page's script asks ---

void Renderer::Console(const std::string& level, const std::string& message) {
  channel_.Send(MessageType::kConsole, Writer().Text(level).Text(message).Text(url_).bytes());
}

void Renderer::OpenWindow(const std::string& url, const std::string& name) {
  std::string target = url.empty() ? std::string() : ResolveUrl(url_, url);
  channel_.Send(MessageType::kOpenWindow, Writer().Text(target).Text(name).bytes());
}

DialogAnswer Renderer::RunDialog(cef_jsdialog_type_t type, const std::string& message,
                                 const std::string& defaultText) {
  // The id ties the answer to this call: it goes out with the request and comes back through
  // TakeOnReaderThread().
  int64_t id = dialogs_->Begin();
  Writer request;
  request.Int(id).Int(type).Text(message).Text(defaultText).Text(url_);
  // If the request could not be sent no answer will come, so the default answer is returned
  // instead of waiting.
  if (!channel_.Send(MessageType::kDialog, request.bytes())) return DialogAnswer();
  return dialogs_->Wait(id);
}

// The token comes back in the quota answer, where Handle() passes it to DeliverQuota().
void Renderer::RequestQuota(double size, int token) {
  channel_.Send(MessageType::kQuota, Writer().Int(token).Text(url_).Int(ByteCount(size)).bytes());
}

void Renderer::Activate(const Element& element) {
  if (element.tag == "a" && element.attributes.count("href")) {
    std::string url = ResolveUrl(url_, element.Attribute("href"));
    // An address that cannot be resolved makes the click do nothing.
    if (url.empty()) return;
    if (element.attributes.count("download")) {
      channel_.Send(MessageType::kDownload, Writer().Text(url).Text(element.Attribute("download")).bytes());
    } else {
      channel_.Send(MessageType::kNavigateTo, Writer().Text(url).bytes());
    }
    return;
  }
  if (element.tag == "input" && element.Attribute("type") == "file") {
    // The index comes back with the chosen path, so that DeliverFile() knows which input it
    // belongs to.
    channel_.Send(MessageType::kFileDialog, Writer()
                                                .Int(element.index)
                                                .Int(element.attributes.count("multiple") ? 1 : 0)
                                                .Text(element.Attribute("accept"))
                                                .bytes());
  }
}

// Null means that nothing has the focus; it is stored as -1 and passed to the client as a null
// node. The reference to a new node goes to the client with Hand().
void Renderer::FocusChanged(const Element* element) {
  focused_ = element ? element->index : -1;
  if (!handler_ || !handler_->on_focused_node_changed) return;
  cef_domnode_t* node = element ? (new RendererNode(*element))->Hand() : nullptr;
  handler_->on_focused_node_changed(handler_.get(), browser_->Share(), browser_->NewMainFrame(), node);
}

void Renderer::TitleChanged(const std::string& title) {
  // A page without a title goes by its address.
  channel_.Send(MessageType::kTitle, Writer().Text(title.empty() ? url_ : title).bytes());
}

void Renderer::Navigate(const std::string& url) {
  std::string target = ResolveUrl(url_, url);
  if (!target.empty()) channel_.Send(MessageType::kNavigateTo, Writer().Text(target).bytes());
}

void Renderer::StylesChanged() {
  if (loading_) return;  // the load's full frame follows
  SendCursor();
  // Not a full paint, so a style change that alters no pixel sends nothing.
  Paint(false);
}

void Renderer::SendCursor() {
  std::string cursor = page_ && page_->body ? page_->body->Style("cursor") : std::string();
  if (cursor == cursor_) return;
  cursor_ = cursor;
  channel_.Send(MessageType::kCursor, Writer().Int(CursorType(cursor)).bytes());
}

// --- painting ---

void Renderer::Paint(bool full) {
  if (hidden_ || !page_ || width_ <= 0 || height_ <= 0 || loading_) return;
  if (inFlight_) {
    pending_ = true;
    // One full request among those waiting makes the merged paint a full one.
    pendingFull_ = pendingFull_ || full;
    return;
  }
  pending_ = pendingFull_ = false;
  PaintedFrame frame = PaintPage(*page_, url_, width_, height_, transparent_,
                                 [this](const std::string& url) { return Image(url); });
  if (frame.pixels.empty()) return;
  // Starts as the whole frame, which stands for a full paint or a changed size. Otherwise
  // ChangedRect() narrows it, or reports no change and nothing is sent.
  cef_rect_t dirty = {0, 0, frame.width, frame.height};
  bool sameSize = last_.size() == frame.pixels.size();
  if (!full && sameSize && !ChangedRect(frame, last_, dirty)) return;
  if (!output_.Write(frame)) return;
  // Stored only once the frame is written, so the next comparison is with what the output really
  // holds.
  last_ = frame.pixels;
  // A failed send leaves this false: no frame-done message would follow, and later paints would
  // wait forever.
  inFlight_ = channel_.Send(MessageType::kPainted, Writer()
                                                       .Int(frame.width)
                                                       .Int(frame.height)
                                                       .Text(output_.name())
                                                       .Int(1)
                                                       .Int(dirty.x)
                                                       .Int(dirty.y)
                                                       .Int(dirty.width)
                                                       .Int(dirty.height)
                                                       .bytes());
}

// Failures are cached too, as empty bytes, so a broken image is fetched once per page and not at
// every paint. Load() empties the cache.
std::string Renderer::Image(const std::string& url) {
  if (url.empty()) return std::string();
  auto cached = images_.find(url);
  if (cached != images_.end()) return cached->second;
  FetchResult result = Fetch(url, false);
  // A status of 400 or more counts as a failure, so the body of an error page is not taken for a
  // picture.
  std::string bytes = result.error == ERR_NONE && result.status < 400 ? result.body : std::string();
  images_[url] = bytes;
  return bytes;
}

}  // namespace standin
