#include "app/files/file_retry.h"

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

TEST(RetryFileOperationFor, PassingErrorsAreTriedAgainUntilTheTimeIsUp) {
  // A lock released after a few tries, well within the time.
  Script released{{ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED}};
  DWORD error = 1;
  EXPECT_TRUE(RetryFileOperationFor(std::ref(released), 600000, 1, &error));
  EXPECT_EQ(released.tries, 5);
  EXPECT_EQ(error, 0u);

  // Other errors end it at once, however much time is left.
  Script missing{{ERROR_SHARING_VIOLATION, ERROR_PATH_NOT_FOUND}};
  EXPECT_FALSE(RetryFileOperationFor(std::ref(missing), 600000, 1, &error));
  EXPECT_EQ(missing.tries, 2);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // A lock that outlasts the time: given up, with the lock's error.
  Script held{std::vector<DWORD>(100000, ERROR_SHARING_VIOLATION)};
  EXPECT_FALSE(RetryFileOperationFor(std::ref(held), 50, 1, &error));
  EXPECT_GT(held.tries, 1);
  EXPECT_LT(held.tries, 100000);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  Script noTime{{ERROR_SHARING_VIOLATION}};
  EXPECT_FALSE(RetryFileOperationFor(std::ref(noTime), 0, 1, &error));
  EXPECT_EQ(noTime.tries, 1);
}

// A locked file among failures is worth another try, whatever else failed.
TEST(DecidingFileError, APassingErrorDecides) {
  const DWORD locked = ERROR_SHARING_VIOLATION, denied = ERROR_ACCESS_DENIED, full = ERROR_DISK_FULL;
  struct Case {
    DWORD first, second, deciding;
  } cases[] = {
      {0, 0, 0},               {0, locked, locked},  {locked, 0, locked},
      {locked, denied, locked}, {locked, full, locked}, {full, locked, locked},
      {full, ERROR_FILE_NOT_FOUND, full}, {0, full, full}, {full, 0, full},
  };
  for (const Case& c : cases) EXPECT_EQ(DecidingFileError(c.first, c.second), c.deciding) << c.first << " " << c.second;
}

}  // namespace
