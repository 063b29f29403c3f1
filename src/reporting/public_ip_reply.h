#pragma once

#include <string>

// The completion of the public IP request of the launcher pass (thread 1, inside the request):
// the reply without white space becomes the launcher context's ipAddress, or, when the request
// failed or the reply is empty, the first IPv4 address of this computer's host name. Then the
// launcher-opened usage events go out (detail "13", attribution "click_launch_start_open").
void OnPublicIpReply(int user, int code, std::string url, const char* data, int size, std::string error);

// The first IPv4 address of this computer's host name as text; "" when there is none.
std::string LocalIpv4Address();
