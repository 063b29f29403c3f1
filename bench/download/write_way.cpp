/*
 * Turns a way's text into its WriteWay by an exact, case-sensitive match; an unknown text leaves
 * `*way` untouched.
 */
#include "write_way.h"

bool ParseWriteWay(const std::string& name, WriteWay* way) {
  const struct {
    const char* name;
    WriteWay way;
  } kWays[] = {{"seek", WriteWay::kSeek}, {"follow", WriteWay::kFollow}, {"offset", WriteWay::kOffset}};
  for (const auto& known : kWays) {
    if (name != known.name) continue;
    *way = known.way;
    return true;
  }
  return false;
}
