#pragma once
// The browser, main frame, script context and nodes as the render process's handler sees them.

#include <functional>
#include <memory>
#include <string>

#include "standin/engine_object.h"
#include "standin/renderer/script_context.h"

namespace standin {

class RendererContext;

class RendererBrowser : public EngineObject<cef_browser_t> {
 public:
  // `send` carries a process message's payload to the browser process.
  RendererBrowser(int id, std::function<bool(const std::string&)> send);
  int64_t mainFrameId() const { return (static_cast<int64_t>(id_) << 32) | 1; }
  cef_frame_t* NewMainFrame();
  static RendererBrowser* From(cef_browser_t* s) { return FromRecord<RendererBrowser>(s); }

  // The main frame's page and script context (render thread).
  void SetPage(const std::string& url, RendererContext* context);
  const std::string& url() const { return url_; }
  RendererContext* context() const { return context_; }
  int SendProcessMessage(cef_process_id_t target, cef_process_message_t* message);

 private:
  ~RendererBrowser() override;
  const int id_;
  const std::function<bool(const std::string&)> send_;
  std::string url_;
  RendererContext* context_ = nullptr;  // counted
};

// The script environment of one frame load; invalid once released.
class RendererContext : public EngineObject<cef_v8context_t> {
 public:
  RendererContext(RendererBrowser* browser, Page& page, const std::string& url, ScriptHost& host);
  // Null once released.
  ScriptContext* script() { return script_.get(); }
  void Invalidate();
  static RendererContext* From(cef_v8context_t* s) { return FromRecord<RendererContext>(s); }

  // The context whose script runs now (render thread): the current page's, or null.
  static RendererContext* Current();
  static void SetCurrent(RendererContext* context);

 private:
  ~RendererContext() override;
  RendererBrowser* const browser_;  // counted
  std::unique_ptr<ScriptContext> script_;
};

// A node handed to the handler when the focus moves.
class RendererNode : public EngineObject<cef_domnode_t> {
 public:
  explicit RendererNode(const Element& element);
  cef_domnode_t* Hand() { return record(); }

 private:
  static RendererNode* From(cef_domnode_t* s) { return FromRecord<RendererNode>(s); }
  const bool editable_;
  const std::wstring tag_;
};

}  // namespace standin
