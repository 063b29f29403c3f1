// The web view of the main window. The launcher has no browser control yet: these operations
// find nothing to drive.
#include "windows/main/main_form.h"

void MainForm::InitWebView() {}
void MainForm::LoadWebviewUrl() {}
void MainForm::OnWebViewLoadEnd(int) {}
bool MainForm::OnWebViewPopup(const std::wstring&) { return false; }
