#pragma once
// The engine's command line: a program, switches in the order added ("--name" or
// "--name=value") and plain arguments.

#include <string>
#include <utility>
#include <vector>

#include "standin/engine_object.h"

namespace standin {

struct CommandLineData {
  std::wstring program;
  std::vector<std::pair<std::wstring, std::wstring>> switches;
  std::vector<std::wstring> arguments;

  void Parse(const std::wstring& line);
  std::wstring ToString() const;
  bool Has(const std::wstring& name) const;
  std::wstring Value(const std::wstring& name) const;
};

class EngineCommandLine : public EngineObject<cef_command_line_t> {
 public:
  explicit EngineCommandLine(CommandLineData data, bool readOnly = false);
  const CommandLineData& data() const { return data_; }
  static EngineCommandLine* From(cef_command_line_t* s) { return FromRecord<EngineCommandLine>(s); }

 private:
  CommandLineData data_;
  bool readOnly_;
};

}  // namespace standin
