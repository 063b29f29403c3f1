/*
 * Moves bytes over an accepted socket, either directly or through OpenSSL, behind one interface.
 * Receive and SendAll first wait with select in slices of 50 ms and look at the stop flag between
 * slices, so a silent peer cannot hold a thread past a stop. For TLS the handshake comes before
 * the stream object is made, so its methods can assume an established session.
 */
#include "servers/server_stream.h"

#include <openssl/ssl.h>

namespace test_servers {
namespace {

const int kStopCheckMs = 50;
const int kMaxPiece = 1 << 20;

// send and SSL_write take an int length, so larger sizes go out in steps of at most 1 MiB.
int Piece(size_t size) { return size > kMaxPiece ? kMaxPiece : static_cast<int>(size); }

class PlainStream : public ServerStream {
 public:
  PlainStream(SOCKET socket, const std::atomic<bool>& stop) : ServerStream(socket, stop) {}
  int Receive(char* buffer, int size) override {
    if (!WaitUntilReady(false)) return -1;
    return recv(socket_, buffer, size, 0);
  }
  bool SendAll(const char* data, size_t size) override {
    while (size > 0) {
      if (!WaitUntilReady(true)) return false;
      int sent = send(socket_, data, Piece(size), 0);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
    return true;
  }
};

class TlsStream : public ServerStream {
 public:
  TlsStream(SOCKET socket, SSL* ssl, const std::atomic<bool>& stop) : ServerStream(socket, stop), ssl_(ssl) {}
  // SSL_free leaves a socket given by SSL_set_fd open; the base destructor closes it afterwards.
  ~TlsStream() override { SSL_free(ssl_); }
  int Receive(char* buffer, int size) override {
    // Bytes OpenSSL has already decrypted are invisible to select, so waiting for the socket first
    // could hang while data lies ready.
    if (SSL_pending(ssl_) == 0 && !WaitUntilReady(false)) return -1;
    int got = SSL_read(ssl_, buffer, size);
    if (got > 0) return got;
    // Only a TLS close_notify counts as an orderly end (0); a connection dropped without one gives
    // -1.
    return SSL_get_error(ssl_, got) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
  }
  bool SendAll(const char* data, size_t size) override {
    while (size > 0) {
      if (!WaitUntilReady(true)) return false;
      int sent = SSL_write(ssl_, data, Piece(size));
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
    return true;
  }

 private:
  SSL* ssl_;
};

}  // namespace

ServerStream::~ServerStream() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

bool ServerStream::WaitUntilReady(bool for_writing) const {
  while (!stop_) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket_, &set);
    timeval wait = {0, kStopCheckMs * 1000};
    int ready = for_writing ? select(0, nullptr, &set, nullptr, &wait) : select(0, &set, nullptr, nullptr, &wait);
    if (ready != 0) return true;  // ready, or an error the next call reports
  }
  return false;
}

bool ServerStream::WaitReadable(int milliseconds) const {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket_, &readable);
  timeval wait = {milliseconds / 1000, (milliseconds % 1000) * 1000};
  return select(0, &readable, nullptr, nullptr, &wait) != 0;
}

void ServerStream::Reset() {
  // Linger switched on with zero seconds makes closesocket send a reset and drop unsent data.
  linger abortive = {1, 0};
  setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof(abortive));
  closesocket(socket_);
  // Keeps the destructor from closing the handle a second time.
  socket_ = INVALID_SOCKET;
}

std::unique_ptr<ServerStream> MakePlainStream(SOCKET socket, const std::atomic<bool>& stop) {
  return std::make_unique<PlainStream>(socket, stop);
}

std::unique_ptr<ServerStream> MakeTlsStream(SOCKET socket, SSL_CTX* context, const std::atomic<bool>& stop) {
  SSL* ssl = SSL_new(context);
  if (ssl == nullptr) {
    closesocket(socket);
    return nullptr;
  }
  SSL_set_fd(ssl, static_cast<int>(socket));
  if (SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    closesocket(socket);
    return nullptr;
  }
  return std::make_unique<TlsStream>(socket, ssl, stop);
}

}  // namespace test_servers
