// Requests by which one application thread asks the other to act. Each is a task posted to a
// thread id; a task for a thread that is not running is dropped.
#include <windows.h>

#include <cstring>
#include <memory>
#include <utility>

#include "app/startup/fonts.h"
#include "app/system/browser_command.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/context/skin_archive.h"
#include "app/context/skin_notice.h"
#include "runtime/thread_registry.h"
#include "ui/core/text_util.h"

void LauncherContext::PostToMainWindow(int32_t message, int64_t wParam, int64_t lParam) {
  // The handle is read when the task runs: a message for a window that is gone is dropped.
  nbase::PostTaskToThread(kUiThreadId, [this, message, wParam, lParam] {
    HWND window = mainWindow;
    if (window)
      SendMessageW(window, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                   static_cast<LPARAM>(lParam));
  });
}

void LauncherContext::RestartLauncherPass() {
  enterGameAfterPass = false;
  nbase::PostTaskToThread(kWorkerThreadId, [this] {
    if (std::unique_ptr<State> prepare = MakePrepareState(kLauncherPass)) ChangeState(std::move(prepare));
  });
}

void LauncherContext::StartGamePass(int32_t enterGame, bool honourDisable) {
  // Written before the post: the queue's lock orders it before the pass reads it on T1.
  enterGameAfterPass = (honourDisable && disableAutoEnterGame) ? false : enterGame != 0;
  nbase::PostTaskToThread(kWorkerThreadId, [this] {
    if (std::unique_ptr<State> prepare = MakePrepareState(kGamePass)) ChangeState(std::move(prepare));
  });
}

void LauncherContext::StartPreDownload() {
  nbase::PostTaskToThread(kWorkerThreadId, [this] {
    if (preDownloadState) return;
    if (currentState && IsPassRunning(currentState->GetId())) {
      // The pass owns the transfers until it rests: the pre-download waits. Its request stays
      // marked (preDownloadResume), so the enter-game state's check starts it then; meanwhile the
      // page shows it waiting, with its button usable again.
      PostToMainWindow(MSG_PREDOWNLOAD_STATE, -1, -1);
      return;
    }
    PassStateMakers makers = stateMakers_.Get();
    if (!makers.makePreDownloadState) return;
    preDownloadState = makers.makePreDownloadState();
    PublishStates();
    if (preDownloadState) preDownloadState->OnEnter(nullptr);
  });
}

void LauncherContext::StopPreDownload(bool now) {
  if (!now) {
    nbase::PostTaskToThread(kWorkerThreadId, [this] { StopPreDownload(true); });
    return;
  }
  if (!preDownloadState) return;
  preDownloadState->OnExit(nullptr);
  preDownloadState.reset();
  PublishStates();
}

void LauncherContext::ReloadSkinAsync(std::function<void()> continuation) {
  nbase::PostTaskToThread(kUiThreadId, [this, continuation] {
    OpenSkinArchive();
    UiHooks hooks = GetUiHooks();
    if (hooks.reloadResources) hooks.reloadResources();
    resourcesReplaced = 0;
    if (hooks.loadCommonConfig && hooks.loadCommonConfig()) PostToMainWindow(MSG_LANGUAGE_CHANGED, 0, 0);
    PostBrokenSkinNotice(*this);
    if (continuation) nbase::PostTaskToThread(kWorkerThreadId, continuation);
  });
}

void LauncherContext::SwitchUiLanguage(const std::wstring& languageCode) {
  UiHooks hooks = GetUiHooks();
  if (hooks.getLanguageCode && hooks.getLanguageCode() == languageCode) return;
  if (hooks.setLanguageCode) hooks.setLanguageCode(languageCode);
  SetButtonFontFaces();
  if (hooks.reloadResources) hooks.reloadResources();
  if (hooks.loadCommonConfig && hooks.loadCommonConfig()) PostToMainWindow(MSG_LANGUAGE_CHANGED, 0, 0);
}

namespace {

// The one answer of a message box. A request that is dropped on its way (no main window, no box
// could be shown) still answers 0 on T0, so nobody waits for ever; and one whose task never ran
// because T0 had ended at least clears "a box is open".
class PendingBoxAnswer {
 public:
  PendingBoxAnswer(LauncherContext* context, BoxAnswerCallback callback)
      : context_(context), callback_(std::move(callback)) {}
  ~PendingBoxAnswer() {
    if (!answered_) context_->messageBoxOpen = false;
  }
  PendingBoxAnswer(const PendingBoxAnswer&) = delete;
  PendingBoxAnswer& operator=(const PendingBoxAnswer&) = delete;

  // T0, when the box closes.
  void Answer(int value) {
    if (answered_) return;
    answered_ = true;
    context_->messageBoxOpen = false;
    context_->PostToMainWindow(MSG_REFRESH_TEXT, 0, 0);
    PostCallback(value);
  }

  // T0, when no box could be shown.
  void Drop() {
    if (answered_) return;
    answered_ = true;
    context_->messageBoxOpen = false;
    PostCallback(0);
  }

 private:
  void PostCallback(int value) {
    if (!callback_) return;
    BoxAnswerCallback callback = std::move(callback_);
    nbase::PostTaskToThread(kUiThreadId, [callback, value] { callback(value); });
  }

  LauncherContext* context_;
  BoxAnswerCallback callback_;
  bool answered_ = false;
};

}  // namespace

void LauncherContext::PostBoxRequest(MessageBoxRequest request) {
  request.context = this;
  auto answer = std::make_shared<PendingBoxAnswer>(this, std::move(request.callback));
  request.callback = nullptr;
  nbase::PostTaskToThread(kUiThreadId, [this, request, answer] {
    HWND main_window = mainWindow;
    UiHooks hooks = GetUiHooks();
    bool shown = main_window && hooks.showMessageBox &&
                 hooks.showMessageBox(request, main_window, [answer](int value) { answer->Answer(value); });
    if (!shown) answer->Drop();
  });
}

void LauncherContext::ShowMessageBoxAsync(ui::Window* owner, const std::wstring& titleKey,
                                          const std::wstring& contentKey, const std::wstring& noKey,
                                          const std::wstring& yesKey, BoxAnswerCallback callback,
                                          bool swapButtonLooks) {
  messageBoxOpen = true;
  messageBoxRequested = true;
  PostMessageBoxRequest(owner, titleKey, L"", contentKey, L"", noKey, yesKey, L"", L"", std::move(callback),
                        swapButtonLooks);
}

void LauncherContext::PostMessageBoxRequest(ui::Window* owner, const std::wstring& titleKey,
                                            const std::wstring& titleText, const std::wstring& contentKey,
                                            const std::wstring& contentText, const std::wstring& noKey,
                                            const std::wstring& yesKey, const std::wstring& noText,
                                            const std::wstring& yesText, BoxAnswerCallback callback,
                                            bool swapButtonLooks) {
  MessageBoxRequest request;
  request.owner = owner;
  request.titleKey = titleKey;
  request.titleText = titleText;
  request.contentKey = contentKey;
  request.contentText = contentText;
  request.noKey = noKey;
  request.yesKey = yesKey;
  request.noText = noText;
  request.yesText = yesText;
  request.callback = std::move(callback);
  request.swapButtonLooks = swapButtonLooks;
  PostBoxRequest(std::move(request));
}

void LauncherContext::PostMessageBoxRequest(MessageBoxRequest request) { PostBoxRequest(std::move(request)); }

void LauncherContext::ShowOptionsBoxAsync(const std::wstring& contentKey, const std::wstring& groupName,
                                          const std::vector<std::wstring>& optionKeys,
                                          const std::wstring& buttonKey, BoxAnswerCallback callback) {
  OptionsBoxRequest request;
  request.context = this;
  request.contentKey = contentKey;
  request.groupName = groupName;
  request.optionKeys = optionKeys;
  request.buttonKey = buttonKey;
  request.callback = std::move(callback);
  nbase::PostTaskToThread(kUiThreadId, [this, request] {
    HWND main_window = mainWindow;
    UiHooks hooks = GetUiHooks();
    if (!main_window || !hooks.showOptionsBox) return;
    BoxAnswerCallback callback = request.callback;
    auto answer = [callback](int index) {
      if (callback) nbase::PostTaskToThread(kUiThreadId, [callback, index] { callback(index); });
    };
    hooks.showOptionsBox(request, main_window, answer);
  });
}

bool IsWebUrl(const std::string& url) {
  auto starts_with = [&url](const char* scheme) {
    size_t length = strlen(scheme);
    return url.size() > length && _strnicmp(url.c_str(), scheme, length) == 0;
  };
  return starts_with("http://") || starts_with("https://");
}

std::string LauncherContext::ResolveUrlToOpen(const std::string& text, bool lookUp) const {
  if (!mainWindow || text.empty()) return std::string();
  std::string url = text;
  if (lookUp) {
    auto link = linkUrls.find(text);
    if (link == linkUrls.end()) return std::string();
    url = link->second;
  }
  // Anything but a web address (a file, a program, a shell protocol) is never handed on.
  return IsWebUrl(url) ? url : std::string();
}

void LauncherContext::OpenUrl(const std::string& text, bool lookUp) {
  std::string url = ResolveUrlToOpen(text, lookUp);
  if (url.empty()) return;
  std::wstring address;
  ui::TextUtil::Utf8ToWide(url, address);
  OpenInBrowser(mainWindow, address);
}
