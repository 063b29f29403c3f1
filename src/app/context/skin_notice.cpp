#include "app/context/skin_notice.h"

#include <string>

#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"
#include "app/context/skin_archive.h"
#include "ui/core/language/placeholder_text.h"
#include "ui/core/text_util.h"

void PostBrokenSkinNotice(LauncherContext& context) {
  const std::string& item = BrokenSkinItem();
  if (item.empty()) return;
  std::wstring name;
  ui::TextUtil::Utf8ToWide(item, name);
  UiHooks hooks = context.GetUiHooks();
  const std::wstring text = hooks.languageString ? hooks.languageString(L"STRING_ERROR_SKIN_FILE") : std::wstring();
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = ui::FillPlaceholders(text.empty() ? L"STRING_ERROR_SKIN_FILE" : text, {name});
  request.yesKey = L"STRING_CONFIRM";
  context.PostMessageBoxRequest(std::move(request));
}
