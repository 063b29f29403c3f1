/*
 * Records calls on a render context as lines of text, so tests can compare what was drawn and in
 * which order without any pixels. Each method formats its arguments and passes the line to Log,
 * which appends it to a log that several contexts can share. Size, origin and transparency are the
 * state kept here, because callers get the old values back or depend on a change being reported.
 * Only picks lines out of a log afterwards.
 */
#include "recording_render_context.h"

#include <cstdio>

#include "ui/core/image_info.h"

namespace paint_test {

// Writes the four edges, not a width and height. Four 32-bit numbers with signs and commas need at
// most 48 characters with the terminator, so the buffer suffices.
std::string Text(const RECT& rect) {
  char text[64];
  std::snprintf(text, sizeof(text), "%ld,%ld,%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
  return text;
}

namespace {

// Pads to eight digits, so a colour with a small alpha keeps its leading zeros and the text stays
// comparable.
std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08lX", value);
  return text;
}

std::string Point(POINT point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

}  // namespace

std::vector<std::string> RecordingRenderContext::Only(const std::vector<std::string>& log,
                                                      const std::vector<std::string>& prefixes) {
  std::vector<std::string> kept;
  for (const std::string& line : log) {
    for (const std::string& prefix : prefixes) {
      // The prefix must stand at the start of the line, so "Clip" does not pick up "ClearClip" or
      // "cache:Clip".
      if (line.compare(0, prefix.size(), prefix) == 0) {
        kept.push_back(line);
        // Keeps a line from being added twice when it matches two prefixes.
        break;
      }
    }
  }
  return kept;
}

// The context's name goes in front of every line, which tells a surface's calls from those of the
// main context in a shared log.
void RecordingRenderContext::Log(const std::string& line) { log_->push_back(name_ + line); }

bool RecordingRenderContext::Resize(int width, int height, bool) {
  // An unchanged size returns false and leaves no line, so a "Resize" in the log means the surface
  // really changed.
  if (width == width_ && height == height_) return false;
  width_ = width;
  height_ = height;
  Log("Resize " + std::to_string(width) + "x" + std::to_string(height));
  return true;
}

void RecordingRenderContext::ClearAlpha(const RECT& rect, int alpha) {
  Log("ClearAlpha " + Text(rect) + " " + std::to_string(alpha));
}

void RecordingRenderContext::RestoreAlpha(const RECT& dirty, const RECT& padding, int alpha) {
  Log("RestoreAlpha " + Text(dirty) + " " + Text(padding) + " " + std::to_string(alpha));
}

// Hands back the previous setting, so a caller can restore it later.
bool RecordingRenderContext::SetRenderTransparent(bool transparent) {
  const bool old = transparent_;
  transparent_ = transparent;
  Log(std::string("Transparent ") + (transparent ? "on" : "off"));
  return old;
}

// Logs the resulting origin and not the offset: moving by 2,3 from 1,1 gives "Origin 3,4".
// SetWindowOrg uses the same wording, so both read alike in the log.
POINT RecordingRenderContext::OffsetWindowOrg(POINT offset) {
  const POINT old = origin_;
  origin_.x += offset.x;
  origin_.y += offset.y;
  Log("Origin " + Point(origin_));
  return old;
}

POINT RecordingRenderContext::SetWindowOrg(POINT origin) {
  const POINT old = origin_;
  origin_ = origin;
  Log("Origin " + Point(origin_));
  return old;
}

void RecordingRenderContext::SetClip(const RECT& rect) { Log("Clip " + Text(rect)); }

void RecordingRenderContext::SetRoundClip(const RECT& rect, int width, int height) {
  Log("RoundClip " + Text(rect) + " " + std::to_string(width) + "x" + std::to_string(height));
}

bool RecordingRenderContext::AlphaBlend(int x, int y, int cx, int cy, HDC src, int src_x, int src_y, int src_cx,
                                        int src_cy, BYTE alpha) {
  (void)src;
  // Turns positions and sizes into edges: x 10, y 20 with 20 x 30 is logged as 10,20,30,50. The
  // source handle is not recorded.
  Log("Blend " + Text(RECT{x, y, x + cx, y + cy}) + " from " + Text(RECT{src_x, src_y, src_x + src_cx, src_y + src_cy}) +
      " alpha " + std::to_string(alpha));
  return true;
}

void RecordingRenderContext::DrawImage(const RECT& paint, HBITMAP, bool, const RECT& dest, const RECT& source,
                                       const RECT& corners, BYTE fade, bool x_tiled, bool y_tiled) {
  // Only the color matrix version writes the line. The null image passed here makes it end in "
  // null", which marks a draw that came in as a bitmap.
  DrawImageWithColorMatrix(paint, nullptr, dest, source, corners, fade, x_tiled, y_tiled);
}

void RecordingRenderContext::DrawImageWithColorMatrix(const RECT& paint, Gdiplus::Image* image, const RECT& dest,
                                                      const RECT& source, const RECT& corners, BYTE fade,
                                                      bool x_tiled, bool y_tiled) {
  // Brief in the control tests cuts this line at " source", " fade" and " paint", so these words
  // and their order must stay in step with it.
  Log("Image " + Text(dest) + " source " + Text(source) + " corner " + Text(corners) + " fade " +
      std::to_string(fade) + (x_tiled ? " xtiled" : "") + (y_tiled ? " ytiled" : "") + " paint " + Text(paint) +
      (image ? "" : " null"));
}

void RecordingRenderContext::DrawColor(const RECT& rect, const std::wstring& color_name, BYTE alpha) {
  // A missing name counts as no drawing. Otherwise the name is logged unresolved, copied character
  // by character, which suits plain ASCII names only.
  if (color_name.empty()) return;
  Log("Color " + Text(rect) + " " + std::string(color_name.begin(), color_name.end()) + " " + std::to_string(alpha));
}

// Logs the colour value where the overload above logs a name, so the log shows which of the two a
// control called.
void RecordingRenderContext::DrawColor(const RECT& rect, DWORD argb, BYTE alpha) {
  Log("Color " + Text(rect) + " " + Hex(argb) + " " + std::to_string(alpha));
}

void RecordingRenderContext::DrawLine(const RECT& rect, int width, DWORD argb) {
  Log("Line " + Text(rect) + " " + std::to_string(width) + " " + Hex(argb));
}

void RecordingRenderContext::DrawRect(const RECT& rect, int width, DWORD argb) {
  Log("Rect " + Text(rect) + " " + std::to_string(width) + " " + Hex(argb));
}

void RecordingRenderContext::DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD argb) {
  // The corner size is written as width x height, so 6 by 4 reads "6x4", followed by the line
  // width and the colour.
  Log("RoundRect " + Text(rect) + " " + std::to_string(round.cx) + "x" + std::to_string(round.cy) + " " +
      std::to_string(width) + " " + Hex(argb));
}

}  // namespace paint_test
