/*
 * Draws a parsed page into a GDI+ bitmap and copies its pixels out, and resolves references
 * against a page's address. PaintPage() clears the bitmap to the background and hands the body's
 * children to the painter, which walks the tree recursively. Each call returns the height it used,
 * and the caller adds that up to place the next sibling below. GDI+ must already be started when a
 * page is painted.
 */
#include "standin/renderer/page_painter.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "standin/strings.h"

namespace standin {
namespace {

constexpr uint32_t kLinkColor = 0xFF0645AD;
constexpr uint32_t kControlBorder = 0xFF767676;
constexpr int kDefaultFontSize = 13;

// Passed down by value, so what an element changes reaches its own subtree but not its siblings.
struct Inherited {
  uint32_t color = 0xFF000000;
  int fontSize = kDefaultFontSize;
  bool underline = false;
};

// Holds references only; the graphics, the base address and the image source must outlive it, as
// they do within PaintPage().
class Painter {
 public:
  Painter(Gdiplus::Graphics& graphics, const std::string& baseUrl, const ImageSource& images)
      : graphics_(graphics), baseUrl_(baseUrl), images_(images) {}

  // Paints `element` with its box's origin in the parent at (x, y); returns the height it took
  // in the flow (0 for absolute boxes, which leave the flow).
  int Paint(const Element& element, int x, int y, int parentWidth, Inherited inherited) {
    static const char* const skipped[] = {"head", "title", "script", "style", "meta", "link"};
    // Returning here leaves out the whole subtree, so nothing inside a head is painted or takes
    // room.
    for (const char* tag : skipped) {
      if (element.tag == tag) return 0;
    }
    if (element.tag == "#text") return Text(element.text, x, y, parentWidth, inherited);
    Inherited own = Inherit(element, inherited);
    int left = 0, top = 0, width = parentWidth, height = 0;
    bool absolute = element.Style("position") == "absolute";
    if (absolute) {
      ParseLength(element.Style("left"), left);
      ParseLength(element.Style("top"), top);
    }
    // Kept apart from `height` because 0 is a valid height: an element with "height:0px" takes no
    // room, while one without a height grows with its content.
    bool sized = ParseLength(element.Style("height"), height);
    ParseLength(element.Style("width"), width);
    int boxX = x + left, boxY = y + top;
    uint32_t background = 0;
    if (ParseColor(Background(element), background) && (background >> 24) != 0) Fill(boxX, boxY, width, height, background);
    // The order sets what lies on top: background first, then the element's own image or control,
    // then its children.
    int content = Content(element, boxX, boxY, width, height, own);
    int flow = 0;
    for (const auto& child : element.children) flow += Paint(*child, boxX, boxY + flow, width, own);
    if (absolute) return 0;
    // A height given in the style wins even when the children need more. Otherwise the taller of
    // the children and the own content counts, so an image drawn 40 pixels high without children
    // takes 40.
    return sized ? height : std::max(flow, content);
  }

 private:
  // The short form is only a fallback, and it has an effect only when its whole value is a colour
  // that ParseColor() reads.
  static std::string Background(const Element& element) {
    std::string background = element.Style("background-color");
    return background.empty() ? element.Style("background") : background;
  }

  // A value that cannot be read leaves the parent's in place, and font sizes outside 1 to 199 are
  // ignored. A link gets the link colour only without a colour of its own; its underline passes on
  // to everything inside it.
  static Inherited Inherit(const Element& element, Inherited inherited) {
    uint32_t color = 0;
    if (ParseColor(element.Style("color"), color)) inherited.color = color;
    int size = 0;
    if (ParseLength(element.Style("font-size"), size) && size > 0 && size < 200) inherited.fontSize = size;
    if (element.tag == "a") {
      if (element.Style("color").empty()) inherited.color = kLinkColor;
      inherited.underline = true;
    }
    return inherited;
  }

  // What an element shows of its own (images and controls); the height it takes.
  int Content(const Element& element, int x, int y, int width, int height, const Inherited& style) {
    if (element.tag == "img") return Image(element, x, y, width, height);
    bool control = element.tag == "input" || element.tag == "button" || element.tag == "select" ||
                   element.tag == "iframe";
    if (!control) return 0;
    // A control without a height gets room for one line: at the default size of 13 that is 23
    // pixels.
    if (height <= 0) height = style.fontSize + 10;
    if (element.tag != "iframe") {
      std::string label = element.tag == "input" ? element.Attribute("value") : element.InnerText();
      // White space makes no node in the parser, so the first child of a select is normally its
      // first option, the one shown here.
      if (element.tag == "select" && !element.children.empty()) label = element.children.front()->InnerText();
      if (element.tag != "button") Fill(x, y, width, height, 0xFFFFFFFF);
      Text(label, x + 4, y + 4, width - 8, style);
    }
    Gdiplus::Pen border(Gdiplus::Color(kControlBorder), 1.0f);
    // GDI+ draws the right and bottom edges at x + width and y + height, so one less keeps the
    // border inside the box.
    graphics_.DrawRectangle(&border, x, y, width - 1, height - 1);
    return height;
  }

  int Image(const Element& element, int x, int y, int width, int height) {
    // The image source may be an empty function. No bytes, for whatever reason, means no picture
    // and no height in the flow.
    std::string bytes = images_ ? images_(ResolveUrl(baseUrl_, element.Attribute("src"))) : std::string();
    if (bytes.empty()) return 0;
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    if (!stream) return 0;
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream));
    // The stream has its own copy of the bytes and the bitmap holds its own reference to the
    // stream, so this one can go at once.
    stream->Release();
    // FromStream() can return an object even for data it cannot decode; only the status tells.
    if (!image || image->GetLastStatus() != Gdiplus::Ok) return 0;
    // `width` already holds the parent's width when the style names none, so the style is asked
    // again before falling back to the picture's own size.
    int w = element.Style("width").empty() ? static_cast<int>(image->GetWidth()) : width;
    int h = height > 0 ? height : static_cast<int>(image->GetHeight());
    graphics_.DrawImage(image.get(), x, y, w, h);
    return h;
  }

  // Wraps at `width` and returns the measured height, rounded to the nearest pixel, for the flow.
  // The layout box is 10000 high so that long text is not cut at the element's height.
  int Text(const std::string& utf8, int x, int y, int width, const Inherited& style) {
    std::wstring text = Wide(utf8);
    if (text.empty()) return 0;
    Gdiplus::FontFamily family(L"DejaVu Sans");
    Gdiplus::Font font(&family, static_cast<Gdiplus::REAL>(style.fontSize),
                       style.underline ? Gdiplus::FontStyleUnderline : Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush{Gdiplus::Color(style.color)};
    Gdiplus::StringFormat format;
    // A narrow control can pass a negative width, as Content() subtracts 8 for its margins; at
    // least 1 keeps the box valid.
    Gdiplus::RectF box(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                       static_cast<Gdiplus::REAL>(std::max(width, 1)), 10000.0f);
    Gdiplus::RectF used;
    graphics_.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, box, &format, &used);
    graphics_.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, box, &format, &brush);
    return static_cast<int>(used.Height + 0.5f);
  }

  void Fill(int x, int y, int width, int height, uint32_t argb) {
    if (width <= 0 || height <= 0) return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    graphics_.FillRectangle(&brush, x, y, width, height);
  }

  Gdiplus::Graphics& graphics_;
  const std::string& baseUrl_;
  const ImageSource& images_;
};

// "scheme:..." with a scheme of letters, digits, "+", "-" and ".", starting with a letter.
bool HasScheme(const std::string& reference) {
  size_t colon = reference.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(reference[0]))) return false;
  // A "/" before the colon ends the test, so "img/a:b.png" is a relative path and not a scheme.
  for (size_t i = 1; i < colon; ++i) {
    char c = reference[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

// With a base path of "/a/b.html?q=1", "c.png" resolves to the path "/a/c.png" and "/c.png" to
// "/c.png", both on the base's origin. An empty result means there is no target.
std::string ResolveUrl(const std::string& base, const std::string& reference) {
  if (HasScheme(reference)) return reference;
  size_t schemeEnd = base.find("://");
  if (schemeEnd == std::string::npos || reference.empty()) return std::string();
  if (reference[0] == '#') return base.substr(0, base.find('#')) + reference;
  // The search starts behind "://" so that its slashes are not taken for the path. Without a path
  // the origin is the whole base and the path counts as "/".
  size_t pathStart = base.find('/', schemeEnd + 3);
  std::string origin = base.substr(0, pathStart);
  if (reference[0] == '/') return origin + reference;
  std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
  // The query goes first, as a "/" inside it would otherwise be taken for the end of the
  // directory.
  path = path.substr(0, path.find_first_of("?#"));
  return origin + path.substr(0, path.rfind('/') + 1) + reference;
}

// Returns a frame without pixels when the size is not positive or the bitmap cannot be locked;
// callers test for that.
PaintedFrame PaintPage(const Page& page, const std::string& baseUrl, int width, int height, bool transparent,
                       const ImageSource& images) {
  PaintedFrame frame;
  if (width <= 0 || height <= 0) return frame;
  Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppPARGB);
  {
    // Lives in a block of its own so that drawing is finished and the bitmap released before
    // LockBits() needs it.
    Gdiplus::Graphics graphics(&bitmap);
    // Grey antialiasing also works on a transparent bitmap, whereas ClearType needs an opaque
    // background to blend with.
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    uint32_t background = transparent ? 0x00000000 : 0xFFFFFFFF;
    if (page.body) {
      std::string value = page.body->Style("background-color");
      if (value.empty()) value = page.body->Style("background");
      // An empty or unreadable value leaves the default set above. A readable one applies even to
      // a transparent page.
      ParseColor(value, background);
    }
    graphics.Clear(Gdiplus::Color(background));
    Painter painter(graphics, baseUrl, images);
    const Element& top = page.body ? *page.body : page.root;
    int flow = 0;
    for (const auto& child : top.children) flow += painter.Paint(*child, 0, flow, width, Inherited());
  }
  Gdiplus::Rect all(0, 0, width, height);
  Gdiplus::BitmapData data = {};
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // Rows are found by the stride, the signed distance in bytes that GDI+ reports, and not by
    // assuming width * 4. The frame itself has no gaps between rows.
    const auto* source = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(row) * data.Stride;
    std::memcpy(&frame.pixels[static_cast<size_t>(row) * width], source, static_cast<size_t>(width) * 4);
  }
  bitmap.UnlockBits(&data);
  return frame;
}

}  // namespace standin
