#pragma once

#include <winsock2.h>

#include <atomic>
#include <cstddef>
#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

namespace test_servers {

// One accepted connection, plain or TLS. Owns the socket. Blocking calls give up (as errors)
// once the stop flag is set, so a server can always stop, whatever its clients do.
class ServerStream {
 public:
  virtual ~ServerStream();
  // Bytes read (> 0), 0 when the peer closed, < 0 on an error or a stop.
  virtual int Receive(char* buffer, int size) = 0;
  virtual bool SendAll(const char* data, size_t size) = 0;
  // Whether the peer sent something (or closed) within the wait, without consuming it.
  bool WaitReadable(int milliseconds) const;
  // Aborts the connection with a TCP reset instead of an orderly close.
  void Reset();

 protected:
  ServerStream(SOCKET socket, const std::atomic<bool>& stop) : socket_(socket), stop_(stop) {}
  // Waits until the socket can be read (or written); false when the server stops first.
  bool WaitUntilReady(bool for_writing) const;
  SOCKET socket_;
  const std::atomic<bool>& stop_;
};

std::unique_ptr<ServerStream> MakePlainStream(SOCKET socket, const std::atomic<bool>& stop);
// Runs the TLS handshake; null when it fails (the socket is closed then).
std::unique_ptr<ServerStream> MakeTlsStream(SOCKET socket, SSL_CTX* context, const std::atomic<bool>& stop);

}  // namespace test_servers
