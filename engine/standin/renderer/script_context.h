#pragma once
// One page load's script environment (Duktape, ES5): the page's global object with the
// document, its elements and events (script_prelude.cpp), extensions, and what scripts change
// read back after each turn: the title, the address, the elements' styles.

#include <cstdint>
#include <string>

#include "browser/capi/cef_types.h"
#include "standin/renderer/page_model.h"

struct duk_hthread;

namespace standin {

struct DialogAnswer {
  bool success = false;
  std::string text;
};

// What the environment asks of the renderer.
class ScriptHost {
 public:
  virtual void Console(const std::string& level, const std::string& message) = 0;
  virtual void OpenWindow(const std::string& url, const std::string& name) = 0;
  // Blocks until the browser process answers.
  virtual DialogAnswer RunDialog(cef_jsdialog_type_t type, const std::string& message,
                                 const std::string& defaultText) = 0;
  virtual void RequestQuota(double size, int token) = 0;
  // The default action of a click: follow a link, download, open a file chooser.
  virtual void Activate(const Element& element) = 0;
  // The focused element changed (null: none).
  virtual void FocusChanged(const Element* element) = 0;
  virtual void TitleChanged(const std::string& title) = 0;
  virtual void Navigate(const std::string& url) = 0;
  virtual void StylesChanged() = 0;

 protected:
  ~ScriptHost() = default;
};

class ScriptContext {
 public:
  // `owner` is the engine object the environment belongs to (its script context record).
  ScriptContext(Page& page, const std::string& url, ScriptHost& host, void* owner);
  ~ScriptContext();
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  static ScriptContext* Of(duk_hthread* heap);
  duk_hthread* heap() const { return context_; }
  void* owner() const { return owner_; }
  Page& page() { return page_; }
  ScriptHost& host() { return host_; }
  // The address the page was loaded from, or the last one script assigned.
  const std::string& href() const { return href_; }

  // Runs a script at global scope; an error ends that script only (and goes to the console).
  bool Run(const std::string& code);
  // Runs a script with the values of the object on top of the stack in scope (popped), so that
  // functions it defines reach them and nothing else does.
  bool RunWithScope(const std::string& code);
  // After a turn of script: tells the host what changed.
  void Sync();

  // Events and answers arriving from outside. `init` is a JSON object text.
  bool Dispatch(int elementIndex, const std::string& kind, const std::string& type, const std::string& init);
  void DeliverQuota(int token, bool granted, double size);
  void DeliverFile(int elementIndex, const std::string& path);

  // Values handed out keep their objects in the stash under a key.
  uint32_t Stash(int stackIndex);
  // Pushes the kept object; false (nothing pushed) when there is none under `key`.
  bool PushStashed(uint32_t key);
  void Unstash(uint32_t key);
  // An error on top of the stack, as text for the console.
  std::string ErrorText(int stackIndex);

 private:
  void InstallPrelude();
  // Calls hooks.<name> with the `arguments` values on top of the stack; leaves its result.
  bool CallHook(const char* name, int arguments);

  duk_hthread* context_;
  Page& page_;
  ScriptHost& host_;
  void* const owner_;
  std::string title_;
  std::string href_;
  uint32_t nextKey_ = 1;
};

}  // namespace standin
