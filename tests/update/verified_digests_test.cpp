// Digests remembered after the download's check are recalled only for the same, unchanged file.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "support/child_process.h"
#include "support/test_paths.h"
#include "update/download/verified_digests.h"

namespace {

using testing_support::WriteFileBytes;

// Has the form of an MD5 but need not match any file here: the recall hands back what was
// remembered and computes nothing.
const char kMd5[] = "0123456789abcdef0123456789abcdef";

class VerifiedDigestsTest : public ::testing::Test {
 protected:
  VerifiedDigestsTest() : path_(dir_.Join(L"update\\data.bin")) {
    // The folder has to exist before the file can be written into it. The path is built from dir_,
    // which must therefore stay declared before path_.
    CreateDirectoryW(dir_.Join(L"update").c_str(), nullptr);
    WriteFileBytes(path_, "downloaded bytes");
  }

  testing_support::TempDir dir_;
  const std::wstring path_;
};

TEST_F(VerifiedDigestsTest, AnUnchangedFileIsRecalledUnderAnySpellingOfItsPath) {
  RememberVerifiedDigest(path_, kMd5);
  // Differs from the remembered path in letter case and in the direction of the slash.
  std::wstring other = dir_.Join(L"UPDATE/Data.bin");
  std::string md5;
  ASSERT_TRUE(RecallVerifiedDigest(other, &md5));
  EXPECT_EQ(md5, kMd5);
}

TEST_F(VerifiedDigestsTest, AFileWhoseNameTheAnsiCodePageCannotHoldIsRecalled) {
  const std::wstring named = dir_.Join(L"update\\\u30c7\u30fc\u30bf.bin");
  WriteFileBytes(named, "downloaded bytes");
  RememberVerifiedDigest(named, kMd5);
  std::string md5;
  ASSERT_TRUE(RecallVerifiedDigest(named, &md5));
  EXPECT_EQ(md5, kMd5);
  // This file holds the same bytes but was never remembered, so equal contents are not enough.
  EXPECT_FALSE(RecallVerifiedDigest(path_, &md5));  // another file
}

TEST_F(VerifiedDigestsTest, TheRecallDoesNotReadTheFile) {
  RememberVerifiedDigest(path_, kMd5);
  // Held without any sharing: a read of the contents could not open it.
  HANDLE held = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string md5;
  EXPECT_TRUE(RecallVerifiedDigest(path_, &md5));
  CloseHandle(held);
}

TEST_F(VerifiedDigestsTest, AChangedMissingOrUnknownFileIsNotRecalled) {
  const std::wstring other = dir_.Join(L"update\\other.bin");
  const struct {
    const char* what;
    std::function<void()> change;
    // The file looked up after the change; it is the remembered one except in the first row.
    std::wstring asked;
  } cases[] = {
      {"never remembered", [] {}, other},
      {"rewritten with the same size", [this] {
         Sleep(20);  // past the file system clock's granularity, so that the write time moves
         // Both texts are 16 bytes long, so the size cannot give the change away.
         WriteFileBytes(path_, "DOWNLOADED BYTES");
       }, path_},
      {"grown", [this] { WriteFileBytes(path_, "downloaded bytes and more"); }, path_},
      {"replaced by another file", [this, &other] {
         // The replacement has the same bytes, size and path as the remembered file, and must
         // still count as another file.
         WriteFileBytes(other, "downloaded bytes");
         MoveFileExW(other.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
       }, path_},
      {"deleted", [this] { DeleteFileW(path_.c_str()); }, path_},
  };
  for (const auto& c : cases) {
    // Writes and remembers the file anew for each row, because the row before may have altered,
    // replaced or deleted it.
    WriteFileBytes(path_, "downloaded bytes");
    RememberVerifiedDigest(path_, kMd5);
    c.change();
    std::string md5;
    EXPECT_FALSE(RecallVerifiedDigest(c.asked, &md5)) << c.what;
  }
}

}  // namespace
