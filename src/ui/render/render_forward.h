#pragma once

// Forward declarations of the drawing objects the render factory makes.
namespace Gdiplus {
class Image;
class Graphics;
class Font;
class StringFormat;
}  // namespace Gdiplus

namespace ui {
class IPen;
class IBrush;
class IPath;
class IMatrix;
class IBitmap;
class IClip;
class ITextEffect;
class IRenderContext;
class IRenderFactory;
}  // namespace ui
