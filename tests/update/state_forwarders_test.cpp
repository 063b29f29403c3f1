#include "update/states/state_forwarders.h"

#include <gtest/gtest.h>

#include <deque>

#include "update/download/download_manager.h"
#include "update/state_test_kit.h"

namespace {

using state_test::StandInState;

class StateForwardersTest : public state_test::UpdateStateTest {
 protected:
  // Thread 1: every forwarder once with `user`; what reached the current and pre-download states.
  void ForwardAll(int user, std::vector<std::string>* current, std::vector<std::string>* preDownload) {
    threads_.RunOn(1, [&] {
      ForwardFileDownloaded(user, 0, "file", "");
      ForwardRequestDone(user, 0, "request", "{}", 2, "");
      ForwardProbeDone(user, 0, "probe", true, "");
      ForwardPreDownloadFileDownloaded(user, 0, "pre-file", "");
      ForwardPreDownloadRequestDone(user, 0, "pre-request", "{}", 2, "");
      ForwardPreDownloadProbeDone(user, 0, "pre-probe", true, "");
      // The casts hold only while the states entered here are StandInState objects. With no state
      // the output list keeps its old content; otherwise it is replaced by everything the state
      // has received so far.
      if (auto* state = static_cast<StandInState*>(context_.currentState.get())) *current = state->resultsReceived;
      if (auto* state = static_cast<StandInState*>(context_.preDownloadState.get())) *preDownload = state->resultsReceived;
    });
  }
  // The samples one forwarded speed adds to the download manager's statistics.
  size_t SpeedSamplesAfter(int user) {
    size_t added = 0;
    threads_.RunOn(1, [&] {
      std::deque<double>& samples = DownloadManager::Instance().speedSamples;
      // Cleared first, so the size afterwards counts this call alone.
      samples.clear();
      ForwardSpeed(user, 1000.0);
      added = samples.size();
    });
    return added;
  }
};

TEST_F(StateForwardersTest, ResultsReachOnlyTheStateThatAsked) {
  std::vector<std::string> current, preDownload;
  ForwardAll(kDownloadFilesStateId, &current, &preDownload);  // no state at all: dropped

  Enter(StandIn(kDownloadFilesStateId, kGamePass));
  threads_.RunOn(1, [this] { context_.preDownloadState = StandIn(kPreDownloadStateId, kGamePass); });
  ForwardAll(kRequestPatchStateId, &current, &preDownload);
  EXPECT_TRUE(current.empty());  // asked by a state that is gone
  EXPECT_EQ(preDownload, (std::vector<std::string>{"pre-file", "pre-request", "pre-probe"}));

  ForwardAll(kDownloadFilesStateId, &current, &preDownload);
  EXPECT_EQ(current, (std::vector<std::string>{"file", "request", "probe"}));
  threads_.RunOn(1, [this] { context_.preDownloadState.reset(); });
}

TEST_F(StateForwardersTest, SpeedSamplesCountOnlyWhileFilesAreDownloaded) {
  Enter(StandIn(kDownloadFilesStateId, kGamePass));
  EXPECT_EQ(SpeedSamplesAfter(kDownloadFilesStateId), 1u);
  // The asker's id and the current state must both be the file download: either one alone, as here
  // and in the last check, adds nothing.
  EXPECT_EQ(SpeedSamplesAfter(kPrepareStateId), 0u);
  Enter(StandIn(kPrepareStateId, kGamePass));
  EXPECT_EQ(SpeedSamplesAfter(kPrepareStateId), 0u);
  EXPECT_EQ(SpeedSamplesAfter(kDownloadFilesStateId), 0u);
}

}  // namespace
