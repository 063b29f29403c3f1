#include "app/startup/fonts.h"

#include <shlobj.h>

#include <cwchar>

#include "app/system/command_line.h"
#include "app/startup/copy_lists.h"
#include "app/records/language_tables.h"
#include "app/registry/registry.h"
#include "app/files/replace_file.h"
#include "app/files/scoped_file_handle.h"

bool TextAntiAliasEnabled = false;
FontFaceTriple SystemFontFaces;
FontFaceTriple ButtonFontFaces;

const wchar_t kFontsRegistryKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

namespace {

// Rows of the font tables used as the launcher's own faces.
constexpr int kRegularRow = 2;
constexpr int kBoldRow = 3;

FontFaceTriple LauncherFaces() {
  return {kFontFaceNames[kRegularRow], kFontFaceNames[kBoldRow], kFontFaceNames[kRegularRow]};
}

std::wstring FontPath(int row) { return SystemFontsFolder() + L"\\" + kFontFileNames[row]; }

bool CanOpenForReading(const std::wstring& path) {
  ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

// A font file is written in 64 KiB pieces, as a file copy writes. Under Wine on Linux the page
// cache keeps a file in blocks as large as the writes that made it (up to 2 MiB), and the
// system's mapping of a font brings a whole block into the working set for any glyph it reads:
// written in one piece, the two CJK files took about 6 MiB of it at every start, in 64 KiB
// pieces 1.2 MiB. Windows reads mapped pages alike either way.
constexpr DWORD kFontWritePiece = 64 * 1024;

bool WriteFontFromResource(HMODULE module, int row, const std::wstring& path) {
  const void* bytes = nullptr;
  DWORD size = 0;
  if (!FindEmbeddedFont(module, row, bytes, size)) return false;
  return ReplaceFileContents(path, [&](HANDLE file) {
    return WriteAllBytes(file, static_cast<const char*>(bytes), size, kFontWritePiece);
  });
}

bool InstallFont(HMODULE module, int row) {
  std::wstring path = FontPath(row);
  RemoveStaleTemporaryFilesOf(path);  // left by a kill while the font was being written
  if (!CanOpenForReading(path) && !WriteFontFromResource(module, row, path)) return false;
  return WriteHklmString(kFontsRegistryKey, L"", kFontRegistryValueNames[row], kFontFileNames[row]) >= 0;
}

bool TextOptionKeepsAntiAlias(const wchar_t* option) {
  return std::wcscmp(option, L"text_anti_alias") == 0 || std::wcscmp(option, L"taa") == 0;
}

}  // namespace

bool FindEmbeddedFont(HMODULE module, int row, const void*& bytes, DWORD& size) {
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(kFontResourceIds[row]), L"FONTS");
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  size = SizeofResource(module, resource);
  return bytes != nullptr && size != 0;
}

bool SystemHasFontFace(const wchar_t* face) {
  LOGFONTW description = {};
  description.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(description.lfFaceName, face, LF_FACESIZE);
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  bool found = false;
  EnumFontFamiliesExW(
      screen, &description,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
        *reinterpret_cast<bool*>(data) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

std::wstring SystemFontsFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, folder))) return folder;
  // Without the shell's answer the fonts folder is still the one below the Windows folder.
  GetWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\Fonts";
}

bool InstallFonts() { return InstallFontsFrom(GetModuleHandleW(nullptr)); }

bool InstallFontsFrom(HMODULE module) {
  for (int row = 0; row < kFontCount; ++row) {
    if (!InstallFont(module, row)) return false;
  }
  ApplyFontUpdateList();
  SystemFontFaces = LauncherFaces();
  SetButtonFontFaces();
  TextAntiAliasEnabled = true;
  const CommandLineOverrides& overrides = GetCommandLineOverrides();
  if (overrides.textOptionSet) TextAntiAliasEnabled = TextOptionKeepsAntiAlias(overrides.textOption);
  return true;
}

void UninstallFonts(std::map<std::wstring, DWORD>& undeleted) {
  for (int row = 0; row < kFontCount; ++row) {
    RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kFontsRegistryKey, KEY_SET_VALUE)) {
      RegDeleteValueW(key.get(), kFontRegistryValueNames[row]);
    }
  }
  PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  for (int row = 0; row < kFontCount; ++row) {
    std::wstring path = FontPath(row);
    if (CanOpenForReading(path) && !DeleteFileW(path.c_str())) undeleted[kFontFileNames[row]] = GetLastError();
  }
}

void SetButtonFontFaces() { ButtonFontFaces = LauncherFaces(); }
