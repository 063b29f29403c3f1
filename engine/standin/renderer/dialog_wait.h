#pragma once
// A script dialog's answer, waited for on the render thread while the channel's reader thread
// delivers it (the render thread is blocked inside the page's script meanwhile).

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "standin/renderer/script_context.h"

namespace standin {

class DialogWait {
 public:
  // Render thread: a new dialog id; answers for older ids are ignored.
  int64_t Begin();
  // Reader thread.
  void Answer(int64_t id, DialogAnswer answer);
  void ChannelGone();
  // Render thread: the answer, or a cancelled one when the browser process is gone.
  DialogAnswer Wait(int64_t id);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int64_t waiting_ = 0;
  bool answered_ = false;
  bool gone_ = false;
  DialogAnswer answer_;
};

}  // namespace standin
