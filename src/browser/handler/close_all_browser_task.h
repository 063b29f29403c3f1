#pragma once

#include <vector>

#include "browser/wrapper/cef_browser.h"
#include "browser/wrapper/cef_task.h"

namespace qor_comp {

// Runs on the engine's UI thread: closes each browser of the list, with force, in list order.
class CloseAllBrowserTask : public CefTask {
 public:
  explicit CloseAllBrowserTask(std::vector<CefRefPtr<CefBrowser>> browsers) : browsers_(std::move(browsers)) {}
  void Execute() override;

 private:
  std::vector<CefRefPtr<CefBrowser>> browsers_;
  IMPLEMENT_REFCOUNTING(CloseAllBrowserTask);
};

}  // namespace qor_comp
