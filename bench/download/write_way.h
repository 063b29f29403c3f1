#pragma once

#include <string>

// How a plain program writes the pieces of one range into the file. Under Wine the ways differ
// several times over in cost (a write with an OVERLAPPED offset on a synchronous handle costs
// 3-15 times a plain one), so the bench measures them and the floor writes the cheapest way.
enum class WriteWay {
  kSeek,    // a handle per range, SetFilePointerEx before each WriteFile (the download manager's way)
  kFollow,  // a handle per range, placed once at the range's start; each WriteFile follows the last
  kOffset,  // a handle per range, each WriteFile at its offset in an OVERLAPPED (a positional write)
};

// The way named by its text ("seek", "follow", "offset"); false for another text.
bool ParseWriteWay(const std::string& name, WriteWay* way);
