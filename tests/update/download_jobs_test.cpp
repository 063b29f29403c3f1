/*
 * Checks how BuildDownloadJobs turns an update map and a patch map into the list of files to
 * fetch. Each job has a name, a local name with backslashes, a URL path, an MD5 and a size. The
 * caller supplies the patch suffix and a function that builds patch URLs. A path that is refused
 * makes the call return false, name that path and leave the list empty.
 */
#include "update/states/download_jobs.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

std::string PatchUrl(const std::string& name) { return "patchs/10077_1_0/" + name; }

VersionMap UpdateMap() {
  VersionMap update;
  // The "version" entry holds a version string instead of an MD5 and must not become a job.
  update["version"] = VersionMapEntry{"10077_2_0", 0};
  update["a.bin"] = VersionMapEntry{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 3};
  update["Data/big.pak"] = VersionMapEntry{"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 5LL << 30};
  update["TOLV.exe"] = VersionMapEntry{"cccccccccccccccccccccccccccccccc", 700};
  return update;
}

VersionMap PatchMap() {
  VersionMap patches;
  patches["TOLV.exe"] = VersionMapEntry{"dddddddddddddddddddddddddddddddd", 40};
  patches["gone.bin"] = VersionMapEntry{"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", 9};  // not in the update
  return patches;
}

TEST(DownloadJobs, PatchedPathsBecomePatchJobsOthersWholeFilesInMapOrder) {
  std::vector<DownloadJob> jobs;
  std::string bad;
  ASSERT_TRUE(BuildDownloadJobs(UpdateMap(), PatchMap(), true, ".qzdiff", PatchUrl, jobs, bad));
  // Four update entries give three jobs: "version" is left out, and "gone.bin" adds none because
  // only the update map decides what is fetched.
  ASSERT_EQ(jobs.size(), 3u);
  // The order is by byte value, not by insertion: 'D' (68) comes before 'T' (84), and both before
  // 'a' (97).
  EXPECT_EQ(jobs[0].name, "Data/big.pak");
  EXPECT_EQ(jobs[0].localName, "Data\\big.pak");
  EXPECT_EQ(jobs[0].urlPath, "Data/big.pak");
  EXPECT_EQ(jobs[0].size, 5LL << 30);
  EXPECT_EQ(jobs[1].name, "TOLV.exe.qzdiff");
  EXPECT_EQ(jobs[1].urlPath, "patchs/10077_1_0/TOLV.exe.qzdiff");
  EXPECT_EQ(jobs[1].md5, "dddddddddddddddddddddddddddddddd");
  EXPECT_EQ(jobs[1].size, 40);
  EXPECT_EQ(jobs[2].name, "a.bin");
  EXPECT_EQ(jobs[2].md5, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
}

TEST(DownloadJobs, WithoutPatchingEveryFileIsFetchedWhole) {
  std::vector<DownloadJob> jobs;
  std::string bad;
  ASSERT_TRUE(BuildDownloadJobs(UpdateMap(), PatchMap(), false, ".patch", PatchUrl, jobs, bad));
  ASSERT_EQ(jobs.size(), 3u);
  // The patch map still lists this file, but with patching off its entry is ignored.
  EXPECT_EQ(jobs[1].name, "TOLV.exe");
  EXPECT_EQ(jobs[1].urlPath, "TOLV.exe");
  EXPECT_EQ(jobs[1].size, 700);
}

TEST(DownloadJobs, APathThatCouldLeaveTheUpdateFolderRefusesTheWholeList) {
  // The cases cover parent steps, a drive, a rooted path, a network share, an empty part, a device
  // name and a trailing dot, which Windows drops from names.
  const char* unsafe[] = {"../evil.dll", "Data/../../evil.dll", "C:/Windows/evil.dll", "/evil.dll",
                          "\\\\server\\share\\evil.dll", "Data//evil.dll", "Data/nul.txt", "evil.dll."};
  for (const char* path : unsafe) {
    VersionMap update = UpdateMap();
    update[path] = VersionMapEntry{"ffffffffffffffffffffffffffffffff", 1};
    std::vector<DownloadJob> jobs;
    std::string bad;
    EXPECT_FALSE(BuildDownloadJobs(update, PatchMap(), true, ".patch", PatchUrl, jobs, bad)) << path;
    EXPECT_EQ(bad, path);
    EXPECT_TRUE(jobs.empty());
  }
}

TEST(DownloadJobs, ANameTheAnsiCodePageCannotHoldIsKeptAsUtf8AndEncodedInItsUrl) {
  // The name has a three-byte and a four-byte UTF-8 character. In the URL each byte becomes its
  // own escape, such as E4 to %E4, while the slash stays as it is.
  const std::string name = "Data/\xe4\xb8\xad\xf0\x9f\x98\x80.bin";
  VersionMap update;
  update[name] = VersionMapEntry{"ffffffffffffffffffffffffffffffff", 1};
  std::vector<DownloadJob> jobs;
  std::string bad;
  ASSERT_TRUE(BuildDownloadJobs(update, VersionMap(), false, ".patch", PatchUrl, jobs, bad));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].name, name);
  EXPECT_EQ(jobs[0].localName, "Data\\\xe4\xb8\xad\xf0\x9f\x98\x80.bin");
  EXPECT_EQ(jobs[0].urlPath, "Data/%E4%B8%AD%F0%9F%98%80.bin");
}

TEST(DownloadJobs, APathThatIsNotUtf8RefusesTheWholeList) {
  VersionMap update = UpdateMap();
  // The bytes FF and FE never occur in valid UTF-8.
  const std::string broken = "Data/\xff\xfe.bin";
  update[broken] = VersionMapEntry{"ffffffffffffffffffffffffffffffff", 1};
  std::vector<DownloadJob> jobs;
  std::string bad;
  EXPECT_FALSE(BuildDownloadJobs(update, PatchMap(), false, ".patch", PatchUrl, jobs, bad));
  EXPECT_EQ(bad, broken);
  EXPECT_TRUE(jobs.empty());
}

}  // namespace
