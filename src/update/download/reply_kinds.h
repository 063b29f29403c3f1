#pragma once

// The replies the launcher reads into memory, each with its bound (bounded_reply.h): well above
// the largest reply of its kind, so that only a service at fault meets it.

#include "update/download/bounded_reply.h"

// A version map of 60,000 files takes 11 MiB with paths of 110 characters, 20 MiB with paths of
// 259 (the longest a Windows path leaves a file below the game folder).
constexpr ReplyKind kVersionMapReply = {"version map", 32u << 20};
// A version map of patch files: at most one entry for each file of the game.
constexpr ReplyKind kPatchListReply = {"patch list", 32u << 20};
// The game's gate reply may carry the remote game map as a JSON text ("CDN"), its quotes and
// line breaks escaped: 12 MiB for the 60,000 files of 110 characters above, 21 MiB for those of
// 259.
constexpr ReplyKind kGateReply = {"gate reply", 32u << 20};
// The pre-download service names a few hosts.
constexpr ReplyKind kPreDownloadReply = {"pre-download reply", 1u << 20};
// The player's public address.
constexpr ReplyKind kAddressReply = {"address reply", 64u << 10};
// What an analytics endpoint answers a post with (nobody reads it).
constexpr ReplyKind kPostReply = {"post reply", 64u << 10};
