#pragma once

#include <memory>
#include <string>

// Whether one item of a downloaded skin archive loads as the launcher reads it, by the kind its
// name gives:
// - a layout (.xml) must parse and hold a control (ui::IsUsableLayout);
// - a language file (.ini) must be UTF-8 text with entries (ui::IsUsableLanguageFile); the texts
//   it lacks (it was made for an earlier launcher, or cut short) come from the built-in file;
// - an image (.png, .jpg, .jpeg, .gif, .bmp, .ico) must load as the image cache loads it
//   (ui::ImageInfo: all its data there, a header that is not refused, and it decodes);
// - presentation settings (.json) must be a JSON object (IsUsableCommonConfig).
// Items of other kinds are not read as skin files and always load.
class SkinItemCheck {
 public:
  enum class Kind { kOther, kLayout, kLanguage, kImage, kSettings };
  static Kind KindOf(const std::string& name);

  SkinItemCheck();
  ~SkinItemCheck();
  SkinItemCheck(const SkinItemCheck&) = delete;
  SkinItemCheck& operator=(const SkinItemCheck&) = delete;

  // Thread 0; the first image starts GDI+ for the check's lifetime (the UI's own start-up comes
  // later, and nests on Windows).
  bool Loads(const std::string& name, const std::string& bytes);

 private:
  class GdiplusSession;
  std::unique_ptr<GdiplusSession> gdiplus_;
};
