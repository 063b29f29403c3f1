#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/core/event/event_args.h"

namespace ui {

// A handler: true lets the following handlers (and the built-in reaction) run, false stops them.
using EventCallback = std::function<bool(EventArgs*)>;

// Handlers of one event type in the order they were attached. A handler may attach more
// handlers to the list it runs from (they run from the next Invoke on), and may destroy the list's
// owner (the walk then stops at once).
class EventHandlerList {
 public:
  EventHandlerList();
  EventHandlerList(const EventHandlerList& other);
  EventHandlerList& operator=(const EventHandlerList& other);
  ~EventHandlerList();

  // An empty callback is refused (false): calling it would throw in the middle of a dispatch.
  bool Add(EventCallback callback);
  // Calls the handlers in order; false as soon as one returns false or the list is destroyed by
  // one, true when all returned true or there are none.
  bool Invoke(EventArgs* args) const;

  bool empty() const { return !callbacks_ || callbacks_->empty(); }
  size_t size() const { return callbacks_ ? callbacks_->size() : 0; }

 private:
  using Callbacks = std::vector<EventCallback>;
  // Shared with the walks in progress: Add copies before it appends while one runs.
  std::shared_ptr<Callbacks> callbacks_;
  // Expires when the list is destroyed, which a walk checks after every handler.
  std::shared_ptr<char> alive_;
};

using EventMap = std::map<EventType, EventHandlerList>;

// Runs the list of the type, when there is one; otherwise leaves the verdict as it was.
bool InvokeHandlers(const EventMap& map, EventType type, EventArgs* args, bool verdict);

}  // namespace ui
