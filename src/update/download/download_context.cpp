#include "update/download/download_context.h"

namespace {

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

}  // namespace

DownloadContext& UnconfiguredDownloadContext() {
  static UnconfiguredContext context;
  return context;
}
