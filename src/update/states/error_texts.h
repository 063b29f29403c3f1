#pragma once

// An update failure's text and detail are shown in the error box, sent as a usage event and
// written to the transfer trace. What failed can be a whole reply or map of any size, so what
// they carry is kept to a few lines: enough to name the entry or the start of the reply.

#include <cstddef>
#include <string>

// The most bytes an error text or detail keeps, the cut mark included.
constexpr size_t kMaxErrorTextBytes = 300;

// The text itself when it is short enough; else its start, cut between two UTF-8 characters,
// followed by "...".
std::string BoundedErrorText(const std::string& text);

// The text up to its first line break, bounded as above: what a reply says first.
std::string FirstLineOf(const std::string& text);
