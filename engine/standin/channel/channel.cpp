/*
 * Moves typed messages over two byte pipes and packs their fields. A message is an eight-byte
 * header, type then payload size, followed by the payload. Fields carry no names or types, so a
 * Reader must ask for them in the order the Writer put them. Sends share a lock, which keeps two
 * messages from mixing in the pipe; Receive takes none and needs a single reading thread.
 */
#include "standin/channel/channel.h"

#include <cstring>

namespace standin {
namespace {

// A pipe may deliver fewer bytes than asked for, so the loop goes on until `size` is used up; a
// failed or empty read ends it as broken.
bool ReadAll(HANDLE pipe, void* data, size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    DWORD read = 0;
    if (!ReadFile(pipe, at, static_cast<DWORD>(size), &read, nullptr) || read == 0) return false;
    at += read;
    size -= read;
  }
  return true;
}

bool WriteAll(HANDLE pipe, const void* data, size_t size) {
  auto* at = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(pipe, at, static_cast<DWORD>(size), &written, nullptr) || written == 0) return false;
    at += written;
    size -= written;
  }
  return true;
}

}  // namespace

Writer& Writer::Int(int64_t value) {
  bytes_.append(reinterpret_cast<const char*>(&value), sizeof(value));
  return *this;
}

// Length first, then the bytes: "ab" takes 8 + 2 = 10 bytes, and embedded zeros survive.
Writer& Writer::Text(const std::string& value) {
  Int(static_cast<int64_t>(value.size()));
  bytes_ += value;
  return *this;
}

bool Reader::Int(int64_t& value) {
  if (failed_ || bytes_.size() - at_ < sizeof(value)) return !(failed_ = true);
  std::memcpy(&value, bytes_.data() + at_, sizeof(value));
  at_ += sizeof(value);
  return true;
}

bool Reader::Text(std::string& value) {
  int64_t size = 0;
  if (!Int(size)) return false;
  // Compared with what remains, not by adding to `at_`, so a huge size cannot overflow the sum.
  if (size < 0 || static_cast<uint64_t>(size) > bytes_.size() - at_) return !(failed_ = true);
  value.assign(bytes_, at_, static_cast<size_t>(size));
  at_ += static_cast<size_t>(size);
  return true;
}

Channel::~Channel() {
  CloseHandle(in_);
  CloseHandle(out_);
}

bool Channel::Send(MessageType type, const std::string& payload) {
  std::lock_guard<std::mutex> hold(sendLock_);
  if (closed_) return false;
  uint32_t header[2] = {static_cast<uint32_t>(type), static_cast<uint32_t>(payload.size())};
  return WriteAll(out_, header, sizeof(header)) && WriteAll(out_, payload.data(), payload.size());
}

bool Channel::Receive(Message& message) {
  uint32_t header[2] = {};
  // The size is checked before the resize, so a bad header cannot demand a huge buffer.
  if (!ReadAll(in_, header, sizeof(header)) || header[1] > kMaxPayload) return false;
  message.type = static_cast<MessageType>(header[0]);
  message.payload.resize(header[1]);
  return header[1] == 0 || ReadAll(in_, &message.payload[0], header[1]);
}

// Takes the send lock, so it waits for a Send under way and no message is cut in half.
void Channel::Close() {
  std::lock_guard<std::mutex> hold(sendLock_);
  closed_ = true;
}

}  // namespace standin
