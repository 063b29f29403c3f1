#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "app/startup/framework_hooks.h"
#include "support/dropped_usage_events.h"

namespace {

// Each test starts and ends with the usage events dropped; a test that checks the sending
// against the loopback service removes the handler itself.
class UsageEventsDropped : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { DropUsageEvents(); }
  void OnTestEnd(const testing::TestInfo&) override { DropUsageEvents(); }
};

}  // namespace

int main(int argc, char** argv) {
  // Into a pipe (CTest's) the C runtime buffers the whole output, which a program that hangs and
  // is ended then never shows: every line goes out as it is written instead.
  setvbuf(stdout, nullptr, _IONBF, 0);
  // A crash must fail the test run, not wait on an error dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  // The framework reads the skin archive and the anti-alias switch as the launcher lends them.
  InstallFrameworkHooks();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new UsageEventsDropped);
  return RUN_ALL_TESTS();
}
