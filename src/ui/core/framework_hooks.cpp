/*
 * Keeps one process-wide set of host hooks, where installing a set replaces the previous one
 * whole.
 */
#include "ui/core/framework_hooks.h"

#include <utility>

namespace ui {

namespace {

FrameworkHooks& Hooks() {
  static FrameworkHooks hooks;
  return hooks;
}

}  // namespace

void SetFrameworkHooks(FrameworkHooks hooks) { Hooks() = std::move(hooks); }

const FrameworkHooks& GetFrameworkHooks() { return Hooks(); }

}  // namespace ui
