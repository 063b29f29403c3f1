#pragma once

#include <string>

// The completion of the public IP request of the launcher pass (thread 1, inside the request):
// the reply without white space becomes the launcher context's ipAddress when it is an IPv4 or
// IPv6 address; a failed request, an empty reply or a reply that is no address gives the first
// IPv4 address of this computer's host name instead (a reply of only white space leaves the text
// empty, so the next launcher pass asks again). Then the launcher-opened usage events go out
// (detail "13", attribution "click_launch_start_open").
void OnPublicIpReply(int user, int code, std::string url, const char* data, int size, std::string error);

// The address text the echo service's reply holds, with the same rules; "" only for a reply of
// only white space or when the fallback finds no address.
std::string PublicIpFromReply(int code, const char* data, int size);

// True for a dotted IPv4 or a textual IPv6 address, nothing around it.
bool IsIpAddressText(const std::string& text);

// The first IPv4 address of this computer's host name as text; "" when there is none.
std::string GetLocalIpAddress();
