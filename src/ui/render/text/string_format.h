#pragma once

#include <windows.h>

#include <memory>

#include "ui/render/gdiplus_headers.h"

namespace ui {

// The format text is drawn with: a clone of the generic typographic format, with the DrawText
// style flags (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_SINGLELINE, DT_NOCLIP,
// DT_END_ELLIPSIS) and the line limit mapped onto it. Its own flags are replaced, not added to.
std::unique_ptr<Gdiplus::StringFormat> MakeDrawFormat(UINT style, bool line_limit);

// The format text is measured with: the generic typographic format, no-wrap exactly for
// DT_SINGLELINE.
std::unique_ptr<Gdiplus::StringFormat> MakeMeasureFormat(UINT style);

}  // namespace ui
