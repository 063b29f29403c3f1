#include "ui/render/text/line_breaker.h"

#include <cstddef>

namespace ui {

namespace {

// Where the line from `start` ends when the character at `overflow` no longer fits: at the last
// opportunity after the start, else before the cluster holding `overflow`, else (that cluster
// is the line's first) after it.
int LineEnd(const BreakableText& text, int start, int overflow, int last_break) {
  if (last_break > start) return last_break;
  int cluster = overflow;
  while (cluster > start && !text.cluster_start[static_cast<size_t>(cluster)]) --cluster;
  if (cluster > start) return cluster;
  const int length = static_cast<int>(text.advance.size());
  int next = overflow + 1;
  while (next < length && !text.cluster_start[static_cast<size_t>(next)]) ++next;
  return next;
}

int EndOfLine(const BreakableText& text, int start, int wrap_width) {
  const int length = static_cast<int>(text.advance.size());
  if (wrap_width <= 0) return length;
  int width = 0;
  int last_break = -1;
  for (int i = start; i < length; ++i) {
    const size_t at = static_cast<size_t>(i);
    if (i > start && text.break_before[at] && text.cluster_start[at]) last_break = i;
    width += text.advance[at];
    if (i > start && width > wrap_width && !text.white_space[at]) return LineEnd(text, start, i, last_break);
  }
  return length;
}

}  // namespace

std::vector<TextLine> BreakIntoLines(const BreakableText& text, int wrap_width) {
  std::vector<TextLine> lines;
  const int length = static_cast<int>(text.advance.size());
  int start = 0;
  do {
    TextLine line;
    line.start = start;
    line.end = EndOfLine(text, start, wrap_width);
    line.visible_end = line.end;
    while (line.visible_end > start && text.white_space[static_cast<size_t>(line.visible_end - 1)]) {
      --line.visible_end;
    }
    lines.push_back(line);
    start = line.end;
  } while (start < length);
  return lines;
}

}  // namespace ui
