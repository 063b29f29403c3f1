#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testing_support {

// The small disks scripts/test.sh mounts for a test run, in a mount namespace of the run's own:
// a folder on a disk with no space left, and one on a read-only disk. Each is empty when the run
// has no such disk (a test program started by hand, or a machine without mount namespaces); the
// tests that need one end then (NEED_TEST_DISK).
std::wstring FullDiskFolder();
std::wstring ReadOnlyDiskFolder();

// Whether every test disk must be there: where CI runs (CI=true), a run that could not make them
// fails the tests that need them, as a skip there would pass untested code.
bool TestDisksRequired();

inline constexpr char kNoTestDisk[] = "no such disk in this run (scripts/test.sh mounts the test disks where it can)";
inline constexpr char kNoTestDiskInCi[] =
    "no such disk in this run, and CI (CI=true) runs every test: scripts/test.sh could not mount the test disks";

// A small empty disk of the run's own that a test fills itself, to fail the writes past the room
// it leaves: a disk that is full at a chosen write. One program at a time uses it (CTest's
// resource lock fillable_disk). What a test puts on it is removed when the object goes.
class FillableDisk {
 public:
  static constexpr uint64_t kPage = 4096;  // the disk gives room in pages

  FillableDisk();
  ~FillableDisk();
  FillableDisk(const FillableDisk&) = delete;
  FillableDisk& operator=(const FillableDisk&) = delete;

  // Empty when the run has no such disk.
  const std::wstring& folder() const { return folder_; }
  // A path on the disk, by a path relative to its root.
  std::wstring Join(const std::wstring& relative) const { return folder_ + L"\\" + relative; }
  // Fills the disk with a file of its own until only `pages` pages are free.
  bool LeaveRoom(uint64_t pages);
  // Removes that file.
  void MakeRoom();

 private:
  std::wstring folder_;
};

}  // namespace testing_support

// Ends the test when the run has no such disk (`folder` is empty): it is skipped, and fails where
// CI runs. Statements before it have run.
#define NEED_TEST_DISK(folder)                               \
  if (!(folder).empty()) {                                   \
  } else if (testing_support::TestDisksRequired())           \
    GTEST_FAIL() << testing_support::kNoTestDiskInCi;        \
  else                                                       \
    GTEST_SKIP() << testing_support::kNoTestDisk
