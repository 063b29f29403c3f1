/*
 * Checks which paths IsSafeRelativePath accepts and how Utf8PathToWide converts them for Windows.
 */
#include "update/apply/apply_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(IsSafeRelativePath, AcceptsPlainRelativePaths) {
  // Dots inside a longer name are allowed, since only a whole ".." component climbs. COM10 passes
  // because the reserved names end at COM9.
  for (const char* path : {"TOLV.exe", "TOLV_Data/Resources/unity default resources",
                           "a\\b.txt", "..a/b..c/.hidden", "CONFIG/COM10.txt", "データ/ファイル.bin"}) {
    EXPECT_TRUE(IsSafeRelativePath(path)) << path;
  }
}

TEST(IsSafeRelativePath, RefusesPathsThatLeaveTheFolderOrNameDevices) {
  // Device names count in any letter case and with an extension, as in "con.txt". Windows drops a
  // trailing dot or space, so "a " would name another file.
  for (const char* path :
       {"", "..", "../a", "a/../../b", "a\\..\\b", "./a", "a/./b", "/a", "\\a", "\\\\server\\share",
        "C:/a", "c:a", "a/b:stream", "a//b", "a/", "CON", "con.txt", "a/Nul", "LPT1.log", "COM9",
        "AUX", "PRN.x", "a./b", "a ", "a\tb", "a?", "a*", "a|b", "a<b", "a\"b"}) {
    EXPECT_FALSE(IsSafeRelativePath(path)) << path;
  }
}

TEST(Utf8PathToWide, ConvertsAsUtf8WithBackslashes) {
  std::wstring wide;
  ASSERT_TRUE(Utf8PathToWide("データ/é.bin", &wide));
  EXPECT_EQ(wide, L"\u30c7\u30fc\u30bf\\\u00e9.bin");
  EXPECT_FALSE(Utf8PathToWide("bad\xff\xfe.bin", &wide));  // not UTF-8 (an ANSI name, say)
}

}  // namespace
