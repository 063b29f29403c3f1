#include "app/context/settings_notice.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"

void PostRestoredSettingsNotice(LauncherContext& context) {
  if (!context.settingsRestored.exchange(false)) return;
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentKey = L"STRING_ERROR_SETTINGS_RESTORED";
  request.yesKey = L"STRING_CONFIRM";
  context.PostMessageBoxRequest(std::move(request));
}
