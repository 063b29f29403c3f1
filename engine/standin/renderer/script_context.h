#pragma once
// One page load's script environment (Duktape, ES5): a global object with `document`, whose
// `title` the page may set, and `console.log`.

#include <string>

struct duk_hthread;

namespace standin {

class ScriptContext {
 public:
  explicit ScriptContext(const std::string& title);
  ~ScriptContext();
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // Runs a script; an error in it ends that script only. False on an error.
  bool Run(const std::string& code);
  std::string Title();

 private:
  duk_hthread* context_;
};

}  // namespace standin
