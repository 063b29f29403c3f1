#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "update/download/download_task.h"

// Takes one answer for the URL path off the downloads a state still awaits (a path stands there
// once per job that fetches it). False when it awaits none for that path: the answer belongs to
// a list the state has dropped and is not its own.
bool TakeAwaitedDownload(std::multiset<std::string>& awaited, const std::string& urlPath);

// A state that still awaits downloads while the download manager holds none of its transfers
// will never hear of them again (they were dropped behind its back): it fails with this code and
// text instead of waiting for ever.
constexpr int32_t kLostDownloadsCode = -5;
constexpr char kLostDownloadsText[] = "download dropped";
bool LostAwaitedDownloads(const std::multiset<std::string>& awaited, const TransferOwner& owner);
