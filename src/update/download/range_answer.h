#pragma once

// A file range is asked for as "Range: bytes=first-last". Before any byte of the answer is
// written, the answer is judged: its bytes belong at the range's offset only when the host
// honoured the range. A host that did not is at fault (its tries, then the next host), never the
// disk, and none of its answer reaches the file.

#include <cstdint>
#include <string>

// The range a transfer asked for, and the size the map lists for the whole file.
struct AskedRange {
  int64_t first = 0;
  int64_t last = 0;
  int64_t fileSize = 0;
};

// What an answer says of itself: its status (200 or 206), its Content-Range header ("" when it
// has none) and the body length it announces (-1 when it announces none).
struct RangeAnswer {
  long status = 0;
  std::string contentRange;
  int64_t length = -1;
};

// What was wrong with an answer: nothing when `text` is empty.
struct AnswerFault {
  // What the host did, in a few words naming the host as the one at fault, e.g. "the host ignored
  // the byte range 33554432-67108863: 200 with the whole file".
  std::string text;
  // The host has the file in another size than the listed one: no try of any of the file's ranges
  // can do better there.
  bool otherFileSize = false;
};

// Nothing when the answer's bytes belong at the asked offset: a 206 whose Content-Range starts
// there and is of a file of the listed size, or a 200 of the whole file when the whole file was
// asked for (a file of one range, from its start).
AnswerFault JudgeRangeAnswer(const AskedRange& asked, const RangeAnswer& answer);
