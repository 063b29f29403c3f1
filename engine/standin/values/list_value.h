#pragma once
// A list of typed values (null, bool, int, double, string), as process messages carry them.

#include <mutex>
#include <string>
#include <vector>

#include "standin/channel/channel.h"
#include "standin/engine_object.h"

namespace standin {

struct Value {
  cef_value_type_t type = VTYPE_NULL;
  int64_t number = 0;  // bool, int
  double real = 0;
  std::wstring text;
};

class EngineListValue : public EngineObject<cef_list_value_t> {
 public:
  explicit EngineListValue(std::vector<Value> values = {});
  static EngineListValue* From(cef_list_value_t* s) { return FromRecord<EngineListValue>(s); }
  std::vector<Value> values();

  void Write(Writer& writer);
  // False (and nothing read) when the payload is not a list.
  static bool Read(Reader& reader, std::vector<Value>& values);

 private:
  static int SetAt(cef_list_value_t* self, size_t index, Value value);
  template <class Fn>
  auto WithValue(size_t index, Fn fn, decltype(fn(std::declval<Value&>())) otherwise);

  std::mutex lock_;
  std::vector<Value> values_;
};

}  // namespace standin
