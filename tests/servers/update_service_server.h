#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servers/http_exchange.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace test_servers {

class ServerStream;

// Misbehaviour the server can put on chosen requests.
enum class FaultKind {
  kIgnoreRange,  // answer 200 with the whole body although a range was asked for
  kShiftRange,   // answer a range with 206 for the bytes from `value` bytes after its start
  kOtherSize,    // answer a range with 206 whose Content-Range gives `value` as the body's size
  kShortBody,    // announce the full length, send `value` body bytes, then close the connection
  kReset,        // send `value` body bytes, then abort the connection with a TCP reset
  kStatus,       // answer with the status `value` (404, 500, 503, ...) and a small body
  kFlipByte,     // invert the body byte at offset `value` of the file when it is sent
  kThrottle,     // send at most `value` body bytes per second
  kStall,        // send `value` body bytes, then nothing more until ReleaseStalls or Stop
  kMetered,      // send only the body bytes the test lets through (LetThrough), shared by all such requests
};

// Which requests a fault applies to: host index, path and try number (1 = the first request
// of that host and path); -1, "" and 0 mean any.
struct Fault {
  FaultKind kind;
  int64_t value = 0;
  int host = -1;
  std::string path;
  int try_number = 0;
};

struct TlsIdentity {
  std::string certificate_pem;  // the server's certificate (and chain)
  std::string key_pem;
};

// The update service for the tests: serves files with byte ranges on several loopback ports
// (each port is one host), logs every request, and misbehaves on demand. Runs on threads of
// the test process.
class UpdateServiceServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  // Writes `size` bytes of a generated file, starting at `offset`, to `out`.
  using Generator = std::function<void(int64_t offset, char* out, size_t size)>;

  explicit UpdateServiceServer(int hosts = 1, const TlsIdentity* tls = nullptr);
  ~UpdateServiceServer();
  UpdateServiceServer(const UpdateServiceServer&) = delete;
  UpdateServiceServer& operator=(const UpdateServiceServer&) = delete;

  // "http://127.0.0.1:<port>/" ("https://" with TLS).
  std::string HostUrl(int host) const;
  std::vector<std::string> HostUrls() const;
  int Port(int host) const { return ports_[host]; }

  // Paths are absolute ("/a/b.bin"); the query of a request is ignored when looking them up.
  void AddFile(const std::string& path, std::string content);
  void AddGeneratedFile(const std::string& path, int64_t size, Generator generator);
  void SetHandler(const std::string& path, Handler handler);
  void AddFault(const Fault& fault);
  void ClearFaults();
  void ReleaseStalls();
  // Lets `bytes` more body bytes of the metered requests go out.
  void LetThrough(int64_t bytes);

  std::vector<HttpRequest> Requests() const;
  int64_t BodyBytesSent() const;
  // Waits until the condition holds for the request log, checked at every change of the log
  // (a request, or body bytes sent). False when the time-out passes first. The condition runs
  // under the server's lock: it must not call the server.
  bool WaitUntil(const std::function<bool(const std::vector<HttpRequest>&)>& condition, int timeout_ms);
  void ClearLog();
  // Closes every port and connection and waits for the server's threads; the destructor calls it.
  void Stop();

 private:
  struct Content;
  struct Answer;
  // Where a request's entry sits in the log (the log may be cleared meanwhile).
  struct LogSlot {
    uint64_t generation;
    size_t index;
  };

  void AcceptLoop(int host);
  void ServeConnection(int host, SOCKET socket);
  bool Serve(ServerStream& stream, HttpRequest& request);
  Answer Prepare(HttpRequest& request, LogSlot& slot, std::vector<Fault>& faults);
  bool SendBody(ServerStream& stream, const Answer& answer, const std::vector<Fault>& faults, LogSlot slot);
  void CountSent(LogSlot slot, int64_t bytes);
  // Waits until `ready` holds, checked under the lock at every change; false when the server stops
  // or the client closes first.
  bool WaitOnClient(ServerStream& stream, const std::function<bool()>& ready);
  // Takes up to `wanted` of the body bytes let through, once there are some; 0 when the server
  // stops or the client closes first.
  int64_t TakeLetThrough(ServerStream& stream, int64_t wanted);
  // Waits until the time or until the server stops; true when it stops.
  bool WaitForStop(std::chrono::steady_clock::time_point until);

  bool tls_ = false;
  SSL_CTX* tls_context_ = nullptr;
  std::vector<SOCKET> listeners_;
  std::vector<int> ports_;
  std::vector<std::thread> accept_threads_;
  std::vector<std::thread> connection_threads_;  // guarded by mutex_

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> stopping_{false};
  bool stalls_released_ = false;
  int64_t let_through_ = 0;
  std::map<std::string, std::shared_ptr<const Content>> contents_;
  std::vector<Fault> faults_;
  std::vector<HttpRequest> log_;
  uint64_t log_generation_ = 0;
  std::map<std::pair<int, std::string>, int> tries_;
  int64_t bytes_sent_ = 0;
};

}  // namespace test_servers
