/*
 * Translates the event names written in markup into event types by looking them up in a fixed
 * table. An unknown name is not reported as an error but becomes EventType::None, so a caller that
 * wants to notice a misspelling must test for that value.
 */
#include "ui/core/event/event_names.h"

#include <map>

namespace ui {

EventType EventNameTable(const std::wstring& name) {
  // Built on the first call and kept for later ones. The keys are lower case and the lookup folds
  // nothing, so "KeyDown" finds no entry.
  static const std::map<std::wstring, EventType> names = {
      {L"all", EventType::All},
      {L"keydown", EventType::KeyDown},
      {L"keyup", EventType::KeyUp},
      {L"char", EventType::Char},
      {L"syskey", EventType::SysKey},
      {L"setfocus", EventType::SetFocus},
      {L"killfocus", EventType::KillFocus},
      {L"setcursor", EventType::SetCursor},
      {L"mousemove", EventType::MouseMove},
      {L"mouseenter", EventType::MouseEnter},
      {L"mouseleave", EventType::MouseLeave},
      {L"mousehover", EventType::MouseHover},
      {L"buttondown", EventType::ButtonDown},
      {L"buttonup", EventType::ButtonUp},
      {L"rbuttondown", EventType::RButtonDown},
      {L"doubleclick", EventType::DoubleClick},
      {L"select", EventType::Select},
      {L"unselect", EventType::Unselect},
      {L"menu", EventType::Menu},
      {L"scrollwheel", EventType::ScrollWheel},
      {L"scrollchange", EventType::ScrollChange},
      {L"valuechange", EventType::ValueChange},
      {L"return", EventType::Return},
      {L"tab", EventType::Tab},
      {L"windowclose", EventType::WindowClose},
  };
  auto found = names.find(name);
  return found == names.end() ? EventType::None : found->second;
}

}  // namespace ui
