#include "app/context/settings_notice.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"

void PostSettingsNotice(LauncherContext& context) {
  const SettingsRepair repair = context.settingsRepair.exchange(SettingsRepair::kNone);
  if (repair == SettingsRepair::kNone) return;
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentKey =
      repair == SettingsRepair::kRestored ? L"STRING_ERROR_SETTINGS_RESTORED" : L"STRING_ERROR_SETTINGS_DAMAGED";
  request.yesKey = L"STRING_CONFIRM";
  context.PostMessageBoxRequest(std::move(request));
}
