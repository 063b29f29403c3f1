#pragma once

#include <string>

namespace testing_support {

// The small disks scripts/test.sh mounts for a test run, in a mount namespace of the run's own:
// a folder on a disk with no space left, and one on a read-only disk. Each is empty when the run
// has no such disk (a test program started by hand, or a machine without mount namespaces); the
// tests that need one skip then.
std::wstring FullDiskFolder();
std::wstring ReadOnlyDiskFolder();

}  // namespace testing_support
