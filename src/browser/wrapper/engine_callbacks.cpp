// What the engine hands a client's handlers: menu parameters and models, download items, and
// the callbacks of decisions given later.
#include "browser/wrapper/engine_library.h"
#include "browser/wrapper/engine_objects.h"

namespace {

// CEF hands strings of this type over to the caller to free, so the text getters below pass the
// pointer straight to FromUserFree and keep no copy of it.
CefString Take(cef_string_userfree_t text) { return CefString::FromUserFree(text); }

}  // namespace

int CefContextMenuParamsCToCpp::GetXCoord() { return CEF_CALL(get_xcoord); }
int CefContextMenuParamsCToCpp::GetYCoord() { return CEF_CALL(get_ycoord); }
cef_context_menu_type_flags_t CefContextMenuParamsCToCpp::GetTypeFlags() { return CEF_CALL(get_type_flags); }
CefString CefContextMenuParamsCToCpp::GetLinkUrl() { return Take(CEF_CALL(get_link_url)); }
CefString CefContextMenuParamsCToCpp::GetPageUrl() { return Take(CEF_CALL(get_page_url)); }
// The C interface reports truth as an int, so the comparison accepts any nonzero value as true,
// not just 1.
bool CefContextMenuParamsCToCpp::IsEditable() { return CEF_CALL(is_editable) != 0; }

bool CefMenuModelCToCpp::Clear() { return CEF_CALL(clear) != 0; }
int CefMenuModelCToCpp::GetCount() { return CEF_CALL(get_count); }
// The engine takes the label by address, so the view needs a named local. That address is good
// only until this method returns.
bool CefMenuModelCToCpp::AddItem(int commandId, const CefString& label) {
  cef_string_t view = label.View();
  return CEF_CALL(add_item, commandId, &view) != 0;
}
// The index goes to the engine as given, with no check here against GetCount.
int CefMenuModelCToCpp::GetCommandIdAt(int index) { return CEF_CALL(get_command_id_at, index); }
CefString CefMenuModelCToCpp::GetLabelAt(int index) { return Take(CEF_CALL(get_label_at, index)); }

bool CefDownloadItemCToCpp::IsValid() { return CEF_CALL(is_valid) != 0; }
bool CefDownloadItemCToCpp::IsInProgress() { return CEF_CALL(is_in_progress) != 0; }
bool CefDownloadItemCToCpp::IsComplete() { return CEF_CALL(is_complete) != 0; }
bool CefDownloadItemCToCpp::IsCanceled() { return CEF_CALL(is_canceled) != 0; }
int64_t CefDownloadItemCToCpp::GetTotalBytes() { return CEF_CALL(get_total_bytes); }
int64_t CefDownloadItemCToCpp::GetReceivedBytes() { return CEF_CALL(get_received_bytes); }
CefString CefDownloadItemCToCpp::GetFullPath() { return Take(CEF_CALL(get_full_path)); }
uint32_t CefDownloadItemCToCpp::GetId() { return CEF_CALL(get_id); }
CefString CefDownloadItemCToCpp::GetURL() { return Take(CEF_CALL(get_url)); }
CefString CefDownloadItemCToCpp::GetSuggestedFileName() { return Take(CEF_CALL(get_suggested_file_name)); }
CefString CefDownloadItemCToCpp::GetMimeType() { return Take(CEF_CALL(get_mime_type)); }

// An empty path is still passed as a pointer to a view, never as a null pointer.
void CefBeforeDownloadCallbackCToCpp::Continue(const CefString& downloadPath, bool showDialog) {
  cef_string_t view = downloadPath.View();
  CEF_CALL(cont, &view, showDialog ? 1 : 0);
}

void CefDownloadItemCallbackCToCpp::Cancel() { CEF_CALL(cancel); }
void CefDownloadItemCallbackCToCpp::Pause() { CEF_CALL(pause); }
void CefDownloadItemCallbackCToCpp::Resume() { CEF_CALL(resume); }

// Copies the paths into an engine string list in their given order, so two paths make two appends
// before the one call to cont. An empty vector gives an empty list, not a null one.
void CefFileDialogCallbackCToCpp::Continue(int selectedAcceptFilter, const std::vector<CefString>& filePaths) {
  const EngineFunctions& engine = EngineLibrary::Functions();
  cef_string_list_t list = engine.cef_string_list_alloc();
  for (const CefString& path : filePaths) {
    cef_string_t view = path.View();
    engine.cef_string_list_append(list, &view);
  }
  // The filter index is passed on unchanged and is not checked against anything here.
  CEF_CALL(cont, selectedAcceptFilter, list);
  // The list was allocated here and is freed here, and only after cont has returned, since the
  // engine reads it during that call.
  engine.cef_string_list_free(list);
}
void CefFileDialogCallbackCToCpp::Cancel() { CEF_CALL(cancel); }

// The text is passed along even when success is false, so the engine gets both values either way:
// Continue(false, text) becomes 0 and a pointer to the text's view.
void CefJSDialogCallbackCToCpp::Continue(bool success, const CefString& userInput) {
  cef_string_t view = userInput.View();
  CEF_CALL(cont, success ? 1 : 0, &view);
}
