/*
 * Converts a configured image name to wide text and passes it on only when the containment check
 * accepts it.
 */
#include "windows/main/content/skin_image.h"

#include "ui/core/image/image_path.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"

namespace MainComponents {

std::wstring SkinImageName(const std::string& utf8Name, const ui::Window* window) {
  std::wstring name;
  ui::TextUtil::Utf8ToWide(utf8Name, name);
  // Without a window the name is checked against an empty folder.
  const std::wstring folder = window ? window->GetResourcePath() : std::wstring();
  return ui::IsContainedImageName(name, folder) ? name : std::wstring();
}

}  // namespace MainComponents
