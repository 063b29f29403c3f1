// Speed statistics of the background transfers: the one-second total speed with the remaining
// time for the main window, and the job figures that go into usage reports.

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "app/context/main_window_messages.h"
#include "update/download/download_manager.h"

namespace {

const size_t kMaxSpeedSamples = 60;
const size_t kSamplesBeforeMinimum = 30;
const int64_t kSlowSpeed = 20480;
const uint32_t kSlowStretchMs = 10000;
const int64_t kNoMinimumYet = 100000000000LL;

// What a finished or paused job did, as the usage reports carry it.
struct JobFigures {
  int64_t average = 0;
  int32_t seconds = 0;
  std::string speed;
  std::string size;
  std::string time;
};

std::string FormatMillions(float value) {
  char text[64];
  snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
  return text;
}

JobFigures WorkOutJobFigures(DownloadManager& manager) {
  JobFigures figures;
  // The unsigned difference stays right across a wrap of the 32-bit tick; 12700 ms become 12 whole
  // seconds.
  figures.seconds = static_cast<int32_t>(static_cast<float>(GetTickCount() - manager.startTick) * 0.001f);
  // Bytes taken back by an MD5 restart can make the difference negative; nothing was moved then.
  int64_t moved = std::max<int64_t>(0, manager.bytesAtLastSample - manager.context().DownloadSize());
  // A job shorter than one second would divide by zero, so the latest total speed stands in for
  // its average.
  figures.average = figures.seconds > 0 ? moved / figures.seconds : manager.currentSpeed;
  // Speed counts in units of 1048576 bytes per second and size in units of 1073741824 bytes, so
  // 1610612736 bytes moved read "1.500".
  figures.speed = FormatMillions(static_cast<float>(figures.average) / 1048576.0f);
  figures.size = FormatMillions(static_cast<float>(moved) / 1073741824.0f);
  figures.time = std::to_string(figures.seconds);
  return figures;
}

}  // namespace

void DownloadManager::AddSpeedSample(double bytesPerSecond) {
  // Adding the sample before any return means the division below never meets an empty list.
  speedSamples.push_back(bytesPerSecond);
  while (speedSamples.size() > kMaxSpeedSamples) speedSamples.pop_front();
  if (paused) return;
  if (static_cast<uint32_t>(nowTick - lastSampleTick) < 1000) return;
  lastSampleTick = nowTick;

  int64_t sum = 0;
  for (double sample : speedSamples) sum += static_cast<int64_t>(sample);
  int64_t samples = static_cast<int64_t>(speedSamples.size());
  // The mean sample is scaled by the number of active transfers, taken as at least one: samples of
  // 100000 and 300000 with three transfers give 200000 * 3 = 600000.
  int64_t speed = sum / samples * std::max<int64_t>(static_cast<int64_t>(activeTasks.size()), 1);
  int64_t remaining = 0;
  if (doneBytes <= totalBytes && speed > 0) remaining = (totalBytes - doneBytes) / speed;
  currentSpeed = speed;
  // The minimum is taken from the 31st held sample on, so the first readings after a start cannot
  // set it.
  if (speed < minSpeed && speedSamples.size() > kSamplesBeforeMinimum) {
    minSpeed = speed;
    minSpeedFile = lastProgressFile;
  }
  if (speed > maxSpeed) maxSpeed = speed;
  // lowestSpeed is taken only once 10 seconds have passed without a speed above 20480. Its value 0
  // means none recorded yet, which is why a speed of 0 is left out.
  if (speed > kSlowSpeed) {
    lastFastTick = nowTick;
  } else if (static_cast<uint32_t>(nowTick - lastFastTick) >= kSlowStretchMs && speed > 0 &&
             (lowestSpeed < 1 || speed < lowestSpeed)) {
    lowestSpeed = speed;
  }
  bytesAtLastSample = doneBytes;
  context_->PostToMainWindow(MSG_DOWNLOAD_SPEED, remaining, speed);
}

void DownloadManager::ResetSpeedStats() {
  currentSpeed = 0;
  minSpeed = kNoMinimumYet;
  maxSpeed = 0;
  minSpeedFile.clear();
  bytesAtLastSample = 0;
  // Job length is measured with GetTickCount, but slow stretches are compared with nowTick, which
  // the pump reads from PumpClock, so each tick must be reset from its own clock.
  startTick = GetTickCount();
  lowestSpeed = 0;
  lastFastTick = PumpClock();
}

void DownloadManager::ReportSpeed(const std::string& action) {
  // ResetSpeedStats sets currentSpeed to 0, so a report made after it is dropped here; Pause
  // reports first for its figures.
  if (currentSpeed <= 0) return;
  JobFigures figures = WorkOutJobFigures(*this);
  context_->PostLauncherEvent("", figures.speed, figures.size, action, "", 1);
}

void DownloadManager::ReportSpeedEvent(const std::string& actionId, const std::string& eventName, bool needSpeed) {
  if (currentSpeed <= 0 && needSpeed) return;
  JobFigures figures = WorkOutJobFigures(*this);
  context_->RecordJobFigures(figures.average, bytesAtLastSample, figures.seconds);
  context_->PostLauncherDetailEvent(actionId, figures.speed, figures.size, figures.time);
  context_->PostAttributionEvent(eventName, figures.speed, figures.size, figures.time);
}
