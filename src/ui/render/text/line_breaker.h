#pragma once

#include <vector>

namespace ui {

// What line breaking needs to know of each character of a paragraph.
struct BreakableText {
  std::vector<int> advance;         // width of the cluster starting here; 0 inside a cluster
  std::vector<bool> cluster_start;  // a cluster (what is never split) starts here
  std::vector<bool> break_before;   // a line may start here (at a cluster start only)
  std::vector<bool> white_space;    // blank: hangs at the end of a line, counts for nothing there
};

struct TextLine {
  int start = 0;
  int end = 0;          // where the next line starts
  int visible_end = 0;  // end less the blanks the line ends with
};

// The paragraph cut into lines no wider than `wrap_width` (0: no limit), greedily at the last
// opportunity that fits. A word wider than the whole width is cut at a cluster boundary; a
// single cluster wider than it gets a line of its own. Blanks at the end of a line do not count
// towards its width. Always at least one line, also for an empty paragraph.
std::vector<TextLine> BreakIntoLines(const BreakableText& text, int wrap_width);

}  // namespace ui
