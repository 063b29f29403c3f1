#pragma once

#include <string>
#include <utility>
#include <vector>

// Percent-encoding of URL query texts (RFC 3986), for the usage events sent as a query.

// Every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX (upper-case hex).
std::string PercentEncode(const std::string& value);

// "key=value&key=value", each key and value percent-encoded, in the order given.
std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& members);

// A query text made safe to append to a URL after "?": bytes that may not stand in a query
// (controls, space, non-ASCII, and " # < > \ ^ ` { | }) and a '%' that does not begin an escape
// are percent-encoded; everything else, including '&', '=' and valid escapes, stays. A query
// built with BuildQuery comes back unchanged.
std::string EscapeQueryText(const std::string& query);
