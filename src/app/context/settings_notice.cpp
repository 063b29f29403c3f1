/*
 * Turns the pending settings repair result into one message box on the main window, or runs the
 * callback at once when nothing is pending.
 */
#include "app/context/settings_notice.h"

#include <utility>

#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"

namespace {

const wchar_t* SettingsNoticeKey(SettingsRepair repair) {
  switch (repair) {
    case SettingsRepair::kRestored:
      return L"STRING_ERROR_SETTINGS_RESTORED";
    case SettingsRepair::kReset:
      return L"STRING_ERROR_SETTINGS_RESET";
    case SettingsRepair::kUnreadable:
      return L"STRING_ERROR_SETTINGS_UNREADABLE";
    case SettingsRepair::kNotRepaired:
      return L"STRING_ERROR_SETTINGS_NOT_REPAIRED";
    case SettingsRepair::kNotSaved:
      return L"STRING_ERROR_SETTINGS_NOT_SAVED";
    case SettingsRepair::kCopyUnreadable:
      return L"STRING_ERROR_SETTINGS_COPY_UNREADABLE";
    case SettingsRepair::kCopyNotSaved:
      return L"STRING_ERROR_SETTINGS_COPY_NOT_SAVED";
    // PostSettingsNotice returns before this for kNone, so the default serves only the remaining
    // repair results.
    default:
      return L"STRING_ERROR_SETTINGS_DAMAGED";
  }
}

}  // namespace

void PostSettingsNotice(LauncherContext& context, BoxAnswerCallback then) {
  // Reading and clearing in one step makes each result show once: after kReset is taken, a second
  // call finds kNone and posts nothing.
  const SettingsRepair repair = context.settingsRepair.exchange(SettingsRepair::kNone);
  if (repair == SettingsRepair::kNone) {
    if (then) then(0);
    return;
  }
  MessageBoxRequest request;
  request.callback = std::move(then);
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentKey = SettingsNoticeKey(repair);
  // Only the yes key is set, so the no button has no text and stays hidden.
  request.yesKey = L"STRING_CONFIRM";
  context.PostMessageBoxRequest(std::move(request));
}
