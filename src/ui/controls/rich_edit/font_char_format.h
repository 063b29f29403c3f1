#pragma once

#include "ui/controls/rich_edit/text_services.h"

namespace ui {

// A font in a default character format of the text services: its height in twips (for the
// given pixels per inch; 96 when that is not above 0), character set, pitch and family and face;
// its bold, italic and underline effects are added to those already set.
void ApplyFontToCharFormat(const LOGFONTW& font, int pixels_per_inch, CHARFORMAT2W& format);

}  // namespace ui
