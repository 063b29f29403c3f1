#include "standin/browser/request_callback.h"

namespace standin {

EngineRequestCallback::EngineRequestCallback(std::function<void(bool)> answer) : answer_(std::move(answer)) {
  using S = cef_request_callback_t;
  record()->cont = [](S* self, int allow) { From(self)->Answer(allow != 0); };
  record()->cancel = [](S* self) { From(self)->Answer(false); };
}

EngineRequestCallback::~EngineRequestCallback() { Answer(false); }

void EngineRequestCallback::Disarm() {
  std::lock_guard<std::mutex> hold(lock_);
  answer_ = nullptr;
}

void EngineRequestCallback::Answer(bool allow) {
  std::function<void(bool)> answer;
  {
    std::lock_guard<std::mutex> hold(lock_);
    answer.swap(answer_);
  }
  if (answer) answer(allow);
}

}  // namespace standin
