#pragma once

// The gate service's reply as the prepare state reads it. The launcher pass takes its options
// and download hosts from the JSON document held in "Others"; the game pass takes the top-level
// "DlcAddr" and, in "CDN", possibly the remote game version map itself.

#include <string>

struct GateReplyResult {
  bool ok = false;
  // Why a game-pass reply failed: "Parse Failed:" and the reader's message, or "Invalid DlcAddr".
  std::string errorText;
  // The game reply carried a usable remote game map: it is in the launcher context and in
  // "tmp_version_map.txt" of the game folder, so it need not be fetched again.
  bool carriedRemoteMap = false;
};

// Thread 1. Applies what the reply's "Others" says (patch option, switches, the TransToGame file,
// download hosts, web view address, forced launcher update). Fails without download hosts.
GateReplyResult ParseLauncherGateReply(const std::string& reply);

// Thread 1. Takes the download hosts and, when usable, the remote game map. Fails without hosts.
GateReplyResult ParseGameGateReply(const std::string& reply);
