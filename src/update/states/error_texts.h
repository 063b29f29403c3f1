#pragma once

// An update failure's text and detail are shown in the error box, sent as a usage event and
// written to the transfer trace. What failed can be a whole reply or map of any size, so what
// they carry is kept to a few lines: enough to name the entry or the start of the reply.

#include <cstddef>
#include <string>

// The text of a failure to write one of the launcher's own files (a map, a record); the detail
// names the file.
constexpr char kSaveFailedText[] = "Save Failed:";

// The most bytes an error text or detail keeps, the cut mark included.
constexpr size_t kMaxErrorTextBytes = 300;

// The text itself when it is short enough; else its start, cut between two UTF-8 characters,
// followed by "...".
std::string BoundedErrorText(const std::string& text);

// The text up to its first line break, bounded as above: what a reply says first.
std::string FirstLineOf(const std::string& text);

// A reply the pass could not use is saved to a file for the publisher (exception\response.txt).
// No real gate reply comes near this size; a larger one is saved up to it.
constexpr size_t kMaxSavedReplyBytes = 64 * 1024;

// The reply itself when it fits; else its first bytes, cut between two UTF-8 characters, and a
// line saying that it was cut and how long the reply was. A reply whose reading stopped at its
// bound (not readWhole) always gets the line, which then says that the reply was longer.
std::string SavedReplyText(const std::string& reply, bool readWhole = true);
