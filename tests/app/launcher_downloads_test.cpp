/*
 * Checks that a download context reads its limits and addresses from the launcher's context and
 * writes its figures back there. The launcher's context is passed as a plain pointer and must
 * outlive the download context.
 */
#include "app/context/launcher_downloads.h"

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "update/download/download_context.h"

namespace {

TEST(LauncherDownloadContext, ReadsTheLimitOfEachKindOfDownloadAndKeepsTheRecord) {
  LauncherContext launcher;
  LauncherSettings settings;
  settings.downloadLimit = true;
  settings.downloadSpeed = 100;
  settings.predlcLimit = false;
  settings.predlcSpeed = 300;
  launcher.settings.Set(settings);
  launcher.dlcUrls = {"http://dlc/"};
  std::shared_ptr<DownloadContext> context = MakeDownloadContext(&launcher);

  // Kind 0 reads the download settings and kind 1 the predlc ones. A limit that is off still
  // reports its speed, 300.
  EXPECT_TRUE(context->SpeedLimit(0).on);
  EXPECT_EQ(100, context->SpeedLimit(0).speed);
  EXPECT_FALSE(context->SpeedLimit(1).on);
  EXPECT_EQ(300, context->SpeedLimit(1).speed);
  EXPECT_EQ(std::vector<std::string>{"http://dlc/"}, context->DlcUrls());

  launcher.downloadTime = 10;
  context->SetDownloadSize(5);
  EXPECT_EQ(5, launcher.downloadSize);
  // Speed and size are replaced, not added to.
  context->RecordJobFigures(2000, 9000, 7);
  EXPECT_EQ(2000, launcher.downloadSpeed);
  EXPECT_EQ(9000, context->DownloadSize());
  EXPECT_EQ(17, launcher.downloadTime);  // the job's seconds are added
}

}  // namespace
