#include "app/context/skin_notice.h"

#include <string>

#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"
#include "app/context/skin_archive.h"
#include "ui/core/language/placeholder_text.h"
#include "ui/core/text_util.h"

namespace {

// The item's path as the notice shows it: a line may break after each folder (a zero-width
// space after every slash), where a long path would otherwise be cut inside a name.
std::wstring BreakablePath(const std::string& item) {
  std::wstring path;
  ui::TextUtil::Utf8ToWide(item, path);
  std::wstring shown;
  for (wchar_t c : path) {
    shown += c;
    if (c == L'/') shown += L'\u200B';
  }
  return shown;
}

}  // namespace

void PostBrokenSkinNotice(LauncherContext& context) {
  const std::string& item = BrokenSkinItem();
  if (item.empty()) return;
  const std::wstring name = BreakablePath(item);
  // The archive itself, or a file in it.
  const wchar_t* key = item == kResourcesZipName ? L"STRING_ERROR_SKIN_ARCHIVE" : L"STRING_ERROR_SKIN_FILE";
  UiHooks hooks = context.GetUiHooks();
  const std::wstring text = hooks.languageString ? hooks.languageString(key) : std::wstring();
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = ui::FillPlaceholders(text.empty() ? key : text, {ui::CuttableValue(name)});
  request.yesKey = L"STRING_CONFIRM";
  context.PostMessageBoxRequest(std::move(request));
}
