#include "ui/render/text/ellipsis.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/core/cut_place.h"

namespace ui {

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";
constexpr wchar_t kIsolateStart = 0x2068;
constexpr wchar_t kIsolateEnd = 0x2069;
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

bool IsCutPlace(const std::wstring& text, size_t at) { return ui::IsCutPlace(text.c_str(), text.size(), at); }

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The prefix of `length` characters, moved back to a cut place, without trailing blanks.
std::wstring Prefix(const std::wstring& text, size_t length) {
  while (length > 0 && !IsCutPlace(text, length)) --length;
  std::wstring prefix = text.substr(0, length);
  while (!prefix.empty() && IsBlank(prefix.back())) prefix.pop_back();
  return prefix;
}

// The start of the suffix of at most `length` characters, moved on to a cut place.
size_t SuffixStart(const std::wstring& text, size_t length) {
  size_t start = text.size() - std::min(length, text.size());
  while (start < text.size() && !IsCutPlace(text, start)) ++start;
  return start;
}

// The longest n in [0, most] for which make(n) fits, found by halving (what fits for n fits for
// less); -1 when not even make(0) fits.
int LongestFitting(size_t most, const std::function<std::wstring(size_t)>& make,
                   const std::function<bool(const std::wstring&)>& fits) {
  if (!fits(make(0))) return -1;
  size_t low = 0, high = most;
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (fits(make(middle))) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return static_cast<int>(low);
}

// A value of a text set off by isolate marks, as found in the text without the marks.
struct Span {
  size_t start;
  size_t length;
};

// The text without its isolate marks, and where the values they set off stand in it.
std::wstring WithoutMarks(const std::wstring& text, std::vector<Span>* spans) {
  std::wstring plain;
  size_t open = std::wstring::npos;
  for (wchar_t c : text) {
    if (c == kIsolateStart) {
      open = plain.size();
    } else if (c == kIsolateEnd) {
      if (open != std::wstring::npos && spans && plain.size() > open) spans->push_back({open, plain.size() - open});
      open = std::wstring::npos;
    } else {
      plain += c;
    }
  }
  return plain;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// How many of the `kept` characters of a value cut in its middle come from its start: half of
// them; but a path keeps its first part (its drive) and its last one (the folder or file it
// names) whole as soon as it has room for both, and shares the rest out between them.
size_t HeadLength(const std::wstring& value, size_t kept) {
  const size_t first = value.find_first_of(L"\\/");
  size_t end = value.size();
  while (end > 0 && IsSeparator(value[end - 1])) --end;
  const size_t last = end > 0 ? value.find_last_of(L"\\/", end - 1) : std::wstring::npos;
  if (first == std::wstring::npos || last == std::wstring::npos || last <= first) return kept - kept / 2;
  const size_t root = first + 1;
  const size_t name = value.size() - last;
  if (kept < root + name) return kept - kept / 2;
  const size_t rest = kept - root - name;
  return root + rest - rest / 2;
}

// The value at `span` of the text cut in its middle to `kept` characters around "…": its start
// and its end stay (a path keeps its drive and the folder or file it names).
std::wstring CutInside(const std::wstring& text, const Span& span, size_t kept) {
  const std::wstring value = text.substr(span.start, span.length);
  if (kept >= value.size()) return text;
  const size_t head_length = HeadLength(value, kept);
  const std::wstring head = Prefix(value, head_length);
  const std::wstring tail = value.substr(SuffixStart(value, kept - head_length));
  return text.substr(0, span.start) + head + kEllipsis + tail + text.substr(span.start + span.length);
}

// The text cut with "…" at its end to what fits, as for a text without values.
std::wstring CutAtEnd(const std::wstring& text, const std::function<bool(const std::wstring&)>& fits) {
  const int kept = LongestFitting(text.size(), [&text](size_t n) { return Prefix(text, n) + kEllipsis; }, fits);
  return Prefix(text, kept < 0 ? 0 : static_cast<size_t>(kept)) + kEllipsis;
}

}  // namespace

std::wstring WithoutIsolateMarks(const std::wstring& text) {
  if (text.find_first_of(L"\u2068\u2069") == std::wstring::npos) return text;
  return WithoutMarks(text, nullptr);
}

std::wstring CutWithEllipsis(const std::wstring& text, const std::function<bool(const std::wstring&)>& fits) {
  std::vector<Span> spans;
  std::wstring cut = WithoutMarks(text, &spans);
  if (fits(cut)) return cut;
  // The values give way first, the last first; each keeps what fits of its start and end.
  for (size_t i = spans.size(); i-- > 0;) {
    const std::wstring whole = cut;
    const Span span = spans[i];
    const int kept =
        LongestFitting(span.length, [&whole, span](size_t n) { return CutInside(whole, span, n); }, fits);
    cut = CutInside(whole, span, kept < 0 ? 0 : static_cast<size_t>(kept));
    if (kept >= 0) return cut;
  }
  return CutAtEnd(cut, fits);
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
