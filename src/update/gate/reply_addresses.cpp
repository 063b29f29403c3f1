/*
 * Each parser clears its main address list, parses the outer reply, and then parses again the JSON
 * held in it as a string. A missing required list means false, while the optional pre-download
 * list may stay empty without failing the call.
 */
#include "update/gate/reply_addresses.h"

#include <json/json.h>

#include "app/json/json_util.h"

bool ParseGateDlcAddresses(const std::string& reply, std::vector<std::string>& addresses,
                           std::vector<std::string>& preDownloadAddresses, std::string& error,
                           bool wantPreDownload) {
  addresses.clear();
  // Without wantPreDownload the caller's second list keeps its contents.
  if (wantPreDownload) preDownloadAddresses.clear();
  Json::Value root;
  if (!ParseJsonText(reply, root, error)) return false;
  if (!FindJsonStringList(root, "DlcAddr", addresses)) {
    error = "Get DlcAddr failed";
    return false;
  }
  if (!wantPreDownload) return true;
  Json::Value others;
  // "Others" carries JSON as a text; any other kind, or a text that is not JSON, names nothing.
  if (!FindJsonMember(root, "Others", others) || !others.isString()) return true;
  Json::Value options;
  std::string ignored;
  if (ParseJsonText(others.asString(), options, ignored))
    FindJsonStringList(options, "PreDlcAddr", preDownloadAddresses);
  return true;
}

bool ParsePreDownloadReply(const std::string& reply, std::vector<std::string>& addresses,
                           std::string& error) {
  addresses.clear();
  Json::Value root;
  if (!ParseJsonText(reply, root, error)) return false;
  std::vector<std::string> info;
  if (!FindJsonStringList(root, "info", info)) return false;
  Json::Value first;
  // front() needs at least one element, so this relies on FindJsonStringList returning false for
  // an empty list.
  if (!ParseJsonText(info.front(), first, error)) return false;
  return FindJsonStringList(first, "JAPAN_pc_addr", addresses);
}
