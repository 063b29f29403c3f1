// The content rows of the main window: the poster carousel, the news tabs and the link bar. The
// launcher has no posters or news to show yet: these operations find nothing to build. The web
// view is in main_form_webview.cpp.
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
