#pragma once

#include <string>

namespace ui {

// Where the image of an image name lives: a relative name is taken below the skin's resource
// path and the window's own resource folder; the result is normalised.
std::wstring FullImagePath(const std::wstring& image_name, const std::wstring& window_resource_path);

// Whether an image name that comes from outside the skin's own markup (presentation settings,
// content lists) is a plain file name inside the theme: relative, without a drive, a scheme or
// attribute syntax, and without ".." segments that climb above the theme folder from the
// window's resource folder. Such a name can go to SetBkImage without reaching other files.
bool IsContainedImageName(const std::wstring& image_name, const std::wstring& window_resource_path);

// The language whose variants of images are drawn: the image language override, else the
// current language code.
std::wstring ImageLanguage();

// The language variant of an image path (btn.png becomes btn_ja.png for "ja"); empty for an
// empty language or a path without an extension.
std::wstring LanguageVariantPath(const std::wstring& path, const std::wstring& language);

// The variant of ImageLanguage() when it exists in the open skin archive or on disk; the path
// itself otherwise.
std::wstring LanguageImagePath(const std::wstring& path);

}  // namespace ui
