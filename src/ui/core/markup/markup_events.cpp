/*
 * Reads an event element's attributes and attaches one handler for each pairing of an event type
 * with a receiver. Bubbled handlers go through the control's Box side, plain ones through the
 * control itself.
 */
#include "ui/core/markup/markup_events.h"

#include <string>

#include "ui/core/box/box.h"
#include "ui/core/event/apply_attributes_to_receiver.h"
#include "ui/core/event/event_names.h"
#include "ui/core/text_util.h"

namespace ui {

namespace {

// A missing attribute reads as empty text, since a std::wstring must not be built from a null
// pointer.
std::wstring Attribute(const MarkupNode& element, const wchar_t* name) {
  const wchar_t* value = element.GetAttributeValue(name);
  return value ? value : L"";
}

}  // namespace

void AttachMarkupEvents(bool bubbled, const MarkupNode& element, Control* control) {
  if (!control) return;
  Box* box = dynamic_cast<Box*>(control);
  if (bubbled && !box) return;
  const std::wstring apply = Attribute(element, L"applyattribute");
  const std::vector<std::wstring> receivers = TextUtil::Split(Attribute(element, L"receiver"), L" ");
  for (const std::wstring& type_name : TextUtil::Split(Attribute(element, L"type"), L" ")) {
    const EventType type = EventNameTable(type_name);
    for (const std::wstring& receiver : receivers) {
      // Two type names and three receivers make six handlers, all sharing the same apply text.
      EventCallback handler = MakeApplyAttributesHandler(control, receiver, apply);
      if (bubbled) {
        box->AttachMarkupBubbledEvent(type, handler);
      } else {
        control->AttachMarkupEvent(type, handler);
      }
    }
  }
}

}  // namespace ui
