#pragma once
// The callback of a decision a handler may give later: the first answer counts; a callback
// released without an answer cancels.

#include <functional>
#include <mutex>

#include "standin/engine_object.h"

namespace standin {

class EngineRequestCallback : public EngineObject<cef_request_callback_t> {
 public:
  explicit EngineRequestCallback(std::function<void(bool)> answer);
  static EngineRequestCallback* From(cef_request_callback_t* s) { return FromRecord<EngineRequestCallback>(s); }
  // Stops a later answer from counting (the handler answered at once).
  void Disarm();

 private:
  ~EngineRequestCallback() override;
  void Answer(bool allow);

  std::mutex lock_;
  std::function<void(bool)> answer_;
};

}  // namespace standin
