/*
 * Runs the registered callbacks in reverse order of adding when their registry is destroyed.
 */
#include "runtime/at_exit.h"

#include <atomic>

namespace nbase {
namespace {

std::atomic<AtExitRegistry*> current_registry{nullptr};

}  // namespace

AtExitRegistry::AtExitRegistry() {
  AtExitRegistry* none = nullptr;
  // Takes effect only while no registry is current; a second one stays unused by Add.
  current_registry.compare_exchange_strong(none, this);
}

AtExitRegistry::~AtExitRegistry() {
  AtExitRegistry* self = this;
  // Withdrawn before the callbacks run, so an Add made by one of them no longer reaches this
  // registry.
  current_registry.compare_exchange_strong(self, nullptr);
  std::vector<Entry> entries;
  {
    CriticalSectionGuard guard(lock_);
    entries.swap(entries_);
  }
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) it->callback(it->data);
}

bool AtExitRegistry::Add(Callback callback, void* data) {
  // A registry being destroyed meanwhile is the owner's mistake, as with any at-exit list.
  AtExitRegistry* registry = current_registry.load();
  if (!registry) return false;
  CriticalSectionGuard guard(registry->lock_);
  registry->entries_.push_back({callback, data});
  return true;
}

}  // namespace nbase
