#include "standin/renderer/renderer_main.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <map>
#include <memory>
#include <thread>

#include "standin/browser/client_calls.h"
#include "standin/channel/channel.h"
#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/fetch/http_fetch.h"
#include "standin/renderer/page_painter.h"
#include "standin/renderer/renderer_objects.h"
#include "standin/renderer/script_context.h"
#include "standin/strings.h"

namespace standin {
namespace {

HANDLE HandleSwitch(const CommandLineData& line, const wchar_t* name) {
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(_wcstoui64(line.Value(name).c_str(), nullptr, 10)));
}

// The shared memory a frame is written to; a new one for every size.
class FrameOutput {
 public:
  ~FrameOutput() { Reset(); }
  bool Write(const PaintedFrame& frame) {
    size_t bytes = frame.pixels.size() * 4;
    if (bytes != size_ && !Create(bytes)) return false;
    std::memcpy(view_, frame.pixels.data(), bytes);
    return true;
  }
  const std::string& name() const { return name_; }

 private:
  bool Create(size_t bytes) {
    Reset();
    static int serial = 0;
    name_ = "Local\\qor_standin_frame_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                                  static_cast<DWORD>(bytes), name_.c_str());
    if (mapping_) view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, bytes);
    if (!view_) {
      Reset();
      return false;
    }
    size_ = bytes;
    return true;
  }
  void Reset() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
    size_ = 0;
  }

  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  size_t size_ = 0;
  std::string name_;
};

// The smallest rectangle holding every changed pixel; false when nothing changed.
bool ChangedRect(const PaintedFrame& now, const std::vector<uint32_t>& before, cef_rect_t& rect) {
  int left = now.width, top = now.height, right = -1, bottom = -1;
  for (int y = 0; y < now.height; ++y) {
    const uint32_t* a = &now.pixels[static_cast<size_t>(y) * now.width];
    const uint32_t* b = &before[static_cast<size_t>(y) * now.width];
    for (int x = 0; x < now.width; ++x) {
      if (a[x] == b[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return false;
  rect = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

class Renderer {
 public:
  Renderer(ClientRef<cef_app_t> app, const CommandLineData& line, Channel& channel)
      : channel_(channel), browser_(new RendererBrowser(std::stoi(L"0" + line.Value(L"renderer-browser-id")))) {
    if (app && app->get_render_process_handler) {
      handler_ = ClientRef<cef_render_process_handler_t>(app->get_render_process_handler(app.get()));
    }
    commandLine_ = line.ToString();
  }
  ~Renderer() {
    ReleaseContext();
    if (handler_ && handler_->on_browser_destroyed) handler_->on_browser_destroyed(handler_.get(), browser_->Share());
    browser_->Release();
  }

  void Start() {
    if (handler_ && handler_->on_render_thread_created) handler_->on_render_thread_created(handler_.get(), nullptr);
    if (handler_ && handler_->on_web_kit_initialized) handler_->on_web_kit_initialized(handler_.get());
    if (handler_ && handler_->on_browser_created) handler_->on_browser_created(handler_.get(), browser_->Share());
    channel_.Send(MessageType::kReady, Writer().Text(Utf8(commandLine_)).bytes());
  }

  // False when the renderer is to end.
  bool Handle(const Message& message) {
    Reader reader(message.payload);
    switch (message.type) {
      case MessageType::kNavigate:
        Navigate(reader);
        return true;
      case MessageType::kResize: {
        int64_t width = 0, height = 0, transparent = 0;
        if (!reader.Int(width) || !reader.Int(height) || !reader.Int(transparent)) return true;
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
        if (!hidden_) Paint(true);
        return true;
      }
      case MessageType::kInvalidate:
        Paint(true);
        return true;
      case MessageType::kFrameDone:
        inFlight_ = false;
        if (pending_) Paint(pendingFull_);
        return true;
      case MessageType::kClose:
        return false;
      default:
        return true;  // nothing else comes from the browser process
    }
  }

 private:
  void Navigate(Reader& reader) {
    int64_t serial = 0, frameId = 0, status = 0, errorPage = 0;
    std::string url, body;
    if (!reader.Int(serial) || !reader.Int(frameId) || !reader.Text(url) || !reader.Int(status) ||
        !reader.Int(errorPage) || !reader.Text(body)) {
      return;
    }
    ReleaseContext();
    page_ = ParsePage(body);
    url_ = url;
    images_.clear();
    context_ = new RendererContext(browser_, page_->title);
    if (handler_ && handler_->on_context_created) {
      handler_->on_context_created(handler_.get(), browser_->Share(), browser_->NewMainFrame(), context_->Share());
    }
    channel_.Send(MessageType::kContextCreated, Writer().Int(frameId).bytes());
    for (const std::string& script : page_->scripts) context_->script()->Run(script);
    std::string title = context_->script()->Title();
    channel_.Send(MessageType::kTitle, Writer().Text(title.empty() ? url : title).bytes());
    Paint(true);
    channel_.Send(MessageType::kLoadDone, Writer().Int(serial).Int(status).bytes());
  }

  void ReleaseContext() {
    if (!context_) return;
    if (handler_ && handler_->on_context_released) {
      handler_->on_context_released(handler_.get(), browser_->Share(), browser_->NewMainFrame(), context_->Share());
    }
    context_->Invalidate();
    context_->Release();
    context_ = nullptr;
  }

  void Paint(bool full) {
    if (hidden_ || !page_ || width_ <= 0 || height_ <= 0) return;
    if (inFlight_) {
      pending_ = true;
      pendingFull_ = pendingFull_ || full;
      return;
    }
    pending_ = pendingFull_ = false;
    PaintedFrame frame = PaintPage(*page_, url_, width_, height_, transparent_,
                                   [this](const std::string& url) { return Image(url); });
    if (frame.pixels.empty()) return;
    cef_rect_t dirty = {0, 0, frame.width, frame.height};
    bool sameSize = last_.size() == frame.pixels.size();
    if (!full && sameSize && !ChangedRect(frame, last_, dirty)) return;
    if (!output_.Write(frame)) return;
    last_ = frame.pixels;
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

  std::string Image(const std::string& url) {
    if (url.empty()) return std::string();
    auto cached = images_.find(url);
    if (cached != images_.end()) return cached->second;
    FetchResult result = Fetch(url, false);
    std::string bytes = result.error == ERR_NONE && result.status < 400 ? result.body : std::string();
    images_[url] = bytes;
    return bytes;
  }

  Channel& channel_;
  RendererBrowser* browser_;  // counted
  ClientRef<cef_render_process_handler_t> handler_;
  std::wstring commandLine_;
  RendererContext* context_ = nullptr;  // counted
  std::unique_ptr<Page> page_;
  std::string url_;
  std::map<std::string, std::string> images_;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  bool hidden_ = false;
  bool inFlight_ = false;
  bool pending_ = false;
  bool pendingFull_ = false;
  std::vector<uint32_t> last_;
  FrameOutput output_;
};

}  // namespace

int RunRenderer(ClientRef<cef_app_t> app, const CommandLineData& commandLine) {
  HANDLE in = HandleSwitch(commandLine, L"channel-in");
  HANDLE out = HandleSwitch(commandLine, L"channel-out");
  if (!in || !out) return 2;
  Gdiplus::GdiplusStartupInput gdiplusInput;
  ULONG_PTR gdiplusToken = 0;
  Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
  StartCookieStore(std::wstring());
  Channel channel(in, out);
  EngineContext& engine = Engine();
  engine.renderer.reset(new TaskThread(TID_RENDERER));
  {
    Renderer renderer(app, commandLine, channel);
    TaskThread* thread = engine.renderer.get();
    thread->Post([&renderer] { renderer.Start(); });
    // Messages are read here and handled on the render thread; a broken pipe (the browser
    // process ended or closed its end) ends the renderer.
    std::thread reader([&channel, &renderer, thread] {
      Message message;
      while (channel.Receive(message)) {
        auto shared = std::make_shared<Message>(std::move(message));
        thread->Post([&renderer, shared, thread] {
          if (!renderer.Handle(*shared)) thread->Stop();
        });
      }
      thread->Stop();
    });
    reader.detach();
    thread->RunHere();
  }
  // The reader may still wait on the pipe: the process ends without waiting for it.
  Gdiplus::GdiplusShutdown(gdiplusToken);
  ExitProcess(0);
  return 0;
}

}  // namespace standin
