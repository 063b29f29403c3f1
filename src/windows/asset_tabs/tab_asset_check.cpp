/*
 * Shows the file check's count and percentage; either control may be missing from the skin and is
 * then skipped.
 */
#include "windows/asset_tabs/tab_asset_check.h"

#include <cstdint>
#include <cwchar>

namespace MainComponents {

void TabAssetCheck::InitControls() {
  count_ = FindNamed<ui::Label>(L"text_check_asset");
  progress_ = FindNamed<ui::Progress>(L"progress");
  if (count_) count_->SetText(L"");
  if (progress_) progress_->SetValue(0);
}

void TabAssetCheck::ClearControls() {
  count_ = nullptr;
  progress_ = nullptr;
}

void TabAssetCheck::OnCheckProgress(uint32_t files, int percent) {
  if (count_) {
    wchar_t text[260] = L"";
    if (files != 0) {
      // For example files 0x00640019 has 0x19 = 25 in the low half and 0x64 = 100 in the high
      // half, which gives "(25/100)".
      std::swprintf(text, 260, L"(%d/%d)", static_cast<int>(files & 0xFFFF),
                    static_cast<int>(static_cast<int16_t>(files >> 16)));
    }
    count_->SetText(text);
  }
  if (!progress_) return;
  progress_->SetValue(percent);
}

}  // namespace MainComponents
