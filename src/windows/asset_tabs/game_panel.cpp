/*
 * Keeps the game button and the four-page tab box in step with the update machine.
 * UpdateGameButton reads a state snapshot, has LookFor turn it into a text, an enabled flag and a
 * page, applies them and may start a pass; a click acts on the text id the button then carries.
 * Speed and progress messages reach a page only while it is selected. Init must come before the
 * rest, and after Clear the null button_ and tabs_ turn the message handlers into no-ops.
 */
#include "windows/asset_tabs/game_panel.h"

#include <list>
#include <memory>

#include "app/game/game_launch.h"
#include "ui/core/global_resources.h"
#include "windows/asset_tabs/download_pause.h"
#include "windows/asset_tabs/tab_asset_check.h"
#include "windows/asset_tabs/tab_asset_download.h"
#include "windows/asset_tabs/tab_asset_setup.h"

namespace MainComponents {

namespace {

const wchar_t kGetGame[] = L"STRING_GET_GAME";
const wchar_t kStartGame[] = L"STRING_START_GAME";
const wchar_t kContinue[] = L"STRING_DOWNLOAD_CONTINUE";
const wchar_t kUpdateGame[] = L"STRING_UPDATE_GAME";
const wchar_t kPaused[] = L"STRING_DLC_PAUSED";

// Both tests compare ranges and so depend on the numeric order of the state ids; a new step must
// be numbered inside the range it belongs to.
bool IsCheckStep(int id) { return id >= kPrepareStateId && id <= kCheckVersionStateId; }
bool IsRunningStep(int id) { return id >= kPrepareStateId && id <= kApplyUpdateStateId; }

bool SameState(const StateInfo& a, const StateInfo& b) { return a.id == b.id && a.mode == b.mode; }

}  // namespace

GamePanel::GamePanel(LauncherContext& context) : context_(context) {}

void GamePanel::Init(ui::Box* root) {
  if (!root) return;
  button_ = dynamic_cast<ui::Button*>(FindNamedIn(root, L"btn_game"));
  tabs_ = dynamic_cast<ui::TabBox*>(FindNamedIn(root, L"tab_assets"));
  if (!button_ || !tabs_) {
    button_ = nullptr;
    tabs_ = nullptr;
    return;
  }
  saved_text_id_.clear();
  const struct {
    TabAsset* page;
    const wchar_t* file;
  } pages[] = {{new TabAsset(), L"main/tab_asset_none.xml"},
               {new TabAssetSetup(context_), L"main/tab_asset_setup.xml"},
               {new TabAssetDownload(context_), L"main/tab_asset_download.xml"},
               {new TabAssetCheck(), L"main/tab_asset_check.xml"}};
  for (size_t index = 0; index < 4; ++index) {
    std::unique_ptr<TabAsset> page(pages[index].page);
    ui::GlobalResources::FillBox(page.get(), pages[index].file, nullptr);
    // A page the tab box refuses is deleted by the unique_ptr and its slot stays null, which is
    // why users of pages_ test for null. An accepted page is released to the box.
    if (!tabs_->AddAt(page.get(), index)) continue;
    pages_[index] = page.release();
    pages_[index]->InitControls();
  }
  button_->AttachEvent(ui::EventType::Click,
                       MakeWeakCallback([this](ui::EventArgs* event) { return OnGameButtonClick(event); }));
  button_->SetTextId(kStartGame, false);
  button_->SetEnabled(false);
  tabs_->SelectItem(kGamePageNothing);
}

void GamePanel::Clear() {
  if (tabs_) {
    // The pages are told before RemoveAll, as their pointers are not to be used after it.
    for (TabAsset* page : pages_) {
      if (page) page->ClearControls();
    }
    tabs_->RemoveAll();
  }
  for (TabAsset*& page : pages_) page = nullptr;
  tabs_ = nullptr;
  button_ = nullptr;
}

// The first matching rule wins: a launcher pass, a running game pass, then the idle situation. The
// id -1 skips both pass rules. A pending version map outranks an available update, so with both
// the button offers to continue; with neither an executable nor a pending map it offers to get the
// game, over the setup page.
GamePanel::ButtonLook GamePanel::LookFor(const StateInfo& state) {
  const int running_page = IsCheckStep(state.id) ? kGamePageCheck : kGamePageDownload;
  // Null keeps whatever text the button has; only its click is switched off.
  if (state.id != -1 && state.mode == kLauncherPass) return {nullptr, false, false, running_page};
  if (state.id != -1 && state.mode == kGamePass && IsRunningStep(state.id)) {
    // The paused button resumes, as the page's own continue button does.
    if (DownloadsPaused()) return {kPaused, false, true, running_page};
    return {kStartGame, true, false, running_page};
  }
  const bool pending = context_.HasPendingGameVersionMap();
  if (!context_.HasGameExecutable(L"") && !pending) return {kGetGame, true, true, kGamePageSetup};
  if (pending) return {kContinue, true, true, kGamePageNothing};
  if (context_.IsGameUpdateAvailable()) return {kUpdateGame, true, true, kGamePageNothing};
  return {kStartGame, true, true, kGamePageNothing};
}

void GamePanel::UpdateGameButton() {
  if (!button_ || !tabs_) return;
  const StateInfo state = context_.CurrentStateInfo();
  ForgetSettledRequest(state);
  const ButtonLook look = LookFor(state);
  if (look.textId) button_->SetTextId(look.textId, look.clearText);
  button_->SetEnabled(look.enabled);
  tabs_->SelectItem(look.page);
  if (TabAsset* page = ShownPage()) page->RefreshTexts();
  // Also needed before the next line: a std::wstring must not be built from a null pointer.
  if (!look.textId) return;
  const std::wstring text_id = look.textId;
  const bool settled = !context_.updateErrorShown && !IsGameRunning();
  // An interrupted download resumes whatever the autoUpdate setting says; an update starts by
  // itself only with that setting on.
  if (text_id == kContinue && settled && !context_.messageBoxRequested) {
    StartAutomaticPass(kContinueReport);
  } else if (text_id == kUpdateGame && settled && context_.settings.Get().autoUpdate && !context_.messageBoxOpen) {
    StartAutomaticPass(kUpdateReport);
  }
}

void GamePanel::StartAutomaticPass(const GameActionReport& report) {
  if (pass_requested_) return;
  PostGameActionReports(context_, report);
  RequestGamePass(true, true);
}

void GamePanel::RequestGamePass(bool enterGame, bool honourDisable) {
  pass_requested_ = true;
  // Noted before the start, so that a state published because of it differs from the noted one and
  // settles the request.
  requested_in_ = context_.CurrentStateInfo();
  context_.StartGamePass(enterGame ? 1 : 0, honourDisable);
}

void GamePanel::ForgetSettledRequest(const StateInfo& state) {
  if (pass_requested_ && !SameState(state, requested_in_)) pass_requested_ = false;
}

bool GamePanel::OnGameButtonClick(ui::EventArgs* event) {
  if (!button_ || event->sender != button_) return true;
  std::list<int> free_slots;
  if (CollectFreeGameSlots(free_slots) > 0) {
    context_.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE", L"",
                                 L"STRING_CONFIRM", nullptr, false);
    return true;
  }
  // The text id stands for the action, so the click does what the button last offered, even if the
  // situation has changed since.
  const std::wstring text_id = button_->GetTextId();
  if (text_id == kGetGame) {
    if (!PrepareFirstInstall(context_)) return true;
    RequestGamePass(true, false);
    PostGameActionReports(context_, kInstallReport);
  } else if (text_id == kStartGame) {
    RequestGamePass(true, false);
    PostGameActionReports(context_, kPlayReport);
  } else if (text_id == kContinue) {
    RequestGamePass(true, true);
    PostGameActionReports(context_, kContinueReport);
  } else if (text_id == kUpdateGame) {
    RequestGamePass(true, true);
    PostGameActionReports(context_, kUpdateReport);
  } else if (text_id == kPaused && DownloadsPaused()) {
    // One toggle at a time: both pause buttons stay off until the worker's answer.
    button_->SetEnabled(false);
    // The wait is set before the toggle is sent, so the answer that ends it comes after it.
    if (auto* download = dynamic_cast<TabAssetDownload*>(pages_[kGamePageDownload])) download->WaitForToggleAnswer();
    ToggleDownloadPauseAsync();
  }
  return true;
}

void GamePanel::ShowCheckProgress(WPARAM wparam, LPARAM lparam) {
  if (!button_ || !tabs_) return;
  ForgetSettledRequest(context_.CurrentStateInfo());
  if (TabAssetCheck* check = ShownCheckPage()) {
    check->OnCheckProgress(static_cast<uint32_t>(wparam), static_cast<int>(lparam));
  } else if (TabAssetDownload* download = ShownDownloadPage()) {
    download->OnCheckProgress(static_cast<int>(lparam));
  }
}

void GamePanel::OnDownloadSpeed(WPARAM wparam, LPARAM lparam) {
  if (!button_ || !tabs_) return;
  if (TabAssetDownload* page = ShownDownloadPage()) {
    // The seconds are narrowed to 32 signed bits, so a negative count keeps its sign; the speed
    // comes as whole bytes per second.
    page->OnSpeed(static_cast<int32_t>(wparam), static_cast<double>(static_cast<int64_t>(lparam)));
  }
}

void GamePanel::OnDownloadProgress(WPARAM wparam, LPARAM lparam) {
  if (!button_ || !tabs_) return;
  if (TabAssetDownload* page = ShownDownloadPage()) {
    page->OnProgress(static_cast<int64_t>(wparam), static_cast<int64_t>(lparam));
  }
}

void GamePanel::OnDownloadPaused(LPARAM lparam) {
  if (!button_ || !tabs_) return;
  const bool paused = lparam == 1;
  // The answer re-arms the pause button whichever page is shown: a page selected later must
  // not keep it switched off.
  if (auto* download = dynamic_cast<TabAssetDownload*>(pages_[kGamePageDownload])) download->OnPauseAnswered();
  // A page not shown needs no call: RefreshTexts reads DownloadsPaused once UpdateGameButton
  // selects it.
  if (TabAssetDownload* page = ShownDownloadPage()) page->SetPaused(paused);
  if (paused) {
    // A repeated pause must not save the paused text itself.
    if (button_->GetTextId() != kPaused) saved_text_id_ = button_->GetTextId();
    button_->SetTextId(kPaused, false);
    button_->SetEnabled(true);  // a click resumes
    return;
  }
  // A pause whose message went to the pre-download page saved nothing here: the button then
  // follows the update machine instead of going blank.
  if (saved_text_id_.empty()) {
    // Also the way out when LookFor itself chose the paused text, as that saves nothing.
    UpdateGameButton();
    return;
  }
  button_->SetTextId(saved_text_id_, false);
  saved_text_id_.clear();
  // The old text returns but not the old enabled flag, which is taken from the present state:
  // START during a running game pass stays disabled.
  button_->SetEnabled(LookFor(context_.CurrentStateInfo()).enabled);
}

TabAsset* GamePanel::ShownPage() const {
  if (!tabs_) return nullptr;
  const int index = tabs_->GetCurSel();
  // A selection outside 0 to 3 gives null, as does a page that Init could not add.
  return index >= 0 && index < 4 ? pages_[index] : nullptr;
}

TabAssetDownload* GamePanel::ShownDownloadPage() const {
  return tabs_ && tabs_->GetCurSel() == kGamePageDownload ? dynamic_cast<TabAssetDownload*>(pages_[kGamePageDownload])
                                                          : nullptr;
}

TabAssetCheck* GamePanel::ShownCheckPage() const {
  return tabs_ && tabs_->GetCurSel() == kGamePageCheck ? dynamic_cast<TabAssetCheck*>(pages_[kGamePageCheck]) : nullptr;
}

}  // namespace MainComponents
