#include "ui/core/box/box.h"

namespace ui {

namespace {

// Runs the list of the event's type and then the "all" list of one handler map; each list that
// exists replaces the verdict. False when the box died meanwhile.
bool RunMap(const EventMap& handlers, EventArgs& event, bool& verdict,
            const std::weak_ptr<nbase::WeakFlag>& alive) {
  for (EventType type : {event.type, EventType::All}) {
    verdict = InvokeHandlers(handlers, type, &event, verdict);
    if (alive.expired()) return false;
  }
  return true;
}

}  // namespace

void Box::AttachBubbledEvent(EventType type, const EventCallback& callback) {
  code_bubbled_handlers_[type].Add(callback);
}

void Box::AttachMarkupBubbledEvent(EventType type, const EventCallback& callback) {
  markup_bubbled_handlers_[type].Add(callback);
}

void Box::DispatchEvent(EventArgs& event) {
  if (IsInternalEvent(event.type)) {
    HandleEvent(event);
    return;
  }
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  bool verdict = true;
  if (event.sender == this) {
    if (!RunMap(code_handlers_, event, verdict, alive)) return;
    if (verdict && !RunMap(markup_handlers_, event, verdict, alive)) return;
  }
  if (!RunMap(code_bubbled_handlers_, event, verdict, alive) || !verdict) return;
  if (!RunMap(markup_bubbled_handlers_, event, verdict, alive)) return;
  if (verdict) HandleEvent(event);
}

}  // namespace ui
