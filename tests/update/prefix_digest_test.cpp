// The digest worked out beside the transfers equals the file's MD5, however the final part grows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/digest/md5.h"
#include "support/child_process.h"
#include "support/pattern_content.h"
#include "support/test_paths.h"
#include "update/download/prefix_digest.h"

namespace {

using testing_support::WriteFileBytes;

class PrefixDigestTest : public ::testing::Test {
 protected:
  std::string Path() const {
    const std::wstring wide = dir_.Join(L"big.bin");
    return std::string(wide.begin(), wide.end());  // the temporary folder's name is ASCII
  }

  testing_support::TempDir dir_;
};

TEST_F(PrefixDigestTest, EqualsTheFilesMd5HoweverTheFinalPartGrows) {
  const std::string content = testing_support::PatternContent(0, 3 * 1024 * 1024 + 4321);
  const int64_t size = static_cast<int64_t>(content.size());
  const struct {
    const char* what;
    std::vector<int64_t> steps;
  } cases[] = {
      {"nothing before the end", {}},
      {"in uneven steps", {1, 1, 65536, 1048576, 1048577, 2500000}},
      {"past the size", {size + 100}},
      {"backwards steps are ignored", {2000000, 100}},
  };
  ASSERT_TRUE(WriteFileBytes(dir_.Join(L"big.bin"), content));
  for (const auto& c : cases) {
    PrefixDigest digest(Path(), size);
    for (int64_t step : c.steps) digest.Advance(step);
    EXPECT_EQ(digest.Finish(), Md5OfMemory(content.data(), content.size())) << c.what;
  }
}

TEST_F(PrefixDigestTest, AFileThatCannotBeReadThatFarHasNoDigest) {
  PrefixDigest missing(Path(), 100);
  EXPECT_EQ(missing.Finish(), "");

  ASSERT_TRUE(WriteFileBytes(dir_.Join(L"big.bin"), std::string(50, 'x')));
  PrefixDigest shorter(Path(), 100);
  EXPECT_EQ(shorter.Finish(), "");
}

TEST_F(PrefixDigestTest, EndsWhileWaitingForBytesAndLetsTheFileGo) {
  ASSERT_TRUE(WriteFileBytes(dir_.Join(L"big.bin"), std::string(4096, 'x')));
  {
    PrefixDigest digest(Path(), 1 << 30);
    digest.Advance(4096);
  }  // the destructor stops the helper, which waits for more, and joins it
  // Only a file nobody holds opens without sharing.
  HANDLE alone = CreateFileW(dir_.Join(L"big.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(alone, INVALID_HANDLE_VALUE);
  if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
}

}  // namespace
