#pragma once
// A frame of a browser as the client sees it; it keeps its browser alive.

#include "standin/engine_object.h"

namespace standin {

class EngineBrowser;
struct InputEvent;

class EngineFrame : public EngineObject<cef_frame_t> {
 public:
  EngineFrame(EngineBrowser* browser, int64_t id, bool main);
  static EngineFrame* From(cef_frame_t* s) { return FromRecord<EngineFrame>(s); }
  cef_frame_t* Hand() { return record(); }  // with the creator's count

 private:
  ~EngineFrame() override;
  EngineBrowser* const browser_;  // counted
  const int64_t id_;
  const bool main_;
};

// The host of a browser: the calls that drive it.
class EngineHost : public EngineObject<cef_browser_host_t> {
 public:
  explicit EngineHost(EngineBrowser* browser);
  static EngineHost* From(cef_browser_host_t* s) { return FromRecord<EngineHost>(s); }
  cef_browser_host_t* Hand() { return record(); }

 private:
  ~EngineHost() override;
  void Send(const InputEvent& event);
  EngineBrowser* const browser_;  // counted
};

}  // namespace standin
