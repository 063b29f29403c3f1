// Sends a balloon notice to a window with WM_COPYDATA, the way another program asks the
// launcher's main window for one.
//
//   tray_notice_sender.exe <window> <block bytes> <title> <text> <sound path> <window to flash>
//
// The handles are decimal. The block is the first <block bytes> bytes of a TrayNoticeData
// (zero-filled beyond it when longer), so a short block can be sent. Exit code 0 when the
// message was delivered, 1 when not, 2 on a bad command line.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "windows/tray/tray_notice.h"

namespace {

template <size_t N>
void Put(wchar_t (&field)[N], const wchar_t* text) {
  wcsncpy(field, text, N);  // fills the field without a NUL when the text is as long
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 7) return 2;
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(_wcstoui64(argv[1], nullptr, 10)));
  const size_t bytes = static_cast<size_t>(_wcstoui64(argv[2], nullptr, 10));
  TrayNoticeData data = {};
  Put(data.title, argv[3]);
  Put(data.text, argv[4]);
  Put(data.soundPath, argv[5]);
  data.flashWindow = _wcstoui64(argv[6], nullptr, 10);
  LocalFree(argv);

  std::vector<char> block(bytes);
  std::memcpy(block.data(), &data, bytes < sizeof(data) ? bytes : sizeof(data));
  COPYDATASTRUCT copy = {};
  copy.dwData = 0;
  copy.cbData = static_cast<DWORD>(block.size());
  copy.lpData = block.empty() ? nullptr : block.data();
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 30000, &result)
             ? 0
             : 1;
}
