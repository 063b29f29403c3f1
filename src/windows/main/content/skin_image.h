#pragma once

#include <string>

namespace ui {
class Window;
}

namespace MainComponents {

// The wide image name of a UTF-8 text from the presentation settings or a content list when it
// is a plain file name inside the skin, seen from the window's resource folder; empty (no
// image) otherwise. Such a name reaches no file outside the skin and carries no attributes.
std::wstring SkinImageName(const std::string& utf8Name, const ui::Window* window);

}  // namespace MainComponents
