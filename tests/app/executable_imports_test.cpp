// launcher.exe must start on a bare Windows: a 64-bit image that imports only Windows' own DLLs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

// A path that can't be opened gives an empty vector, which the first null check in
// ExpectPe64WithSystemImportsOnly then reports.
std::vector<char> ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

template <typename T>
const T* At(const std::vector<char>& image, size_t offset) {
  // The whole T must lie inside the image, so callers test for null instead of checking ranges
  // themselves.
  if (offset + sizeof(T) > image.size()) return nullptr;
  return reinterpret_cast<const T*>(image.data() + offset);
}

// Maps a relative virtual address to a file offset through the section table.
size_t RvaToOffset(const std::vector<char>& image, const IMAGE_NT_HEADERS64& nt, size_t nt_offset, DWORD rva) {
  // The section table follows the optional header, whose size is read from the file. With
  // nt_offset 0x100 and an optional header of 240 bytes it starts at 256 + 24 + 240 = 520.
  size_t sections = nt_offset + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
  for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
    auto* s = At<IMAGE_SECTION_HEADER>(image, sections + i * sizeof(IMAGE_SECTION_HEADER));
    if (!s) break;
    // An address in a section at 0x2000 with raw data at 0x1400 maps from 0x2010 to 0x1410. The
    // bound is the raw size because addresses past it have no bytes in the file.
    if (rva >= s->VirtualAddress && rva < s->VirtualAddress + s->SizeOfRawData)
      return rva - s->VirtualAddress + s->PointerToRawData;
  }
  // The image size means "not found": At returns null for it, and the name check rejects it.
  return image.size();
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters, as tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A failed ASSERT leaves this helper but not its caller, so the engine test still goes on to its
// next file. The trace tells which file failed.
void ExpectPe64WithSystemImportsOnly(const std::wstring& relative) {
  SCOPED_TRACE(std::string(relative.begin(), relative.end()));
  std::vector<char> image = ReadAll(testing_support::BinaryPath(relative));
  auto* dos = At<IMAGE_DOS_HEADER>(image, 0);
  ASSERT_NE(dos, nullptr);
  ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  auto* nt = At<IMAGE_NT_HEADERS64>(image, dos->e_lfanew);
  ASSERT_NE(nt, nullptr);
  ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
  // This has to hold before DataDirectory is read, because the 32-bit optional header places it at
  // another offset.
  ASSERT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);

  const std::set<std::string> system_dlls = {
      "kernel32.dll", "user32.dll",   "gdi32.dll",    "gdiplus.dll", "advapi32.dll", "shell32.dll",
      "shlwapi.dll",  "ole32.dll",    "oleaut32.dll", "comctl32.dll", "comdlg32.dll", "imm32.dll",
      "uxtheme.dll",  "msimg32.dll",  "winmm.dll",    "ws2_32.dll",  "crypt32.dll",  "bcrypt.dll",
      "iphlpapi.dll", "wldap32.dll",  "msvcrt.dll",   "version.dll", "secur32.dll",  "normaliz.dll",
      "usp10.dll"};
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(dir.VirtualAddress, 0u);
  size_t offset = RvaToOffset(image, *nt, dos->e_lfanew, dir.VirtualAddress);
  int count = 0;
  // The descriptor array has no stored count here: a zero Name ends it, and running off the file
  // fails the test.
  for (;; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    auto* desc = At<IMAGE_IMPORT_DESCRIPTOR>(image, offset);
    ASSERT_NE(desc, nullptr);
    if (desc->Name == 0) break;
    size_t name_offset = RvaToOffset(image, *nt, dos->e_lfanew, desc->Name);
    ASSERT_LT(name_offset, image.size());
    std::string name = Lower(std::string(image.data() + name_offset));
    // rfind with position 0 is a prefix test, which accepts the API set names.
    EXPECT_TRUE(system_dlls.count(name) || name.rfind("api-ms-win-", 0) == 0) << name;
    ++count;
  }
  EXPECT_GT(count, 0);
}

TEST(ExecutableImports, LauncherIsPe64AndImportsOnlySystemDlls) { ExpectPe64WithSystemImportsOnly(L"bin\\launcher.exe"); }

// The stand-in engine ships beside it and must start on a bare Windows too.
TEST(ExecutableImports, TheEngineFilesArePe64AndImportOnlySystemDlls) {
  for (const wchar_t* file : {L"cef\\qor_libcef.dll", L"cef\\cef_helper.exe", L"cef\\dummy_cmd.exe"}) {
    ExpectPe64WithSystemImportsOnly(file);
  }
}

}  // namespace
