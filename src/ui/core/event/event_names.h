#pragma once

#include <string>

#include "ui/core/event/event_args.h"

namespace ui {

// The event type a markup Event or BubbledEvent element names; EventType::None (whose handlers
// never run) for any other name. Names are compared exactly.
EventType EventNameTable(const std::wstring& name);

}  // namespace ui
