/*
 * Splits a Windows command line into a program, switches and arguments, and offers the result to
 * the client through a cef_command_line_t record. The record's callbacks are plain C function
 * pointers, so each finds its object again through From and works on that object's data_. Calls
 * that would change the data silently do nothing on a read-only object. Parse and ToString are
 * near inverses: what one splits, the other joins again with quotes where a word needs them.
 */
#include "standin/engine_command_line.h"

#include <shellapi.h>

#include "standin/strings.h"

namespace standin {
namespace {

// Text without a space, tab or quote passes unchanged. An empty word becomes a pair of quotes,
// because without them it would vanish from the joined line.
std::wstring Quoted(const std::wstring& text) {
  return text.find_first_of(L" \t\"") == std::wstring::npos && !text.empty() ? text : L"\"" + text + L"\"";
}

}  // namespace

// The old contents go first, so a failed split leaves everything empty rather than stale. A bare
// "--" is too short for a switch and is kept as an argument.
void CommandLineData::Parse(const std::wstring& line) {
  *this = CommandLineData();
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  if (!argv) return;
  for (int i = 0; i < count; ++i) {
    std::wstring word = argv[i];
    if (i == 0) {
      program = word;
    } else if (word.size() > 2 && word.compare(0, 2, L"--") == 0) {
      // Only the first equals sign splits: "--a=b=c" gives the name "a" and the value "b=c".
      size_t equals = word.find(L'=');
      if (equals == std::wstring::npos) {
        switches.emplace_back(word.substr(2), L"");
      } else {
        switches.emplace_back(word.substr(2, equals - 2), word.substr(equals + 1));
      }
    } else {
      arguments.push_back(word);
    }
  }
  // The word array and its strings are one allocation, so a single free releases them all.
  LocalFree(argv);
}

// Switches come before arguments whatever their order was when parsed. A switch with an empty
// value is written as a bare "--name".
std::wstring CommandLineData::ToString() const {
  std::wstring line = Quoted(program);
  for (const auto& entry : switches) {
    line += L" --" + entry.first;
    if (!entry.second.empty()) line += L"=" + Quoted(entry.second);
  }
  for (const auto& argument : arguments) line += L" " + Quoted(argument);
  return line;
}

bool CommandLineData::Has(const std::wstring& name) const {
  for (const auto& entry : switches) {
    if (entry.first == name) return true;
  }
  return false;
}

// The first match wins, so appending a name again does not change its value. A missing switch and
// one without a value both give empty text; Has tells them apart.
std::wstring CommandLineData::Value(const std::wstring& name) const {
  for (const auto& entry : switches) {
    if (entry.first == name) return entry.second;
  }
  return std::wstring();
}

EngineCommandLine::EngineCommandLine(CommandLineData data, bool readOnly)
    : data_(std::move(data)), readOnly_(readOnly) {
  using S = cef_command_line_t;
  S* s = record();
  s->is_valid = [](S*) { return 1; };
  s->is_read_only = [](S* self) { return From(self)->readOnly_ ? 1 : 0; };
  // The copy is writable even when the source is not. Its creation count passes to the caller,
  // hence record() and not Share().
  s->copy = [](S* self) { return (new EngineCommandLine(From(self)->data_))->record(); };
  s->init_from_string = [](S* self, const cef_string_t* line) {
    if (!From(self)->readOnly_) From(self)->data_.Parse(Text(line));
  };
  s->reset = [](S* self) {
    if (!From(self)->readOnly_) From(self)->data_ = CommandLineData();
  };
  s->get_command_line_string = [](S* self) { return UserFree(From(self)->data_.ToString()); };
  s->get_program = [](S* self) { return UserFree(From(self)->data_.program); };
  s->set_program = [](S* self, const cef_string_t* program) {
    if (!From(self)->readOnly_) From(self)->data_.program = Text(program);
  };
  s->has_switches = [](S* self) { return From(self)->data_.switches.empty() ? 0 : 1; };
  s->has_switch = [](S* self, const cef_string_t* name) { return From(self)->data_.Has(Text(name)) ? 1 : 0; };
  s->get_switch_value = [](S* self, const cef_string_t* name) { return UserFree(From(self)->data_.Value(Text(name))); };
  s->append_switch = [](S* self, const cef_string_t* name) {
    if (!From(self)->readOnly_) From(self)->data_.switches.emplace_back(Text(name), L"");
  };
  s->append_switch_with_value = [](S* self, const cef_string_t* name, const cef_string_t* value) {
    if (!From(self)->readOnly_) From(self)->data_.switches.emplace_back(Text(name), Text(value));
  };
  s->has_arguments = [](S* self) { return From(self)->data_.arguments.empty() ? 0 : 1; };
  s->get_arguments = [](S* self, cef_string_list_t list) {
    for (const auto& argument : From(self)->data_.arguments) {
      cef_string_t view = View(argument);
      cef_string_list_append(list, &view);
    }
  };
  s->append_argument = [](S* self, const cef_string_t* argument) {
    if (!From(self)->readOnly_) From(self)->data_.arguments.push_back(Text(argument));
  };
}

}  // namespace standin
