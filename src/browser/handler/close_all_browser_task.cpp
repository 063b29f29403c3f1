/*
 * Force-closes each browser the task was given, skipping null entries and browsers without a host.
 */
#include "browser/handler/close_all_browser_task.h"

namespace qor_comp {

void CloseAllBrowserTask::Execute() {
  for (const CefRefPtr<CefBrowser>& browser : browsers_) {
    CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
    if (host) host->CloseBrowser(true);
  }
}

}  // namespace qor_comp
