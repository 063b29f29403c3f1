// Free-space checks before an install or an update.
#include "app/context/disk_space.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "app/context/launcher_context.h"
#include "app/records/language_tables.h"
#include "runtime/module_path.h"
#include "support/app_threads.h"
#include "support/text_fit.h"
#include "ui/core/language/language_table.h"

namespace {

TEST(DiskSpaceTest, DriveOfAPath) {
  EXPECT_EQ(GetDriveLetterW(L"C:\\x"), L"C");
  EXPECT_EQ(GetDriveLetterW(L"d:/Games/Vornak Game"), L"d");
  EXPECT_EQ(GetDriveLetterW(L"\\\\?\\E:\\Games"), L"E");
  EXPECT_EQ(GetDriveLetterW(L"\\\\server\\share\\Game"), L"");
  EXPECT_EQ(GetDriveLetterW(L"\\\\?\\UNC\\server\\share\\Game"), L"");
  EXPECT_EQ(GetDriveLetterW(L""), L"");
  EXPECT_EQ(GetDriveLetterW(L":\\x"), L"");
  // A relative path belongs to the drive of the current directory, so the expected letter is read
  // from there.
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_EQ(GetDriveLetterW(L".\\Game"), std::wstring(1, current[0]));
}

TEST(DiskSpaceTest, QueriesRealDrivesAndRefusesNetworkPaths) {
  uint64_t total = 0, available = 0;
  EXPECT_TRUE(GetDiskSpaceW(L"C:\\", total, available));
  EXPECT_GT(total, 0u);
  EXPECT_LE(available, total);
  EXPECT_TRUE(GetDiskSpaceA(".\\Game", total, available));
  // Values set beforehand show that a refused query leaves both outputs untouched.
  total = available = 7;
  EXPECT_FALSE(GetDiskSpaceW(L"\\\\server\\share\\Game", total, available));
  EXPECT_FALSE(GetDiskSpaceW(L":\\x", total, available));
  EXPECT_EQ(total, 7u);
  EXPECT_EQ(available, 7u);
}

TEST(DiskSpaceTest, TranslatedNoticeIsNeverTakenAsAFormat) {
  const std::wstring amount = RequiredSpaceText();
  // One blank between the words and the amount: the amount brings none of its own.
  EXPECT_EQ(amount, L"4.00G");
  EXPECT_EQ(FormatDiskSpaceNotice(L"Not enough disk space. %ls needed.", amount),
            L"Not enough disk space. 4.00G needed.");
  // Both %s and %ls take the amount and %% becomes one sign; every other sequence is copied as it
  // stands, even a lone % at the end.
  EXPECT_EQ(FormatDiskSpaceNotice(L"%s %ls 100%% %d %n %S %", amount), L"4.00G 4.00G 100% %d %n %S %");
  // The 1000 signs shrink to 500 and the n makes 501 characters, which are then cut to 259.
  EXPECT_EQ(FormatDiskSpaceNotice(std::wstring(1000, L'%') + L"n", amount).size(), 259u);
}

// Replaces the disk query and the message box, so each test sets the free bytes per drive letter
// and inspects the boxes asked for. The game lies on Q: and the launcher on the drive of the
// running test program, which gives the checks two drives to look at.
class DiskSpaceCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDiskSpaceQuery([this](const std::wstring& path, uint64_t& total, uint64_t& available) {
      std::wstring drive = GetDriveLetterW(path);
      auto found = free_.find(drive);
      // A drive not listed in free_ counts as unreadable.
      if (found == free_.end()) return false;
      total = 1ull << 40;
      available = found->second;
      return true;
    });
    UiHooks hooks;
    hooks.languageString = [](const std::wstring& key) {
      if (key == L"STRING_ERROR_NEED_DISKSPACE_R") return std::wstring(L"No {p2} on {p1}: continue?");
      if (key == L"STRING_ERROR_NEED_DISKSPACE") return std::wstring(L"Not enough disk space. %ls needed.");
      return std::wstring();
    };
    // Keeps the callback without calling it, so a test can give the player's answer later.
    hooks.showMessageBox = [this](const MessageBoxRequest& request, HWND, BoxAnswerCallback answer) {
      boxes_.push_back(request);
      answers_.push_back(answer);
      return true;
    };
    context_.SetUiHooks(hooks);
    context_.mainWindow = threads_.window();
    LauncherSettings settings;
    settings.gamePath = L"Q:\\Games\\Vornak Game";
    context_.settings.Set(settings);
    launcher_drive_ = GetDriveLetterW(nbase::ModuleFileName(nullptr));
  }
  // The query captures this fixture and must be taken out before the fixture is destroyed.
  void TearDown() override { SetDiskSpaceQuery(nullptr); }

  // Runs the check on thread 1 and drains the threads before returning, since the lambda writes to
  // the local result.
  bool CheckUpdate() {
    bool result = false;
    threads_.RunOn(1, [&] {
      result = context_.CheckDiskSpaceForUpdate([this](int answer) { got_.push_back(answer); });
    });
    threads_.Drain();
    return result;
  }

  AppThreads threads_;
  LauncherContext context_;
  std::map<std::wstring, uint64_t> free_;
  std::wstring launcher_drive_;
  std::vector<MessageBoxRequest> boxes_;
  std::vector<BoxAnswerCallback> answers_;
  std::vector<int> got_;
};

// The boundary: exactly kRequiredFreeBytes is enough, and the next test takes one byte away.
TEST_F(DiskSpaceCheckTest, ExactlyTheRequiredSpacePasses) {
  free_ = {{L"Q", kRequiredFreeBytes}, {launcher_drive_, kRequiredFreeBytes}};
  EXPECT_TRUE(CheckUpdate());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DiskSpaceCheckTest, LowGameDriveAsksOnceNamingItsDrive) {
  free_ = {{L"Q", kRequiredFreeBytes - 1}, {launcher_drive_, 100ull << 30}};
  EXPECT_FALSE(CheckUpdate());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].titleKey, L"STRING_ERROR_NOTICE");
  // The template names {p2} before {p1}, so this also shows that the amount and the drive are
  // placed by name, not by position.
  EXPECT_EQ(boxes_[0].contentText, L"No 4.00G on Q: continue?");
  EXPECT_EQ(boxes_[0].noKey, L"STRING_CANCEL");
  EXPECT_EQ(boxes_[0].yesKey, L"STRING_DOWNLOAD_CONTINUE");
  EXPECT_FALSE(context_.messageBoxRequested);
  // The answer is given on thread 0 and has to reach the caller's callback unchanged.
  threads_.RunOn(0, [&] { answers_[0](1); });
  threads_.Drain();
  EXPECT_EQ(got_, std::vector<int>{1});
}

TEST_F(DiskSpaceCheckTest, LowLauncherDriveIsNamedWhenTheGameDriveHasRoom) {
  // With both on Q: the map would keep only the first of the two entries, and no drive would be
  // low.
  if (launcher_drive_ == L"Q") GTEST_SKIP() << "the launcher itself lives on Q:";
  free_ = {{L"Q", 100ull << 30}, {launcher_drive_, 1}};
  EXPECT_FALSE(CheckUpdate());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].contentText, L"No 4.00G on " + launcher_drive_ + L": continue?");
}

// Unlike low space, an unreadable drive does not stop the update: the check returns true and the
// box has a single button.
TEST_F(DiskSpaceCheckTest, UnreadableDriveOnlyTellsThePlayer) {
  free_ = {{launcher_drive_, 100ull << 30}};  // Q: cannot be read
  EXPECT_TRUE(CheckUpdate());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].contentKey, L"STRING_ERROR_INVALID_DISKSPACE");
  EXPECT_EQ(boxes_[0].noKey, L"");
  EXPECT_EQ(boxes_[0].yesKey, L"STRING_CONFIRM");
  EXPECT_TRUE(context_.messageBoxRequested);
}

TEST_F(DiskSpaceCheckTest, InstallCheckShowsTheFormattedNoticeWithOneButton) {
  free_ = {{L"Q", 0}, {launcher_drive_, 0}};
  // Starts as true, so the false below can only come from the check.
  bool result = true;
  threads_.RunOn(0, [&] { result = context_.CheckDiskSpaceForInstall(nullptr); });
  threads_.Drain();
  EXPECT_FALSE(result);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].contentText, L"Not enough disk space. 4.00G needed.");
  EXPECT_EQ(boxes_[0].noKey, L"");
  EXPECT_EQ(boxes_[0].yesKey, L"STRING_CONFIRM");
}

// The low-space notice and question in each language file, as the checks make them: the amount
// set off from the words around it by one blank, as any other word is.
TEST_F(DiskSpaceCheckTest, EveryLanguageSetsTheAmountOffByOneBlank) {
  // With no space on either drive, the install notice and the update question both appear for each
  // language, hence two boxes.
  free_ = {{L"Q", 0}, {launcher_drive_, 0}};
  for (const char* code : kLanguageCodes) {
    SCOPED_TRACE(code);
    ui::LanguageTable language;
    ASSERT_TRUE(language.LoadFile(testing_support::LanguageFilePath(code)));
    // Changes a copy of the current hooks, so the recording message box stays in place. The new
    // hook refers to this pass's table and is therefore set again for each language.
    UiHooks hooks = context_.GetUiHooks();
    hooks.languageString = [&language](const std::wstring& key) { return language.GetString(key); };
    context_.SetUiHooks(hooks);
    boxes_.clear();
    threads_.RunOn(0, [&] { context_.CheckDiskSpaceForInstall(nullptr); });
    threads_.Drain();
    EXPECT_FALSE(CheckUpdate());
    ASSERT_EQ(boxes_.size(), 2u);
    for (const MessageBoxRequest& box : boxes_) {
      // Fails for a translation that has lost its placeholder, as the amount would then be
      // missing.
      EXPECT_NE(box.contentText.find(L"4.00G"), std::wstring::npos) << box.contentText.c_str();
      EXPECT_EQ(box.contentText.find(L"  "), std::wstring::npos) << box.contentText.c_str();
    }
  }
}

}  // namespace
