#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/core/box/box.h"
#include "ui/core/control/control.h"
#include "ui/render/render_forward.h"

namespace ui {

class AttributeTable;

// The text-bearing control and the base of every text control. One template, two forms: over
// Control a leaf sized by its text ("Label"), over Box a container that also shows a text
// ("LabelBox"). Holds a literal text or a language id, measures it for automatic sizing and
// paints it in the colour of the control state, optionally through a text effect.
// Instantiated for Control and Box only (label.cpp). UI thread only.
template <typename InheritType = Control>
class LabelTemplate : public InheritType {
 public:
  LabelTemplate();
  ~LabelTemplate() override;

  // Sends the click event (41) when activatable and in a window.
  void Activate() override;
  SIZE EstimateText(SIZE available, bool* re_estimate) override;
  bool HasHotState() override;
  // The label's attributes first, then the base's.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;

  // The literal text, or the language string of the text id while the text is empty.
  virtual std::wstring GetText() const;
  virtual std::string GetUTF8Text() const;
  // Nothing for the current text; otherwise re-lays out (auto-sized) or repaints.
  virtual void SetText(const std::wstring& text);
  virtual void SetUTF8Text(const std::string& text);
  // Nothing for the current id unless clear_text, which also empties the literal text.
  virtual void SetTextId(const std::wstring& id, bool clear_text = false);
  virtual std::wstring GetTextId() const { return text_id_; }
  virtual void SetUTF8TextId(const std::string& id, bool clear_text = false);
  // Effect setters make the text effect on first use; colour names go through the colour table.
  virtual void SetOutlineEffect(const std::wstring& color1, const std::wstring& color2, int width,
                                bool gradient);
  virtual void SetGradientEffect(const std::wstring& color1, const std::wstring& color2, float x,
                                 float y);
  // The effect's character spacing; ignored while there is no effect.
  virtual void SetGradientEffectMode(int mode);

  UINT GetTextStyle() const { return text_style_; }
  void SetTextStyle(UINT style);
  bool IsSingleLine() const { return single_line_; }
  void SetSingleLine(bool single_line);
  bool IsLineLimit() const { return line_limit_; }
  void SetLineLimit(bool line_limit);
  RECT GetTextPadding() const { return text_padding_; }
  // Device pixels (already scaled).
  void SetTextPadding(RECT padding);
  const std::wstring& GetFont() const { return font_id_; }
  void SetFont(const std::wstring& font_id);
  const std::wstring& GetStateTextColor(int state) const { return text_colors_.GetStateColor(state); }
  // The hot colour also turns the hot fade on.
  void SetStateTextColor(int state, const std::wstring& color);
  ITextEffect* GetTextEffect() const { return text_effect_.get(); }

 protected:
  void PaintText(IRenderContext* render) override;

  // Re-lays out the ancestors when the size follows the content, else repaints.
  void ArrangeOrInvalidate();
  // The control rectangle less the text padding.
  RECT GetTextRect() const;
  // The text style with the single-line bit taken from the flag.
  UINT SyncedTextStyle();
  const StateColors& GetTextColors() const { return text_colors_; }

 private:
  static const AttributeTable& LabelAttributes();
  ITextEffect* EnsureTextEffect();
  void DrawLabelText(IRenderContext* render, const RECT& rect, const std::wstring& text, DWORD color,
                     BYTE fade);

  std::wstring font_id_;
  UINT text_style_ = DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS;
  bool single_line_ = true;
  bool line_limit_ = false;
  RECT text_padding_ = {0, 0, 0, 0};
  std::wstring text_;
  std::wstring text_id_;
  StateColors text_colors_;
  std::unique_ptr<ITextEffect> text_effect_;
};

using Label = LabelTemplate<Control>;
using LabelBox = LabelTemplate<Box>;

extern template class LabelTemplate<Control>;
extern template class LabelTemplate<Box>;

}  // namespace ui
