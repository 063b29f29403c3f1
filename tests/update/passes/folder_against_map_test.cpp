// The check that ends every pass test must see what is wrong, or those tests prove nothing.
#include "update/passes/folder_against_map.h"

#include <gtest/gtest.h>

#include "app/digest/md5.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using pass_testing::FolderMismatches;

TEST(FolderAgainstMapTest, NamesEveryMissingOrDifferentFileAndNothingElse) {
  testing_support::TempDir folder;
  CreateDirectoryW(folder.Join(L"Data").c_str(), nullptr);
  testing_support::WriteFileBytes(folder.Join(L"Data\\same.txt"), "same");
  testing_support::WriteFileBytes(folder.Join(L"Data\\edited.txt"), "edited");
  testing_support::WriteFileBytes(folder.Join(L"Data\\longer.txt"), "longer!");
  testing_support::WriteFileBytes(folder.Join(L"unlisted.txt"), "not in the map");
  // No file here has this digest. "edited" has its mapped 6 bytes, so only the MD5 can give it
  // away; "longer!" has 7 against 6 and differs in both, which shows that the size is reported
  // first.
  const std::string other = "0123456789abcdef0123456789abcdef";
  const std::string map = R"({"version": "1_0_0", "list": {
      "Data/same.txt": {"md5": ")" + Md5OfMemory("same", 4) + R"(", "size": 4},
      "Data/edited.txt": {"md5": ")" + other + R"(", "size": 6},
      "Data/longer.txt": {"md5": ")" + other + R"(", "size": 6},
      "Data/missing.txt": {"md5": ")" + other + R"(", "size": 1}}})";

  const std::vector<std::string> mismatches = FolderMismatches(folder.path(), map);
  // Exactly three lines means that same.txt and unlisted.txt went unreported. A shorter result
  // must stop the test here, as the checks below index into it.
  ASSERT_EQ(mismatches.size(), 3u);
  EXPECT_EQ(mismatches[0].rfind("Data/edited.txt: md5", 0), 0u) << mismatches[0];
  EXPECT_EQ(mismatches[1].rfind("Data/longer.txt: size 7", 0), 0u) << mismatches[1];
  EXPECT_EQ(mismatches[2], "Data/missing.txt: missing");
  // A map that does not parse must give a line, since an empty result would read as a folder that
  // matches.
  EXPECT_EQ(FolderMismatches(folder.path(), "not a map").size(), 1u);
}

}  // namespace
