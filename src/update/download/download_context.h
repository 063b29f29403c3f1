#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's speed limit for one kind of download.
struct SpeedLimitSetting {
  bool on = false;
  int32_t speed = 4096;  // KB/s: all transfers together are held to speed * 1024 bytes/s
};

// The launcher around the download manager: what the manager reads (setting.json's hosts and
// tracking endpoint, a gate option, the player's speed limits, the download record) and where its
// news goes (the main window, the usage reports). The launcher context provides the real one;
// until one is installed, nothing is configured and the news goes nowhere.
class DownloadContext {
 public:
  virtual ~DownloadContext() = default;

  // Hosts that replace the built-in gate list and the content hosts of replies; empty when
  // setting.json names none.
  virtual std::vector<std::string> GateUrls() = 0;
  virtual std::vector<std::string> DlcUrls() = 0;
  // Replaces the built-in tracking endpoint when not empty.
  virtual std::string TrackUrl() = 0;
  // Replace the built-in attribution and IP-echo endpoints when not empty (a deployment that runs
  // its own services, such as a local test service).
  virtual std::string AttributionUrl() { return ""; }
  virtual std::string IpEchoUrl() { return ""; }
  // Transfers add "?t=<tick>" to their URL.
  virtual bool UseWebExtraParam() = 0;
  // Mode 0: update downloads; 1: pre-downloads.
  virtual SpeedLimitSetting SpeedLimit(int32_t mode) = 0;

  // The download record: the bytes credited at the start of the job ...
  virtual int64_t DownloadSize() = 0;
  virtual void SetDownloadSize(int64_t bytes) = 0;
  // ... and the figures of a job: speed and size replace the record's, seconds are added to it.
  virtual void RecordJobFigures(int64_t averageSpeed, int64_t size, int64_t seconds) = 0;

  // Posted; each returns at once.
  virtual void PostToMainWindow(uint32_t message, int64_t wparam, int64_t lparam) = 0;
  virtual void PostLauncherEvent(const std::string& printInfo, const std::string& speed, const std::string& size,
                                 const std::string& actionType, const std::string& step, int sendNow) = 0;
  virtual void PostLauncherDetailEvent(const std::string& actionId, const std::string& speed,
                                       const std::string& size, const std::string& time) = 0;
  virtual void PostAttributionEvent(const std::string& eventName, const std::string& value1,
                                    const std::string& value2, const std::string& value3) = 0;
};

// No configuration, and the news goes nowhere: the context in place until the launcher installs
// its own.
class UnconfiguredContext : public DownloadContext {
 public:
  std::vector<std::string> GateUrls() override { return {}; }
  std::vector<std::string> DlcUrls() override { return {}; }
  std::string TrackUrl() override { return ""; }
  bool UseWebExtraParam() override { return false; }
  SpeedLimitSetting SpeedLimit(int32_t) override { return {}; }
  int64_t DownloadSize() override { return size_; }
  void SetDownloadSize(int64_t bytes) override { size_ = bytes; }
  void RecordJobFigures(int64_t, int64_t size, int64_t) override { size_ = size; }
  void PostToMainWindow(uint32_t, int64_t, int64_t) override {}
  void PostLauncherEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                         const std::string&, int) override {}
  void PostLauncherDetailEvent(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {}
  void PostAttributionEvent(const std::string&, const std::string&, const std::string&,
                            const std::string&) override {}

 private:
  int64_t size_ = 0;
};

// The process's unconfigured context.
DownloadContext& UnconfiguredDownloadContext();
