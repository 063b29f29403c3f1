/*
 * Narrows a device context's clip on top of its saved-state stack, so each clip made on a non-null
 * context needs one ClearClip, the latest clip being undone first.
 */
#include "ui/render/objects/clip.h"

namespace ui {

namespace {

void ToDeviceCoordinates(HDC dc, RECT& rect) {
  POINT origin = {};
  GetWindowOrgEx(dc, &origin);
  OffsetRect(&rect, -origin.x, -origin.y);
}

void PushClipRegion(HDC dc, HRGN region) {
  SaveDC(dc);
  ExtSelectClipRgn(dc, region, RGN_AND);
  // Selecting a clip region copies it, so this one can be deleted at once.
  DeleteObject(region);
}

}  // namespace

void GdiClip::CreateClip(HDC dc, RECT& rect) {
  if (!dc) return;
  ToDeviceCoordinates(dc, rect);
  PushClipRegion(dc, CreateRectRgnIndirect(&rect));
}

void GdiClip::CreateRoundClip(HDC dc, RECT& rect, int width, int height) {
  if (!dc) return;
  ToDeviceCoordinates(dc, rect);
  PushClipRegion(dc, CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1, width, height));
}

void GdiClip::ClearClip(HDC dc) {
  if (dc) RestoreDC(dc, -1);
}

}  // namespace ui
