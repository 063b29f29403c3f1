#pragma once

#include <string>
#include <vector>

namespace ui {

// The image names that the elements of a skin file give in "bkimage" attributes, in document
// order and each once, at most kMaxSkinImageNames of them: read before the window is built,
// its backgrounds (a window-sized one above all) can be decoded while the native window is
// made. Other images (those of classes, states and files built later) are found in the
// built tree. Empty when the file cannot be loaded. UI thread (the skin archive is read).
std::vector<std::wstring> SkinImageNames(const std::wstring& skin_file);

constexpr size_t kMaxSkinImageNames = 32;

// Every image a skin file's bytes name, each once in document order: the image strings of all
// attributes whose names end in "image" (bkimage, normalimage, hotimage, forehotimage,
// selectednormalimage, thumbnormalimage, progressimage, shadowimage, ...) on its elements, in
// the attribute lists of its Class elements and in those its Event elements apply. A string
// that the image attributes refuse names nothing. Empty when the bytes do not parse.
std::vector<std::wstring> ImagesNamedBySkinFile(const std::string& bytes);

// Whether a skin file's bytes turn bkimageadaptlanguage on anywhere (on an element, in a class or
// in what an event applies): the controls it reaches draw an image's language variant where
// there is one (image/image_path.h).
bool AdaptsImagesToLanguage(const std::string& bytes);

}  // namespace ui
