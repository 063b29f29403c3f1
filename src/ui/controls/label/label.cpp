/*
 * Stores a control's text and its look, measures it for automatic sizing and paints it. The
 * setters keep a value and then ask for a new layout or a repaint; EstimateText and PaintText read
 * the stored values later, both through GetText. Both also call SyncedTextStyle first, because the
 * single-line flag is kept apart from the style bits. The text effect is optional: the first
 * setter that needs it creates it, and from then on it takes part in the estimated width and in
 * the drawing call.
 */
#include "ui/controls/label/label.h"

#include <algorithm>
#include <type_traits>

#include "ui/controls/label/label_attributes.h"
#include "ui/controls/label/text_style.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"
#include "ui/render/render_factory.h"
#include "ui/render/text/text_effect.h"

namespace ui {

namespace {

// Reduces the measured rectangle to its extents, so its origin does not matter: left 2, right 52,
// top 0, bottom 16 gives 50 by 16. A width_limit of 0 is what EstimateText passes when there is no
// fixed width.
SIZE MeasuredSize(IRenderContext* render, const std::wstring& text, const std::wstring& font_id, UINT style,
                  int width_limit) {
  const RECT measured = render->MeasureText(text, font_id, style, width_limit);
  return SIZE{measured.right - measured.left, measured.bottom - measured.top};
}

// The number of characters that the effect's spacing widens: all of a single line, else the
// longest of the lines.
int SpacedCharacters(const std::wstring& text, bool single_line) {
  if (single_line) return static_cast<int>(text.size());
  size_t longest = 0;
  size_t start = 0;
  // With "ab\ncde" the first pass finds the break at 2 and counts 2, the second starts at 3, ends
  // at 6 and counts 3, so the result is 3. The last line sets start to size + 1, which ends the
  // loop; the test on equality lets an empty last line through, which counts 0.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return static_cast<int>(longest);
}

}  // namespace

template <typename InheritType>
LabelTemplate<InheritType>::LabelTemplate() {
  text_colors_.SetControl(this);
  // The defaults go straight into text_colors_ rather than through SetStateTextColor, so
  // construction asks for no repaint.
  text_colors_.SetStateColor(kControlStateNormal, GlobalResources::GetDefaultTextColor());
  text_colors_.SetStateColor(kControlStateDisabled, GlobalResources::GetDefaultDisabledTextColor());
  // A bare leaf label sizes itself to its text; a box keeps the stretch of every box.
  if constexpr (!std::is_base_of_v<Box, InheritType>) {
    // Automatic size on an axis makes EstimateText fill that axis in and makes a text change
    // arrange the ancestors instead of only repainting.
    this->fixed_width_ = kSizeAuto;
    this->fixed_height_ = kSizeAuto;
  }
}

// Defined here and not in the header because unique_ptr needs the complete ITextEffect to delete
// it, and text_effect.h is included in this file.
template <typename InheritType>
LabelTemplate<InheritType>::~LabelTemplate() = default;

template <typename InheritType>
void LabelTemplate<InheritType>::Activate() {
  if (!this->IsActivatable() || !this->GetWindow()) return;
  this->SendEvent(EventType::Click);
}

// A hot text colour is enough by itself; the base class is asked only when there is none.
template <typename InheritType>
bool LabelTemplate<InheritType>::HasHotState() {
  return text_colors_.HasHotColor() || InheritType::HasHotState();
}

template <typename InheritType>
AttributeResult LabelTemplate<InheritType>::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // A name the label's table knows ends here, so the base class does not see it.
  AttributeResult result = LabelAttributes().Apply(*this, name, value);
  if (result.known()) return result;
  return InheritType::SetAttribute(name, value);
}

// Built on the first call and then shared by all labels of the same form. The two forms have a
// table each, since the setters inside are typed to the concrete label class.
template <typename InheritType>
const AttributeTable& LabelTemplate<InheritType>::LabelAttributes() {
  static const AttributeTable table = MakeLabelAttributeTable<LabelTemplate<InheritType>>();
  return table;
}

template <typename InheritType>
std::wstring LabelTemplate<InheritType>::GetText() const {
  // The literal text wins over the id. The string is looked up on each call and not stored, so the
  // label holds no copy that could go stale.
  if (text_.empty() && !text_id_.empty()) return LanguageTable::Instance().GetString(text_id_);
  return text_;
}

template <typename InheritType>
std::string LabelTemplate<InheritType>::GetUTF8Text() const {
  std::string utf8;
  TextUtil::WideToUtf8(GetText(), utf8);
  return utf8;
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetText(const std::wstring& text) {
  // Compares with the literal text, not with what is shown: while a text id supplies the string
  // and text_ is empty, setting an empty text changes nothing and the id's string stays.
  if (text == text_) return;
  text_ = text;
  ArrangeOrInvalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetUTF8Text(const std::string& text) {
  std::wstring wide;
  TextUtil::Utf8ToWide(text, wide);
  SetText(wide);
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetTextId(const std::wstring& id, bool clear_text) {
  // The same id still goes on when clear_text is set, because a literal text may be hiding the
  // id's string. Without clear_text a new id is stored, but stays hidden as long as text_ is not
  // empty.
  if (id == text_id_ && !clear_text) return;
  text_id_ = id;
  if (clear_text) text_.clear();
  ArrangeOrInvalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetUTF8TextId(const std::string& id, bool clear_text) {
  std::wstring wide;
  TextUtil::Utf8ToWide(id, wide);
  SetTextId(wide, clear_text);
}

template <typename InheritType>
ITextEffect* LabelTemplate<InheritType>::EnsureTextEffect() {
  // Can return null when there is no render factory, so callers must test the result. The label
  // owns the effect once it is made.
  if (text_effect_) return text_effect_.get();
  IRenderFactory* factory = GlobalResources::GetRenderFactory();
  if (factory) text_effect_.reset(factory->CreateTextEffect());
  return text_effect_.get();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetOutlineEffect(const std::wstring& color1, const std::wstring& color2,
                                                  int width, bool gradient) {
  ITextEffect* effect = EnsureTextEffect();
  if (!effect) return;
  // The colour names are resolved now, once. The state colours are different: they are kept as
  // names and resolved at each paint.
  effect->SetOutlineGradient(GlobalResources::GetColor(color1), GlobalResources::GetColor(color2), width,
                             gradient);
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetGradientEffect(const std::wstring& color1, const std::wstring& color2,
                                                   float x, float y) {
  ITextEffect* effect = EnsureTextEffect();
  if (!effect) return;
  effect->SetTextGradient(GlobalResources::GetColor(color1), GlobalResources::GetColor(color2), x, y);
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetGradientEffectMode(int mode) {
  if (text_effect_) text_effect_->SetMode(mode);
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetTextStyle(UINT style) {
  // The single-line bit passed here does not last: SyncedTextStyle sets it again from single_line_
  // before measuring and painting. Use SetSingleLine to change it.
  text_style_ = style;
  this->Invalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetSingleLine(bool single_line) {
  if (single_line_ == single_line) return;
  single_line_ = single_line;
  this->Invalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetLineLimit(bool line_limit) {
  if (line_limit_ == line_limit) return;
  line_limit_ = line_limit;
  this->Invalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetTextPadding(RECT padding) {
  text_padding_ = padding;
  ArrangeOrInvalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetFont(const std::wstring& font_id) {
  font_id_ = font_id;
  this->Invalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::SetStateTextColor(int state, const std::wstring& color) {
  if (state == kControlStateHot) this->GetAnimationManager().SetFadeHot(true);
  text_colors_.SetStateColor(state, color);
  this->Invalidate();
}

template <typename InheritType>
void LabelTemplate<InheritType>::ArrangeOrInvalidate() {
  // One automatic axis is enough, since new content may then change the label's size and with it
  // the place of its neighbours. With both axes settled the size cannot follow the text, and a
  // repaint will do.
  if (this->GetFixedWidth() == kSizeAuto || this->GetFixedHeight() == kSizeAuto) {
    this->ArrangeAncestor();
  } else {
    this->Invalidate();
  }
}

template <typename InheritType>
RECT LabelTemplate<InheritType>::GetTextRect() const {
  // For a control at 10, 10, 110, 40 with padding 4, 2, 4, 2 the text gets 14, 12, 106, 38.
  RECT rect = this->pos_;
  rect.left += text_padding_.left;
  rect.top += text_padding_.top;
  rect.right -= text_padding_.right;
  rect.bottom -= text_padding_.bottom;
  return rect;
}

template <typename InheritType>
UINT LabelTemplate<InheritType>::SyncedTextStyle() {
  // Writes the result back to the member, because DrawLabelText reads text_style_ directly.
  text_style_ = WithSingleLine(text_style_, single_line_);
  return text_style_;
}

template <typename InheritType>
SIZE LabelTemplate<InheritType>::EstimateText(SIZE available, bool* re_estimate) {
  const UINT style = SyncedTextStyle();
  SIZE result = {0, 0};
  const std::wstring text = GetText();
  Window* window = this->GetWindow();
  // Without text the estimate is 0 by 0, padding not included. The same holds outside a window,
  // since the render context that measures comes from it.
  if (text.empty() || !window || !window->GetRenderContext()) return result;
  IRenderContext* render = window->GetRenderContext();

  const int fixed_width = this->GetFixedWidth();
  const int fixed_height = this->GetFixedHeight();
  const int padding_x = text_padding_.left + text_padding_.right;
  const int padding_y = text_padding_.top + text_padding_.bottom;
  // A fixed width limits the measurement, so the height counts the lines wrapped at that width;
  // negative values, which are sizing modes, pass 0 instead.
  SIZE measured = MeasuredSize(render, text, font_id_, style, fixed_width >= 0 ? fixed_width : 0);
  if (fixed_width == kSizeAuto) result.cx = measured.cx + padding_x;
  if (fixed_height == kSizeAuto) {
    // A wrapping label that may stretch wraps at the space it is given and asks again next time.
    if (!single_line_ && fixed_width == kSizeAuto && this->GetMaxWidth() == kSizeStretch) {
      // The height now depends on the width offered, so the result must not be reused for another
      // width.
      if (re_estimate) *re_estimate = true;
      // With 108 available and 8 of horizontal padding the text has 100. A text measured 250 wide
      // is then taken as 100 wide, and only the height is measured again at that limit; adding the
      // padding gives back 108.
      const int available_width = available.cx - padding_x;
      if (measured.cx > available_width) {
        measured.cx = available_width;
        measured.cy = MeasuredSize(render, text, font_id_, style, available_width).cy;
      }
    }
    // Set again because wrapping may have narrowed the width stored above.
    result.cx = measured.cx + padding_x;
    result.cy = measured.cy + padding_y;
  }
  // The mode is the extra space per character: mode 2 with a longest line of 10 characters adds
  // 20.
  if (text_effect_) result.cx += text_effect_->GetMode() * SpacedCharacters(text, single_line_);
  return result;
}

template <typename InheritType>
void LabelTemplate<InheritType>::DrawLabelText(IRenderContext* render, const RECT& rect, const std::wstring& text,
                                               DWORD color, BYTE fade) {
  if (text_effect_) {
    render->DrawTextEx(rect, text, color, font_id_, text_style_, text_effect_.get(), line_limit_);
  } else {
    render->DrawText(rect, text, color, font_id_, text_style_, fade, line_limit_);
  }
}

template <typename InheritType>
void LabelTemplate<InheritType>::PaintText(IRenderContext* render) {
  const std::wstring text = GetText();
  if (text.empty() || !render) return;
  const RECT rect = GetTextRect();
  const int state = TextColorState(this->GetState(), text_colors_);
  const DWORD color = GlobalResources::GetColor(text_colors_.GetStateColor(state));
  // Called for its effect on text_style_, which the drawing below uses; the returned copy is not
  // needed.
  SyncedTextStyle();

  // The hot colour fades in over the normal one while the hot fade plays.
  const bool cross_fade = this->GetAnimationManager().HasAnimation(kAnimationHot) &&
                          (state == kControlStateNormal || state == kControlStateHot) &&
                          text_colors_.HasHotColor();
  // Outside a hot fade one opaque pass in the state's colour is enough.
  if (!cross_fade) {
    DrawLabelText(render, rect, text, color, 255);
    return;
  }
  // The order matters: the normal colour is the opaque ground, and the hot colour goes over it
  // with the fade's alpha. At alpha 128 the text looks about halfway between the two. An empty
  // normal colour leaves the ground out.
  const std::wstring& normal = text_colors_.GetStateColor(kControlStateNormal);
  if (!normal.empty()) DrawLabelText(render, rect, text, GlobalResources::GetColor(normal), 255);
  const int hot_alpha = this->GetHotAlpha();
  // At 0 the hot pass would add nothing. The cap comes before the cast because a BYTE would turn
  // 256 into 0.
  if (hot_alpha > 0) {
    DrawLabelText(render, rect, text, GlobalResources::GetColor(text_colors_.GetStateColor(kControlStateHot)),
                  static_cast<BYTE>(std::min(hot_alpha, 255)));
  }
}

// The header declares both forms extern, so these two lines supply the code other files link to.
// Another base type needs a line here and one in the header.
template class LabelTemplate<Control>;
template class LabelTemplate<Box>;

}  // namespace ui
