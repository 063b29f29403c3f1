/*
 * Checks how an update map and an optional patch map become a list of pre-download jobs. The maps
 * go into BuildPreDownloadJobs; the URL, size and destination of the resulting jobs, or the path
 * that made it refuse, are read back. The digest becomes the file name, so equal digests must give
 * one job and a text that is no digest must give none.
 */
#include "update/predownload/predownload_jobs.h"

#include <gtest/gtest.h>

namespace {

// Lower-case twin of the digest c.bin carries below; a plain text comparison would take the two
// for different contents.
const char kSameContent[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

std::string PatchUrl(const std::string& name) { return "patchs/10077_2_0/" + name; }

TEST(PreDownloadJobs, EachJobLandsUnderItsDigestAndPatchesReplaceWholeFiles) {
  VersionMap update;
  // A record of the map, not a file: three entries give two jobs.
  update["version"] = VersionMapEntry{"10077_3_0", 0};
  update["a.bin"] = VersionMapEntry{"11111111111111111111111111111111", 3};
  update["TOLV.exe"] = VersionMapEntry{"22222222222222222222222222222222", 700};
  VersionMap patches;
  patches["TOLV.exe"] = VersionMapEntry{"33333333333333333333333333333333", 40};
  std::vector<PreDownloadJob> jobs;
  std::string bad;
  ASSERT_TRUE(BuildPreDownloadJobs(update, patches, true, ".patch", PatchUrl, "update\\predownload\\10077_3_0", jobs,
                                   bad));
  ASSERT_EQ(jobs.size(), 2u);
  // Jobs are expected in byte order of their paths, so 'T' comes before 'a' although a.bin was
  // added first.
  EXPECT_EQ(jobs[0].job.urlPath, "patchs/10077_2_0/TOLV.exe.patch");
  EXPECT_EQ(jobs[0].destination, "update\\predownload\\10077_3_0\\33333333333333333333333333333333");
  // The patch's own 40 bytes, not the 700 of the whole file.
  EXPECT_EQ(jobs[0].job.size, 40);
  EXPECT_EQ(jobs[1].job.urlPath, "a.bin");
  EXPECT_EQ(jobs[1].destination, "update\\predownload\\10077_3_0\\11111111111111111111111111111111");
}

// Paths with one content (digests differing only in letter case too) are one file on disk.
TEST(PreDownloadJobs, OneJobPerContent) {
  VersionMap update;
  update["a.bin"] = VersionMapEntry{kSameContent, 3};
  update["b.bin"] = VersionMapEntry{kSameContent, 3};
  update["c.bin"] = VersionMapEntry{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 3};
  std::vector<PreDownloadJob> jobs;
  std::string bad;
  ASSERT_TRUE(BuildPreDownloadJobs(update, VersionMap(), false, ".patch", PatchUrl, "f", jobs, bad));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].job.urlPath, "a.bin");
}

TEST(PreDownloadJobs, ADigestThatIsNoMd5TextOrAnUnsafePathRefusesTheList) {
  struct Case {
    std::string path;
    std::string md5;
  };
  // One digest that would climb out of the folder, one empty digest, and one path that climbs
  // while its digest is well formed.
  for (const Case& c : {Case{"a.bin", "..\\..\\launcher.exe"}, Case{"a.bin", ""}, Case{"../a.bin", kSameContent}}) {
    VersionMap update;
    update["ok.bin"] = VersionMapEntry{"11111111111111111111111111111111", 1};
    update[c.path] = VersionMapEntry{c.md5, 3};
    std::vector<PreDownloadJob> jobs;
    std::string bad;
    EXPECT_FALSE(BuildPreDownloadJobs(update, VersionMap(), false, ".patch", PatchUrl, "f", jobs, bad)) << c.md5;
    // The valid ok.bin gets no job either: one bad entry refuses the whole list, and bad names its
    // path even when the digest is at fault.
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(bad, c.path);
  }
}

}  // namespace
