#pragma once

#include <memory>
#include <string>

// An item's name in lower case: skin files are found by name without regard to case (the
// archive's directory keeps the case of whatever tool made it).
std::string LoweredSkinName(std::string name);

// Whether one item of a downloaded skin archive loads as the launcher reads it, by the kind its
// name gives:
// - a layout (.xml) must parse and hold a control (ui::IsUsableLayout);
// - a language file (.ini) must be UTF-8 text with entries (ui::IsUsableLanguageFile), and must
//   not end inside a line while it lacks keys of the built-in file of the same name (cut short;
//   one that ends its last line lacks only texts added since it was made, which the built-in
//   file gives);
// - an image (.png, .jpg, .jpeg, .gif, .bmp, .ico) must hold all its data (ui::HoldsWholeImage),
//   have a header that is not refused (a size beyond 4096 x 4096, an unknown format) and decode;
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

  // builtIn: the built-in archive's item of the same name, or null when it has none. Thread 0;
  // the first image starts GDI+ for the check's lifetime (the UI's own start-up comes later, and
  // nests on Windows).
  bool Loads(const std::string& name, const std::string& bytes, const std::string* builtIn);

 private:
  class GdiplusSession;
  std::unique_ptr<GdiplusSession> gdiplus_;
};
