#include "ui/core/window/caption_pass_through.h"

#include <utility>
#include <vector>

#include "ui/core/control/control.h"

namespace ui {

namespace {

std::vector<std::function<bool(Control*)>>& Types() {
  static std::vector<std::function<bool(Control*)>> types;
  return types;
}

}  // namespace

bool IsCaptionPassThrough(Control* control) {
  for (const auto& is_of_type : Types()) {
    if (is_of_type(control)) return true;
  }
  return false;
}

void AddCaptionPassThroughType(std::function<bool(Control*)> is_of_type) {
  Types().push_back(std::move(is_of_type));
}

}  // namespace ui
