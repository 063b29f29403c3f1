// The settings window's repair.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/context/launcher_context.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"

namespace {

// USERPROFILE belongs to the whole process, so the fixture saves it before the test and puts it
// back afterwards; otherwise later tests would use a profile folder that belonged to this one.
class RepairGameTest : public WorkingFolderTest {
 protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    wchar_t profile[MAX_PATH] = {};
    // The call returns 0 when the variable is not set. TearDown then passes nullptr, which removes
    // the variable instead of leaving it empty.
    had_profile_ = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH) > 0;
    old_profile_ = profile;
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"USERPROFILE", had_profile_ ? old_profile_.c_str() : nullptr);
    WorkingFolderTest::TearDown();
  }

  bool had_profile_ = false;
  std::wstring old_profile_;
};

// Carries the real prepare state's id but does nothing, so the pass stops there and the test can
// look at it.
class PrepareCounter : public State {
 public:
  explicit PrepareCounter(UpdateMode mode) : State(mode) {}
  int GetId() override { return kPrepareStateId; }
  void OnEnter(State*) override {}
  void OnUpdate() override {}
  void OnExit(State*) override {}
};

TEST_F(RepairGameTest, DeletesTheInstalledMapTheRemappedFilesAndUserDataThenChecksTheGame) {
  for (const wchar_t* folder : {L"game", L"game\\TOLV_Data", L"game\\TOLV_Data\\Resources", L"profile",
                                L"profile\\.kerpc", L"profile\\.kerpc\\cache"})
    ASSERT_TRUE(CreateDirectoryW(PathOf(folder).c_str(), nullptr));
  WriteFile(L"game\\version_map.txt", "{}");
  WriteFile(L"game\\TOLV_Data\\Resources\\unity default resources", "x");
  // Differs from the file above only in its underscores, so it shows that the deletion goes by the
  // exact name.
  WriteFile(L"game\\TOLV_Data\\Resources\\unity_default_resources", "kept");
  WriteFile(L"game\\TOLV.exe", "MZ");
  WriteFile(L"profile\\.kerpc\\cache\\a.bin", "x");
  SetEnvironmentVariableW(L"USERPROFILE", PathOf(L"profile").c_str());

  // Declared before the context, so the threads outlive it.
  AppThreads threads;
  LauncherContext context;
  context.LoadOnStartup();
  LauncherSettings settings = context.settings.Get();
  settings.gamePath = PathOf(L"game");
  context.settings.Set(settings);
  context.disableAutoEnterGame = true;
  PassStateMakers makers;
  makers.makePrepareState = [](UpdateMode mode) { return std::make_unique<PrepareCounter>(mode); };
  // Set before the repair starts, because the repair's change of state has to use this maker.
  context.SetStateMakers(makers);

  threads.RunOn(0, [&] { context.RepairGame(); });
  threads.Drain();
  EXPECT_FALSE(Exists(L"game\\version_map.txt"));
  EXPECT_FALSE(Exists(L"game\\TOLV_Data\\Resources\\unity default resources"));
  EXPECT_TRUE(Exists(L"game\\TOLV_Data\\Resources\\unity_default_resources"));
  EXPECT_TRUE(Exists(L"game\\TOLV.exe"));
  // The whole .kerpc folder goes with its cache, while the profile folder around it stays.
  EXPECT_FALSE(Exists(L"profile\\.kerpc"));
  EXPECT_TRUE(Exists(L"profile"));
  StateInfo info = context.CurrentStateInfo();
  EXPECT_EQ(info.id, kPrepareStateId);
  EXPECT_EQ(info.mode, kGamePass);
  EXPECT_FALSE(context.enterGameAfterPass);
  // Leaves the prepare state on thread 1 while the context and the threads still exist.
  threads.RunOn(1, [&] { context.ChangeState(nullptr); });
}

}  // namespace
