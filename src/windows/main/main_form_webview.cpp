// The web view: the page of the publisher's activity, shown once it has loaded, and links it
// opens handed to the system's browser.
#include "app/context/launcher_context.h"
#include "browser/control/cef_control_base.h"
#include "runtime/thread_registry.h"
#include "ui/core/text_util.h"
#include "windows/main/main_form.h"

void MainForm::InitWebView() {
  webView_ = FindTyped<qor_comp::CefControlBase>(L"webview");
  if (webView_) {
    webView_->AttachLoadEnd(MakeWeakCallback([this](int status) { OnWebViewLoadEnd(status); }));
    // Asked on an engine thread: the answer needs only the context, never this window.
    LauncherContext* context = &context_;
    webView_->AttachBeforePopup([context](const std::wstring& url) { return OnWebViewPopup(*context, url); });
    webView_->SetFadeVisible(false);
  }
  if (!context_.activityUrl.empty()) {
    webViewDebug_ = FindTyped<qor_comp::CefControlBase>(L"webview_debug");
    if (webView_ && webViewDebug_) webView_->AttachDevTools(webViewDebug_);
  }
  LoadWebviewUrl();
}

std::string MainForm::WebviewUrl() const {
  if (!context_.activityUrl.empty()) return context_.activityUrl;
  std::string base = context_.webViewBaseUrl.Get();
  if (base.empty()) return std::string();
  std::string code = context_.settings.Get().languageCode;
  return base + "&lang=" + (code.empty() ? std::string("en") : code);
}

void MainForm::LoadWebviewUrl() {
  if (!webView_) return;
  webViewLoaded_ = WebviewUrl();
  if (webViewLoaded_.empty()) {
    webView_->SetFadeVisible(false);
    return;
  }
  webView_->LoadURL(CefString(webViewLoaded_));
}

void MainForm::FollowWebViewAddress() {
  if (webView_ && WebviewUrl() != webViewLoaded_) LoadWebviewUrl();
}

void MainForm::OnWebViewLoadEnd(int) {
  if (webView_ && !webView_->IsVisible()) webView_->SetFadeVisible(true);
}

bool MainForm::OnWebViewPopup(LauncherContext& context, const std::wstring& url) {
  std::string text;
  ui::TextUtil::WideToUtf8(url.c_str(), text);
  // Only web addresses leave the launcher, and only from thread 0, where the context opens them
  // with the main window as owner (nothing once the window has gone).
  if (IsWebUrl(text)) {
    LauncherContext* target = &context;
    nbase::PostTaskToThread(kUiThreadId, [target, text] { target->OpenUrl(text, false); });
  }
  return false;
}
