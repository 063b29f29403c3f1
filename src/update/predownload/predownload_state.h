#pragma once

// Update state 9: fetches the next game version before its release into
// update\predownload\<version>, each file under its MD5 text, so that the game update of that
// version takes the files from there. It runs beside the current state on the same ticks and is
// created only on request. With the context's preDownloadResume flag clear it only finds out
// whether anything is missing and offers it; with the flag set it downloads.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "update/download/bounded_reply.h"
#include "update/states/state.h"

class PreDownloadState : public State {
 public:
  // The phases; `status` > 0 means the phase in `phase` starts on the next tick.
  enum Phase : int32_t {
    kIdle = 0,
    kAskService = 1,     // the pre-download service names the hosts
    kAskGate = 2,        // the gate's "PreDlcAddr", when the service gave none
    kFetchMap = 3,       // the version map of the next version
    kFetchPatches = 4,   // its patch list
    kDownload = 5,       // probe, then the jobs
    kConclude = 6,
    kEnd = 7,            // failed or nothing to do
  };

  PreDownloadState();
  ~PreDownloadState() override;

  int GetId() override;
  void OnEnter(State* previous) override;
  void OnUpdate() override;
  void OnExit(State* next) override;
  void OnFileDownloaded(int code, std::string url, std::string message) override;
  void OnRequestDone(int code, std::string url, const char* data, int size, std::string error) override;
  void OnProbeDone(int code, std::string url, bool found, std::string error) override;
  void OnSpeed(double bytesPerSecond) override;

  void OnGateReply(const std::string& reply);
  void OnPreDownloadMap(const std::string& reply);
  void StartPreDownloadFiles();
  void FinishPreDownload();
  void Conclude();

  // Tells this state apart from a later one: an error box's answer removes only the state that
  // showed it.
  uint64_t serial() const { return serial_; }

  int32_t phase = kIdle;
  int32_t filesOutstanding = 0;  // jobs started and not yet reported successful
  bool filesToFetch = false;     // the comparison found files still missing

 private:
  // The phase whose go flag is set: its request, the probe and jobs, or the conclusion.
  void StartPhase();
  void SetPhase(int32_t next);
  // The phase and the go flag together: `next` starts on the next tick.
  void Go(int32_t next);
  void Fail(int32_t code, std::string text, std::string detail);
  void FailRequest(int32_t code, const std::string& error, std::string url);
  // A synchronous request of the current phase on the given hosts; a manager that gives no
  // answer (it is stopping) counts as a failed request.
  void Request(const std::vector<std::string>& hosts, const std::string& path, const ReplyKind& kind);
  void Probe();
  // The folder of preDownloadVersion inside update\predownload: ASCII, so a UTF-8 path too.
  std::string VersionFolder() const;
  // The version's map under its final name: the pre-download is complete. False, with the
  // failure recorded, when it could not be put there.
  bool MarkVersionComplete();
  // A record of the pre-download that the disk refused: the failure names the file, and the
  // folder when the disk is at fault.
  void FailToSave(const std::string& path, uint32_t error);
  void ShowFailure();
  // Removes this state now; the caller must not touch it afterwards.
  void RemoveNow();

  uint64_t serial_;
  bool answered_ = false;
  // The pre-download's own download hosts: whatever else changes the manager's lists meanwhile,
  // its requests and retries use these.
  std::vector<std::string> hosts_;
  // URL paths of the jobs not answered yet.
  std::multiset<std::string> outstanding_;
};
