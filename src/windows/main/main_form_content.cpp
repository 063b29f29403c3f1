// The content rows of the main window: the poster carousel, the news tabs, the link bar and the
// web view. The launcher has no posters or news to show, and no browser control yet: these
// operations find nothing to build.
#include "windows/main/main_form.h"

void MainForm::InitCarousel() {}
void MainForm::BuildCarousel() {}
void MainForm::ClearCarousel() {}
void MainForm::SelectPoster(int, bool) {}
void MainForm::ShowNextPoster() {}
void MainForm::OnCarouselTick() {}
bool MainForm::OnDotSelected(ui::EventArgs*) { return false; }
bool MainForm::OnPreviousPosterClick(ui::EventArgs*) { return true; }
bool MainForm::OnNextPosterClick(ui::EventArgs*) { return true; }
void MainForm::InitNewsTabs() {}
void MainForm::BuildNewsTabs() {}
void MainForm::ClearNewsTabs() {}
bool MainForm::OnNewsTabEvent(ui::EventArgs*) { return false; }
void MainForm::SelectNewsTab(int) {}
void MainForm::BuildJumpLinks() {}
bool MainForm::OnJumpLinkClick(ui::EventArgs*) { return true; }
void MainForm::InitWebView() {}
void MainForm::LoadWebviewUrl() {}
void MainForm::OnWebViewLoadEnd(int) {}
bool MainForm::OnWebViewPopup(const std::wstring&) { return false; }
