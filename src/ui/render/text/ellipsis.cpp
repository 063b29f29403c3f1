#include "ui/render/text/ellipsis.h"

#include <windows.h>

#include <memory>

#include "ui/core/text_bounds.h"

namespace ui {

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";
// Measurements are floats; a hair over the edge still fits.
constexpr Gdiplus::REAL kSlack = 0.5f;

class FitTest {
 public:
  FitTest(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
          const Gdiplus::RectF& layout)
      : graphics_(graphics), font_(font), layout_(layout), format_(format.Clone()) {
    single_line_ = (format.GetFormatFlags() & Gdiplus::StringFormatFlagsNoWrap) != 0;
    // Measured whole: no trimming and no line limit, so overflow shows in the size.
    format_->SetTrimming(Gdiplus::StringTrimmingNone);
    format_->SetFormatFlags(format.GetFormatFlags() & ~Gdiplus::StringFormatFlagsLineLimit);
  }

  bool Fits(const std::wstring& text) const {
    if (text.empty()) return true;
    const Gdiplus::RectF bounds_in(0, 0, single_line_ ? 0.0f : layout_.Width, 0);
    Gdiplus::RectF box;
    if (graphics_.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font_, bounds_in,
                                format_.get(), &box) != Gdiplus::Ok) {
      return true;  // nothing better to go on: leave the text alone
    }
    if (single_line_) return box.Width <= layout_.Width + kSlack;
    return box.Height <= layout_.Height + kSlack;
  }

 private:
  Gdiplus::Graphics& graphics_;
  const Gdiplus::Font& font_;
  Gdiplus::RectF layout_;
  std::unique_ptr<Gdiplus::StringFormat> format_;
  bool single_line_ = false;
};

// The prefix of `length` characters, moved back off the middle of a cluster, without trailing
// blanks.
std::wstring Prefix(const std::wstring& text, size_t length) {
  while (length > 0 && length < text.size() && ContinuesCluster(text[length])) --length;
  std::wstring prefix = text.substr(0, length);
  while (!prefix.empty() && (prefix.back() == L' ' || prefix.back() == L'\t')) prefix.pop_back();
  return prefix;
}

}  // namespace

std::wstring CutWithEllipsis(const std::wstring& text, const std::function<bool(const std::wstring&)>& fits) {
  if (fits(text)) return text;
  // Binary search for the longest prefix that fits with the ellipsis.
  size_t low = 0, high = text.size();
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (fits(Prefix(text, middle) + kEllipsis)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return Prefix(text, low) + kEllipsis;
}

std::wstring FitWithEllipsis(Gdiplus::Graphics& graphics, const std::wstring& text,
                             const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
                             const Gdiplus::RectF& layout) {
  FitTest test(graphics, font, format, layout);
  return CutWithEllipsis(text, [&test](const std::wstring& candidate) { return test.Fits(candidate); });
}

const std::wstring& EllipsisCache::Fit(Gdiplus::Graphics& graphics, const std::wstring& text,
                                       const Gdiplus::Font& font, const std::wstring& font_key,
                                       const Gdiplus::StringFormat& format, const Gdiplus::RectF& layout) {
  constexpr size_t kLimit = 1024;
  const bool single_line = (format.GetFormatFlags() & Gdiplus::StringFormatFlagsNoWrap) != 0;
  std::wstring key = font_key;
  key += L'\n';
  key += std::to_wstring(layout.Width) + L'x' + std::to_wstring(layout.Height) + (single_line ? L"s" : L"m");
  key += L'\n';
  key += text;
  auto found = cuts_.find(key);
  if (found != cuts_.end()) return found->second;
  if (cuts_.size() >= kLimit) cuts_.clear();
  return cuts_.emplace(std::move(key), FitWithEllipsis(graphics, text, font, format, layout)).first->second;
}

}  // namespace ui
