/*
 * Adds a toggled state to a button and switches its painting on that state. Attributes and code
 * fill in the selected colours and images; Activate flips the flag through Selected, which sends
 * the event and repaints. The paint overrides then read the flag and either hand over wholly to
 * the button or draw the selected look. The selected colours have a StateColors of their own,
 * while the selected images sit in the control's common state image set under their own kinds.
 */
#include "ui/controls/button/check_box.h"

#include "ui/core/attribute/attribute_table.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/global_resources.h"
#include "ui/core/image/state_images.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

// The state words of the selected attributes, indexed by control state.
constexpr const wchar_t* kStateWords[] = {L"normal", L"hot", L"pushed", L"disabled"};

// Builds the attribute table for one check box type. The handlers hold no instance and cast the
// control they are given without a check, so the table may be applied only to controls of type
// CheckBox.
template <typename CheckBox>
AttributeTable MakeCheckBoxAttributeTable() {
  AttributeTable table;
  table.Add(L"selected", [](Control& control, const std::wstring& value) {
    // Selected is virtual, so an option read through this table runs its own version, group
    // handling included. The event is asked for, but goes out only once the control is in a
    // window.
    static_cast<CheckBox&>(control).Selected(attribute::ParseBool(value), true);
    return AttributeResult::Applied();
  });
  table.Add(L"selectedtextcolor", [](Control& control, const std::wstring& value) {
    static_cast<CheckBox&>(control).SetSelectedTextColor(value);
    return AttributeResult::Applied();
  });
  // Each pass adds three names: the word at index 1, hot, gives selectedhotimage,
  // selectedforehotimage and selectedhotcolor. The lambdas capture state by value because they run
  // long after the loop has ended.
  for (int state = kControlStateNormal; state <= kControlStateDisabled; ++state) {
    const std::wstring word = kStateWords[state];
    table.Add(L"selected" + word + L"image", [state](Control& control, const std::wstring& value) {
      return static_cast<CheckBox&>(control).SetSelectedImage(kStateImageSelectedBk, state, value);
    });
    table.Add(L"selectedfore" + word + L"image", [state](Control& control, const std::wstring& value) {
      return static_cast<CheckBox&>(control).SetSelectedImage(kStateImageSelectedFore, state, value);
    });
    table.Add(L"selected" + word + L"color", [state](Control& control, const std::wstring& value) {
      static_cast<CheckBox&>(control).SetSelectedStateColor(state, value);
      return AttributeResult::Applied();
    });
  }
  return table;
}

}  // namespace

template <typename InheritType>
CheckBoxTemplate<InheritType>::CheckBoxTemplate() {
  selected_colors_.SetControl(this);
}

template <typename InheritType>
const AttributeTable& CheckBoxTemplate<InheritType>::CheckBoxAttributes() {
  // Built on first use and then shared: one table for the Control form and one for the Box form,
  // not one per check box.
  static const AttributeTable table = MakeCheckBoxAttributeTable<CheckBoxTemplate<InheritType>>();
  return table;
}

template <typename InheritType>
AttributeResult CheckBoxTemplate<InheritType>::SetAttribute(const std::wstring& name, const std::wstring& value) {
  AttributeResult result = CheckBoxAttributes().Apply(*this, name, value);
  if (result.known()) return result;
  return ButtonTemplate<InheritType>::SetAttribute(name, value);
}

template <typename InheritType>
ImageDrawAttributes* CheckBoxTemplate<InheritType>::GetBkImage() {
  if (ImageDrawAttributes* image = ButtonTemplate<InheritType>::GetBkImage()) return image;
  return this->GetStateImageSet().GetFirstStateImage(kStateImageSelectedBk);
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::Activate() {
  if (!this->IsActivatable()) return;
  Selected(!selected_, true);
}

template <typename InheritType>
bool CheckBoxTemplate<InheritType>::HasHotState() {
  // Asked without regard to selected_: a hot colour meant for the selected look counts even while
  // the check box is not selected.
  return selected_colors_.HasHotColor() || ButtonTemplate<InheritType>::HasHotState();
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::Selected(bool select, bool send_event) {
  if (select == selected_) return;
  // Stored before the event, so that a handler reading IsSelected sees the new state, and one that
  // asks for the same state again stops at the check above instead of sending a second event.
  selected_ = select;
  if (this->GetWindow() && send_event) {
    // Taken before the event: asking for the flag afterwards would already touch an object that
    // may be gone.
    const std::weak_ptr<nbase::WeakFlag> alive = this->GetOrCreateWeakFlag();
    this->SendEvent(select ? EventType::Select : EventType::Unselect);
    // A handler may have destroyed the check box.
    if (alive.expired()) return;
  }
  this->Invalidate();
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::SetSelectedTextColor(const std::wstring& color) {
  selected_text_color_ = color;
  this->Invalidate();
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::SetSelectedStateColor(int state, const std::wstring& color) {
  selected_colors_.SetStateColor(state, color);
  this->Invalidate();
}

template <typename InheritType>
AttributeResult CheckBoxTemplate<InheritType>::SetSelectedImage(int kind, int state,
                                                               const std::wstring& image_string) {
  AttributeResult result = this->GetStateImageSet().SetImage(kind, state, image_string);
  if (result.refused()) return result;
  // A repaint alone would not do: GetBkImage can fall back to a selected image for sizing, so a
  // new one may change the layout.
  this->ArrangeOrInvalidate();
  return result;
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::PaintStatusColor(IRenderContext* render) {
  if (!selected_) {
    ButtonTemplate<InheritType>::PaintStatusColor(render);
    return;
  }
  selected_colors_.Paint(render, this->GetPaintRect(), this->GetState());
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::CollectPaintImages(std::vector<ImageDrawAttributes*>& records) {
  if (!selected_) {
    ButtonTemplate<InheritType>::CollectPaintImages(records);
    return;
  }
  // Has to match what is painted while selected: the background image if it has a name, then the
  // two selected kinds. The plain state images are left out because PaintStatusImage does not draw
  // them in this state.
  ImageDrawAttributes& bk = this->GetBkImageRecord();
  if (!bk.image_name.empty()) records.push_back(&bk);
  this->CollectStateImages(kStateImageSelectedBk, records);
  this->CollectStateImages(kStateImageSelectedFore, records);
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::PaintStatusImage(IRenderContext* render) {
  if (!selected_) {
    ButtonTemplate<InheritType>::PaintStatusImage(render);
    return;
  }
  StateImageSet& images = this->GetStateImageSet();
  // The order matters: the fore image is painted second and so lies over the selected background
  // image.
  images[kStateImageSelectedBk].Paint(render, this->GetState(), std::wstring());
  images[kStateImageSelectedFore].Paint(render, this->GetState(), std::wstring());
}

template <typename InheritType>
void CheckBoxTemplate<InheritType>::PaintText(IRenderContext* render) {
  if (!selected_) {
    ButtonTemplate<InheritType>::PaintText(render);
    return;
  }
  const std::wstring text = this->GetText();
  if (text.empty() || !render) return;
  // Selected text: one plain draw, without the effect, the line limit or the hot cross-fade.
  std::wstring color = selected_text_color_;
  if (color.empty()) color = this->GetStateTextColor(kControlStateNormal);
  // Comes last so that it wins over both choices above: a disabled check box shows the disabled
  // colour even when selectedtextcolor is set.
  if (!this->IsEnabled()) color = this->GetStateTextColor(kControlStateDisabled);
  render->DrawText(this->GetTextRect(), text, GlobalResources::GetColor(color), this->GetFont(),
                   this->SyncedTextStyle(), 255, false);
}

template class CheckBoxTemplate<Control>;
template class CheckBoxTemplate<Box>;

}  // namespace ui
