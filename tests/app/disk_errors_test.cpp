// Which failures are the disk's, and the probe of a folder the game is to be installed into.
#include "app/files/disk_errors.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/test_disks.h"
#include "support/test_paths.h"

namespace {

TEST(DiskErrorsTest, DiskFailuresAreTold) {
  // 1295: over the disk quota; 6009: a read-only file.
  for (uint32_t error : {112u, 39u, 5u, 19u, 3u, 1295u, 6009u}) {
    EXPECT_TRUE(IsDiskWriteError(error)) << error;
  }
  // A file another program holds, a missing file or a network failure is not the disk's.
  for (uint32_t error : {0u, static_cast<uint32_t>(ERROR_SHARING_VIOLATION), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND),
                         static_cast<uint32_t>(ERROR_NETNAME_DELETED), 23u}) {
    EXPECT_FALSE(IsDiskWriteError(error)) << error;
  }
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(DiskErrorsTest, AWritableFolderIsProbedWithoutATrace) {
  testing_support::TempDir dir;
  const std::wstring folder = dir.Join(L"Games\\Vornak Game");
  uint32_t error = 99;
  EXPECT_TRUE(CanWriteFolder(folder, &error));
  EXPECT_EQ(error, 0u);
  // The folders it made for the probe are gone again, and so is its file.
  EXPECT_FALSE(Exists(dir.Join(L"Games")));
  CreateDirectoryW(dir.Join(L"Games").c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  EXPECT_TRUE(CanWriteFolder(folder, &error));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  EXPECT_TRUE(Exists(folder));
}

TEST(DiskErrorsTest, AFolderThatCannotBeMadeIsRefused) {
  testing_support::TempDir dir;
  HANDLE file = CreateFileW(dir.Join(L"a_file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  uint32_t error = 0;
  EXPECT_FALSE(CanWriteFolder(dir.Join(L"a_file\\Vornak Game"), &error));
  EXPECT_TRUE(IsDiskWriteError(error)) << error;
  EXPECT_FALSE(CanWriteFolder(L"", &error));
}

// On a disk with no space left, and on a read-only disk, both of a run's own.
TEST(DiskErrorsTest, FullAndReadOnlyDisksAreRefused) {
  const std::wstring full = testing_support::FullDiskFolder();
  const std::wstring read_only = testing_support::ReadOnlyDiskFolder();
  NEED_TEST_DISK(full);
  NEED_TEST_DISK(read_only);
  // Names no other test uses: the disks are the whole run's.
  for (const std::wstring& folder : {full, full + L"\\probe_of_app\\Vornak Game", read_only,
                                     read_only + L"\\probe_of_app\\Vornak Game"}) {
    SCOPED_TRACE(std::string(folder.begin(), folder.end()));
    uint32_t error = 0;
    EXPECT_FALSE(CanWriteFolder(folder, &error));
    EXPECT_TRUE(IsDiskWriteError(error)) << error;
  }
  EXPECT_FALSE(Exists(full + L"\\probe_of_app"));
}

}  // namespace
