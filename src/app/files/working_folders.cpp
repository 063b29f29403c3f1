/*
 * Builds folder texts once each and hands out pointers into static strings that are never changed
 * afterwards, which is why the pointers stay valid.
 */
#include "app/files/working_folders.h"

#include <string>

#include "runtime/module_path.h"

// Function-local statics: the first call builds the text exactly once even when both
// application threads ask at the same moment.

namespace {

const char kRootA[] = ".";
const wchar_t kRootW[] = L".";

}  // namespace

const char* GetSaveFolderA() {
  static const std::string folder = std::string(kRootA) + "\\save";
  return folder.c_str();
}

const wchar_t* GetSaveFolderW() {
  static const std::wstring folder = std::wstring(kRootW) + L"\\save";
  return folder.c_str();
}

const char* GetUpdateFolderA() {
  static const std::string folder = std::string(kRootA) + "\\update";
  return folder.c_str();
}

const wchar_t* GetUpdateFolderW() {
  static const std::wstring folder = std::wstring(kRootW) + L"\\update";
  return folder.c_str();
}

const wchar_t* GetExceptionFolderW() {
  static const std::wstring folder = std::wstring(kRootW) + L"\\exception";
  return folder.c_str();
}

const char* GetPreDownloadFolderA() {
  static const std::string folder = std::string(GetUpdateFolderA()) + "\\predownload";
  return folder.c_str();
}

const wchar_t* GetDefaultInstallFolder() {
  // No separator is put between the two parts, so the module folder's text has to end in a
  // backslash.
  static const std::wstring folder = nbase::ModuleFolder() + L"Vornak Game";
  return folder.c_str();
}
