#pragma once
// A process message: a name and a list of values, sent between the browser process and a render
// process over their channel.

#include <string>

#include "standin/values/list_value.h"

namespace standin {

class EngineProcessMessage : public EngineObject<cef_process_message_t> {
 public:
  EngineProcessMessage(const std::wstring& name, std::vector<Value> values);
  static EngineProcessMessage* From(cef_process_message_t* s) { return FromRecord<EngineProcessMessage>(s); }
  cef_process_message_t* Hand() { return record(); }  // with the creator's count

  // The payload of a message on the channel.
  std::string Serialize();
  // A message read from a payload (with one count), or null when it is malformed.
  static EngineProcessMessage* Parse(const std::string& payload);

 private:
  ~EngineProcessMessage() override;
  const std::wstring name_;
  EngineListValue* const arguments_;  // counted
};

// The payload of a message a client made (null or not one of ours: empty).
std::string SerializeMessage(cef_process_message_t* message);

}  // namespace standin
