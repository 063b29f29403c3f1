#pragma once
// The callback of a request decision (continue or cancel) a handler may give later.

#include "standin/browser/answer_once.h"
#include "standin/engine_object.h"

namespace standin {

class EngineRequestCallback : public EngineObject<cef_request_callback_t> {
 public:
  explicit EngineRequestCallback(std::function<void(bool)> answer);
  static EngineRequestCallback* From(cef_request_callback_t* s) { return FromRecord<EngineRequestCallback>(s); }
  AnswerOnce<bool>& answer() { return answer_; }

 private:
  AnswerOnce<bool> answer_;
};

}  // namespace standin
