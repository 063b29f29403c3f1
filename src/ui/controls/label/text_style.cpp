/*
 * Turns align values and the single-line switch into DrawText style bits and picks the state whose
 * text colour applies, storing nothing: the caller keeps the returned value.
 */
#include "ui/controls/label/text_style.h"

#include "ui/core/image/state_colors.h"

namespace ui {

namespace {

struct AlignKeyword {
  const wchar_t* word;
  UINT clear;
  UINT set;
};

// In the order they are looked for; later keywords win over earlier ones.
constexpr AlignKeyword kAlignKeywords[] = {
    {L"left", DT_CENTER | DT_RIGHT | DT_VCENTER, 0},
    {L"center", DT_RIGHT, DT_CENTER},
    {L"right", DT_CENTER | DT_VCENTER, DT_RIGHT},
    {L"top", DT_VCENTER | DT_BOTTOM, 0},
    {L"vcenter", DT_BOTTOM, DT_CENTER | DT_VCENTER},
    {L"bottom", DT_VCENTER, DT_BOTTOM},
};

}  // namespace

UINT ApplyTextAlignment(UINT style, const std::wstring& align) {
  for (const AlignKeyword& keyword : kAlignKeywords) {
    if (align.find(keyword.word) == std::wstring::npos) continue;
    // Clearing before setting keeps rival bits apart: "right,bottom" on a DT_CENTER | DT_VCENTER
    // style first gives DT_RIGHT, then DT_RIGHT | DT_BOTTOM.
    style = (style & ~keyword.clear) | keyword.set;
  }
  return style;
}

UINT WithSingleLine(UINT style, bool single_line) {
  return single_line ? (style | DT_SINGLELINE) : (style & ~static_cast<UINT>(DT_SINGLELINE));
}

int TextColorState(int state, const StateColors& colors) {
  auto has = [&colors](int candidate) { return !colors.GetStateColor(candidate).empty(); };
  if (state == kControlStatePushed) {
    if (has(kControlStatePushed)) return kControlStatePushed;
    // A pushed control without its own colour goes on as hot, so the next test can still end at
    // normal.
    state = kControlStateHot;
  }
  if (state == kControlStateHot || state == kControlStateDisabled) {
    return has(state) ? state : kControlStateNormal;
  }
  return kControlStateNormal;
}

}  // namespace ui
