#pragma once

#include <string>
#include <vector>

// Download addresses taken out of service replies.

// A gate reply: "DlcAddr" (a text or an array of texts) into addresses and, with
// wantPreDownload, "PreDlcAddr" of the JSON text held in "Others" into preDownloadAddresses.
// False, with error set, when the reply does not parse or names no download address.
bool ParseGateDlcAddresses(const std::string& reply, std::vector<std::string>& addresses,
                           std::vector<std::string>& preDownloadAddresses, std::string& error,
                           bool wantPreDownload);

// The pre-download service's reply: "JAPAN_pc_addr" of the JSON text that is the first element
// of "info". False when any step fails or no address results.
bool ParsePreDownloadReply(const std::string& reply, std::vector<std::string>& addresses, std::string& error);
