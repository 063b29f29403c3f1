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
#include "standin/renderer/renderer.h"
#include "standin/strings.h"

namespace standin {
namespace {

HANDLE HandleSwitch(const CommandLineData& line, const wchar_t* name) {
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(_wcstoui64(line.Value(name).c_str(), nullptr, 10)));
}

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
    std::shared_ptr<DialogWait> dialogs = renderer.dialogs();
    std::thread reader([&channel, &renderer, thread, dialogs] {
      Message message;
      while (channel.Receive(message)) {
        if (Renderer::TakeOnReaderThread(message, *dialogs)) continue;
        auto shared = std::make_shared<Message>(std::move(message));
        thread->Post([&renderer, shared, thread] {
          if (!renderer.Handle(*shared)) thread->Stop();
        });
      }
      dialogs->ChannelGone();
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
