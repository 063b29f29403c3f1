/*
 * Serves files, generated content and handler results over HTTP on loopback ports, and spoils
 * chosen answers on demand. One thread per port accepts, and each connection gets its own thread,
 * which reads requests in turn: Prepare logs the request and settles status and byte range, Serve
 * sends the head, SendBody the body. A single mutex guards the log, contents, faults and counters;
 * a condition variable wakes both waiting tests and held-back senders. Stop ends the accept
 * threads before it joins the connection threads.
 */
#include "servers/update_service_server.h"

#include <ws2tcpip.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "servers/server_stream.h"

namespace test_servers {
namespace {

const size_t kPieceBytes = 64 * 1024;

struct WinsockUser {
  WinsockUser() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};

// Binding to port 0 lets the system pick a free port, so parallel test runs do not collide;
// getsockname then reads back which one it was. The caller owns the returned socket.
SOCKET ListenOnLoopback(int& port) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) throw std::runtime_error("socket failed");
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof(address);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, SOMAXCONN) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return listener;
}

SSL_CTX* MakeTlsContext(const TlsIdentity& identity) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  BIO* certificates = BIO_new_mem_buf(identity.certificate_pem.data(), static_cast<int>(identity.certificate_pem.size()));
  BIO* key = BIO_new_mem_buf(identity.key_pem.data(), static_cast<int>(identity.key_pem.size()));
  X509* leaf = PEM_read_bio_X509(certificates, nullptr, nullptr, nullptr);
  EVP_PKEY* private_key = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
  bool ok = context && leaf && private_key && SSL_CTX_use_certificate(context, leaf) == 1 &&
            SSL_CTX_use_PrivateKey(context, private_key) == 1;
  // The first certificate in the PEM text is the leaf; whatever follows is sent to clients as the
  // chain. The loop goes on from where the first read left the BIO, so the leaf must come first.
  while (X509* chained = PEM_read_bio_X509(certificates, nullptr, nullptr, nullptr)) {
    SSL_CTX_add_extra_chain_cert(context, chained);  // takes ownership
  }
  X509_free(leaf);
  EVP_PKEY_free(private_key);
  BIO_free(certificates);
  BIO_free(key);
  if (!ok) {
    SSL_CTX_free(context);
    throw std::runtime_error("bad TLS identity");
  }
  return context;
}

// All three criteria must fit. A fault with host 1, an empty path and try number 2 hits the second
// request of each path on host 1.
bool Matches(const Fault& fault, const HttpRequest& request) {
  return (fault.host < 0 || fault.host == request.host) && (fault.path.empty() || fault.path == request.path) &&
         (fault.try_number == 0 || fault.try_number == request.try_number);
}

// The earliest added fault of the kind wins. The pointer leads into the caller's vector, so that
// must outlive it and stay unchanged.
const Fault* FindFault(const std::vector<Fault>& faults, FaultKind kind) {
  for (const Fault& fault : faults) {
    if (fault.kind == kind) return &fault;
  }
  return nullptr;
}

}  // namespace

// Holds either a handler, or a generator with its size. An entry is not changed once it is in the
// map: setting a path again puts a new object there, and an answer being prepared keeps the old
// one through its shared_ptr.
struct UpdateServiceServer::Content {
  int64_t size = 0;
  Generator generator;
  Handler handler;
};

// What goes out for one request: the status line's code, headers and which bytes of the body.
struct UpdateServiceServer::Answer {
  int status = 200;
  std::string content_type = "application/octet-stream";
  std::string extra_headers;
  int64_t first = 0;   // offset of the first body byte in the content
  int64_t length = 0;  // body bytes
  Generator generator;
};

UpdateServiceServer::UpdateServiceServer(int hosts, const TlsIdentity* tls) {
  // The function-local static starts Winsock once per process, before the first socket is made.
  static WinsockUser winsock;
  if (tls != nullptr) {
    tls_ = true;
    tls_context_ = MakeTlsContext(*tls);
  }
  for (int host = 0; host < hosts; ++host) {
    int port = 0;
    listeners_.push_back(ListenOnLoopback(port));
    ports_.push_back(port);
  }
  // Started only after the loop above has filled listeners_, because the accept threads read that
  // vector without the lock.
  for (int host = 0; host < hosts; ++host) accept_threads_.emplace_back(&UpdateServiceServer::AcceptLoop, this, host);
}

UpdateServiceServer::~UpdateServiceServer() {
  // Must come before the context is freed, since connection threads make their TLS sessions from
  // it.
  Stop();
  SSL_CTX_free(tls_context_);
}

std::string UpdateServiceServer::HostUrl(int host) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(ports_[host]) + "/";
}

std::vector<std::string> UpdateServiceServer::HostUrls() const {
  std::vector<std::string> urls;
  for (size_t host = 0; host < ports_.size(); ++host) urls.push_back(HostUrl(static_cast<int>(host)));
  return urls;
}

void UpdateServiceServer::AddFile(const std::string& path, std::string content) {
  auto shared = std::make_shared<const std::string>(std::move(content));
  // The lambda shares ownership of the bytes, so an answer still being sent stays valid when the
  // path gets other content.
  AddGeneratedFile(path, static_cast<int64_t>(shared->size()), [shared](int64_t offset, char* out, size_t size) {
    memcpy(out, shared->data() + offset, size);
  });
}

void UpdateServiceServer::AddGeneratedFile(const std::string& path, int64_t size, Generator generator) {
  auto content = std::make_shared<Content>();
  content->size = size;
  content->generator = std::move(generator);
  std::lock_guard<std::mutex> hold(mutex_);
  contents_[path] = content;
}

void UpdateServiceServer::SetHandler(const std::string& path, Handler handler) {
  auto content = std::make_shared<Content>();
  content->handler = std::move(handler);
  std::lock_guard<std::mutex> hold(mutex_);
  contents_[path] = content;
}

void UpdateServiceServer::AddFault(const Fault& fault) {
  std::lock_guard<std::mutex> hold(mutex_);
  faults_.push_back(fault);
}

void UpdateServiceServer::ClearFaults() {
  std::lock_guard<std::mutex> hold(mutex_);
  faults_.clear();
}

void UpdateServiceServer::ReleaseStalls() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Stays set from here on, so stall faults met later do not hold their connections either.
    stalls_released_ = true;
  }
  changed_.notify_all();
}

void UpdateServiceServer::LetThrough(int64_t bytes) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Adds to what is left over, so bytes may be let through before a metered request arrives.
    let_through_ += bytes;
  }
  changed_.notify_all();
}

std::vector<HttpRequest> UpdateServiceServer::Requests() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return log_;
}

int64_t UpdateServiceServer::BodyBytesSent() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return bytes_sent_;
}

bool UpdateServiceServer::WaitUntil(const std::function<bool(const std::vector<HttpRequest>&)>& condition,
                                    int timeout_ms) {
  std::unique_lock<std::mutex> hold(mutex_);
  return changed_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [&] { return condition(log_); });
}

// Try numbers start at 1 again, so faults tied to a try number can strike anew. The new generation
// makes the slots of answers still on their way stale; without it their bytes would be credited to
// a new entry at the same index.
void UpdateServiceServer::ClearLog() {
  std::lock_guard<std::mutex> hold(mutex_);
  log_.clear();
  tries_.clear();
  bytes_sent_ = 0;
  ++log_generation_;
}

// A repeated call returns at once, so the destructor may follow an explicit Stop. The flag is set
// under the mutex so that a waiter cannot miss it between checking its condition and going to
// sleep.
void UpdateServiceServer::Stop() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  changed_.notify_all();
  // Once the accept threads are gone, nothing adds to connection_threads_ any more, so the swap
  // below catches every connection.
  for (std::thread& thread : accept_threads_) thread.join();
  for (SOCKET listener : listeners_) closesocket(listener);
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    connections.swap(connection_threads_);
  }
  // Joined without the lock, because connection threads need it to count bytes or to leave a wait.
  for (std::thread& thread : connections) thread.join();
}

void UpdateServiceServer::AcceptLoop(int host) {
  while (!stopping_) {
    fd_set pending;
    FD_ZERO(&pending);
    FD_SET(listeners_[host], &pending);
    timeval wait = {0, 50000};  // looks at the stop flag between waits
    if (select(0, &pending, nullptr, nullptr, &wait) <= 0) continue;
    SOCKET connection = accept(listeners_[host], nullptr, nullptr);
    if (connection == INVALID_SOCKET) continue;
    std::lock_guard<std::mutex> hold(mutex_);
    // Checked again under the lock that Stop takes to set the flag: a connection accepted during a
    // stop is closed here instead of getting a thread.
    if (stopping_) {
      closesocket(connection);
      return;
    }
    connection_threads_.emplace_back(&UpdateServiceServer::ServeConnection, this, host, connection);
  }
}

// Serves requests on one connection until the client closes, asks for "close", or an answer ends
// the connection. The stream owns the socket, so each return after its creation closes it.
void UpdateServiceServer::ServeConnection(int host, SOCKET socket) {
  std::unique_ptr<ServerStream> stream;
  if (tls_) {
    DWORD handshake_limit_ms = 10000;  // a client that never speaks must not hold Stop up
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&handshake_limit_ms), sizeof(DWORD));
    stream = MakeTlsStream(socket, tls_context_, stopping_);
  } else {
    stream = MakePlainStream(socket, stopping_);
  }
  if (!stream) return;
  // Lives outside the loop because bytes read beyond one request belong to the next.
  std::string pending;
  for (;;) {
    HttpRequest request;
    if (!ReadHttpRequest(*stream, pending, request)) return;
    request.host = host;
    if (!Serve(*stream, request)) return;
    auto connection = request.headers.find("connection");
    if (connection != request.headers.end() && connection->second == "close") return;
  }
}

// Logs the request, then picks the answer in a fixed order: malformed request, status fault,
// unknown path, handler, file. A status fault therefore also works on a path without content. The
// matching faults are copied, so ClearFaults does not alter an answer already under way.
UpdateServiceServer::Answer UpdateServiceServer::Prepare(HttpRequest& request, LogSlot& slot,
                                                         std::vector<Fault>& faults) {
  std::shared_ptr<const Content> content;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Counted before the faults are matched, as they compare this number. The second request for a
    // path on host 0 gets 2, while the first one for it on host 1 gets 1.
    request.try_number = ++tries_[{request.host, request.path}];
    slot = {log_generation_, log_.size()};
    log_.push_back(request);
    for (const Fault& fault : faults_) {
      if (Matches(fault, request)) faults.push_back(fault);
    }
    auto found = contents_.find(request.path);
    if (found != contents_.end()) content = found->second;
  }
  // Wakes WaitUntil before anything is sent, so a test can act while the answer is still going
  // out.
  changed_.notify_all();

  Answer answer;
  auto whole_text = [&answer](int status, std::string text) {
    // The generator keeps the text alive after this function returns.
    auto body = std::make_shared<const std::string>(std::move(text));
    answer.status = status;
    answer.length = static_cast<int64_t>(body->size());
    answer.generator = [body](int64_t offset, char* out, size_t size) { memcpy(out, body->data() + offset, size); };
  };
  if (request.malformed) {
    whole_text(400, "bad request\n");
    return answer;
  }
  if (const Fault* status = FindFault(faults, FaultKind::kStatus)) {
    whole_text(static_cast<int>(status->value), "injected fault\n");
    return answer;
  }
  if (!content) {
    whole_text(404, "not found\n");
    return answer;
  }
  if (content->handler) {
    // Runs on the connection's thread with the mutex free, so a handler may call methods such as
    // AddFault. Handlers can run at the same time on several connections.
    HttpResponse response = content->handler(request);
    whole_text(response.status, std::move(response.body));
    answer.content_type = response.content_type;
    return answer;
  }
  answer.generator = content->generator;
  answer.length = content->size;
  if (request.range.empty() || FindFault(faults, FaultKind::kIgnoreRange)) return answer;
  int64_t first = 0;
  int64_t last = 0;
  if (!ParseByteRange(request.range, content->size, first, last)) {
    whole_text(416, "");
    answer.extra_headers = "Content-Range: bytes */" + std::to_string(content->size) + "\r\n";
    return answer;
  }
  // The shifted start stops at the last byte, so the length stays at least 1 for positive shifts.
  // Range 100-199 with value 10 becomes 110-199, 90 bytes; with value 500 it becomes 199-199, 1
  // byte.
  if (const Fault* shift = FindFault(faults, FaultKind::kShiftRange)) first = std::min(first + shift->value, last);
  const Fault* other_size = FindFault(faults, FaultKind::kOtherSize);
  answer.status = 206;
  answer.first = first;
  // Both ends are inclusive: 0-99 is 100 bytes.
  answer.length = last - first + 1;
  answer.extra_headers = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                         std::to_string(other_size != nullptr ? other_size->value : content->size) + "\r\n";
  return answer;
}

// Returns whether the connection can take another request. The head goes out before any body fault
// acts, so Content-Length gives the full length even when the body is cut, which is how a client
// can notice it.
bool UpdateServiceServer::Serve(ServerStream& stream, HttpRequest& request) {
  LogSlot slot;
  std::vector<Fault> faults;
  Answer answer = Prepare(request, slot, faults);
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + StatusText(answer.status) + "\r\n" +
                     "Content-Type: " + answer.content_type + "\r\n" +
                     "Content-Length: " + std::to_string(answer.length) + "\r\n" + "Accept-Ranges: bytes\r\n" +
                     answer.extra_headers + "\r\n";
  if (!stream.SendAll(head.data(), head.size())) return false;
  if (request.method == "HEAD") return true;
  return SendBody(stream, answer, faults, slot);
}

bool UpdateServiceServer::SendBody(ServerStream& stream, const Answer& answer, const std::vector<Fault>& faults,
                                   LogSlot slot) {
  const Fault* cut = nullptr;
  for (const Fault& fault : faults) {
    bool cuts = fault.kind == FaultKind::kShortBody || fault.kind == FaultKind::kReset || fault.kind == FaultKind::kStall;
    // With several cutting faults the smallest value wins, and on a tie the one added first.
    if (cuts && (cut == nullptr || fault.value < cut->value)) cut = &fault;
  }
  const bool metered = FindFault(faults, FaultKind::kMetered) != nullptr;
  const Fault* throttle = FindFault(faults, FaultKind::kThrottle);
  int64_t rate = throttle != nullptr && throttle->value > 0 ? throttle->value : 0;
  // A cut beyond the end sends the whole body, and the connection still ends afterwards: value 500
  // on a 100-byte body sends 100.
  int64_t to_send = cut != nullptr ? std::min(cut->value, answer.length) : answer.length;
  size_t piece = kPieceBytes;
  // Throttled pieces hold about 50 ms worth of data to keep the flow even: 200000 bytes per second
  // gives pieces of 10000. The lower limit of 1 keeps rates under 20 from yielding an empty piece.
  if (rate > 0) piece = static_cast<size_t>(std::max<int64_t>(1, std::min<int64_t>(kPieceBytes, rate / 20)));

  std::vector<char> buffer(piece);
  auto start = std::chrono::steady_clock::now();
  for (int64_t sent = 0; sent < to_send;) {
    size_t size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(piece), to_send - sent));
    if (metered) size = static_cast<size_t>(TakeLetThrough(stream, static_cast<int64_t>(size)));
    if (size == 0) return false;  // the server stopped or the client closed while metered
    int64_t offset = answer.first + sent;
    answer.generator(offset, buffer.data(), size);
    for (const Fault& fault : faults) {
      // The value is an offset in the content, not in this answer, so a range request meets the
      // same bad byte. Value 70000 in a piece starting at 65536 flips buffer index 4464.
      if (fault.kind == FaultKind::kFlipByte && fault.value >= offset && fault.value < offset + static_cast<int64_t>(size)) {
        buffer[static_cast<size_t>(fault.value - offset)] ^= 0xFF;
      }
    }
    // The due time is reckoned from the start, so delays do not add up. At 200000 bytes per second
    // the piece after the first 10000 bytes is due at 50 ms; the first piece goes at once.
    if (rate > 0 && WaitForStop(start + std::chrono::microseconds(sent * 1000000 / rate))) return false;
    if (!stream.SendAll(buffer.data(), size)) return false;
    sent += static_cast<int64_t>(size);
    CountSent(slot, static_cast<int64_t>(size));
  }
  if (cut == nullptr) return true;
  if (cut->kind == FaultKind::kReset) {
    stream.Reset();
  } else if (cut->kind == FaultKind::kStall) {
    WaitOnClient(stream, [this] { return stalls_released_; });
  }
  return false;  // the connection ends after a cut body
}

void UpdateServiceServer::CountSent(LogSlot slot, int64_t bytes) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    bytes_sent_ += bytes;
    // Bytes of a request logged before ClearLog still count in the total, but not in any log
    // entry.
    if (slot.generation == log_generation_ && slot.index < log_.size()) log_[slot.index].body_bytes_sent += bytes;
  }
  changed_.notify_all();
}

bool UpdateServiceServer::WaitOnClient(ServerStream& stream, const std::function<bool()>& ready) {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(mutex_);
      // A closing client does not signal changed_, so the wait wakes every 20 ms to look at the
      // socket. `ready` runs under the mutex and is not called once the server is stopping.
      if (changed_.wait_for(hold, std::chrono::milliseconds(20), [&] { return stopping_.load() || ready(); })) {
        return !stopping_.load();
      }
    }
    if (stream.WaitReadable(0)) return false;  // the client gave up and closed
  }
}

int64_t UpdateServiceServer::TakeLetThrough(ServerStream& stream, int64_t wanted) {
  int64_t taken = 0;
  WaitOnClient(stream, [&] {
    // Checking and taking happen under one lock, so two metered requests cannot spend the same
    // bytes. With 1000 let through and 65536 wanted, this takes 1000 and leaves 0 for the next
    // caller.
    taken = std::min(wanted, let_through_);
    let_through_ -= taken;
    return taken > 0;
  });
  return taken;
}

bool UpdateServiceServer::WaitForStop(std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> hold(mutex_);
  // Other notifications only lead to another look at the flag. A time already past returns without
  // waiting.
  return changed_.wait_until(hold, until, [this] { return stopping_.load(); });
}

}  // namespace test_servers
