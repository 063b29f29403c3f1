/*
 * Stores event callbacks and calls them in order, while allowing a callback to change or destroy
 * the list it runs from. Add and Invoke cooperate through the vector's reference count, and a
 * token owned by the list tells Invoke whether the list still exists.
 */
#include "ui/core/event/event_handler_list.h"

#include <utility>

namespace ui {

EventHandlerList::EventHandlerList() : alive_(std::make_shared<char>()) {}

// A copy gets its own vector and token, so neither list sees the other's additions or destruction.
EventHandlerList::EventHandlerList(const EventHandlerList& other)
    : callbacks_(other.callbacks_ ? std::make_shared<Callbacks>(*other.callbacks_) : nullptr),
      alive_(std::make_shared<char>()) {}

EventHandlerList& EventHandlerList::operator=(const EventHandlerList& other) {
  if (this != &other) {
    callbacks_ = other.callbacks_ ? std::make_shared<Callbacks>(*other.callbacks_) : nullptr;
  }
  return *this;
}

EventHandlerList::~EventHandlerList() = default;

bool EventHandlerList::Add(EventCallback callback) {
  if (!callback) return false;
  if (!callbacks_) {
    callbacks_ = std::make_shared<Callbacks>();
  } else if (callbacks_.use_count() > 1) {
    // A walk holds the current vector: append to a copy so the walk never sees it move.
    callbacks_ = std::make_shared<Callbacks>(*callbacks_);
  }
  callbacks_->push_back(std::move(callback));
  return true;
}

bool EventHandlerList::Invoke(EventArgs* args) const {
  if (!callbacks_) return true;
  // This second reference makes Add copy the vector, and keeps the running callback alive if the
  // list is destroyed.
  const std::shared_ptr<Callbacks> walked = callbacks_;
  const std::weak_ptr<char> alive = alive_;
  for (const EventCallback& callback : *walked) {
    if (!callback(args)) return false;
    if (alive.expired()) return false;
  }
  return true;
}

bool InvokeHandlers(const EventMap& map, EventType type, EventArgs* args, bool verdict) {
  auto found = map.find(type);
  if (found == map.end()) return verdict;
  return found->second.Invoke(args);
}

}  // namespace ui
