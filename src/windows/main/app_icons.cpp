#include "windows/main/app_icons.h"

namespace {

constexpr int kAppIconId = 107;

// Shared: the system keeps one copy per size, freed with the module.
HICON LoadAppIcon(int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

AppIcons::AppIcons() : loading_([this] { Load(); }, 1) {}

HICON AppIcons::big() {
  Finish();
  return big_;
}

HICON AppIcons::small() {
  Finish();
  return small_;
}

void AppIcons::Load() {
  if (!big_) big_ = LoadAppIcon(SM_CXICON, SM_CYICON);
  if (!small_) small_ = LoadAppIcon(SM_CXSMICON, SM_CYSMICON);
}

void AppIcons::Finish() {
  // After Close no side thread touches the fields: what it did not load is loaded here.
  loading_.Close();
  Load();
}
