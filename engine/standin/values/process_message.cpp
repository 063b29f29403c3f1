/*
 * Pairs a fixed name with a counted argument list and carries both across the channel as bytes.
 * Serialize writes the name and then the list, and Parse reads them in that order, so the two must
 * change together. Text is UTF-8 in the payload and wide in the object.
 */
#include "standin/values/process_message.h"

#include "standin/strings.h"

namespace standin {

EngineProcessMessage::EngineProcessMessage(const std::wstring& name, std::vector<Value> values)
    : name_(name), arguments_(new EngineListValue(std::move(values))) {
  using S = cef_process_message_t;
  S* s = record();
  s->is_valid = [](S*) { return 1; };
  s->is_read_only = [](S*) { return 0; };
  s->copy = [](S* self) {
    // The values are copied into a new list, so changing the copy's arguments leaves this message
    // alone.
    return (new EngineProcessMessage(From(self)->name_, From(self)->arguments_->values()))->Hand();
  };
  s->get_name = [](S* self) { return UserFree(From(self)->name_); };
  s->get_argument_list = [](S* self) { return From(self)->arguments_->Share(); };
}

// Gives up only the message's own count; a client still holding the list keeps it alive.
EngineProcessMessage::~EngineProcessMessage() { arguments_->Release(); }

std::string EngineProcessMessage::Serialize() {
  Writer writer;
  writer.Text(Utf8(name_));
  arguments_->Write(writer);
  return writer.bytes();
}

EngineProcessMessage* EngineProcessMessage::Parse(const std::string& payload) {
  Reader reader(payload);
  std::string name;
  std::vector<Value> values;
  // The name must be read first, since the list starts where it ends.
  if (!reader.Text(name) || !EngineListValue::Read(reader, values)) return nullptr;
  return new EngineProcessMessage(Wide(name), std::move(values));
}

std::string SerializeMessage(cef_process_message_t* message) {
  EngineProcessMessage* ours = EngineProcessMessage::From(message);
  return ours ? ours->Serialize() : std::string();
}

}  // namespace standin

extern "C" {

__declspec(dllexport) cef_process_message_t* cef_process_message_create(const cef_string_t* name) {
  // A null name makes a message with an empty name.
  return (new standin::EngineProcessMessage(standin::Text(name), {}))->Hand();
}

}  // extern "C"
