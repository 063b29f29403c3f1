/*
 * Shows a running pre-download and lets the player pause or resume it. Status codes arrive through
 * RefreshTexts, download reports through SetProgress, SetTimeAndSpeed and SetPaused, and OnTick
 * moves the title's dots. A negative status_, a busy update or paused transfers each make the page
 * show itself as waiting. The last formatted texts stay in members, so a popup opened between two
 * reports starts with them. The popup is held by a weak reference because its window can go away
 * by itself.
 */
#include "windows/predownload/tab_predlc_download.h"

#include "app/context/launcher_context.h"
#include "ui/controls/button/button.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predlc_conditions.h"
#include "windows/predownload/predlc_texts.h"

namespace MainComponents {

namespace {

const wchar_t* const kDots[] = {L"", L".", L"..", L"..."};

std::wstring Text(const wchar_t* key) { return ui::LanguageTable::Instance().GetString(key); }

}  // namespace

TabPreDlcDownload::TabPreDlcDownload() { ResetPopupTexts(); }

TabPreDlcDownload::~TabPreDlcDownload() { ClosePopup(); }

void TabPreDlcDownload::InitControls() {
  title_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_title");
  info_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_info");
  progress_ = predlc::FindNamed<ui::Progress>(this, L"progress");
  button_ = predlc::FindNamed<ui::ButtonTemplate<ui::Control>>(this, L"btn_download_ctrl");
  hint_ = predlc::FindNamed<ui::Box>(this, L"box_hint");
  if (title_) title_->SetText(Text(L"STRING_CHECK_ASSET"));
  if (info_) info_->SetText(L"");
  if (progress_) progress_->SetValue(0);
  if (button_) {
    button_->AttachEvent(ui::EventType::Click,
                         MakeWeakCallback([this](ui::EventArgs* event) { return OnDownloadClick(event); }));
  }
  if (!hint_) return;
  AttachHintBox(hint_);
  hint_->AttachBubbledEvent(ui::EventType::MouseEnter,
                            MakeWeakCallback([this](ui::EventArgs* event) { return OnHintBoxEnter(event); }));
  hint_->AttachBubbledEvent(ui::EventType::MouseLeave,
                            MakeWeakCallback([this](ui::EventArgs* event) { return OnHintBoxLeave(event); }));
}

void TabPreDlcDownload::ClearControls() {
  ClosePopup();
  title_ = nullptr;
  info_ = nullptr;
  progress_ = nullptr;
  button_ = nullptr;
  hint_ = nullptr;
  status_ = 0;
  saved_status_ = 0;
  dots_ = 0;
}

void TabPreDlcDownload::RefreshTexts(int status) {
  if (!button_) return;
  // A language change keeps status_ and the button's enabled state, so a button disabled by a
  // click stays disabled until the real answer arrives.
  if (status == kLanguageChanged) {
    UpdatePercentText();
  } else {
    if (status == -1) ResetPopupTexts();
    // Both are set, so a resume after this message cannot bring back an older status.
    status_ = saved_status_ = status;
    button_->SetEnabled(true);
  }
  ShowStatus();
}

int TabPreDlcDownload::GamePhase() const {
  // The conditional binds last: any one of the three checks gives 2, and 3 needs all of them to
  // fail.
  return predlc::IsUpdateBusy(context()) || predlc::AreTransfersPaused() || status_ < 0 ? 2 : 3;
}

void TabPreDlcDownload::ShowStatus() {
  const bool waiting = predlc::IsUpdateBusy(context()) || predlc::AreTransfersPaused() || status_ < 0;
  predlc::SetClassKeepingSize(button_, waiting ? L"btn_continue_predlc" : L"btn_pause_predlc");
  if (title_) title_->SetText(waiting ? Text(L"STRING_PREDLC_PAUSE") : RunningTitle());
}

std::wstring TabPreDlcDownload::RunningTitle() const {
  return Text(status_ != 0 ? L"STRING_PREDLC_DOWNLOAD" : L"STRING_CHECK_ASSET");
}

bool TabPreDlcDownload::OnDownloadClick(ui::EventArgs* event) {
  if (!button_ || event->sender != button_) return true;
  // Tested before the button is disabled: this path requests nothing, so no answer would follow to
  // enable it again.
  if (predlc::IsUpdateBusy(context())) {
    predlc::ShowOccupiedNotice(context());
    return true;
  }
  // Stays disabled until SetPaused or RefreshTexts enables it, which keeps a quick second click
  // from toggling again.
  button_->SetEnabled(false);
  if (predlc::IsPreDownloadFetching(context())) {
    ToggleDownloadPauseAsync();
  } else {
    // Nothing is being fetched, so the click asks for a new start, and the player's earlier pause
    // no longer holds.
    context().preDownloadPausedByUser = false;
    predlc::StartPreDownloadRequest(context());
  }
  return true;
}

void TabPreDlcDownload::SetPaused(bool paused) {
  // A pause of the running pre-download is the player's: a pass that interrupts it later must
  // not resume it by itself.
  context().preDownloadPausedByUser = paused;
  if (!button_) return;
  button_->SetEnabled(true);
  if (paused) {
    predlc::SetClassKeepingSize(button_, L"btn_continue_predlc");
    // A pause while downloading saves 1 and sets -1; the resume copies 1 back, so RunningTitle
    // picks the download text and not the one for checking files, which belongs to 0.
    saved_status_ = status_;
    status_ = -1;
    if (title_) title_->SetText(Text(L"STRING_PREDLC_PAUSE"));
    ResetPopupTexts();
    predlc::PostGamePhase(context(), 2);
    return;
  }
  predlc::SetClassKeepingSize(button_, L"btn_pause_predlc");
  status_ = saved_status_;
  if (title_) title_->SetText(RunningTitle());
  predlc::PostGamePhase(context(), 3);
}

void TabPreDlcDownload::SetProgress(int64_t total, int64_t done) {
  total_ = total;
  done_ = done;
  if (total < done) return;
  UpdatePercentText();
  // The bar repaints only when its fill moves by a pixel.
  if (progress_) progress_->SetValue(predlc::BarValue(total, done));
  size_text_ = predlc::SizeText(total, done);
  if (PreDlcPopupForm* popup = popup_.get()) popup->SetSizeText(size_text_);
}

void TabPreDlcDownload::SetTimeAndSpeed(int64_t remainingSeconds, int64_t bytesPerSecond) {
  remaining_seconds_ = remainingSeconds;
  speed_ = bytesPerSecond;
  time_text_ = predlc::TimeText(remainingSeconds);
  speed_text_ = predlc::SpeedText(bytesPerSecond);
  if (PreDlcPopupForm* popup = popup_.get()) popup->SetTimeAndSpeed(time_text_, speed_text_);
}

void TabPreDlcDownload::UpdatePercentText() {
  // Before the first report total_ is 0 and gives no base for a percentage, so the label keeps its
  // text.
  if (!info_ || total_ <= 0) return;
  info_->SetText(predlc::PercentText(total_, done_, predlc::LanguageIndex(context())));
}

void TabPreDlcDownload::ResetPopupTexts() {
  speed_text_ = L"0KB/S";
  time_text_ = L"--:--:--";
  if (PreDlcPopupForm* popup = popup_.get()) popup->SetTimeAndSpeed(time_text_, speed_text_);
}

void TabPreDlcDownload::OnTick() {
  ui::Window* window = GetWindow();
  if (popup_ && !(window && IsWindowVisible(window->GetHWND()))) ClosePopup();
  // The waiting title carries no dots; dots_ keeps its place until the download runs again.
  if (predlc::IsUpdateBusy(context()) || predlc::AreTransfersPaused() || status_ < 0) return;
  // Runs 1, 2, 3, 0, so the index stays within the four entries of kDots.
  dots_ = (dots_ + 1) % 4;
  if (title_) title_->SetText(RunningTitle() + kDots[dots_]);
}

bool TabPreDlcDownload::OnHintBoxEnter(ui::EventArgs* event) {
  // Moving between the texts in the box raises further enter events; the popup already shown is
  // kept.
  if (!predlc::IsWithin(event->sender, hint_) || popup_) return true;
  ui::Window* window = GetWindow();
  if (!window) return true;
  const ui::Control* anchor = GetTabBox() ? static_cast<ui::Control*>(GetTabBox()) : this;
  auto* popup = new PreDlcPopupForm();
  // A popup that was not shown is still owned here and must be deleted. Once shown it belongs to
  // its window, and popup_ only watches it.
  if (!popup->ShowAt(window, anchor->GetPos(false), size_text_, time_text_, speed_text_)) {
    delete popup;
    return true;
  }
  popup_ = predlc::WeakWindowRef<PreDlcPopupForm>(popup);
  return true;
}

bool TabPreDlcDownload::OnHintBoxLeave(ui::EventArgs* event) {
  if (!predlc::IsWithin(event->sender, hint_) || !popup_) return true;
  // Moving onto a text inside the box leaves the box's own area but not the box.
  const RECT hint = hint_->GetPos();
  if (PtInRect(&hint, event->mouse_point)) return true;
  ClosePopup();
  return true;
}

void TabPreDlcDownload::ClosePopup() {
  // get() is null when the window has already gone, so Close is not called on a deleted popup. The
  // reset then lets the next hover open a new one, even if the old one is still closing.
  if (PreDlcPopupForm* popup = popup_.get()) popup->Close(1);
  popup_.reset();
}

}  // namespace MainComponents
