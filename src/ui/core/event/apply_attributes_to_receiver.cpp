/*
 * Finds the control that an event's markup names as receiver and applies an attribute list to it
 * when the event fires. The name is looked up at each dispatch, so the receiver may be created
 * after the handler.
 */
#include "ui/core/event/apply_attributes_to_receiver.h"

#include "ui/core/control/control.h"
#include "ui/core/window/window.h"

namespace ui {

bool ApplyAttributesToReceiver(Control* declaring, const std::wstring& receiver, const std::wstring& attributes) {
  Control* found = nullptr;
  if (receiver.size() >= 2 && receiver[0] == L'.' && (receiver[1] == L'/' || receiver[1] == L'\\')) {
    std::wstring name = receiver.substr(2);
    found = declaring->FindControl(&Window::NameMatchVisitor, &name, 0);
  } else if (declaring->GetWindow()) {
    // Without a window there is no name map, and the receiver counts as not found.
    found = declaring->GetWindow()->FindControlByName(receiver);
  }
  if (found) found->ApplyAttributeList(attributes);
  return true;
}

EventCallback MakeApplyAttributesHandler(Control* declaring, const std::wstring& receiver,
                                         const std::wstring& attributes) {
  auto apply = declaring->MakeWeakCallback([declaring, receiver, attributes] {
    return ApplyAttributesToReceiver(declaring, receiver, attributes);
  });
  return [apply](EventArgs*) {
    // Tested before the call, because the lambda inside uses the raw declaring pointer.
    if (apply.Expired()) return true;
    return apply();
  };
}

}  // namespace ui
