#pragma once

#include <string>

#include "ui/controls/button/button.h"
#include "ui/controls/button/selectable.h"

namespace ui {

// A button with a selected state that each activation toggles, with its own images (kinds 2
// and 3), background colours and text colour while selected ("CheckBox", "CheckBoxBox").
// Instantiated for Control and Box only (check_box.cpp).
template <typename InheritType = Control>
class CheckBoxTemplate : public ButtonTemplate<InheritType>, public Selectable {
 public:
  CheckBoxTemplate();

  // The background image, else the first state image, else the first selected image: an
  // auto-sized check box with only selected images still sizes to them.
  ImageDrawAttributes* GetBkImage() override;
  // Toggles (when activatable); sends no click.
  void Activate() override;
  bool HasHotState() override;
  // The check box's attributes first, then the button's.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;

  bool IsSelected() const override { return selected_; }
  // Nothing for the current state; otherwise stores it, sends select or unselect when asked
  // and in a window, and repaints.
  void Selected(bool select, bool send_event) override;

  const std::wstring& GetSelectedTextColor() const { return selected_text_color_; }
  void SetSelectedTextColor(const std::wstring& color);
  const std::wstring& GetSelectedStateColor(int state) const { return selected_colors_.GetStateColor(state); }
  void SetSelectedStateColor(int state, const std::wstring& color);
  // A selected image (kind 2) or selected fore image (kind 3) of a state.
  AttributeResult SetSelectedImage(int kind, int state, const std::wstring& image_string);
  // Selected: the selected images instead of the plain state images.
  void CollectPaintImages(std::vector<ImageDrawAttributes*>& records) override;

 protected:
  void PaintStatusColor(IRenderContext* render) override;
  void PaintStatusImage(IRenderContext* render) override;
  void PaintText(IRenderContext* render) override;

  // The state flag alone, for the option's own Selected.
  void StoreSelected(bool selected) { selected_ = selected; }

 private:
  static const AttributeTable& CheckBoxAttributes();

  bool selected_ = false;
  std::wstring selected_text_color_;
  StateColors selected_colors_;
};

using CheckBox = CheckBoxTemplate<Control>;
using CheckBoxBox = CheckBoxTemplate<Box>;

extern template class CheckBoxTemplate<Control>;
extern template class CheckBoxTemplate<Box>;

}  // namespace ui
