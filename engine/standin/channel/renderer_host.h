#pragma once
// The browser process's end of one render process: starts it with a channel, reads its
// messages on a thread of its own, and ends it.

#include <windows.h>

#include <functional>
#include <memory>
#include <thread>

#include "standin/channel/channel.h"
#include "standin/engine_command_line.h"

namespace standin {

class RendererHost {
 public:
  using MessageHandler = std::function<void(Message)>;
  // Called once on the reader thread when the renderer is gone; `asked` tells an end that Close
  // or Kill asked for from one that came by itself (a crash).
  using GoneHandler = std::function<void(bool asked)>;

  RendererHost() = default;
  ~RendererHost();  // ends the process when it still runs
  RendererHost(const RendererHost&) = delete;
  RendererHost& operator=(const RendererHost&) = delete;

  // Starts `commandLine` (its program is the helper) with the channel switches added; the
  // finished command line is stored in `launched`.
  bool Launch(CommandLineData commandLine, HANDLE job, MessageHandler onMessage, GoneHandler onGone,
              std::wstring* launched);
  bool Send(MessageType type, const std::string& payload = std::string());
  // Asks the renderer to end; it is ended by force after `graceMs`.
  void Close(DWORD graceMs);
  void Kill();
  DWORD processId() const { return processId_; }

  // Render processes of this process still running.
  static int LiveCount();

 private:
  std::unique_ptr<Channel> channel_;
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  std::thread reader_;
  std::atomic<bool> asked_{false};
};

}  // namespace standin
