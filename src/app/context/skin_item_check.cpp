/*
 * Sorts items by the ending of their lowered name and hands the bytes to the loader of that kind.
 * The state kept between calls is one GDI+ session, which the first image starts and the
 * destructor ends.
 */
#include "app/context/skin_item_check.h"

#include <windows.h>

#include "app/context/common_config.h"
#include "app/context/skin_archive.h"
#include "ui/core/image_info.h"
#include "ui/core/language/language_table.h"
#include "ui/core/markup/layout_check.h"
#include "ui/render/gdiplus_headers.h"

namespace {

// The length test must come first: for a text shorter than the suffix the unsigned subtraction
// would wrap to a huge offset.
bool EndsWith(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

class SkinItemCheck::GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    // Only a startup that succeeded is paired with a shutdown.
    if (started_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

SkinItemCheck::SkinItemCheck() = default;
// Defined here because unique_ptr needs the complete GdiplusSession to delete it.
SkinItemCheck::~SkinItemCheck() = default;

SkinItemCheck::Kind SkinItemCheck::KindOf(const std::string& name) {
  const std::string lowered = LoweredSkinName(name);
  // Only the last ending counts: "Main.PNG.xml" is a layout.
  if (EndsWith(lowered, ".xml")) return Kind::kLayout;
  if (EndsWith(lowered, ".ini")) return Kind::kLanguage;
  if (EndsWith(lowered, ".json")) return Kind::kSettings;
  for (const char* suffix : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".ico"}) {
    if (EndsWith(lowered, suffix)) return Kind::kImage;
  }
  return Kind::kOther;
}

bool SkinItemCheck::Loads(const std::string& name, const std::string& bytes) {
  switch (KindOf(name)) {
    case Kind::kLayout:
      return ui::IsUsableLayout(bytes);
    case Kind::kLanguage:
      return ui::IsUsableLanguageFile(bytes);
    case Kind::kImage:
      // Must precede the decoding below; later images reuse the session.
      if (!gdiplus_) gdiplus_.reset(new GdiplusSession());
      return ui::ImageInfo::FromBytes(bytes.data(), bytes.size(), L"") != nullptr;
    case Kind::kSettings:
      return IsUsableCommonConfig(bytes);
    case Kind::kOther:
      return true;
  }
  return true;
}
