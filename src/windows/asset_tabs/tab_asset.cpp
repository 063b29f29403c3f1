#include "windows/asset_tabs/tab_asset.h"

namespace MainComponents {

ui::Control* TabAsset::FindNamedControl(const std::wstring& name) {
  return FindControl(
      [&name](ui::Control* control, void*) -> ui::Control* { return control->GetName() == name ? control : nullptr; },
      nullptr, 0);
}

}  // namespace MainComponents
