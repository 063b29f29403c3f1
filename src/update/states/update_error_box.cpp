// The update error box, shown by the exception state and the pre-download state.
#include <string>
#include <utility>

#include "app/context/box_message.h"
#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"
#include "ui/core/text_util.h"
#include "update/download/download_manager.h"
#include "update/states/error_texts.h"
#include "update/states/state.h"

namespace {

constexpr wchar_t kDiskWriteKey[] = L"STRING_ERROR_DISK_WRITE";

// "<code>\n<text>(<detail>)": the code only when there is one, the parentheses only with a detail.
std::wstring UpdateErrorMessage(int32_t code, const std::string& text, const std::string& detail) {
  std::wstring message;
  ui::TextUtil::Utf8ToWide(text, message);
  if (code != 0) message = std::to_wstring(code) + L"\n" + message;
  if (!detail.empty()) {
    std::wstring wideDetail;
    ui::TextUtil::Utf8ToWide(detail, wideDetail);
    message += L"(" + wideDetail + L")";
  }
  return message;
}

// A request's path without its query ("get/urls?key=...&udid=..." gives "get/urls").
std::string WithoutQuery(const std::string& detail) { return detail.substr(0, detail.find('?')); }

}  // namespace

void State::ShowUpdateError(const std::wstring& noKey, const std::wstring& yesKey,
                            std::function<void(bool)> answer) {
  LauncherContext& context = LauncherContext::Instance();
  // Whatever failed, the box, the usage event and the trace get a few lines about it.
  const std::string text = BoundedErrorText(errorText);
  const std::string detail = BoundedErrorText(errorDetail);
  const std::wstring message = UpdateErrorMessage(errorCode, text, detail);
  std::string utf8Message;
  ui::TextUtil::WideToUtf8(message, utf8Message);
  context.PostLauncherEvent(utf8Message, "", "", "exception", "", 1);
  // The failure, request addresses and device id included, goes to the trace.
  DownloadManager::Instance().WriteTrace("update error:" + utf8Message + "\n");
  context.updateErrorShown = true;

  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  // The text is looked up here, in the language of the moment the failure happened; without a
  // language table the box looks the key up itself.
  UiHooks hooks = context.GetUiHooks();
  if (!failedFolder.empty()) {
    // The disk, not the network: the player is told which folder, not the raw failure.
    request.contentText = MessageNamingValue(context, kDiskWriteKey, failedFolder);
  } else {
    if (hooks.languageString) {
      request.contentText = hooks.languageString(L"STRING_ERROR_UPDATE");
    } else {
      request.contentKey = L"STRING_ERROR_UPDATE";
    }
    // A screenshot of the box is what players share: the request's query (keys, device id)
    // stays out of it.
    request.detailText = UpdateErrorMessage(errorCode, text, WithoutQuery(detail));
  }
  request.noKey = noKey;
  request.yesKey = yesKey;
  if (answer) request.callback = [answer](int value) { answer(value != 0); };
  context.PostMessageBoxRequest(std::move(request));
}
