#pragma once

#include <cstdint>
#include <string>

// The text a transfer's failure carries when the local file, not the network, failed:
// "open:(<path>) failed,errno:<n>" when the file could not be created or opened, and
// "write:(<path>) failed,errno:<n>" when the disk refused its data (inside the message of a -3
// failure). n is the Win32 error.

std::string FileFailureText(const char* operation, const std::string& path, uint32_t error);

// The file and the error of such a text anywhere in a failure message; false when the message
// holds none (the failure is the network's or the server's).
bool FindFileFailure(const std::string& message, std::string* path, uint32_t* error);
