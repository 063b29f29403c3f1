#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_paths.h"
#include "ui/controls/osk/on_screen_keyboard_manager.h"
#include "ui/core/animation/animation_timer_manager.h"

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;

constexpr wchar_t kKeyboardClass[] = L"IPTip_Main_Window";
constexpr wchar_t kInk[] = L"microsoft shared\\ink\\";
constexpr DWORD kWaitMs = 20000;

// The system's own version, which Wine's per-program settings do not change for this program.
OSVERSIONINFOW RealVersion() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  auto get = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"));
  if (get) get(&version);
  return version;
}

// Gives a variable a value for the object's lifetime, null meaning removed, then puts the earlier
// state back. Child processes started meanwhile inherit it. Not copyable, since each copy's
// destructor would restore the variable again.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t old[MAX_PATH] = {};
    had_ = GetEnvironmentVariableW(name, old, MAX_PATH) > 0;
    old_ = old;
    SetEnvironmentVariableW(name, value);
  }
  ~EnvironmentVariable() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : nullptr); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  std::wstring name_;
  std::wstring old_;
  bool had_ = false;
};

// The prefix here is Windows 7 (a fresh prefix's 6.1.7601): the manager must not even arm its
// deferred step.
TEST(OnScreenKeyboard, DoesNothingBeforeWindows8) {
  const OSVERSIONINFOW version = RealVersion();
  ASSERT_EQ(version.dwMajorVersion, 6u);
  ASSERT_EQ(version.dwMinorVersion, 1u);
  // The timer manager is shared by the whole process, so the count is compared with its earlier
  // value, not with zero.
  const size_t pending = ui::AnimationTimerManager::Instance().PendingCount();
  ui::OnScreenKeyboardManager::Instance().ShowOSK(true);
  ui::OnScreenKeyboardManager::Instance().ShowOSK(false);
  EXPECT_EQ(ui::AnimationTimerManager::Instance().PendingCount(), pending);
  EXPECT_EQ(FindWindowW(kKeyboardClass, nullptr), nullptr);
}

TEST(OnScreenKeyboard, TabTipPathFollowsCommonProgramW6432) {
  {
    EnvironmentVariable common(L"CommonProgramW6432", L"D:\\Shared");
    EXPECT_EQ(ui::OnScreenKeyboardManager::TabTipPath(), L"D:\\Shared\\microsoft shared\\ink\\TabTip.exe");
  }
  EnvironmentVariable none(L"CommonProgramW6432", nullptr);
  EXPECT_EQ(ui::OnScreenKeyboardManager::TabTipPath(),
            L"C:\\Program Files\\Common Files\\microsoft shared\\ink\\TabTip.exe");
}

// The manager in a process of its own that Wine takes for Windows 10 (tests/programs/osk_runner),
// with the keyboard stand-in (tests/programs/tabtip_standin) as TabTip.exe under a folder that
// CommonProgramW6432 names.
class OnScreenKeyboardRunner : public testing::Test {
 protected:
  // Runs once for the suite. The registry key names osk_runner.exe, so the Windows 10 setting
  // reaches that program while this one stays on Windows 7.
  static void SetUpTestSuite() {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\osk_runner.exe", 0, nullptr, 0, KEY_SET_VALUE,
                    nullptr, &key, nullptr);
    const wchar_t win10[] = L"win10";
    // The size is in bytes and takes in the closing null: 6 characters of 2 bytes make 12.
    RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(win10), sizeof(win10));
    RegCloseKey(key);
  }
  void SetUp() override {
    ink_ = common_.Join(kInk);
    ASSERT_TRUE(InstallStandIn(ink_));
    // TabTipPath adds its own backslash after the value, so the path is passed without its last
    // character.
    common_variable_ = std::make_unique<EnvironmentVariable>(L"CommonProgramW6432",
                                                             common_.path().substr(0, common_.path().size() - 1).c_str());
  }
  void TearDown() override {
    // A keyboard a case left running is closed the way the manager closes it.
    if (HWND keyboard = FindWindowW(kKeyboardClass, nullptr)) {
      PostMessageW(keyboard, WM_SYSCOMMAND, SC_CLOSE, 0);
      WaitUntil([] { return !FindWindowW(kKeyboardClass, nullptr); });
    }
  }

  // Expects a folder ending in a backslash. Old logs go first, since the tests compare whole
  // files; FALSE lets the copy replace an existing program.
  static bool InstallStandIn(const std::wstring& folder) {
    SHCreateDirectory(folder);
    DeleteFileW((folder + L"tabtip.log").c_str());
    DeleteFileW((folder + L"tabtip_env.log").c_str());
    return CopyFileW(testing_support::BinaryPath(L"bin\\tabtip_standin.exe").c_str(), (folder + L"TabTip.exe").c_str(),
                     FALSE) != FALSE;
  }
  static void SHCreateDirectory(const std::wstring& folder) {
    // Starts at 3 to skip the drive, then creates one longer prefix per backslash: C:\Program
    // Files, then C:\Program Files\Common Files. Folders that exist just fail, and text after the
    // last backslash is not created.
    for (size_t slash = folder.find(L'\\', 3); slash != std::wstring::npos; slash = folder.find(L'\\', slash + 1)) {
      CreateDirectoryW(folder.substr(0, slash).c_str(), nullptr);
    }
  }
  static bool WaitUntil(const std::function<bool()>& condition) {
    const DWORD start = GetTickCount();
    while (!condition()) {
      if (GetTickCount() - start > kWaitMs) return false;
      // A change to a log file raises no message, so the wait ends after 50 ms at the latest and
      // the condition is asked again.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
  }
  // Runs the runner in one mode and returns its exit code.
  static DWORD Run(const std::string& mode) {
    ChildProcess runner;
    const std::wstring line = L"\"" + testing_support::BinaryPath(L"bin\\osk_runner.exe") + L"\" " +
                              std::wstring(mode.begin(), mode.end());
    // Neither value is 0, so a runner that did not start or did not finish in time cannot pass as
    // a success.
    if (!runner.Start(line)) return 0xDEAD;
    if (!runner.WaitWhilePumping(kWaitMs)) return 0xBEEF;
    return runner.ExitCode();
  }
  std::string Log() const { return testing_support::ReadFileBytes(ink_ + L"tabtip.log"); }

  TempDir common_;
  std::wstring ink_;
  std::unique_ptr<EnvironmentVariable> common_variable_;
};

TEST_F(OnScreenKeyboardRunner, TheRunnerIsAWindows10Process) { EXPECT_EQ(Run("version"), 0u); }

// Show and hide are two processes, so hide has no state from show and must find the running
// keyboard itself. The log is polled because the keyboard may write it after the runner has ended.
TEST_F(OnScreenKeyboardRunner, ShowStartsTabTipAndHideClosesItsWindow) {
  ASSERT_EQ(Run("show"), 0u);
  EXPECT_TRUE(WaitUntil([this] { return Log() == "started\n"; })) << Log();
  ASSERT_EQ(Run("hide"), 0u);
  EXPECT_TRUE(WaitUntil([this] { return Log() == "started\nSC_CLOSE\n"; })) << Log();
}

// The browser engine changes PATH and ComSpec for the launcher's process only: the keyboard it
// starts gets them as they were (here: as this test program has them, which the runner inherits).
TEST_F(OnScreenKeyboardRunner, TheKeyboardGetsThePlayersPathAndComSpec) {
  auto narrow = [](const wchar_t* name) {
    wchar_t value[32767] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 32767);
    return std::string(value, value + length);
  };
  const std::string expected = narrow(L"PATH") + "\t" + narrow(L"ComSpec") + "\n";
  ASSERT_EQ(Run("engine-env"), 0u);
  // The second log is read as soon as the first says started, so the keyboard has to write it
  // before.
  ASSERT_TRUE(WaitUntil([this] { return Log() == "started\n"; })) << Log();
  EXPECT_EQ(testing_support::ReadFileBytes(ink_ + L"tabtip_env.log"), expected);
}

TEST_F(OnScreenKeyboardRunner, ShowThenHideWithin10MsAppliesTheLastRequestOnly) {
  EXPECT_EQ(Run("show-hide"), 0u);  // no step asked for the keyboard
  EXPECT_EQ(FindWindowW(kKeyboardClass, nullptr), nullptr);
  EXPECT_EQ(Log(), "");
}

TEST_F(OnScreenKeyboardRunner, ADisabledKeyboardWindowCountsAsNotShown) {
  ChildProcess keyboard;
  ASSERT_TRUE(keyboard.Start(L"\"" + ink_ + L"TabTip.exe\" disabled"));
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(kKeyboardClass, nullptr) != nullptr; }));
  // Once the marker ping is in the log, a close would already stand before it, so its absence can
  // be checked without a fixed delay.
  ASSERT_EQ(Run("hide-ping"), 0u);
  ASSERT_TRUE(WaitUntil([this] { return Log().find("ping") != std::string::npos; })) << Log();
  EXPECT_EQ(Log(), "started\nping\n");  // no close came before the marker
}

TEST_F(OnScreenKeyboardRunner, TheKeyboardObjectIsToggledOverTheDesktop) { EXPECT_EQ(Run("fake-com"), 0u); }

TEST_F(OnScreenKeyboardRunner, APenOnARichEditShowsTheKeyboardAndLeavingItHidesIt) {
  ASSERT_EQ(Run("pointer"), 0u);
  EXPECT_TRUE(WaitUntil([this] { return Log() == "started\nSC_CLOSE\n"; })) << Log();
}

// Without the variable the manager starts the program from the fixed path, with single
// backslashes.
TEST_F(OnScreenKeyboardRunner, WithoutTheVariableTheFixedPathIsUsed) {
  const std::wstring fixed = L"C:\\Program Files\\Common Files\\microsoft shared\\ink\\";
  ASSERT_FALSE(testing_support::FileExists(fixed + L"TabTip.exe"));  // the prefix has no keyboard
  ASSERT_TRUE(InstallStandIn(fixed));
  // Kept and checked after the clean-up, so a wrong code does not leave the program behind in the
  // fixed folder.
  const DWORD code = Run("no-env");
  WaitUntil([&fixed] { return testing_support::ReadFileBytes(fixed + L"tabtip.log") == "started\n"; });
  const std::string log = testing_support::ReadFileBytes(fixed + L"tabtip.log");
  // Closes the keyboard now, since Windows does not delete the file of a running program. The
  // framework calls it again after the test.
  TearDown();
  DeleteFileW((fixed + L"TabTip.exe").c_str());
  DeleteFileW((fixed + L"tabtip.log").c_str());
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(log, "started\n");
}

}  // namespace
