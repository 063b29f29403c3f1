#pragma once
// The browser, main frame and script context as the render process's handler sees them.

#include <memory>

#include "standin/engine_object.h"

namespace standin {

class ScriptContext;

class RendererBrowser : public EngineObject<cef_browser_t> {
 public:
  explicit RendererBrowser(int id);
  int64_t mainFrameId() const { return (static_cast<int64_t>(id_) << 32) | 1; }
  cef_frame_t* NewMainFrame();
  static RendererBrowser* From(cef_browser_t* s) { return FromRecord<RendererBrowser>(s); }

 private:
  const int id_;
};

// The script environment of one frame load; invalid once released.
class RendererContext : public EngineObject<cef_v8context_t> {
 public:
  RendererContext(RendererBrowser* browser, const std::string& title);
  ScriptContext* script() { return script_.get(); }
  void Invalidate();
  static RendererContext* From(cef_v8context_t* s) { return FromRecord<RendererContext>(s); }

 private:
  ~RendererContext() override;
  RendererBrowser* const browser_;  // counted
  std::unique_ptr<ScriptContext> script_;
  bool valid_ = true;
};

}  // namespace standin
