#include "support/text_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <iterator>

#include "app/records/language_tables.h"
#include "support/child_process.h"
#include "support/golden_image.h"
#include "support/test_paths.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/label/label.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/language/language_table.h"
#include "ui/core/language/placeholder_text.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"
#include "ui/render/text/text_effect.h"

namespace testing_support {

namespace {

// Private-use characters no language text holds: a key between the first two, each value the
// window filled into one of its placeholders between the last two.
constexpr wchar_t kKeyStart = L'\uE000';
constexpr wchar_t kKeyEnd = L'\uE001';
constexpr wchar_t kValueStart = L'\uE002';
constexpr wchar_t kValueEnd = L'\uE003';

// The placeholders of a language text in their order, as the UI fills them: "%ls", "%s" and
// "{pN}"; "%%" is none.
std::vector<std::wstring> PlaceholdersOf(const std::wstring& text) {
  std::vector<std::wstring> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, L"%%") == 0) {
      ++i;
    } else if (text.compare(i, 3, L"%ls") == 0) {
      found.push_back(L"%ls");
      i += 2;
    } else if (text.compare(i, 2, L"%s") == 0) {
      found.push_back(L"%s");
      ++i;
    } else if (text.compare(i, 2, L"{p") == 0) {
      size_t end = i + 2;
      while (end < text.size() && iswdigit(text[end])) ++end;
      if (end > i + 2 && end < text.size() && text[end] == L'}') {
        found.push_back(text.substr(i, end + 1 - i));
        i = end;
      }
    }
  }
  return found;
}

const ui::LanguageTable& English() {
  static ui::LanguageTable* english = [] {
    auto* table = new ui::LanguageTable();
    table->LoadFile(LanguageFilePath("en"));
    return table;
  }();
  return *english;
}

// The values for FillPlaceholders in a language, from the values given to the English text's
// placeholders: by number when the English text numbers them, else in order.
std::vector<std::wstring> FillValues(const std::wstring& key, const std::vector<std::wstring>& values) {
  const std::vector<std::wstring> slots = PlaceholdersOf(English().GetString(key));
  std::vector<std::wstring> fill;
  bool numbered = false;
  for (size_t i = 0; i < slots.size() && i < values.size(); ++i) {
    if (slots[i][0] != L'{') continue;
    numbered = true;
    const size_t number = std::wcstoul(slots[i].c_str() + 2, nullptr, 10);
    if (number == 0) continue;
    if (fill.size() < number) fill.resize(number);
    fill[number - 1] = values[i];
  }
  return numbered ? fill : values;
}

std::string Utf8(const std::wstring& text) {
  std::string out;
  ui::TextUtil::WideToUtf8(text, out);
  return out;
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
int Width(const RECT& r) { return std::max(0L, r.right - r.left); }
int Height(const RECT& r) { return std::max(0L, r.bottom - r.top); }

// What the boxes around a control leave of rect: each box cuts it, except in a direction a box
// on the way scrolls in (what it holds can be scrolled into view, past the boxes around it too).
RECT VisiblePart(const ui::Control* control, RECT rect) {
  bool scrolls_across = false, scrolls_down = false;
  for (const ui::Box* box = control->GetParent(); box; box = box->GetParent()) {
    const auto* scrolling = dynamic_cast<const ui::ScrollableBox*>(box);
    scrolls_across = scrolls_across || (scrolling && scrolling->GetHorizontalScrollBar());
    scrolls_down = scrolls_down || (scrolling && scrolling->GetVerticalScrollBar());
    const RECT pos = box->GetPos(true);
    if (!scrolls_across) rect.left = std::max(rect.left, pos.left), rect.right = std::min(rect.right, pos.right);
    if (!scrolls_down) rect.top = std::max(rect.top, pos.top), rect.bottom = std::min(rect.bottom, pos.bottom);
  }
  return rect;
}

// The named boxes around a control and its own name, or for a control without a name the keys
// of its text: "setting_pages/2/(STRING_ABOUT_NOTICE)".
std::wstring PathOf(const ui::Control* control, const std::wstring& keys) {
  std::wstring path = control->GetName().empty() ? L"(" + (keys.empty() ? L"text" : keys) + L")" : control->GetName();
  for (const ui::Box* box = control->GetParent(); box; box = box->GetParent()) {
    if (!box->GetName().empty()) path = box->GetName() + L"/" + path;
  }
  return path;
}

// How a text is laid out: its font, style and the rectangle it is drawn in, what of that rectangle
// the boxes around leave, and what of a line drawn past it can show.
struct TextPlace {
  std::wstring font;
  bool single_line = true;
  UINT style = DT_SINGLELINE;
  int spacing = 0;  // a text effect's extra pixels per character
  RECT rect = {};
  RECT visible = {};
  // Text drawn without clipping (DT_NOCLIP, or through a text effect) reaches past rect as far as
  // the control's own rectangle when it clips to it, and the boxes around cut that; other text
  // is clipped to rect.
  RECT room = {};
};

// What the boxes around a control leave of the room its text may be drawn in.
RECT RoomOf(const ui::Control* control, const RECT& rect, bool clipped_to_rect) {
  constexpr LONG kFar = 1 << 20;
  const RECT pos = control->GetPos(true);
  const RECT unclipped = control->IsClipToPos() ? pos : RECT{pos.left - kFar, pos.top - kFar, pos.right + kFar, pos.bottom + kFar};
  return VisiblePart(control, clipped_to_rect ? rect : unclipped);
}

template <typename L>
TextPlace PlaceOf(L& label) {
  TextPlace place;
  place.font = label.GetFont();
  place.single_line = label.IsSingleLine();
  place.style = place.single_line ? (label.GetTextStyle() | DT_SINGLELINE) : (label.GetTextStyle() & ~DT_SINGLELINE);
  if (const ui::ITextEffect* effect = label.GetTextEffect()) place.spacing = effect->GetMode();
  const RECT pos = label.GetPos(true);
  const RECT padding = label.GetTextPadding();
  place.rect = RECT{pos.left + padding.left, pos.top + padding.top, pos.right - padding.right, pos.bottom - padding.bottom};
  place.visible = Intersect(place.rect, VisiblePart(&label, pos));
  place.room = RoomOf(&label, place.rect, !(place.style & DT_NOCLIP) && !label.GetTextEffect());
  return place;
}

// A combo box draws its item's text in its own rectangle less the item's text padding, one line
// centred down and clipped to that rectangle; its own padding keeps the arrow.
TextPlace ComboPlace(ui::Combo& combo, const ui::ListContainerElement& item) {
  TextPlace place;
  place.font = item.GetFont();
  place.style = DT_SINGLELINE | DT_VCENTER;
  const RECT pos = combo.GetPos(true);
  const RECT inner = combo.GetPaddingPos();
  const RECT padding = item.GetTextPadding();
  place.rect = RECT{std::max(pos.left + padding.left, inner.left), pos.top + padding.top,
                    std::min(pos.right - padding.right, inner.right), pos.bottom - padding.bottom};
  place.visible = Intersect(place.rect, VisiblePart(&combo, pos));
  place.room = RoomOf(&combo, place.rect, true);
  return place;
}

// The top of a line `height` high drawn in rect with the style's vertical alignment.
LONG LineTop(const RECT& rect, UINT style, int height) {
  if (style & DT_VCENTER) return rect.top + (Height(rect) - height) / 2;
  if (style & DT_BOTTOM) return rect.bottom - height;
  return rect.top;
}

// The pixels a text lacks in its place: across, and down.
SIZE Missing(ui::IRenderContext& render, const TextPlace& place, const std::wstring& text) {
  if (text.empty()) return SIZE{0, 0};
  if (place.single_line) {
    const RECT measured = render.MeasureText(text, place.font, place.style, 0);
    const int width = Width(measured) + place.spacing * static_cast<int>(text.size());
    // The line where it is drawn, against the room it may show in (a measure holds one pixel more
    // than the line, as across).
    const int line = std::max(0, Height(measured) - 1);
    const LONG top = LineTop(place.rect, place.style, line);
    const int down = std::max(0L, place.room.top - top) + std::max(0L, top + line - place.room.bottom);
    return SIZE{std::max(0, width - Width(place.visible)), down};
  }
  const int wrap = Width(place.rect);
  if (wrap <= 0) return SIZE{Width(render.MeasureText(text, place.font, place.style | DT_SINGLELINE, 0)), 0};
  const RECT measured = render.MeasureText(text, place.font, place.style, wrap);
  // A measured width holds one pixel more than the text: wrapped lines may take the whole width.
  return SIZE{std::max(0, Width(measured) - 1 - Width(place.visible)),
              std::max(0, Height(measured) - Height(place.visible))};
}

ui::Control* FindNamed(ui::Control* control, const std::wstring& name) {
  if (!control || control->GetName() == name) return control;
  auto* box = dynamic_cast<ui::Box*>(control);
  for (int i = 0; box && i < box->GetCount(); ++i) {
    if (ui::Control* found = FindNamed(box->GetItemAt(static_cast<size_t>(i)), name)) return found;
  }
  return nullptr;
}

ui::LabelTemplate<ui::Control>* AsLeaf(ui::Control* control) {
  return dynamic_cast<ui::LabelTemplate<ui::Control>*>(control);
}
ui::LabelTemplate<ui::Box>* AsLabelBox(ui::Control* control) { return dynamic_cast<ui::LabelTemplate<ui::Box>*>(control); }

}  // namespace

TextRecipe TextRecipe::Key(const std::wstring& key, std::vector<std::wstring> values, const std::wstring& suffix) {
  TextRecipe recipe;
  recipe.pieces_.push_back(Piece{key, std::move(values), L""});
  if (!suffix.empty()) recipe.pieces_.push_back(Piece{L"", {}, suffix});
  return recipe;
}

TextRecipe TextRecipe::Parse(const std::wstring& shown) {
  TextRecipe recipe;
  std::wstring literal;
  auto flush = [&] {
    if (!literal.empty()) recipe.pieces_.push_back(Piece{L"", {}, literal});
    literal.clear();
  };
  size_t i = 0;
  while (i < shown.size()) {
    const size_t key_end = shown[i] == kKeyStart ? shown.find(kKeyEnd, i + 1) : std::wstring::npos;
    if (key_end == std::wstring::npos) {
      literal += shown[i++];
      continue;
    }
    flush();
    Piece piece{shown.substr(i + 1, key_end - i - 1), {}, L""};
    i = key_end + 1;
    while (i < shown.size() && shown[i] == kValueStart) {
      const size_t value_end = shown.find(kValueEnd, i + 1);
      if (value_end == std::wstring::npos) break;
      piece.values.push_back(shown.substr(i + 1, value_end - i - 1));
      i = value_end + 1;
    }
    recipe.pieces_.push_back(std::move(piece));
  }
  flush();
  return recipe;
}

std::wstring TextRecipe::In(const ui::LanguageTable& language) const {
  std::wstring text;
  for (const Piece& piece : pieces_) {
    text += piece.key.empty() ? piece.literal
                              : ui::FillPlaceholders(language.GetString(piece.key), FillValues(piece.key, piece.values));
  }
  return text;
}

std::wstring TextRecipe::Keys() const {
  std::wstring keys;
  for (const Piece& piece : pieces_) {
    if (piece.key.empty()) continue;
    if (!keys.empty()) keys += L"+";
    keys += piece.key;
  }
  return keys;
}

std::wstring LanguageFilePath(const std::string& code) {
  return SourcePath(L"resources\\lang\\" + std::wstring(code.begin(), code.end()) + L".ini");
}

const std::vector<std::wstring>& LanguageKeys() {
  static const std::vector<std::wstring> keys = [] {
    std::vector<std::wstring> found;
    std::wstring text;
    ui::TextUtil::Utf8ToWide(ReadFileBytes(LanguageFilePath("en")), text);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      const std::wstring line = text.substr(start, end - start);
      start = end + 1;
      const size_t equals = line.find(L'=');
      if (line.empty() || line[0] == L';' || equals == std::wstring::npos) continue;
      std::wstring key = line.substr(0, equals);
      key.erase(key.find_last_not_of(L" \t") + 1);
      key.erase(0, key.find_first_not_of(L"\xFEFF \t"));
      if (!key.empty()) found.push_back(key);
    }
    return found;
  }();
  return keys;
}

void LoadKeyMarkingLanguage() {
  std::wstring file;
  for (const std::wstring& key : LanguageKeys()) {
    file += key + L" = " + kKeyStart + key + kKeyEnd;
    for (const std::wstring& slot : PlaceholdersOf(English().GetString(key))) file += kValueStart + slot + kValueEnd;
    file += L"\n";
  }
  const std::string bytes = Utf8(file);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return;
  if (void* target = GlobalLock(block)) {
    memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(block);
    ui::LanguageTable::Instance().LoadMemory(block);
  }
  GlobalFree(block);
}

std::string Describe(const std::vector<TextCut>& cuts) {
  std::string text;
  for (const TextCut& cut : cuts) {
    text += Utf8(cut.place) + " [" + cut.language + "] lacks " + std::to_string(cut.missing_width) + " px across, " +
            std::to_string(cut.missing_height) + " px down: \"" + Utf8(cut.text) + "\"\n";
  }
  return text;
}

::testing::AssertionResult NothingCut(const std::vector<TextCut>& cuts) {
  if (cuts.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(cuts);
}

std::vector<TextCut> MeasureWindowTexts(const std::wstring& window_name, ui::Window* window) {
  TextFitCheck check(window_name, window);
  return check.MeasureInEveryLanguage();
}

// A control that shows a text and the texts it is measured with: a label shows them one at a
// time; a combo box shows one of its items, each measured.
struct TextFitCheck::Shown {
  ui::Control* control = nullptr;
  ui::Combo* combo = nullptr;
  std::vector<TextRecipe> texts;

  void Show(const std::wstring& text) const {
    if (auto* leaf = AsLeaf(control)) leaf->SetText(text);
    if (auto* box = AsLabelBox(control)) box->SetText(text);
  }
  std::wstring Place(const std::wstring& window) const {
    return window + L": " + PathOf(control, texts.empty() ? L"" : texts[0].Keys());
  }
};

TextFitCheck::TextFitCheck(const std::wstring& window_name, ui::Window* window, ui::Control* part)
    : window_name_(window_name), window_(window), part_(part ? part : window->GetRoot()) {
  if (part_) Collect(part_);
}

TextFitCheck::~TextFitCheck() = default;

void TextFitCheck::Collect(ui::Control* control) {
  if (!control->IsVisible()) return;
  if (auto* combo = dynamic_cast<ui::Combo*>(control)) {
    auto shown = std::make_unique<Shown>();
    shown->control = combo;
    shown->combo = combo;
    ui::ListBox* list = combo->GetListBox();
    for (int i = 0; list && i < list->GetCount(); ++i) {
      if (auto* item = AsLabelBox(list->GetItemAt(static_cast<size_t>(i)))) {
        shown->texts.push_back(TextRecipe::Parse(item->GetText()));
      }
    }
    shown_.push_back(std::move(shown));
    return;
  }
  std::wstring text;
  if (auto* leaf = AsLeaf(control)) text = leaf->GetText();
  if (auto* box = AsLabelBox(control)) text = box->GetText();
  if (!text.empty()) {
    auto shown = std::make_unique<Shown>();
    shown->control = control;
    shown->texts.push_back(TextRecipe::Parse(text));
    shown_.push_back(std::move(shown));
  }
  if (auto* box = dynamic_cast<ui::Box*>(control)) {
    for (int i = 0; i < box->GetCount(); ++i) Collect(box->GetItemAt(static_cast<size_t>(i)));
  }
}

void TextFitCheck::Vary(const std::wstring& control_name, std::vector<TextRecipe> texts) {
  for (auto& shown : shown_) {
    if (shown->control->GetName() != control_name || shown->combo) continue;
    shown->texts.insert(shown->texts.end(), texts.begin(), texts.end());
    return;
  }
  ui::Control* control = FindNamed(part_, control_name);
  if (!control || (!AsLeaf(control) && !AsLabelBox(control))) {
    ADD_FAILURE() << Utf8(window_name_) << " has no text control named " << Utf8(control_name);
    return;
  }
  auto shown = std::make_unique<Shown>();
  shown->control = control;
  shown->texts = std::move(texts);
  shown_.push_back(std::move(shown));
}

void TextFitCheck::ShowFirstTexts(const ui::LanguageTable& language) {
  for (const auto& shown : shown_) {
    if (!shown->combo) {
      if (!shown->texts.empty()) shown->Show(shown->texts[0].In(language));
      continue;
    }
    // Each item in the language, so that the box shows its chosen one so.
    ui::ListBox* list = shown->combo->GetListBox();
    for (size_t i = 0; i < shown->texts.size() && list && static_cast<int>(i) < list->GetCount(); ++i) {
      if (auto* item = AsLabelBox(list->GetItemAt(i))) item->SetText(shown->texts[i].In(language));
    }
  }
}

// The whole tree laid out again, as the window's next paint would lay out what changed; without
// painting, which would cost more than the measuring.
void TextFitCheck::LayOut() {
  if (ui::Control* root = window_->GetRoot()) root->SetPos(root->GetPos(true));
}

void TextFitCheck::MeasureAll(const ui::LanguageTable& language, const std::string& code, std::vector<TextCut>& cuts) {
  ui::IRenderContext* render = window_->GetRenderContext();
  auto add = [&](const Shown& shown, const TextPlace& place, const std::wstring& text) {
    const SIZE missing = Missing(*render, place, text);
    if (missing.cx == 0 && missing.cy == 0) return;
    TextCut cut{shown.Place(window_name_), code, text, static_cast<int>(missing.cx), static_cast<int>(missing.cy)};
    const bool known = std::any_of(cuts.begin(), cuts.end(), [&](const TextCut& other) {
      return other.place == cut.place && other.language == cut.language && other.text == cut.text;
    });
    if (!known) cuts.push_back(std::move(cut));
  };
  for (const auto& shown : shown_) {
    if (shown->combo) {
      ui::ListBox* list = shown->combo->GetListBox();
      for (size_t i = 0; i < shown->texts.size() && list && static_cast<int>(i) < list->GetCount(); ++i) {
        auto* item = dynamic_cast<ui::ListContainerElement*>(list->GetItemAt(i));
        if (item) add(*shown, ComboPlace(*shown->combo, *item), shown->texts[i].In(language));
      }
    } else if (auto* leaf = AsLeaf(shown->control)) {
      add(*shown, PlaceOf(*leaf), leaf->GetText());
    } else if (auto* box = AsLabelBox(shown->control)) {
      add(*shown, PlaceOf(*box), box->GetText());
    }
  }
}

std::vector<TextCut> TextFitCheck::Measure(const std::string& language_code) {
  std::vector<TextCut> cuts;
  const std::wstring path = LanguageFilePath(language_code);
  ui::LanguageTable language;
  if (!language.LoadFile(path) || !ui::LanguageTable::Instance().LoadFile(path)) {
    cuts.push_back(TextCut{window_name_, language_code, L"(no language file)", 0, 0});
    return cuts;
  }
  ShowFirstTexts(language);
  LayOut();
  MeasureAll(language, language_code, cuts);
  for (const auto& shown : shown_) {
    if (shown->combo || shown->texts.size() < 2) continue;
    for (size_t i = 1; i < shown->texts.size(); ++i) {
      shown->Show(shown->texts[i].In(language));
      LayOut();
      MeasureAll(language, language_code, cuts);
    }
    shown->Show(shown->texts[0].In(language));
    LayOut();
  }
  return cuts;
}

void TextFitCheck::SaveShot(const std::string& code) const {
  ui::IRenderContext* surface = window_->GetRenderContext();
  if (!surface || !surface->GetBits()) return;
  const RECT part = Intersect(part_->GetPos(true), RECT{0, 0, surface->GetWidth(), surface->GetHeight()});
  if (Width(part) == 0 || Height(part) == 0) return;
  window_->Invalidate(part);
  window_->Paint();
  GdiFlush();
  const int stride = surface->GetWidth() * 4;
  const PixelImage shot =
      CopyPixels(surface->GetBits() + part.top * stride + part.left * 4, Width(part), Height(part), stride);
  std::wstring name = window_name_;
  std::replace(name.begin(), name.end(), L' ', L'_');
  SaveScreenshot(OverBackground(shot, 0x202428), L"text_fit_" + name + L"_" + std::wstring(code.begin(), code.end()) + L".png");
}

std::vector<TextCut> TextFitCheck::MeasureInEveryLanguage() {
  static const char* const kShown[] = {"en", "ar", "th", "ja", "ru", "de", "fr"};
  std::vector<TextCut> cuts;
  std::vector<std::string> codes(std::begin(kLanguageCodes), std::end(kLanguageCodes));
  // English last: the window is left as it opened.
  std::stable_partition(codes.begin(), codes.end(), [](const std::string& code) { return code != "en"; });
  for (const std::string& code : codes) {
    std::vector<TextCut> found = Measure(code);
    cuts.insert(cuts.end(), found.begin(), found.end());
    if (std::find(std::begin(kShown), std::end(kShown), code) != std::end(kShown)) SaveShot(code);
  }
  return cuts;
}

}  // namespace testing_support
