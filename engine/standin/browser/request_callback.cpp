/*
 * Connects the client's C callback record to one C++ answer: `cont` passes on whether `allow` is
 * nonzero, `cancel` passes false.
 */
#include "standin/browser/request_callback.h"

namespace standin {

EngineRequestCallback::EngineRequestCallback(std::function<void(bool)> answer) : answer_(std::move(answer), false) {
  using S = cef_request_callback_t;
  record()->cont = [](S* self, int allow) { From(self)->answer_.Answer(allow != 0); };
  record()->cancel = [](S* self) { From(self)->answer_.Answer(false); };
}

}  // namespace standin
