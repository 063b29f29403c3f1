#pragma once

#include <set>
#include <string>

// Takes one answer for the URL path off the downloads a state still awaits (a path stands there
// once per job that fetches it). False when it awaits none for that path: the answer belongs to
// a list the state has dropped and is not its own.
bool TakeAwaitedDownload(std::multiset<std::string>& awaited, const std::string& urlPath);
