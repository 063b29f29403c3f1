#pragma once

#include <windows.h>
#include <usp10.h>

#include <string>

namespace ui {

// A font as Uniscribe shapes with it: its GDI handle selected into a device context of the
// shaping code, the script cache Uniscribe keeps for the font, and the font's line metrics.
// Selected for the life of this object. UI thread only.
class ShapingFont {
 public:
  // `font` stays the caller's; `identity` names the font's face, size and style, under which
  // its script cache is kept for the life of the process.
  ShapingFont(HFONT font, const std::wstring& identity);
  ~ShapingFont();
  ShapingFont(const ShapingFont&) = delete;
  ShapingFont& operator=(const ShapingFont&) = delete;

  HDC dc() const { return dc_; }
  SCRIPT_CACHE* cache() const { return cache_; }
  // Whether the font could be selected.
  bool valid() const { return valid_; }

  int ascent() const { return ascent_; }
  int line_height() const { return line_height_; }
  // The underline's top below the baseline and its thickness.
  int underline_offset() const { return underline_offset_; }
  int underline_size() const { return underline_size_; }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  SCRIPT_CACHE* cache_ = nullptr;
  bool valid_ = false;
  int ascent_ = 0;
  int line_height_ = 0;
  int underline_offset_ = 1;
  int underline_size_ = 1;
};

}  // namespace ui
