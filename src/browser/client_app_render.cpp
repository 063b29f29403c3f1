// The client application in a render process: the page bridge, and the report of whether the
// focused node takes text input.
#include "browser/bridge/bridge_messages.h"
#include "browser/bridge/cef_js_bridge.h"
#include "browser/bridge/cef_js_handler.h"
#include "browser/client_app.h"

namespace qor_comp {

using namespace bridge_messages;

// Creates the bridge on first use and returns the same one afterwards, so the extension's handler
// and the later calls here share one bridge whichever callback comes first.
std::shared_ptr<CefJSBridge> ClientApp::RenderBridge() {
  if (!renderBridge_) renderBridge_ = std::make_shared<CefJSBridge>();
  return renderBridge_;
}

void ClientApp::OnWebKitInitialized() {
  CefRegisterExtension(kPageExtensionName, kPageExtensionScript, new CefJSHandler(RenderBridge()));
}

void ClientApp::OnBrowserCreated(CefRefPtr<CefBrowser>) { RenderBridge(); }

void ClientApp::OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) {
  RenderBridge()->DropFrameEntries(frame, context);
}

void ClientApp::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>, CefRefPtr<CefDOMNode> node) {
  // No focused node counts as not editable, so losing the focus ends an editable state.
  bool editable = node && node->IsEditable();
  // Only changes are sent: moving from one text field to another reports nothing, and the first
  // report is a true one because the remembered state starts as false.
  if (editable == lastEditableFocus_) return;
  lastEditableFocus_ = editable;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kFocusedNodeChanged);
  if (!message || !browser) return;
  message->GetArgumentList()->SetBool(0, editable);
  browser->SendProcessMessage(PID_BROWSER, message);
}

bool ClientApp::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t,
                                         CefRefPtr<CefProcessMessage> message) {
  if (CefRefPtr<CefListValue> arguments =
          ArgumentsOf(message, kExecuteJsCallback, {VTYPE_INT, VTYPE_BOOL, VTYPE_STRING})) {
    RenderBridge()->DeliverCallResultToPage(arguments->GetInt(0), arguments->GetBool(1), arguments->GetString(2));
    return false;
  }
  if (CefRefPtr<CefListValue> arguments =
          ArgumentsOf(message, kCallJsFunction, {VTYPE_STRING, VTYPE_STRING, VTYPE_INT, VTYPE_STRING})) {
    int64_t frameId = 0;
    if (!browser || !ParseFrameId(arguments->GetString(3), &frameId)) return false;
    // The id travels as text because a list's int entries cannot hold its 64 bits. A negative id
    // selects the main frame: -1 takes GetMainFrame(), while 7 takes GetFrame(7).
    CefRefPtr<CefFrame> frame = frameId < 0 ? browser->GetMainFrame() : browser->GetFrame(frameId);
    RenderBridge()->CallPageFunction(arguments->GetString(0), arguments->GetString(1), frame, arguments->GetInt(2));
  }
  return false;
}

}  // namespace qor_comp
