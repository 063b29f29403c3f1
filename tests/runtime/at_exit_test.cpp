#include "runtime/at_exit.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/message_loop.h"
#include "runtime/thread.h"

namespace {

std::vector<int> calls;

void Note(void* data) { calls.push_back(*static_cast<int*>(data)); }

TEST(AtExitRegistry, RunsItsPairsNewestFirstAndDropsThemWithoutARegistry) {
  // The lazily made slots would otherwise put their own pairs on the list below.
  nbase::CurrentLoopTlsSlot();
  nbase::FrameworkThreadTlsSlot();
  calls.clear();
  int first = 1, second = 2, dropped = 3;
  {
    nbase::AtExitRegistry registry;
    {
      nbase::AtExitRegistry nested;  // only the first registry is current
      EXPECT_TRUE(nbase::AtExitRegistry::Add(&Note, &first));
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(nbase::AtExitRegistry::Add(&Note, &second));
  }
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));
  EXPECT_FALSE(nbase::AtExitRegistry::Add(&Note, &dropped));
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
