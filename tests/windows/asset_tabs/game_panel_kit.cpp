/*
 * Puts a game panel over a real window, lets a test drive it through published states, settings
 * and clicks, and records what the panel asks for. Boxes and usage events arrive through hooks set
 * in SetUp and are stored under one lock, since other threads may call them while the test reads.
 * The readers first run an empty task on the thread concerned, so that what was posted earlier is
 * recorded before the copy is made. Context and download manager belong to the process, so SetUp
 * and TearDown both reset them.
 */
#include "game_panel_kit.h"

#include "reporting/usage_events.h"
#include "support/dropped_usage_events.h"
#include "support/pump_messages.h"
#include "support/xdotool.h"
#include "ui/render/render_context.h"
#include "ui/render/text/ellipsis.h"
#include "ui/core/box/box_kinds.h"
#include "update/download/download_manager.h"

namespace asset_tabs_test {

namespace {

// The action text of any usage event: what the tests compare.
std::string ActionOf(const UsageEvent& event) {
  // UiClickUsageEvent{"click_button", "play"} becomes "click click_button play". Settings events
  // carry no action and all read "other".
  if (auto* detail = std::get_if<LauncherDetailUsageEvent>(&event)) return "detail " + detail->actionId;
  if (auto* attribution = std::get_if<AttributionUsageEvent>(&event)) return "attribution " + attribution->eventName;
  if (auto* click = std::get_if<UiClickUsageEvent>(&event)) return "click " + click->uiType + " " + click->action;
  if (auto* launcher = std::get_if<LauncherUsageEvent>(&event)) return "launcher " + launcher->actionType;
  return "other";
}

}  // namespace

void GamePanelTest::SetUp() {
  LauncherSkinTest::SetUp();
  threads_ = std::make_unique<AppThreads>();
  // Publishing runs on thread 1, so the threads have to exist before the state can be cleared.
  Publish(-1, kLauncherPass);
  LauncherSettings settings;
  settings.gamePath = PathOf(L"game");
  context().settings.Set(settings);
  context().updateErrorShown = false;
  context().messageBoxOpen = false;
  context().messageBoxRequested = false;
  context().localGameVersion.Set("");
  context().remoteGameVersion.Set("");
  context().SetStateMakers(PassStateMakers());
  threads_->RunOn(1, [] { DownloadManager::Instance().paused = false; });
  UiHooks hooks;
  // Only the content key is kept. No box appears and the answer callback is never called, so a
  // request made in a test stays unanswered.
  hooks.showMessageBox = [this](const MessageBoxRequest& request, HWND, BoxAnswerCallback) {
    std::lock_guard<std::mutex> hold(lock_);
    boxes_.push_back(request.contentKey);
    return true;
  };
  hooks.languageString = [](const std::wstring& key) { return key; };
  context().SetUiHooks(hooks);
  // Boxes are shown only while there is a main window: the threads' recording window stands in.
  context().mainWindow = threads_->window();
  SetUsageEventHandler([this](const UsageEvent& event) {
    std::lock_guard<std::mutex> hold(lock_);
    actions_.push_back(ActionOf(event));
  });

  auto* root = new ui::HBox();
  auto* tabs = new ui::TabBox();
  tabs->SetName(L"tab_assets");
  tabs->SetFixedWidth(950, true, false);
  root->Add(tabs);
  root->Add(new ui::Control());
  auto* button = new ui::Button();
  button->SetName(L"btn_game");
  button->SetClass(L"btn_game");
  button->SetAttribute(L"valign", L"center");
  root->Add(button);
  root->SetBkColor(L"black");
  window_.shadow().SetAttached(false);
  window_.SetResourcePath(L"main\\");
  // Parks the pointer outside the window, which covers x 60 to 1360 and y 200 to 335, so that no
  // control starts out hovered.
  SetCursorPos(1900, 1060);
  ASSERT_TRUE(window_.Open(root, RECT{kLeft, kTop, kLeft + kWidth, kTop + kHeight}, false));
  panel_ = std::make_unique<MainComponents::GamePanel>(context());
  panel_->Init(root);
  ASSERT_NE(panel_->tabs(), nullptr);
  ASSERT_TRUE(WaitFor([this] { return !window_.IsLayoutPending(); }));
}

void GamePanelTest::TearDown() {
  // The order matters: the panel goes before the window it works on, and the worker is drained
  // while the hooks, which capture this fixture, are still set. The main window is cleared before
  // the threads that own it are destroyed.
  panel_->Clear();
  panel_.reset();
  window_.Destroy();
  DrainWorker();
  threads_->RunOn(1, [] { DownloadManager::Instance().paused = false; });
  Publish(-1, kLauncherPass);
  context().SetUiHooks(UiHooks());
  context().mainWindow = nullptr;
  context().SetStateMakers(PassStateMakers());
  DropUsageEvents();
  threads_.reset();
  LauncherSkinTest::TearDown();
}

void GamePanelTest::Publish(int id, UpdateMode mode) {
  // RunOn waits for the task, so the new state is current when this returns.
  threads_->RunOn(1, [this, id, mode] {
    context().ChangeState(id == -1 ? nullptr : std::make_unique<main_form_test::StandingState>(id, mode));
  });
}

void GamePanelTest::InstallGame() {
  CreateDirectoryW(PathOf(L"game").c_str(), nullptr);
  WriteFile(L"game\\TOLV.exe", "MZ");
}

void GamePanelTest::LeaveUnfinishedUpdate() {
  CreateDirectoryW(PathOf(L"game").c_str(), nullptr);
  WriteFile(L"game\\tmp_version_map.txt", "{}");
}

void GamePanelTest::SetLanguageIndex(int index) {
  context().settings.Update([index](LauncherSettings& settings) { settings.languageType = index; });
}

void GamePanelTest::LetPassesStart() {
  PassStateMakers makers;
  // The state made here stays put, so a pass that is asked for stops at its first step, where a
  // test can look at it.
  makers.makePrepareState = [](UpdateMode mode) {
    return std::make_unique<main_form_test::StandingState>(kPrepareStateId, mode);
  };
  context().SetStateMakers(makers);
}

std::vector<std::wstring> GamePanelTest::BoxContents() {
  threads_->RunOn(0, [] {});
  std::lock_guard<std::mutex> hold(lock_);
  return boxes_;
}

std::vector<std::string> GamePanelTest::ReportedActions() {
  DrainWorker();
  std::lock_guard<std::mutex> hold(lock_);
  return actions_;
}

void GamePanelTest::DrainWorker() { threads_->RunOn(1, [] {}); }

std::wstring GamePanelTest::ButtonTextId() { return panel_->game_button()->GetTextId(); }

// Looks only in the selected page; a control of a hidden page gives null, as does a missing page.
ui::Control* GamePanelTest::Find(const std::wstring& name) {
  ui::Control* page = panel_->tabs()->GetItemAt(panel_->tabs()->GetCurSel());
  return page ? MainComponents::FindNamedIn(page, name) : nullptr;
}

std::wstring GamePanelTest::LabelText(const std::wstring& name) {
  auto* label = dynamic_cast<ui::Label*>(Find(name));
  // Strips the direction marks so that tests can compare with plain text.
  return label ? ui::WithoutIsolateMarks(label->GetText()) : L"<missing>";
}

void GamePanelTest::Click(ui::Control* control) {
  ASSERT_NE(control, nullptr);
  // A pending layout could still move the control after its position is read. A control from 1000
  // to 1200 in the window is clicked at x = 60 + 1100 = 1160 on the screen.
  ASSERT_TRUE(WaitFor([this] { return !window_.IsLayoutPending(); }));
  const RECT pos = control->GetPos(true);
  const int x = kLeft + (pos.left + pos.right) / 2;
  const int y = kTop + (pos.top + pos.bottom) / 2;
  ASSERT_TRUE(testing_support::ClickThroughX(POINT{x, y}));
}

bool GamePanelTest::WaitFor(const std::function<bool()>& condition) { return PumpMessagesUntil(condition, 20000); }

testing_support::PixelImage GamePanelTest::Screenshot() {
  // A full repaint, so the surface holds the whole window as it is now.
  InvalidateRect(window_.GetHWND(), nullptr, FALSE);
  // Paints at once instead of waiting for the message loop. The pixels then come from the window's
  // own surface, so other windows on the screen do not matter.
  UpdateWindow(window_.GetHWND());
  PumpPendingMessages();
  ui::IRenderContext* render = window_.GetRenderContext();
  return testing_support::CopyPixels(render->GetBits(), render->GetWidth(), render->GetHeight(), render->GetWidth() * 4);
}

}  // namespace asset_tabs_test
