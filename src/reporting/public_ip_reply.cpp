#include "reporting/public_ip_reply.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "app/launcher_context.h"
#include "update/gate_requests.h"

std::string LocalIpv4Address() {
  char host[256] = {};
  if (gethostname(host, sizeof(host)) != 0) return std::string();
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return std::string();
  char text[INET_ADDRSTRLEN] = {};
  const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  std::string result = inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) ? text : "";
  freeaddrinfo(found);
  return result;
}

void OnPublicIpReply(int, int code, std::string, const char* data, int size, std::string) {
  LauncherContext& context = LauncherContext::Instance();
  std::string address;
  if (code == 0 && data && size > 0) address = RemoveWhiteSpace(std::string(data, static_cast<size_t>(size)));
  context.ipAddress = address.empty() ? LocalIpv4Address() : address;
  context.PostLauncherDetailEvent("13", "", "", "");
  context.PostAttributionEvent("click_launch_start_open", "", "", "");
}
