#include "app/context/skin_notice.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/context/box_message.h"
#include "app/context/launcher_context.h"
#include "app/context/message_box_request.h"
#include "app/context/skin_archive.h"
#include "ui/core/text_util.h"

namespace {

// The images a notice names; more are told by an ellipsis (the box has room for two names and its
// text in every language).
constexpr size_t kNamedImages = 2;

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

// An image as the notice names it: below the theme folder, where every window's images are, as
// the layouts name them ("main/bk_main.png"), which leaves room for a few.
std::string ImageName(const std::string& path) {
  return InSkinTheme(path) ? path.substr(strlen(kSkinThemeFolder)) : path;
}

// The first few images, separated by commas.
std::wstring ImageList(const std::vector<std::string>& images) {
  std::wstring list;
  for (size_t i = 0; i < images.size() && i < kNamedImages; ++i) {
    if (i > 0) list += L", ";
    list += BreakablePath(ImageName(images[i]));
  }
  if (images.size() > kNamedImages) list += L", \u2026";
  return list;
}

void PostSkinNotice(LauncherContext& context, const wchar_t* key, const std::wstring& value) {
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = MessageNamingValue(context, key, value);
  request.yesKey = L"STRING_CONFIRM";
  context.PostMessageBoxRequest(std::move(request));
}

}  // namespace

void PostBrokenSkinNotice(LauncherContext& context) {
  const std::string& item = BrokenSkinItem();
  if (!item.empty()) {
    // The archive itself, or a file in it.
    const wchar_t* key = item == kResourcesZipName ? L"STRING_ERROR_SKIN_ARCHIVE" : L"STRING_ERROR_SKIN_FILE";
    PostSkinNotice(context, key, BreakablePath(item));
    return;
  }
  const std::vector<std::string>& images = MissingSkinImages();
  if (!images.empty()) PostSkinNotice(context, L"STRING_ERROR_SKIN_IMAGES", ImageList(images));
}
