#pragma once

// Update state 7: where every pass comes to rest. On entry it offers a pending launcher update or,
// when the pass was asked to, starts the game; then it stays current and, tick by tick, asks the
// main window to refresh its content, sends queued usage events, restarts the launcher pass
// periodically and looks for the next game version to pre-download.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "update/download/bounded_reply.h"
#include "update/states/launcher_update_notice.h"
#include "update/states/state.h"

// When the periodic work last ran: tick counts in ms (the engine's clock, modulo 2^31 - 1),
// compared in unsigned 32-bit arithmetic. Shared by every enter-game state of the process, so
// the content refresh keeps its rhythm across passes.
struct EnterGameTicks {
  uint32_t lastRefresh = 0;
  uint32_t lastLauncherCheck = 0;
  uint32_t lastPreDownloadCheck = 0;
};

// The process's tick values.
EnterGameTicks& ProcessEnterGameTicks();

// What the state uses besides the launcher context; the launcher's own come from
// MakeEnterGameState, a test gives its clock and a stand-in for the self-update.
struct EnterGameServices {
  std::function<uint32_t()> clock;
  EnterGameTicks* ticks = nullptr;
  SelfUpdaterLauncher launchSelfUpdater;
};

class EnterGameState : public State {
 public:
  explicit EnterGameState(EnterGameServices services);
  ~EnterGameState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;
  // Replies of the pre-download check (predownload_check.cpp).
  void OnRequestDone(int code, std::string url, const char* data, int size, std::string error) override;

  // Periods in ms, from the gate configuration's RefreshInterval and UpdateInterval.
  uint32_t refreshPeriod = 0;
  uint32_t launcherCheckPeriod = 0;
  uint32_t preDownloadCheckPeriod = 0;
  // Phase of the pre-download check; 0 while no check waits for a reply.
  int32_t checkPhase = 0;
  // Hosts the pre-download check learns.
  std::vector<std::string> downloadHosts;
  std::vector<std::string> preDownloadHosts;

 private:
  void SetPeriods(int32_t refreshMinutes, int32_t updateMinutes);
  // True when the launcher-update notice was shown (the pass then ends there).
  bool OfferLauncherUpdate();
  void StartGame();
  // The pre-download check (predownload_check.cpp): looks for the next game version to offer
  // for pre-download, one synchronous request per phase.
  void StartPreDownloadCheck();
  // Sets checkPhase and sends the phase's request on the hosts; the reply comes inside the call.
  void RequestCheckPhase(int32_t phase, const ReplyKind& kind, const std::vector<std::string>& hosts,
                         const std::string& path);
  void OnPreDownloadInfo(const std::string& reply);
  void OnCheckGateReply(const std::string& reply);
  void OnRemoteGameMap(const std::string& reply);
  void OnPreDownloadMap(const std::string& reply);
  void OnPreDownloadPatchList(const std::string& reply);
  void DecidePreDownloadOffer();

  EnterGameServices services_;
  // Replies the check has received, to tell a request that got no answer.
  uint64_t checkReplies_ = 0;
};
