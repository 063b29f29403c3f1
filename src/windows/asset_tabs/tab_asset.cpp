/*
 * Compares names exactly and calls through root without a test, so root must not be null.
 */
#include "windows/asset_tabs/tab_asset.h"

namespace MainComponents {

ui::Control* FindNamedIn(ui::Control* root, const std::wstring& name) {
  return root->FindControl(
      [&name](ui::Control* control, void*) -> ui::Control* { return control->GetName() == name ? control : nullptr; },
      nullptr, 0);
}

}  // namespace MainComponents
