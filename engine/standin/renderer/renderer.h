#pragma once
// The page of one browser in its render process: parsed, scripted and painted here, answered
// over the channel to the browser process. Runs on the render thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/channel/channel.h"
#include "standin/engine_command_line.h"
#include "standin/renderer/dialog_wait.h"
#include "standin/renderer/frame_output.h"
#include "standin/renderer/renderer_objects.h"

namespace standin {
struct InputEvent;
}

namespace standin {

class Renderer : public ScriptHost {
 public:
  Renderer(ClientRef<cef_app_t> app, const CommandLineData& line, Channel& channel);
  ~Renderer();

  void Start();
  // False when the renderer is to end.
  bool Handle(const Message& message);
  // Where the channel's reader thread hands dialog answers (it may outlive this renderer).
  std::shared_ptr<DialogWait> dialogs() const { return dialogs_; }
  // The reader thread's part: a dialog answer goes to the waiting render thread at once.
  static bool TakeOnReaderThread(const Message& message, DialogWait& dialogs);

  // ScriptHost
  void Console(const std::string& level, const std::string& message) override;
  void OpenWindow(const std::string& url, const std::string& name) override;
  DialogAnswer RunDialog(cef_jsdialog_type_t type, const std::string& message, const std::string& defaultText) override;
  void RequestQuota(double size, int token) override;
  void Activate(const Element& element) override;
  void FocusChanged(const Element* element) override;
  void TitleChanged(const std::string& title) override;
  void Navigate(const std::string& url) override;
  void StylesChanged() override;

 private:
  void Load(Reader& reader);
  void ReleaseContext();
  // After script ran outside a load: what it changed goes out.
  void AfterTurn();
  void ToHandler(const Message& message);
  void Paint(bool full);
  void SendCursor();
  // Input (renderer_input.cpp).
  void Input(const std::string& payload);
  int HitIndex(const InputEvent& event) const;
  const Element* FocusedElement() const;
  void Hover(const InputEvent& event, int index);
  void Click(const InputEvent& event);
  std::string Image(const std::string& url);
  ScriptContext* script() { return context_ ? context_->script() : nullptr; }

  Channel& channel_;
  RendererBrowser* browser_;  // counted
  ClientRef<cef_render_process_handler_t> handler_;
  std::wstring commandLine_;
  RendererContext* context_ = nullptr;  // counted
  std::unique_ptr<Page> page_;
  std::string url_;
  std::map<std::string, std::string> images_;
  std::shared_ptr<DialogWait> dialogs_ = std::make_shared<DialogWait>();
  bool loading_ = false;  // painting waits for the load's first full frame
  std::string cursor_;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  // Element indexes (-1 the document, -2 none): under the mouse, pressed, focused.
  int hovered_ = -2;
  int pressed_ = -2;
  int focused_ = -1;
  bool hidden_ = false;
  bool inFlight_ = false;
  bool pending_ = false;
  bool pendingFull_ = false;
  std::vector<uint32_t> last_;
  FrameOutput output_;
};

}  // namespace standin
