/*
 * Ties the abstract drawing interfaces to their GDI+ classes: most objects are constructed
 * directly, while both kinds of brush come from static makers of one class.
 */
#include "ui/render/render_factory_gdiplus.h"

#include "ui/render/objects/bitmap.h"
#include "ui/render/objects/brush.h"
#include "ui/render/objects/matrix.h"
#include "ui/render/objects/path.h"
#include "ui/render/objects/pen.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/text/text_effect.h"

namespace ui {

// The default width of 1 is written in both class declarations, and a call takes it from the
// pointer's static type, so change them together.
IPen* RenderFactory_GdiPlus::CreatePen(DWORD argb, int width) { return new Pen_GdiPlus(argb, width); }

IBrush* RenderFactory_GdiPlus::CreateBitmapBrush(HBITMAP bitmap) { return Brush_Gdiplus::CreateTexture(bitmap); }

IBrush* RenderFactory_GdiPlus::CreateSolidBrush(DWORD argb) { return Brush_Gdiplus::CreateSolid(argb); }

IMatrix* RenderFactory_GdiPlus::CreateMatrix() { return new Matrix_Gdiplus(); }

IPath* RenderFactory_GdiPlus::CreatePath() { return new Path_Gdiplus(); }

IBitmap* RenderFactory_GdiPlus::CreateBitmap() { return new GdiBitmap(); }

IRenderContext* RenderFactory_GdiPlus::CreateRenderContext() { return new RenderContext_GdiPlus(); }

ITextEffect* RenderFactory_GdiPlus::CreateTextEffect() { return new TextEffect_GdiPlus(); }

}  // namespace ui
