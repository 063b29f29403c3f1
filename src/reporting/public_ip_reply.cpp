/*
 * Turns the reply of the public IP request into the address the reports carry. The completion
 * passes the raw reply through PublicIpFromReply, which falls back on the local address when the
 * reply cannot be used, stores the result in the launcher context and then posts the usage events.
 */
#include "reporting/public_ip_reply.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "app/context/launcher_context.h"
#include "update/gate/gate_requests.h"

std::string GetLocalIpAddress() {
  char host[128] = {};
  // Winsock must already be started in this process, otherwise the query fails and the result is
  // empty.
  if (gethostname(host, sizeof(host)) != 0) return std::string();
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return std::string();
  std::string result;
  // Stops at the first entry that converts; the text is copied into result, so the list can be
  // freed afterwards.
  for (const addrinfo* entry = found; entry && result.empty(); entry = entry->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text))) result = text;
  }
  freeaddrinfo(found);
  return result;
}

bool IsIpAddressText(const std::string& text) {
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN || text.find('\0') != std::string::npos) return false;
  in_addr v4;
  in6_addr v6;
  return inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

std::string PublicIpFromReply(int code, const char* data, int size) {
  if (code < 0 || !data || size <= 0) return GetLocalIpAddress();
  // The data comes with a length, so the string is built from both and no terminator is needed.
  const std::string address = RemoveWhiteSpace(std::string(data, static_cast<size_t>(size)));
  if (address.empty()) return address;
  // An error page or a proxy's notice answered in the service's place: not an address to report.
  return IsIpAddressText(address) ? address : GetLocalIpAddress();
}

void OnPublicIpReply(int, int code, std::string, const char* data, int size, std::string) {
  LauncherContext& context = LauncherContext::Instance();
  // Stored before the events are posted, because the reports take the address from the context.
  context.ipAddress = PublicIpFromReply(code, data, size);
  context.PostLauncherDetailEvent("13", "0", "0", "0");
  context.PostAttributionEvent("click_launch_start_open", "0", "0", "0");
}
