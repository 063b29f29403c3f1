#pragma once
// The pipes between the browser process and one render process: typed messages of a header and
// a payload of fields. A broken pipe means the other process is gone.

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

enum class MessageType : uint32_t {
  // browser -> renderer
  kNavigate = 1,    // frame id, url, status, error page flag, transparent flag, document bytes
  kResize = 2,      // width, height
  kHidden = 3,      // hidden flag
  kInvalidate = 4,  // -
  kFrameDone = 5,   // - (the last frame was taken: the next may be written)
  kClose = 6,       // -
  kProcessMessage = 7,  // a process message for the render process's handler
  kDialogAnswer = 8,    // dialog id, success flag, text
  kQuotaAnswer = 9,     // request token, granted flag, size
  kFileChosen = 10,     // element index, path
  kInput = 11,          // kind, type, x, y, button, click count, modifiers, delta x, delta y, key code
  // renderer -> browser
  kReady = 100,           // the renderer's command line after the application saw it
  kContextCreated = 101,  // frame id
  kTitle = 102,           // title
  kPainted = 103,         // width, height, mapping name, dirty rectangles
  kLoadDone = 104,        // frame id, status
  kToBrowser = 105,       // a process message for the client
  kConsole = 106,         // level, message, source url
  kOpenWindow = 107,      // target url, target frame name
  kDialog = 108,          // dialog id, type, message, default prompt text, origin url
  kQuota = 109,           // request token, origin url, size
  kFileDialog = 110,      // element index, multiple flag, accepted types
  kDownload = 111,        // url, suggested name
  kCursor = 112,          // cursor type
  kNavigateTo = 113,      // url
};

struct Message {
  MessageType type = MessageType::kClose;
  std::string payload;
};

// Builds a payload.
class Writer {
 public:
  Writer& Int(int64_t value);
  Writer& Text(const std::string& value);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Reads a payload; every read past the end fails (and keeps failing).
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Int(int64_t& value);
  bool Text(std::string& value);

 private:
  const std::string& bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

class Channel {
 public:
  Channel(HANDLE in, HANDLE out) : in_(in), out_(out) {}
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Safe from any thread; false once the pipe is broken.
  bool Send(MessageType type, const std::string& payload);
  // Blocks; false when the pipe broke or the message is malformed.
  bool Receive(Message& message);
  // Refuses every later Send. The pipe itself closes with the object, after its reader ended
  // (a reader ends when the other process closes its end or is gone).
  void Close();

 private:
  HANDLE in_;
  HANDLE out_;
  std::mutex sendLock_;
  bool closed_ = false;
};

// The largest payload either side accepts.
constexpr uint32_t kMaxPayload = 64u << 20;

}  // namespace standin
