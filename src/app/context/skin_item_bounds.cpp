/*
 * Turns an item's name into a byte limit by way of its kind, so that a caller can refuse an
 * oversized file before reading it.
 */
#include "app/context/skin_item_bounds.h"

#include "app/context/skin_item_check.h"
#include "ui/core/image_info.h"
#include "ui/core/markup/markup_parser.h"

namespace {

// 16 * 1024 * 1024 = 16,777,216 bytes, in 64 bits like the limit returned.
constexpr uint64_t kMaxTextFileBytes = 16ull * 1024 * 1024;

}  // namespace

uint64_t MaxSkinItemBytes(const std::string& name) {
  switch (SkinItemCheck::KindOf(name)) {
    case SkinItemCheck::Kind::kLayout:
      return ui::MarkupParser::kMaxFileSize;
    case SkinItemCheck::Kind::kLanguage:
    case SkinItemCheck::Kind::kSettings:
      return kMaxTextFileBytes;
    case SkinItemCheck::Kind::kImage:
    case SkinItemCheck::Kind::kOther:
      break;
  }
  return ui::ImageInfo::kMaxFileBytes;
}
