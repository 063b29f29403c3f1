// Stands in for the player's web browser in the tests (tests/support/recording_browser): it is
// registered as the program that opens http and https addresses, started as
//   browser_standin.exe <record folder> <address>
// and appends, in UTF-8, to files in the record folder:
//  - opened_env.txt: "<PATH>\t<ComSpec>\n", the two variables of its own environment;
//  - opened_urls.txt: "<address>\n", written after the environment line, so a reader that has
//    seen the address finds its environment as well.
// Then it ends: no browser starts and nothing reaches the network.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
  return bytes;
}

std::wstring Variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, &value[0], size);
  value.resize(length < size ? length : 0);
  return value;
}

bool Append(const std::wstring& path, const std::string& line) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool done = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                    written == line.size();
  CloseHandle(file);
  return done;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 3) return 1;
  const std::wstring folder = std::wstring(arguments[1]) + L"\\";
  const std::wstring address = arguments[2];
  LocalFree(arguments);
  if (!Append(folder + L"opened_env.txt", Utf8(Variable(L"PATH")) + "\t" + Utf8(Variable(L"ComSpec")) + "\n")) return 2;
  return Append(folder + L"opened_urls.txt", Utf8(address) + "\n") ? 0 : 3;
}
