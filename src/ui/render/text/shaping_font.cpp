#include "ui/render/text/shaping_font.h"

#include <algorithm>
#include <map>
#include <memory>

namespace ui {

namespace {

// Uniscribe's caches, one per font identity, freed at exit.
class ScriptCaches {
 public:
  ~ScriptCaches() {
    for (auto& entry : caches_) ScriptFreeCache(entry.second.get());
  }
  SCRIPT_CACHE* For(const std::wstring& identity) {
    auto& cache = caches_[identity];
    if (!cache) cache = std::make_unique<SCRIPT_CACHE>(nullptr);
    return cache.get();
  }

 private:
  std::map<std::wstring, std::unique_ptr<SCRIPT_CACHE>> caches_;
};

ScriptCaches& Caches() {
  static ScriptCaches caches;
  return caches;
}

// The device context fonts are selected into for shaping; made once, kept for the process.
HDC ShapingDc() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace

ShapingFont::ShapingFont(HFONT font, const std::wstring& identity) : dc_(ShapingDc()) {
  if (!dc_ || !font) return;
  previous_ = SelectObject(dc_, font);
  if (!previous_ || previous_ == HGDI_ERROR) {
    previous_ = nullptr;
    return;
  }
  cache_ = Caches().For(identity);
  TEXTMETRICW metrics = {};
  if (!GetTextMetricsW(dc_, &metrics)) return;
  ascent_ = metrics.tmAscent;
  line_height_ = metrics.tmHeight;
  OUTLINETEXTMETRICW outline = {};
  outline.otmSize = sizeof(outline);
  if (GetOutlineTextMetricsW(dc_, sizeof(outline), &outline)) {
    underline_offset_ = std::max(1, -outline.otmsUnderscorePosition);
    underline_size_ = std::max(1, static_cast<int>(outline.otmsUnderscoreSize));
  }
  valid_ = true;
}

ShapingFont::~ShapingFont() {
  if (previous_) SelectObject(dc_, previous_);
}

}  // namespace ui
