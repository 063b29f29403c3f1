// What a page asks of the browser process beyond loading: process messages for the client,
// console output, popups, script dialogs, storage quota, file choosers, cursors, navigations,
// and the right-click menu. The client's handlers decide; what they leave to the engine, the
// stand-in records and cancels (it shows no dialog or menu of its own).
#include "standin/channel/input_event.h"
#include "standin/browser/client_callbacks.h"
#include "standin/browser/client_calls.h"
#include "standin/browser/context_menu.h"
#include "standin/browser/engine_browser.h"
#include "standin/browser/request_callback.h"
#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/strings.h"
#include "standin/values/process_message.h"

namespace standin {
namespace {

// CursorChange lets through every type from CT_POINTER to CT_HELP, so types without a case here
// fall to the arrow.
LPCWSTR SystemCursor(cef_cursor_type_t type) {
  switch (type) {
    case CT_CROSS:
      return IDC_CROSS;
    case CT_HAND:
      return IDC_HAND;
    case CT_IBEAM:
      return IDC_IBEAM;
    case CT_WAIT:
      return IDC_WAIT;
    case CT_HELP:
      return IDC_HELP;
    default:
      return IDC_ARROW;
  }
}

std::vector<std::wstring> AcceptFilters(const std::string& accept) {
  std::vector<std::wstring> filters;
  size_t at = 0;
  while (at <= accept.size()) {
    // With no comma left the end of the string stands in for one, so the last part takes the same
    // path as the others and `at` then passes the size, which ends the loop.
    size_t comma = accept.find(',', at);
    if (comma == std::string::npos) comma = accept.size();
    std::string filter = accept.substr(at, comma - at);
    size_t first = filter.find_first_not_of(" \t");
    if (first != std::string::npos) filters.push_back(Wide(filter.substr(first, filter.find_last_not_of(" \t") - first + 1)));
    at = comma + 1;
  }
  return filters;
}

}  // namespace

// Callable from any thread that holds the browser: the send itself is posted to the UI thread,
// where `renderer_` is looked at. The task carries its own reference to the browser and copies of
// the arguments, so neither has to outlive this call. With no renderer at that moment the message
// is dropped without a word to the caller.
void EngineBrowser::SendToRenderer(MessageType type, const std::string& payload) {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self, type, payload] {
    if (self->renderer_) self->renderer_->Send(type, payload);
  });
}

void EngineBrowser::SendInput(const InputEvent& event) {
  if (!closed()) SendToRenderer(MessageType::kInput, event.Encode());
}

// Returns 1 when the message was queued, which does not promise delivery, since SendToRenderer may
// still find no renderer. A target other than the renderer, an empty serialised payload or a
// closed browser gives 0.
int EngineBrowser::SendProcessMessage(cef_process_id_t target, cef_process_message_t* message) {
  // The contents are taken out first, because the release gives up the reference that came with
  // the call. It comes before the checks so that a refused message is released too.
  std::string payload = SerializeMessage(message);
  ReleaseRecord(message);
  if (target != PID_RENDERER || payload.empty() || closed()) return 0;
  SendToRenderer(MessageType::kProcessMessage, payload);
  return 1;
}

// A payload that does not parse is dropped. A parsed message leaves by one of two ways: handed to
// the client's handler, or released here when the client has none.
void EngineBrowser::MessageForClient(const Message& message) {
  EngineProcessMessage* parsed = EngineProcessMessage::Parse(message.payload);
  if (!parsed) return;
  DelayBefore("process-message");
  if (client_ && client_->on_process_message_received) {
    client_->on_process_message_received(client_.get(), Share(), PID_RENDERER, parsed->Hand());
  } else {
    parsed->Release();
  }
}

// The client gets the text, the source and a line number of 0; the level goes only into the log.
// The log line is written unless the handler exists and returns nonzero.
void EngineBrowser::ConsoleMessage(Reader& reader) {
  std::string level, text, source;
  if (!reader.Text(level) || !reader.Text(text) || !reader.Text(source)) return;
  auto display = GetHandler(client_, &cef_client_t::get_display_handler);
  std::wstring message = Wide(text), origin = Wide(source);
  cef_string_t messageView = View(message), sourceView = View(origin);
  bool handled = display && display->on_console_message &&
                 display->on_console_message(display.get(), Share(), &messageView, &sourceView, 0);
  if (!handled) Log("console " + level + ": " + text);
}

void EngineBrowser::OpenWindow(Reader& reader) {
  std::string url, name;
  if (!reader.Text(url) || !reader.Text(name)) return;
  // The question to the client is asked on the IO thread, so the task holds a reference to the
  // browser and its own copies of both strings.
  Counted<EngineBrowser> self(this);
  PostTo(TID_IO, [self, url, name] { self->AskPopup(Wide(url), Wide(name)); });
}

// The client's answer changes only the wording of the log line: no window follows in either case,
// and what the handler writes into the features, window info and settings is not used.
void EngineBrowser::AskPopup(const std::wstring& url, const std::wstring& name) {
  auto lifeSpan = GetHandler(client_, &cef_client_t::get_life_span_handler);
  bool cancelled = false;
  if (lifeSpan && lifeSpan->on_before_popup) {
    cef_popup_features_t features = {};
    cef_window_info_t info = {};
    cef_browser_settings_t settings = {};
    settings.size = sizeof(settings);
    // The handler gets the address of this pointer and may put another client there, so the
    // release below acts on whatever the pointer holds after the call.
    cef_client_t* popupClient = client_.Share();
    int noScriptAccess = 0;
    cef_string_t urlView = View(url), nameView = View(name);
    DelayBefore("before-popup");
    cancelled = lifeSpan->on_before_popup(lifeSpan.get(), Share(), NewMainFrame(), &urlView, &nameView,
                                          WOD_NEW_FOREGROUND_TAB, 0, &features, &info, &popupClient, &settings,
                                          &noScriptAccess) != 0;
    ReleaseRecord(popupClient);
  }
  Log("popup of " + Utf8(url) + (cancelled ? " cancelled" : " not made (the stand-in makes no popup windows)"));
}

// Asks the client to show a script dialog and sends the result back under the dialog's id, which
// tells the renderer which dialog is answered. The answer may come during the call or later, from
// whoever still holds the callback.
void EngineBrowser::ScriptDialog(Reader& reader) {
  int64_t id = 0, type = 0;
  std::string text, defaultText, origin;
  if (!reader.Int(id) || !reader.Int(type) || !reader.Text(text) || !reader.Text(defaultText) || !reader.Text(origin)) {
    return;
  }
  Counted<EngineBrowser> self(this);
  auto* callback = new EngineJsDialogCallback([self, id](bool success, std::wstring input) {
    self->SendToRenderer(MessageType::kDialogAnswer, Writer().Int(id).Int(success ? 1 : 0).Text(Utf8(input)).bytes());
  });
  auto handler = GetHandler(client_, &cef_client_t::get_jsdialog_handler);
  std::wstring message = Wide(text), prompt = Wide(defaultText), url = Wide(origin), language;
  cef_string_t messageView = View(message), promptView = View(prompt), urlView = View(url), languageView = View(language);
  int suppress = 0;
  // The callback's extra reference is taken by Share() only when the handler is really called,
  // because && stops earlier otherwise; a client without a handler leaves no reference behind.
  bool handled = handler && handler->on_jsdialog &&
                 handler->on_jsdialog(handler.get(), Share(), &urlView, &languageView,
                                      static_cast<cef_jsdialog_type_t>(type), &messageView, &promptView,
                                      callback->Share(), &suppress);
  // An unhandled dialog is answered as cancelled with empty text. `suppress` only keeps it out of
  // the record; the answer is sent all the same.
  if (!handled) {
    if (!suppress) RecordDefaultUi("js-dialog", message);
    callback->answer().Answer(false, std::wstring());
  }
  // Drops this method's own reference. A client that took the dialog on keeps the callback alive
  // through the shared one.
  callback->Release();
}

// Asks on the IO thread whether an origin may have the storage it wants. The answer repeats the
// request's token and the size asked for, beside a granted flag of 1 or 0; a request the client
// does not handle is refused.
void EngineBrowser::QuotaRequest(Reader& reader) {
  int64_t token = 0, size = 0;
  std::string origin;
  if (!reader.Int(token) || !reader.Text(origin) || !reader.Int(size)) return;
  Counted<EngineBrowser> self(this);
  PostTo(TID_IO, [self, token, origin, size] {
    auto* callback = new EngineRequestCallback([self, token, size](bool granted) {
      self->SendToRenderer(MessageType::kQuotaAnswer, Writer().Int(token).Int(granted ? 1 : 0).Int(size).bytes());
    });
    auto request = GetHandler(self->client_, &cef_client_t::get_request_handler);
    std::wstring url = Wide(origin);
    cef_string_t urlView = View(url);
    bool handled = request && request->on_quota_request &&
                   request->on_quota_request(request.get(), self->Share(), &urlView, size, callback->Share());
    if (!handled) callback->answer().Answer(false);
    callback->Release();
  });
}

// Lets the client choose files for the page element with this index. Unlike ScriptDialog, a
// cancelled choice sends nothing back, so the element stays as it was.
void EngineBrowser::FileDialog(Reader& reader) {
  int64_t index = 0, multiple = 0;
  std::string accept;
  if (!reader.Int(index) || !reader.Int(multiple) || !reader.Text(accept)) return;
  Counted<EngineBrowser> self(this);
  auto* callback = new EngineFileDialogCallback([self, index](bool chosen, std::vector<std::wstring> paths) {
    // The check for an empty list also keeps front() below valid when a client confirms without
    // naming a path.
    if (!chosen || paths.empty()) return;
    self->SendToRenderer(MessageType::kFileChosen, Writer().Int(index).Text(Utf8(paths.front())).bytes());
  });
  auto handler = GetHandler(client_, &cef_client_t::get_dialog_handler);
  cef_string_list_t filters = NewList(AcceptFilters(accept));
  std::wstring empty;
  cef_string_t emptyView = View(empty);
  bool handled = handler && handler->on_file_dialog &&
                 handler->on_file_dialog(handler.get(), Share(), multiple ? FILE_DIALOG_OPEN_MULTIPLE : FILE_DIALOG_OPEN,
                                         &emptyView, &emptyView, filters, 0, callback->Share());
  // The list belongs to this method and ends here even when the client answers later; only the
  // callback lives on.
  cef_string_list_free(filters);
  if (!handled) {
    RecordDefaultUi("file-dialog", Wide(accept));
    callback->answer().Answer(false, {});
  }
  callback->Release();
}

void EngineBrowser::CursorChange(Reader& reader) {
  int64_t type = 0;
  // The number comes from the other process, so its range is checked before it is cast to the
  // cursor enum.
  if (!reader.Int(type) || type < CT_POINTER || type > CT_HELP) return;
  auto render = GetHandler(client_, &cef_client_t::get_render_handler);
  if (!render || !render->on_cursor_change) return;
  cef_cursor_info_t info = {};
  auto cursorType = static_cast<cef_cursor_type_t>(type);
  // A null module makes LoadCursorW return a shared system cursor, which nobody has to destroy.
  render->on_cursor_change(render.get(), Share(), LoadCursorW(nullptr, SystemCursor(cursorType)), cursorType, &info);
}

// Runs the menu sequence on the UI thread: the client edits the model, then may show the menu
// itself, and otherwise the menu is recorded and at once reported as dismissed.
void EngineBrowser::ShowContextMenu(int x, int y) {
  Counted<EngineBrowser> self(this);
  PostTo(TID_UI, [self, x, y] {
    auto handler = GetHandler(self->client_, &cef_client_t::get_context_menu_handler);
    auto* params = new EngineMenuParams(x, y, self->url());
    auto* model = new EngineMenuModel();
    if (handler && handler->on_before_context_menu) {
      handler->on_before_context_menu(handler.get(), self->Share(), self->NewMainFrame(), params->Share(),
                                      model->Share());
    }
    // Read only after on_before_context_menu, so that the client's additions and removals count.
    auto items = model->items();
    // A model without items counts as done: run_context_menu is not called, nothing is recorded
    // and no dismissal is reported.
    bool ran = items.empty() || (handler && handler->run_context_menu &&
                                 handler->run_context_menu(handler.get(), self->Share(), self->NewMainFrame(),
                                                           params->Share(), model->Share(), nullptr));
    if (!ran) {
      std::wstring labels;
      // Joins the labels with commas, so items "Back" and "Reload" are recorded as "Back,Reload".
      for (const auto& item : items) labels += (labels.empty() ? L"" : L",") + item.second;
      RecordDefaultUi("context-menu", labels);
      if (handler && handler->on_context_menu_dismissed) {
        handler->on_context_menu_dismissed(handler.get(), self->Share(), self->NewMainFrame());
      }
    }
    params->Release();
    model->Release();
  });
}

// `allow` starts at 0, so a client without a handler, or one that leaves the value alone, refuses
// the url and nothing is recorded.
void EngineBrowser::AskProtocolExecution(const std::wstring& url) {
  auto request = GetHandler(client_, &cef_client_t::get_request_handler);
  int allow = 0;
  cef_string_t view = View(url);
  if (request && request->on_protocol_execution) request->on_protocol_execution(request.get(), Share(), &view, &allow);
  // Handed to the system on a real machine; here it is only recorded.
  if (allow) RecordDefaultUi("protocol", url);
}

}  // namespace standin
