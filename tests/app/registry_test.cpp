/*
 * Checks the registry helpers against real keys, and the system information read from the registry
 * and the clock. The fixture gives each test its own key, which the test fills and inspects
 * through direct registry calls, so a helper's result is not judged by another helper. Creating
 * that key needs write access to HKEY_LOCAL_MACHINE; without it the setup fails. WriteHklmString
 * answers 1 when it wrote, 0 when the same text was already there and -1 when no key could be
 * opened.
 */
#include "app/registry/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "app/system/system_info.h"

namespace {

// A key of its own under HKEY_LOCAL_MACHINE\SOFTWARE, removed with its values afterwards.
class HklmKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs at the same time apart. Test names are plain
    // ASCII, so widening them character by character is enough.
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = L"SOFTWARE\\LauncherTests\\registry_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::wstring(test.begin(), test.end());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    RegCloseKey(key);
  }
  // Deletes the test's own key with its values; the LauncherTests key above it stays.
  void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str()); }

  void Set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, path_.c_str(), name, type, data, bytes));
  }
  void SetText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    // The size is in bytes and includes the terminator: "19045" gives (5 + 1) * 2 = 12.
    Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  void SetDword(const wchar_t* name, DWORD value) { Set(name, REG_DWORD, &value, sizeof(value)); }

  std::wstring Get(const wchar_t* name, DWORD* type = nullptr) {
    wchar_t text[1024] = {};
    DWORD bytes = sizeof(text);
    // Without RRF_NOEXPAND a REG_EXPAND_SZ value would come back with its variables replaced, not
    // as stored.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, path_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, type, text, &bytes) !=
        ERROR_SUCCESS) {
      return L"<missing>";
    }
    return text;
  }

  std::wstring path_;
};

TEST_F(HklmKeyTest, WriteStoresTheTextOnceAndComparesCaseSensitively) {
  EXPECT_EQ(1, WriteHklmString(path_, L"", L"ZULLauncher", L"C:\\Games\\launcher.exe"));
  DWORD type = 0;
  EXPECT_EQ(L"C:\\Games\\launcher.exe", Get(L"ZULLauncher", &type));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ(0, WriteHklmString(path_, L"", L"ZULLauncher", L"C:\\Games\\launcher.exe"));
  // Only the case differs, yet this counts as a change and is written.
  EXPECT_EQ(1, WriteHklmString(path_, L"", L"ZULLauncher", L"C:\\GAMES\\launcher.exe"));
  EXPECT_EQ(L"C:\\GAMES\\launcher.exe", Get(L"ZULLauncher"));
}

TEST_F(HklmKeyTest, WriteComparesOnlyStringValuesThatFitItsBuffer) {
  // 129 characters and the terminator take 260 bytes and can still be compared. With 130 they take
  // 262, so the equal text counts as different and is written again, in full.
  std::wstring longest(129, L'x');
  SetText(L"fits", longest);
  EXPECT_EQ(0, WriteHklmString(path_, L"", L"fits", longest));
  std::wstring too_long(130, L'x');
  SetText(L"long", too_long);
  EXPECT_EQ(1, WriteHklmString(path_, L"", L"long", too_long));
  EXPECT_EQ(too_long, Get(L"long"));
  // The same text under another value type is rewritten as a plain string.
  SetText(L"expand", L"LomaN.ttf", REG_EXPAND_SZ);
  EXPECT_EQ(1, WriteHklmString(path_, L"", L"expand", L"LomaN.ttf"));
  DWORD type = 0;
  EXPECT_EQ(L"LomaN.ttf", Get(L"expand", &type));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
}

TEST_F(HklmKeyTest, WriteFallsBackWhenTheFirstKeyCannotBeOpened) {
  std::wstring missing = path_ + L"\\missing";
  // An empty second key means no fallback. The missing key is not created either, which is why the
  // later calls still end up at the second key.
  EXPECT_EQ(-1, WriteHklmString(missing, L"", L"value", L"text"));
  EXPECT_EQ(-1, WriteHklmString(missing, missing + L"2", L"value", L"text"));
  EXPECT_EQ(1, WriteHklmString(missing, path_, L"value", L"text"));
  EXPECT_EQ(L"text", Get(L"value"));
  // The comparison works on the fallback key too, so the same text is not written twice.
  EXPECT_EQ(0, WriteHklmString(missing, path_, L"value", L"text"));
}

TEST_F(HklmKeyTest, ReadStringGivesTheTextOrEmpty) {
  SetText(L"name", L"Intel(R) Core(TM) i7");
  EXPECT_EQ("Intel(R) Core(TM) i7", ReadHklmStringA(path_, "name"));
  EXPECT_EQ("", ReadHklmStringA(path_, "absent"));
  EXPECT_EQ("", ReadHklmStringA(path_ + L"\\missing", "name"));
  // 259 characters and the terminator fill the 260-byte buffer; one more does not fit.
  SetText(L"fits", std::wstring(259, L'y'));
  EXPECT_EQ(std::string(259, 'y'), ReadHklmStringA(path_, "fits"));
  SetText(L"long", std::wstring(260, L'y'));
  EXPECT_EQ("", ReadHklmStringA(path_, "long"));
}

TEST_F(HklmKeyTest, ReadDwordGivesUnsignedDecimalOrZero) {
  // Read as a signed number this would give -1, so it shows that the text is unsigned.
  SetDword(L"max", 0xFFFFFFFF);
  SetDword(L"ten", 10);
  EXPECT_EQ("4294967295", ReadHklmDwordText(path_, "max"));
  EXPECT_EQ("10", ReadHklmDwordText(path_, "ten"));
  EXPECT_EQ("0", ReadHklmDwordText(path_, "absent"));
  EXPECT_EQ("0", ReadHklmDwordText(path_ + L"\\missing", "ten"));
  // A value that exists but is not a DWORD reads as "0", the same as an absent one.
  SetText(L"text", L"not a number");
  EXPECT_EQ("0", ReadHklmDwordText(path_, "text"));
}

TEST_F(HklmKeyTest, OsBuildInfoJoinsMajorMinorAndBuild) {
  SetText(L"CurrentBuild", L"19045");
  // The build is stored as text, the major and minor numbers as DWORDs. Absent DWORDs read as "0",
  // hence 0.0 in front.
  EXPECT_EQ("0.0.19045", ReadOsBuildInfo(path_));
  SetDword(L"CurrentMajorVersionNumber", 10);
  SetDword(L"CurrentMinorVersionNumber", 0);
  EXPECT_EQ("10.0.19045", ReadOsBuildInfo(path_));
}

TEST(SystemInfo, ReadsThisSystemsVersionAndProcessor) {
  std::string build = ReadHklmStringA(kWindowsVersionKey, "CurrentBuild");
  ASSERT_FALSE(build.empty());
  std::string info = GetOsBuildInfo();
  EXPECT_EQ(build, info.substr(info.rfind('.') + 1));
  EXPECT_FALSE(GetCpuName().empty());
}

TEST(SystemInfo, UtcDateAndTimeArePaddedWithZeroes) {
  SYSTEMTIME utc = {};
  // Month, day, hour, minute and second have one digit each, so a missing zero would show in any
  // of them.
  utc.wYear = 2024;
  utc.wMonth = 3;
  utc.wDay = 5;
  utc.wHour = 7;
  utc.wMinute = 8;
  utc.wSecond = 9;
  std::string date, time;
  FormatUtcDateTime(utc, date, time);
  EXPECT_EQ("2024-03-05", date);
  EXPECT_EQ("07:08:09", time);

  SYSTEMTIME now = {};
  GetSystemTime(&now);
  ASSERT_TRUE(GetUtcDateTime(date, time));
  ASSERT_EQ(10u, date.size());
  ASSERT_EQ(8u, time.size());
  // The clock moves on between the two readings, so only the year is compared.
  EXPECT_EQ(now.wYear, std::stoi(date.substr(0, 4)));
}

}  // namespace
