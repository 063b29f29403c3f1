#include "update/file_retry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// An operation that fails with the given errors in turn, then succeeds.
struct Script {
  std::vector<DWORD> failures;
  int tries = 0;
  bool operator()() {
    if (tries++ < static_cast<int>(failures.size())) {
      SetLastError(failures[tries - 1]);
      return false;
    }
    return true;
  }
};

TEST(RetryFileOperation, PassingErrorsAreTriedThreeTimesInAll) {
  // A lock that goes away before the third try: the file opens then.
  Script released{{ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION}};
  DWORD error = 1;
  EXPECT_TRUE(RetryFileOperation(std::ref(released), &error));
  EXPECT_EQ(released.tries, 3);
  EXPECT_EQ(error, 0u);

  Script held{{ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, 0}};
  EXPECT_FALSE(RetryFileOperation(std::ref(held), &error));
  EXPECT_EQ(held.tries, 3);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST(RetryFileOperation, OtherErrorsAreNotRetried) {
  Script missing{{ERROR_FILE_NOT_FOUND}};
  DWORD error = 0;
  EXPECT_FALSE(RetryFileOperation(std::ref(missing), &error));
  EXPECT_EQ(missing.tries, 1);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
