/*
 * Turns the raw bytes of a WM_COPYDATA block into a TrayNotice, with every check made before the
 * first output field is written.
 */
#include "windows/tray/tray_notice.h"

#include <cstring>
#include <cwchar>

namespace {

template <size_t N>
std::wstring FieldText(const wchar_t (&field)[N]) {
  // Bounded by N: a title without a NUL yields 64 characters and does not run on into text.
  return std::wstring(field, wcsnlen(field, N));
}

}  // namespace

bool ReadTrayNotice(const COPYDATASTRUCT& block, TrayNotice& notice) {
  if (block.dwData != 0) return false;
  if (block.lpData == nullptr || block.cbData < sizeof(TrayNoticeData)) return false;
  // Copied out first: the block need not be aligned for the fields.
  TrayNoticeData data;
  std::memcpy(&data, block.lpData, sizeof(data));
  notice.title = FieldText(data.title);
  notice.text = FieldText(data.text);
  notice.soundPath = FieldText(data.soundPath);
  notice.flashWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(data.flashWindow));
  return true;
}
