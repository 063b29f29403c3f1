// The install-path form as the player meets it: a real window on the UI thread (thread 0) over
// an owner, the folder and the space of its drive, a picked folder made the game folder at once,
// and the answer given once after the form has closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/context/disk_space.h"
#include "app/context/language_hooks.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "support/app_threads.h"
#include "support/ascii_text.h"
#include "support/dialog_card.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/launcher_skin_fixture.h"
#include "support/tab_walk.h"
#include "support/test_disks.h"
#include "support/test_paths.h"
#include "support/text_fit.h"
#include "support/xdotool.h"
#include "ui/core/global_resources.h"
#include "ui/render/render_context.h"
#include "ui/render/text/ellipsis.h"
#include "windows/install_path/install_folder.h"
#include "windows/install_path/setup_path_form.h"

namespace {

constexpr uint64_t kGiB = 1ull << 30;

TEST(MakeInstallFolder, PutsTheGameFolderInsideThePickedOne) {
  const struct {
    const wchar_t* parent;
    const wchar_t* expected;
  } cases[] = {
      {L"D:\\", L"D:\\Vornak Game"},
      {L"D:", L"D:\\Vornak Game"},
      {L"D:\\Games", L"D:\\Games\\Vornak Game"},
      {L"D:\\Games\\", L"D:\\Games\\Vornak Game"},
  };
  for (const auto& c : cases) {
    std::wstring folder;
    ASSERT_TRUE(MakeInstallFolder(c.parent, folder));
    EXPECT_EQ(folder, c.expected);
  }
}

TEST(MakeInstallFolder, RefusesAFolderLongerThanAWindowsPath) {
  const std::wstring fits = L"C:\\" + std::wstring(kMaxInstallFolderLength - 3 - 12, L'a');
  std::wstring folder = L"unchanged";
  ASSERT_TRUE(MakeInstallFolder(fits, folder));
  EXPECT_EQ(folder.size(), kMaxInstallFolderLength);
  const std::wstring too_long = fits + L"a";
  folder = L"unchanged";
  EXPECT_FALSE(MakeInstallFolder(too_long, folder));
  EXPECT_EQ(folder, L"unchanged");
}

class SetupPathFormTest : public LauncherSkinTest {
 protected:
  // One UI thread for the whole program, as in the launcher: the framework's animation timers
  // (the form's closing fade) stay with the first UI thread that used them.
  static void SetUpTestSuite() { threads_ = new AppThreads(); }
  static void TearDownTestSuite() {
    delete threads_;
    threads_ = nullptr;
  }

  void SetUp() override {
    LauncherSkinTest::SetUp();
    owner_ = threads_->CreateTopLevelWindow();
    messages_before_ = threads_->Messages().size();
    context().mainWindow = threads_->window();
    LauncherSettings settings;
    settings.gamePath = L"C:\\Program Files\\Vornak Game";
    context().settings.Set(settings);
    UiHooks hooks;
    FillLanguageHooks(hooks);
    hooks.showMessageBox = [this](const MessageBoxRequest& request, HWND, BoxAnswerCallback) {
      std::lock_guard<std::mutex> hold(lock_);
      boxes_.push_back(request.contentKey.empty() ? request.contentText : request.contentKey);
      return true;
    };
    context().SetUiHooks(hooks);
    SetFreeSpace(5 * kGiB);
  }
  void TearDown() override {
    threads_->RunOn(0, [] {
      for (ui::Window* window : ui::GlobalResources::GetWindows()) {
        if (dynamic_cast<SetupPathForm*>(window)) DestroyWindow(window->GetHWND());
      }
    });
    threads_->Drain();
    context().mainWindow = nullptr;
    context().SetUiHooks(UiHooks());
    SetDiskSpaceQuery(nullptr);
    LauncherSkinTest::TearDown();
  }

  LauncherContext& context() { return LauncherContext::Instance(); }
  void SetFreeSpace(uint64_t bytes) {
    SetDiskSpaceQuery([bytes](const std::wstring& path, uint64_t& total, uint64_t& available) {
      if (path.size() < 2 || path[1] != L':') return false;
      total = 100 * kGiB;
      available = bytes;
      return true;
    });
  }

  // Opens the form and compares its surface with the golden of that name.
  void ExpectLooksAsGolden(const wchar_t* golden);

  // Opens the form over the owner on thread 0; its answers are counted.
  void OpenForm() {
    bool opened = false;
    threads_->RunOn(0, [&] {
      opened = SetupPathForm::Open(owner_, [this](int result) {
        std::lock_guard<std::mutex> hold(lock_);
        answers_.push_back(result);
      });
    });
    ASSERT_TRUE(opened);
    form_window_ = FindWindowW(L"SetupPathForm", nullptr);
    ASSERT_NE(form_window_, nullptr);
  }
  // Runs fn with the form on thread 0.
  void WithForm(const std::function<void(SetupPathForm&)>& fn) {
    threads_->RunOn(0, [&] {
      for (ui::Window* window : ui::GlobalResources::GetWindows()) {
        if (auto* form = dynamic_cast<SetupPathForm*>(window)) return fn(*form);
      }
      ADD_FAILURE() << "no form";
    });
  }
  // The open form walked with real keys.
  testing_support::TabWalk Walk() {
    ui::Window* form = nullptr;
    WithForm([&](SetupPathForm& found) { form = &found; });
    return testing_support::WindowWalk(form, [](const std::function<void()>& fn) { threads_->RunOn(0, fn); });
  }
  // The centre of a control of the open form on the screen.
  POINT ScreenCentre(const wchar_t* name) {
    POINT centre{-1, -1};
    WithForm([&](SetupPathForm& form) {
      const RECT pos = form.FindControlByName(name)->GetPos();
      centre = POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
      ClientToScreen(form.GetHWND(), &centre);
    });
    return centre;
  }
  // The text a label holds, without the marks that set a value off to give way to its room.
  std::wstring Text(const wchar_t* name) {
    std::wstring text;
    WithForm([&](SetupPathForm& form) {
      if (auto* label = dynamic_cast<ui::Label*>(form.FindControlByName(name))) text = label->GetText();
    });
    return ui::WithoutIsolateMarks(text);
  }
  // The form's surface once it has painted what it shows now.
  testing_support::PixelImage PaintedSurface() {
    testing_support::PixelImage image;
    WithForm([&](SetupPathForm& form) {
      // A layered window is painted when asked.
      InvalidateRect(form.GetHWND(), nullptr, FALSE);
      SendMessageW(form.GetHWND(), WM_PAINT, 0, 0);
    });
    WithForm([&](SetupPathForm& form) {
      ui::IRenderContext* render = form.GetRenderContext();
      GdiFlush();
      image = testing_support::CopyPixels(render->GetBits(), render->GetWidth(), render->GetHeight(),
                                          render->GetWidth() * 4);
    });
    return image;
  }
  std::wstring Colour(const wchar_t* name) {
    std::wstring colour;
    WithForm([&](SetupPathForm& form) {
      if (auto* label = dynamic_cast<ui::Label*>(form.FindControlByName(name))) {
        colour = label->GetStateTextColor(ui::kControlStateNormal);
      }
    });
    return colour;
  }
  std::vector<int> Answers() {
    threads_->Drain();
    std::lock_guard<std::mutex> hold(lock_);
    return answers_;
  }
  std::vector<std::wstring> Boxes() {
    threads_->Drain();
    std::lock_guard<std::mutex> hold(lock_);
    return boxes_;
  }
  // Waits until the form's native window is gone.
  bool FormClosed() {
    for (int round = 0; round < 2000 && IsWindow(form_window_); ++round) threads_->Drain();
    return !IsWindow(form_window_);
  }
  size_t RefreshesPosted() {
    size_t count = 0;
    const std::vector<RecordedMessage> messages = threads_->Messages();
    for (size_t i = messages_before_; i < messages.size(); ++i) count += messages[i].message == MSG_REFRESH_TEXT;
    return count;
  }

  static AppThreads* threads_;
  HWND owner_ = nullptr;
  HWND form_window_ = nullptr;
  size_t messages_before_ = 0;
  std::mutex lock_;
  std::vector<int> answers_;
  std::vector<std::wstring> boxes_;
};

AppThreads* SetupPathFormTest::threads_ = nullptr;

TEST_F(SetupPathFormTest, ShowsTheStoredFolderWithTheNeededAndTheFreeSpace) {
  OpenForm();
  EXPECT_EQ(Text(L"text_set_path"), L"C:\\Program Files\\Vornak Game");
  EXPECT_EQ(Text(L"lable_need_space"), L"Required disk space: 4.00G");
  EXPECT_EQ(Text(L"lable_free_space"), L"Available disk space: 5.00G");
  EXPECT_EQ(Colour(L"lable_free_space"), L"graya2");
  EXPECT_FALSE(IsWindowEnabled(owner_));
}

TEST_F(SetupPathFormTest, FreeSpaceBelowFourGibibytesIsRed) {
  const struct {
    uint64_t free;
    const wchar_t* text;
    const wchar_t* colour;
  } cases[] = {
      {7 * kGiB / 2, L"Available disk space: 3.50G", L"red"},
      {5 * kGiB, L"Available disk space: 5.00G", L"graya2"},
      {900ull << 20, L"Available disk space: 900.00M", L"red"},
      {4 * kGiB, L"Available disk space: 4.00G", L"graya2"},
  };
  OpenForm();
  for (const auto& c : cases) {
    SetFreeSpace(c.free);
    WithForm([](SetupPathForm& form) { form.ShowPath(L"E:\\Games", false); });
    EXPECT_EQ(Text(L"lable_free_space"), c.text);
    EXPECT_EQ(Colour(L"lable_free_space"), c.colour);
  }
}

TEST_F(SetupPathFormTest, APickedFolderBecomesTheGameFolderAndIsSavedAtOnce) {
  OpenForm();
  const std::wstring games = PathOf(L"Games");
  WithForm([&](SetupPathForm& form) { form.ShowPath(games, true); });
  EXPECT_EQ(context().settings.Get().gamePath, games + L"\\Vornak Game");
  EXPECT_EQ(Text(L"text_set_path"), games + L"\\Vornak Game");
  EXPECT_NE(ReadFile(L"save\\EnvConfig.json").find("Vornak Game"), std::string::npos);
  ASSERT_TRUE(threads_->WaitForMessages(messages_before_ + 1));
  EXPECT_EQ(RefreshesPosted(), 1u);
  // Probed, not made: the folder is made when the install starts.
  EXPECT_EQ(GetFileAttributesW(games.c_str()), INVALID_FILE_ATTRIBUTES);

  WithForm([](SetupPathForm& form) { form.ShowPath(L"C:\\", true); });
  EXPECT_EQ(context().settings.Get().gamePath, L"C:\\Vornak Game");
  EXPECT_TRUE(Boxes().empty());

  // Closing with Esc answers 0; the picked folder stays.
  PostMessageW(form_window_, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(FormClosed());
  EXPECT_EQ(Answers(), std::vector<int>{0});
  EXPECT_EQ(context().settings.Get().gamePath, L"C:\\Vornak Game");
}

// A folder the game cannot be installed into (it cannot be made, or its disk is full or
// read-only) is refused with a notice naming it, when it is picked and when the install is
// asked for; nothing changes and the install does not start.
TEST_F(SetupPathFormTest, AFolderThatCannotBeWrittenIsRefusedBeforeTheInstall) {
  auto notice = [](const std::wstring& folder) {
    // The folder set off as the part of the text that gives way to the box's room.
    return L"The folder \u2068" + folder + L"\u2069 cannot be created or written to. Select another directory.";
  };
  WriteFile(L"taken", "a file where the folder would go");
  std::vector<std::wstring> parents = {PathOf(L"taken")};
  const std::wstring disks[] = {testing_support::FullDiskFolder(), testing_support::ReadOnlyDiskFolder()};
  for (const std::wstring& disk : disks) {
    if (!disk.empty()) parents.push_back(disk);
  }
  OpenForm();
  for (const std::wstring& parent : parents) {
    SCOPED_TRACE(std::string(parent.begin(), parent.end()));
    {
      std::lock_guard<std::mutex> hold(lock_);
      boxes_.clear();
    }
    WithForm([&](SetupPathForm& form) { form.ShowPath(parent, true); });
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{notice(parent + L"\\Vornak Game")});
    EXPECT_EQ(context().settings.Get().gamePath, L"C:\\Program Files\\Vornak Game");
    EXPECT_EQ(Text(L"text_set_path"), L"C:\\Program Files\\Vornak Game");
  }
  EXPECT_EQ(RefreshesPosted(), 0u);

  // A stored folder is checked when the install is asked for: the form stays, without an answer.
  // One longer than a picked folder may be (the settings file was edited) is named whole, and so
  // is the message around it.
  LauncherSettings settings = context().settings.Get();
  settings.gamePath = PathOf(L"taken\\" + std::wstring(240, L'g') + L"\\Vornak Game");
  context().settings.Set(settings);
  {
    std::lock_guard<std::mutex> hold(lock_);
    boxes_.clear();
  }
  PostMessageW(form_window_, WM_KEYDOWN, VK_RETURN, 0);
  for (int round = 0; round < 2000 && Boxes().empty(); ++round) {
  }
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{notice(settings.gamePath)});
  EXPECT_TRUE(Answers().empty());
  EXPECT_TRUE(IsWindow(form_window_));
  // The cases of a disk the run could not make were left out above.
  NEED_TEST_DISK(disks[0]);
  NEED_TEST_DISK(disks[1]);
}

TEST_F(SetupPathFormTest, AParentFolderOfTwoHundredFiftyCharactersIsRefusedWithANotice) {
  OpenForm();
  const std::wstring parent = L"D:\\" + std::wstring(247, L'p');
  ASSERT_EQ(parent.size(), 250u);
  WithForm([&](SetupPathForm& form) { form.ShowPath(parent, true); });
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"STRING_ERROR_PATH_TOO_LONG"});
  EXPECT_EQ(context().settings.Get().gamePath, L"C:\\Program Files\\Vornak Game");
  EXPECT_EQ(Text(L"text_set_path"), L"C:\\Program Files\\Vornak Game");
  EXPECT_EQ(ReadFile(L"save\\EnvConfig.json"), "<missing>");
  EXPECT_EQ(RefreshesPosted(), 0u);
}

TEST_F(SetupPathFormTest, AFolderWithoutReadableSpaceChangesNothing) {
  OpenForm();
  WithForm([](SetupPathForm& form) { form.ShowPath(L"\\\\server\\share", true); });
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"STRING_ERROR_INVALID_DISKSPACE"});
  EXPECT_EQ(context().settings.Get().gamePath, L"C:\\Program Files\\Vornak Game");
  EXPECT_EQ(Text(L"text_set_path"), L"C:\\Program Files\\Vornak Game");
}

TEST_F(SetupPathFormTest, AnswersOnceAfterClosingAndGivesTheOwnerBack) {
  const struct {
    const char* name;
    std::function<void(HWND form)> act;
    int answer;
  } cases[] = {
      {"Enter installs", [](HWND form) { PostMessageW(form, WM_KEYDOWN, VK_RETURN, 0); }, 1},
      {"Esc cancels", [](HWND form) { PostMessageW(form, WM_KEYDOWN, VK_ESCAPE, 0); }, 0},
      {"the system close cancels", [](HWND form) { PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
      {"install, then close: the first answer wins",
       [](HWND form) {
         PostMessageW(form, WM_KEYDOWN, VK_RETURN, 0);
         PostMessageW(form, WM_KEYDOWN, VK_ESCAPE, 0);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> hold(lock_);
      answers_.clear();
    }
    OpenForm();
    c.act(form_window_);
    ASSERT_TRUE(FormClosed());
    EXPECT_EQ(Answers(), std::vector<int>{c.answer});
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

// Real keys: Tab and Shift+Tab go round the three buttons, and Enter on the focused close button
// closes the form (answer 0) instead of installing.
TEST_F(SetupPathFormTest, TabGoesRoundTheButtonsAndEnterPressesTheFocusedOne) {
  OpenForm();
  const testing_support::TabWalk walk = Walk();
  const std::vector<std::wstring> stops = {L"btn_close", L"btn_change", L"btn_ok"};
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 3), stops);
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 3), testing_support::RoundFrom(stops, L"btn_ok", true));
  EXPECT_EQ(testing_support::WalkFocus(walk, L"shift+Tab", 3), testing_support::RoundFrom(stops, L"btn_ok", false));
  EXPECT_EQ(testing_support::WalkFocus(walk, L"Tab", 1), std::vector<std::wstring>{L"btn_close"});
  ASSERT_TRUE(testing_support::PressKeysThroughX(form_window_, L"Return"));
  ASSERT_TRUE(FormClosed());
  EXPECT_EQ(Answers(), std::vector<int>{0});
}

// A press of the mouse on the button the keyboard is on takes its ring away; the pointer slides
// off before the release, so no folder picker opens and Escape still closes the form.
TEST_F(SetupPathFormTest, APressOnTheKeyboardsButtonTakesItsRingAway) {
  // The form opens centred on its owner: wholly on the screen, where the pointer reaches it.
  threads_->RunOn(0, [this] { MoveWindow(owner_, 200, 150, 800, 600, FALSE); });
  OpenForm();
  const testing_support::TabWalk walk = Walk();
  ASSERT_EQ(testing_support::WalkFocus(walk, L"Tab", 2).back(), L"btn_change");
  ASSERT_TRUE(testing_support::PressThroughX(ScreenCentre(L"btn_change")));
  const testing_support::FocusShot pressed = testing_support::ShotWithFocus(walk, L"btn_change (no focus mark)");
  EXPECT_GT(pressed.image.width, 0) << "the focus is on " << testing_support::Narrow(walk.focus());
  EXPECT_LT(testing_support::MeasureFocusRing(pressed).marked, 0.5);
  ASSERT_TRUE(testing_support::ReleaseThroughX(ScreenCentre(L"lable_need_space")));
  ASSERT_TRUE(testing_support::PressKeysThroughX(form_window_, L"Escape"));
  ASSERT_TRUE(FormClosed());
  EXPECT_EQ(Answers(), std::vector<int>{0});
}

// The keyboard's ring on the close, change and install buttons, in the launcher's own faces, in
// four languages: it stands out against each face and the card around it. The focused blue
// change button goes to a screenshot for people to look at.
using SetupPathFormRingTest = testing_support::WithLauncherFonts<SetupPathFormTest>;

TEST_F(SetupPathFormRingTest, EveryButtonShowsARingThatStandsOut) {
  for (const wchar_t* code : {L"en", L"ar", L"th", L"ja"}) {
    SCOPED_TRACE(testing_support::Narrow(code));
    SwitchLanguage(code);
    answers_.clear();
    OpenForm();
    const auto save = [&](const testing_support::FocusShot& shot) {
      if (shot.focus != L"btn_change") return;
      testing_support::SaveScreenshot(shot.image, L"install_form_ring_" + std::wstring(code) + L"_btn_change.png");
    };
    EXPECT_EQ(testing_support::RingRound(Walk(), save),
              (std::vector<std::wstring>{L"btn_close", L"btn_change", L"btn_ok"}));
    ASSERT_TRUE(testing_support::PressKeysThroughX(form_window_, L"Escape"));
    ASSERT_TRUE(FormClosed());
  }
}

TEST_F(SetupPathFormTest, AnOwnerThatWasDisabledStaysDisabled) {
  threads_->RunOn(0, [this] { EnableWindow(owner_, FALSE); });
  OpenForm();
  PostMessageW(form_window_, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(FormClosed());
  EXPECT_FALSE(IsWindowEnabled(owner_));
  threads_->RunOn(0, [this] { EnableWindow(owner_, TRUE); });
}

TEST_F(SetupPathFormTest, LooksAsItsGolden) {
  SetFreeSpace(900ull << 20);
  ExpectLooksAsGolden(L"setup_path_form.png");
}

// In Arabic, in the launcher's own faces: letters joined, words right to left.
class ArabicSetupPathFormTest : public SetupPathFormTest {
 protected:
  void SetUp() override {
    testing_support::UseLauncherFonts();
    SetupPathFormTest::SetUp();
    SwitchLanguage(L"ar");
  }
  void TearDown() override {
    SetupPathFormTest::TearDown();
    testing_support::StopUsingLauncherFonts();
  }
};

TEST_F(ArabicSetupPathFormTest, LooksAsItsGolden) {
  SetFreeSpace(900ull << 20);
  ExpectLooksAsGolden(L"setup_path_form_ar.png");
}

// A stored folder longer than the field, in each of the launcher's scripts: the field shows the
// folder's start, its drive, and its last folder, the game's, with an ellipsis in its middle.
class SetupPathFormFieldTest : public testing_support::WithLauncherFonts<SetupPathFormTest>,
                               public ::testing::WithParamInterface<const wchar_t*> {
 protected:
  void SetUp() override {
    WithLauncherFonts<SetupPathFormTest>::SetUp();
    SwitchLanguage(GetParam());
  }
};

TEST_P(SetupPathFormFieldTest, ALongFolderKeepsItsDriveAndItsLastFolder) {
  for (size_t length : {158u, 248u}) {
    SCOPED_TRACE(length);
    LauncherSettings settings = context().settings.Get();
    settings.gamePath = testing_support::LongFolder(L"D:\\Games", length);
    context().settings.Set(settings);
    OpenForm();
    const testing_support::PixelImage image = PaintedSurface();
    std::optional<std::wstring> drawn;
    WithForm([&](SetupPathForm& form) {
      auto* field = dynamic_cast<ui::Label*>(form.FindControlByName(L"text_set_path"));
      ASSERT_NE(field, nullptr);
      drawn = testing_support::DialogCard(&form).DrawnText(L"text_set_path", image,
                                                           testing_support::CutsOf(field->GetText()));
    });
    ASSERT_TRUE(drawn.has_value()) << "the field drew none of the cuts of its folder";
    EXPECT_NE(drawn->find(L'\u2026'), std::wstring::npos) << "the folder is cut";
    EXPECT_TRUE(testing_support::NamesThePathInItsMiddle(*drawn, L"%ls", settings.gamePath, 3,
                                                         std::wstring(L"\\Vornak Game").size()));
    testing_support::SaveScreenshot(testing_support::OverBackground(image, 0x202428),
                                    L"install_form_long_folder_" + std::to_wstring(length) + L"_" + GetParam() +
                                        L".png");
    PostMessageW(form_window_, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(FormClosed());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupPathFormFieldTest, ::testing::Values(L"en", L"ar", L"th", L"ja", L"ru"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           return std::string(info.param, info.param + wcslen(info.param));
                         });

// Every text of the form fits its place in every language, in the launcher's own faces: the
// stored folder, the space the game needs and the free space of a large drive.
using SetupPathFormTextsTest = testing_support::WithLauncherFonts<SetupPathFormTest>;

TEST_F(SetupPathFormTextsTest, EveryTextFitsItsPlaceInEveryLanguage) {
  SetFreeSpace(2048 * kGiB);
  threads_->RunOn(0, [] { testing_support::LoadKeyMarkingLanguage(); });
  OpenForm();
  std::vector<testing_support::TextCut> cuts;
  WithForm([&](SetupPathForm& form) { cuts = testing_support::MeasureWindowTexts(L"install form", &form); });
  EXPECT_TRUE(testing_support::NothingCut(cuts));
}

void SetupPathFormTest::ExpectLooksAsGolden(const wchar_t* golden) {
  OpenForm();
  const testing_support::PixelImage image = PaintedSurface();
  EXPECT_TRUE(testing_support::MatchesGolden(std::wstring(L"tests\\windows\\install_path\\goldens\\") + golden, image,
                                             testing_support::GoldenTolerance{24, 80}));
}

}  // namespace
