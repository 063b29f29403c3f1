#pragma once
// A request of a navigation or resource load, as handlers see it.

#include <mutex>
#include <string>

#include "standin/engine_object.h"

namespace standin {

class EngineRequest : public EngineObject<cef_request_t> {
 public:
  EngineRequest(const std::wstring& url, cef_resource_type_t type, cef_transition_type_t transition);
  std::wstring url();
  static EngineRequest* From(cef_request_t* s) { return FromRecord<EngineRequest>(s); }
  // The record; the creator's count goes with it.
  cef_request_t* Hand() { return record(); }

 private:
  std::mutex lock_;
  std::wstring url_;
  std::wstring method_ = L"GET";
  const cef_resource_type_t type_;
  const cef_transition_type_t transition_;
  const uint64_t identifier_;
};

}  // namespace standin
