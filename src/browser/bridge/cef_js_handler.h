#pragma once

#include <memory>

#include "browser/wrapper/cef_v8.h"

namespace qor_comp {

class CefJSBridge;

// The native side of the page object QorCefWebInstance: its two native functions, "call" and
// "register", checked and handed to the render process's bridge.
class CefJSHandler : public CefV8Handler {
 public:
  explicit CefJSHandler(std::shared_ptr<CefJSBridge> bridge) : bridge_(std::move(bridge)) {}

  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

 private:
  bool Call(const CefV8ValueList& arguments, CefString& exception);
  bool Register(const CefV8ValueList& arguments, CefString& exception);

  std::shared_ptr<CefJSBridge> bridge_;
  IMPLEMENT_REFCOUNTING(CefJSHandler);
};

// The script extension that defines QorCefWebInstance in every page (ES5).
extern const char kPageExtensionName[];
extern const char kPageExtensionScript[];

}  // namespace qor_comp
