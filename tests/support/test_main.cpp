#include <windows.h>

#include <gtest/gtest.h>

#include "reporting/usage_events.h"

namespace {

// Tests never report to the publisher's built-in endpoints: each test starts with the usage
// events dropped, and a test that checks the sending removes the handler itself.
class DropUsageEvents : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    SetUsageEventHandler([](const UsageEvent&) {});
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A crash must fail the test run, not wait on an error dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new DropUsageEvents);
  return RUN_ALL_TESTS();
}
