/*
 * Copies the attributes of a GDI font into a rich edit character format, converting the height
 * from pixels to twips.
 */
#include "ui/controls/rich_edit/font_char_format.h"

namespace ui {

namespace {

constexpr int kTwipsPerInch = 1440;

}  // namespace

void ApplyFontToCharFormat(const LOGFONTW& font, int pixels_per_inch, CHARFORMAT2W& format) {
  const int ppi = pixels_per_inch > 0 ? pixels_per_inch : 96;
  // The minus sign makes the usual negative lfHeight positive: -16 at 96 pixels per inch gives 240
  // twips.
  format.yHeight = font.lfHeight * -kTwipsPerInch / ppi;
  if (font.lfWeight >= FW_BOLD) format.dwEffects |= CFE_BOLD;
  if (font.lfItalic) format.dwEffects |= CFE_ITALIC;
  if (font.lfUnderline) format.dwEffects |= CFE_UNDERLINE;
  format.bCharSet = font.lfCharSet;
  format.bPitchAndFamily = font.lfPitchAndFamily;
  lstrcpynW(format.szFaceName, font.lfFaceName, LF_FACESIZE);
}

}  // namespace ui
