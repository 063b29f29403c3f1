#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The block another program sends the main window with WM_COPYDATA (dwData 0) to show a balloon
// notice: fixed fields, little-endian, texts in UTF-16.
struct TrayNoticeData {
  wchar_t title[64];        // NUL-terminated unless it fills the field
  wchar_t text[256];
  wchar_t soundPath[1024];  // empty: no sound
  uint64_t flashWindow;     // the window to flash (a 64-bit HWND)
};
static_assert(sizeof(wchar_t) == 2, "the notice's texts are UTF-16");
static_assert(offsetof(TrayNoticeData, text) == 128, "TrayNoticeData layout");
static_assert(offsetof(TrayNoticeData, soundPath) == 640, "TrayNoticeData layout");
static_assert(offsetof(TrayNoticeData, flashWindow) == 2688, "TrayNoticeData layout");
static_assert(sizeof(TrayNoticeData) == 2696, "TrayNoticeData layout");

// A notice read out of such a block: each text up to its NUL or the end of its field.
struct TrayNotice {
  std::wstring title;
  std::wstring text;
  std::wstring soundPath;
  HWND flashWindow = nullptr;
};

// Reads the notice of a WM_COPYDATA block. False, leaving `notice` alone, when dwData is not 0 or
// the block is missing or shorter than TrayNoticeData: the sender's size is the only bound of the
// memory the system copied into this process, so nothing is read past it. A longer block is read
// only as far as TrayNoticeData reaches.
bool ReadTrayNotice(const COPYDATASTRUCT& block, TrayNotice& notice);
