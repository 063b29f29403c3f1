/*
 * Turns an image string into a drawing record. ReplaceImageRecord starts from a fresh record,
 * takes the whole string as the image name and then runs Parse, which walks the key='value' pairs
 * and hands each value to the setter KeyTable holds for its key. Setters write to a copy of the
 * record, which replaces the real one only when none of them refuses its value.
 */
#include "ui/core/image/image_draw_attributes.h"

#include <algorithm>
#include <functional>
#include <map>

#include "ui/core/attribute/attribute_values.h"
#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

bool IsParseBlank(wchar_t c) { return c <= 32; }

// The state of one parse: the record being filled and whether a "dest" is scaled.
struct ParseState {
  ImageDrawAttributes& record;
  // Applies only to a "dest" that comes later in the string, since RectKey scales while it parses:
  // destscale='false' has to stand before dest='...' to have an effect.
  bool dest_scale = true;
};

using KeySetter = std::function<AttributeResult(ParseState&, const std::wstring&)>;

AttributeResult RefuseNumber(const wchar_t* key, const wchar_t* expected) {
  return AttributeResult::Refused(std::wstring(L"image key '") + key + L"' expects " + expected);
}

KeySetter RectKey(const wchar_t* key, RECT ImageDrawAttributes::*field, bool scalable) {
  return [key, field, scalable](ParseState& state, const std::wstring& value) {
    auto rect = attribute::ParseRect(value);
    if (!rect) return RefuseNumber(key, L"four integers");
    // The record stores the scaled numbers, so whoever draws with dest must not scale it again.
    if (scalable && state.dest_scale) DpiScaler::Instance().ScaleRect(*rect);
    state.record.*field = *rect;
    return AttributeResult::Applied();
  };
}

const std::map<std::wstring, KeySetter>& KeyTable() {
  static const std::map<std::wstring, KeySetter> table = {
      {L"file", [](ParseState& s, const std::wstring& v) { s.record.image_name = v; return AttributeResult::Applied(); }},
      {L"res", [](ParseState& s, const std::wstring& v) { s.record.image_name = v; return AttributeResult::Applied(); }},
      {L"destscale", [](ParseState& s, const std::wstring& v) { s.dest_scale = attribute::ParseBool(v); return AttributeResult::Applied(); }},
      {L"dest", RectKey(L"dest", &ImageDrawAttributes::dest, true)},
      {L"source", RectKey(L"source", &ImageDrawAttributes::source, false)},
      {L"corner", RectKey(L"corner", &ImageDrawAttributes::corner, false)},
      {L"fade",
       [](ParseState& s, const std::wstring& v) {
         auto fade = attribute::ParseInt(v);
         if (!fade) return RefuseNumber(L"fade", L"an integer");
         // An opacity outside 0..255 means the nearest end, not its low byte.
         s.record.fade = static_cast<uint8_t>(std::min(255, std::max(0, *fade)));
         return AttributeResult::Applied();
       }},
      {L"xtiled", [](ParseState& s, const std::wstring& v) { s.record.x_tiled = attribute::ParseBool(v); return AttributeResult::Applied(); }},
      {L"ytiled", [](ParseState& s, const std::wstring& v) { s.record.y_tiled = attribute::ParseBool(v); return AttributeResult::Applied(); }},
      {L"playcount",
       [](ParseState& s, const std::wstring& v) {
         auto count = attribute::ParseInt(v);
         if (!count) return RefuseNumber(L"playcount", L"an integer");
         s.record.play_count = *count;
         return AttributeResult::Applied();
       }},
  };
  return table;
}

}  // namespace

ImageDrawAttributes::ImageDrawAttributes() { Reset(); }

void ImageDrawAttributes::Reset() {
  image_string.clear();
  image_name.clear();
  dest = RECT{-1, -1, -1, -1};
  source = RECT{-1, -1, -1, -1};
  corner = RECT{0, 0, 0, 0};
  fade = 255;
  x_tiled = y_tiled = false;
  play_count = -1;
}

void ImageDrawAttributes::ReleaseImage() {
  current_frame = 0;
  playing = false;
  image.reset();
  loops_played = 0;
}

AttributeResult ImageDrawAttributes::Parse(const std::wstring& text) {
  // Work on a copy, so that a refusal at a late key also discards what earlier keys of the same
  // string have set.
  ImageDrawAttributes parsed = *this;
  ParseState state{parsed};
  size_t pos = 0;
  const size_t end = text.size();
  while (pos < end) {
    while (pos < end && IsParseBlank(text[pos])) ++pos;
    const size_t name_start = pos;
    while (pos < end && text[pos] != L'=' && !IsParseBlank(text[pos])) ++pos;
    const std::wstring key = text.substr(name_start, pos - name_start);
    while (pos < end && IsParseBlank(text[pos])) ++pos;
    // A plain name such as bg.png ends here: the text runs out without a '=', no setter has run,
    // and the result is still Applied, so the name set by ReplaceImageRecord stands.
    if (pos >= end || text[pos] != L'=') break;
    ++pos;
    while (pos < end && IsParseBlank(text[pos])) ++pos;
    if (pos >= end || text[pos] != L'\'') break;
    const size_t value_start = ++pos;
    const size_t value_end = text.find(L'\'', value_start);
    // A value runs to the next quote and there is no escape, so it cannot hold a quote itself; an
    // unclosed value is dropped, while the pairs before it are kept.
    if (value_end == std::wstring::npos) break;
    const std::wstring value = text.substr(value_start, value_end - value_start);
    pos = value_end + 1;
    if (!value.empty()) {
      auto setter = KeyTable().find(key);
      if (setter != KeyTable().end()) {
        AttributeResult result = setter->second(state, value);
        if (result.refused()) return result;
      }
    }
    // Only a space continues the walk: a tab or line break right after the closing quote ends it,
    // though further blanks after that space are skipped at the top of the loop.
    if (pos >= end || text[pos] != L' ') break;
    ++pos;
  }
  *this = std::move(parsed);
  return AttributeResult::Applied();
}

AttributeResult ReplaceImageRecord(ImageDrawAttributes& record, const std::wstring& image_string) {
  ImageDrawAttributes parsed;
  // Set before Parse so that a file or res key can override the name.
  parsed.image_string = parsed.image_name = image_string;
  AttributeResult result = parsed.Parse(image_string);
  if (result.refused()) return result;
  record.ReleaseImage();
  record = std::move(parsed);
  return result;
}

bool IsRectGiven(const RECT& rect) {
  return rect.left != -1 && rect.top != -1 && rect.right != -1 && rect.bottom != -1;
}

}  // namespace ui
