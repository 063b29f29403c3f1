/*
 * Keeps a mutex-guarded vector of typed values behind the engine's C list record, and turns it
 * into channel payloads and back. The record's functions are captureless lambdas that find their
 * object through From; getters go through WithValue and setters through SetAt. Types are matched
 * strictly, with no conversion between them. Write and Read must agree on the layout: a count,
 * then for each value its type and, except for null, its content.
 */
#include "standin/values/list_value.h"

#include <cstring>

#include "standin/strings.h"

namespace standin {
namespace {

// The longest list either process accepts.
constexpr int64_t kMaxValues = 4096;

}  // namespace

// Calls `fn` on the value while holding lock_, or returns `otherwise` when the index is past the
// end. The mutex is not recursive, so `fn` must not call anything that locks this list again.
template <class Fn>
auto EngineListValue::WithValue(size_t index, Fn fn, decltype(fn(std::declval<Value&>())) otherwise) {
  std::lock_guard<std::mutex> hold(lock_);
  return index < values_.size() ? fn(values_[index]) : otherwise;
}

EngineListValue::EngineListValue(std::vector<Value> values) : values_(std::move(values)) {
  using S = cef_list_value_t;
  S* s = record();
  s->is_valid = [](S*) { return 1; };
  s->is_read_only = [](S*) { return 0; };
  // values() takes a copy under the lock, so the two lists share nothing afterwards.
  s->copy = [](S* self) { return (new EngineListValue(From(self)->values()))->record(); };
  s->set_size = [](S* self, size_t size) {
    if (size > static_cast<size_t>(kMaxValues)) return 0;
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    // Growing fills with null values; shrinking drops the tail.
    From(self)->values_.resize(size);
    return 1;
  };
  s->get_size = [](S* self) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    return From(self)->values_.size();
  };
  s->clear = [](S* self) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    From(self)->values_.clear();
    return 1;
  };
  s->remove = [](S* self, size_t index) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    auto& values = From(self)->values_;
    if (index >= values.size()) return 0;
    // Later values move down one index.
    values.erase(values.begin() + index);
    return 1;
  };
  s->get_type = [](S* self, size_t index) {
    return From(self)->WithValue(index, [](Value& v) { return v.type; }, VTYPE_INVALID);
  };
  s->get_bool = [](S* self, size_t index) {
    return From(self)->WithValue(index, [](Value& v) { return v.type == VTYPE_BOOL && v.number ? 1 : 0; }, 0);
  };
  // A value of another type reads as 0: after set_double(0, 3.0), get_int(0) gives 0, not 3.
  s->get_int = [](S* self, size_t index) {
    return From(self)->WithValue(index, [](Value& v) { return v.type == VTYPE_INT ? static_cast<int>(v.number) : 0; }, 0);
  };
  s->get_double = [](S* self, size_t index) {
    return From(self)->WithValue(index, [](Value& v) { return v.type == VTYPE_DOUBLE ? v.real : 0.0; }, 0.0);
  };
  s->get_string = [](S* self, size_t index) {
    // The text is copied out under the lock and the receiver's record is made after it; a wrong
    // type or index gives empty text.
    std::wstring text = From(self)->WithValue(
        index, [](Value& v) { return v.type == VTYPE_STRING ? v.text : std::wstring(); }, std::wstring());
    return UserFree(text);
  };
  s->set_null = [](S* self, size_t index) { return SetAt(self, index, Value()); };
  s->set_bool = [](S* self, size_t index, int value) {
    Value v;
    v.type = VTYPE_BOOL;
    v.number = value ? 1 : 0;
    return SetAt(self, index, v);
  };
  s->set_int = [](S* self, size_t index, int value) {
    Value v;
    v.type = VTYPE_INT;
    v.number = value;
    return SetAt(self, index, v);
  };
  s->set_double = [](S* self, size_t index, double value) {
    Value v;
    v.type = VTYPE_DOUBLE;
    v.real = value;
    return SetAt(self, index, v);
  };
  s->set_string = [](S* self, size_t index, const cef_string_t* value) {
    Value v;
    v.type = VTYPE_STRING;
    v.text = Text(value);
    return SetAt(self, index, v);
  };
}

int EngineListValue::SetAt(cef_list_value_t* self, size_t index, Value value) {
  // A set past the end grows the list, as the engine's lists do.
  if (index >= static_cast<size_t>(kMaxValues)) return 0;
  std::lock_guard<std::mutex> hold(From(self)->lock_);
  auto& values = From(self)->values_;
  // Skipped places become null: setting index 5 in a list of 2 makes 6 values, with 2 to 4 null.
  // The highest index accepted is 4095, which keeps the list within what Read takes.
  if (index >= values.size()) values.resize(index + 1);
  values[index] = std::move(value);
  return 1;
}

std::vector<Value> EngineListValue::values() {
  std::lock_guard<std::mutex> hold(lock_);
  return values_;
}

void EngineListValue::Write(Writer& writer) {
  // Writing from a snapshot keeps the count true to the values that follow, even if another thread
  // changes the list meanwhile.
  std::vector<Value> list = values();
  writer.Int(static_cast<int64_t>(list.size()));
  for (const Value& value : list) {
    writer.Int(value.type);
    int64_t bits = 0;
    switch (value.type) {
      case VTYPE_BOOL:
      case VTYPE_INT:
        writer.Int(value.number);
        break;
      case VTYPE_DOUBLE:
        // The double travels as its raw 64 bits, so it arrives exactly as it was.
        std::memcpy(&bits, &value.real, sizeof(bits));
        writer.Int(bits);
        break;
      case VTYPE_STRING:
        writer.Text(Utf8(value.text));
        break;
      // Null has no content; its type alone is written.
      default:
        break;
    }
  }
}

bool EngineListValue::Read(Reader& reader, std::vector<Value>& values) {
  int64_t count = 0;
  // Checked before anything is allocated, so a negative or huge count cannot size the vector.
  if (!reader.Int(count) || count < 0 || count > kMaxValues) return false;
  // Filled apart from `values`, which stays untouched if a later value fails to read.
  std::vector<Value> read(static_cast<size_t>(count));
  for (Value& value : read) {
    int64_t type = 0, bits = 0;
    std::string text;
    if (!reader.Int(type)) return false;
    // The number may match no enumerator; the default case below then rejects it.
    value.type = static_cast<cef_value_type_t>(type);
    switch (value.type) {
      case VTYPE_NULL:
        break;
      case VTYPE_BOOL:
      case VTYPE_INT:
        if (!reader.Int(value.number)) return false;
        break;
      case VTYPE_DOUBLE:
        if (!reader.Int(bits)) return false;
        std::memcpy(&value.real, &bits, sizeof(bits));
        break;
      case VTYPE_STRING:
        if (!reader.Text(text)) return false;
        value.text = Wide(text);
        break;
      default:
        return false;  // no other type travels
    }
  }
  values.swap(read);
  return true;
}

}  // namespace standin
