// The browser's command line as the shell would fill it from the handler registered for a scheme.
#include <gtest/gtest.h>

#include <string>

#include "app/system/browser_command.h"

namespace {

TEST(BrowserCommand, TheAddressTakesThePlaceTheHandlerGivesIt) {
  const struct {
    const wchar_t* command;
    const wchar_t* url;
    const wchar_t* filled;
  } cases[] = {
      {L"\"C:\\b\\b.exe\" \"%1\"", L"https://x.example/a", L"\"C:\\b\\b.exe\" \"https://x.example/a\""},
      {L"C:\\b\\b.exe --single-argument %1", L"https://x.example/a", L"C:\\b\\b.exe --single-argument https://x.example/a"},
      {L"\"b.exe\" -url \"%L\" %*", L"http://x.example/", L"\"b.exe\" -url \"http://x.example/\" "},
      {L"b.exe %l %V %2 %I %~", L"http://x.example/", L"b.exe http://x.example/ http://x.example/   "},
      // No place for it: the address is appended.
      {L"\"C:\\windows\\winebrowser.exe\" -nohome", L"https://x.example/", L"\"C:\\windows\\winebrowser.exe\" -nohome \"https://x.example/\""},
      // A percent sign that is no placeholder stays; %% is one.
      {L"\"%ProgramFiles%\\b.exe\" 100%% \"%1\" %", L"https://x.example/", L"\"%ProgramFiles%\\b.exe\" 100% \"https://x.example/\" %"},
      // What the address holds is never read as a placeholder.
      {L"b.exe \"%1\"", L"https://x.example/?q=%1%L", L"b.exe \"https://x.example/?q=%1%L\""},
      // Blanks, quotes and control characters cannot end the argument; other characters stay.
      {L"b.exe \"%1\"", L"https://x.example/a b\"c\t\x65e5", L"b.exe \"https://x.example/a%20b%22c%09\x65e5\""},
      {L"b.exe %1", L"https://x.example/a\" --evil", L"b.exe https://x.example/a%22%20--evil"},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(FillBrowserCommand(cases[i].command, cases[i].url), cases[i].filled) << "case " << i;
  }
}

}  // namespace
