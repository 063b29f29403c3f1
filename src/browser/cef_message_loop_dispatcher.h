#pragma once

#include "runtime/win_message_pump.h"

namespace qor_comp {

// Runs one unit of the engine's work from a UI loop after the messages that may need it. Not
// installed on any thread of the launcher: the engine runs its own loops.
class CefMessageLoopDispatcher : public nbase::WinMessagePump::Dispatcher {
 public:
  bool Dispatch(const MSG& message) override;
};

}  // namespace qor_comp
