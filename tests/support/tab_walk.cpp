#include "support/tab_walk.h"

#include <algorithm>

#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/core/window/window.h"

namespace testing_support {

namespace {

constexpr DWORD kPatienceMs = 15000;

}  // namespace

TabWalk WindowWalk(ui::Window* window, const RunOnUiThread& on_ui, const FocusName& name) {
  TabWalk walk;
  on_ui([&] { walk.window = window->GetHWND(); });
  walk.focus = [window, on_ui, name] {
    std::wstring focused;
    on_ui([&] {
      const ui::Control* focus = window->GetFocus();
      if (!focus) return;
      focused = name ? name(focus) : focus->GetName();
      // A focus the keys moved shows its mark; the walk says so when one does not.
      if (!window->HasKeyboardFocus(focus)) focused += L" (no focus mark)";
    });
    return focused;
  };
  walk.ready = [window, on_ui] {
    bool ready = false;
    on_ui([&] { ready = !window->IsLayoutPending(); });
    return ready;
  };
  return walk;
}

std::vector<std::wstring> WalkFocus(const TabWalk& walk, const std::wstring& key, size_t presses) {
  std::vector<std::wstring> walked;
  for (size_t i = 0; i < presses; ++i) {
    if (walk.ready && !PollUntil(walk.ready, kPatienceMs)) {
      walked.push_back(L"(never ready)");
      break;
    }
    const std::wstring before = walk.focus();
    std::wstring after = before;
    if (!PressKeysThroughX(walk.window, key) ||
        !PollUntil([&] { return (after = walk.focus()) != before; }, kPatienceMs)) {
      walked.push_back(L"(stayed on " + before + L")");
      break;
    }
    walked.push_back(after);
  }
  return walked;
}

std::vector<std::wstring> RoundFrom(const std::vector<std::wstring>& stops, const std::wstring& from, bool forward) {
  std::vector<std::wstring> order = stops;
  if (!forward) std::reverse(order.begin(), order.end());
  const auto start = std::find(order.begin(), order.end(), from);
  if (start == order.end()) return order;
  std::rotate(order.begin(), start + 1, order.end());
  return order;
}

}  // namespace testing_support
