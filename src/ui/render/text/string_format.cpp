#include "ui/render/text/string_format.h"

namespace ui {

namespace {

std::unique_ptr<Gdiplus::StringFormat> TypographicClone() {
  return std::unique_ptr<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic()->Clone());
}

}  // namespace

std::unique_ptr<Gdiplus::StringFormat> MakeDrawFormat(UINT style, bool line_limit) {
  auto format = TypographicClone();
  if (!format) return format;
  if (style & DT_END_ELLIPSIS) format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  INT flags = 0;
  if (style & DT_NOCLIP) flags |= Gdiplus::StringFormatFlagsNoClip;
  if (style & DT_SINGLELINE) flags |= Gdiplus::StringFormatFlagsNoWrap;
  if (line_limit) flags |= Gdiplus::StringFormatFlagsLineLimit;
  format->SetFormatFlags(flags);

  if (style & DT_CENTER) {
    format->SetAlignment(Gdiplus::StringAlignmentCenter);
  } else if (style & DT_RIGHT) {
    format->SetAlignment(Gdiplus::StringAlignmentFar);
  } else {
    format->SetAlignment(Gdiplus::StringAlignmentNear);
  }
  if (style & DT_VCENTER) {
    format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
  } else if (style & DT_BOTTOM) {
    format->SetLineAlignment(Gdiplus::StringAlignmentFar);
  } else {
    format->SetLineAlignment(Gdiplus::StringAlignmentNear);
  }
  return format;
}

std::unique_ptr<Gdiplus::StringFormat> MakeMeasureFormat(UINT style) {
  auto format = TypographicClone();
  if (format && (style & DT_SINGLELINE)) {
    format->SetFormatFlags(format->GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
  }
  return format;
}

}  // namespace ui
