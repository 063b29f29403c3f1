#pragma once

#include <string>

namespace ui {

// Where the image of an image name lives: a relative name is taken below the skin's resource
// path and the window's own resource folder; the result is normalised.
std::wstring FullImagePath(const std::wstring& image_name, const std::wstring& window_resource_path);

// The language variant of an image path (btn.png becomes btn_ja.png for "ja") when that variant
// exists in the open skin archive or on disk; the path itself otherwise. The language is the
// image language override, else the current language code.
std::wstring LanguageImagePath(const std::wstring& path);

}  // namespace ui
