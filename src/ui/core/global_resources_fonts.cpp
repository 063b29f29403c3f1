#include <windows.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/memory_fonts.h"
#include "ui/render/gdiplus_headers.h"

namespace ui {

// The font table: fonts by id, the default font id and the probed faces of the application's
// own fonts.
namespace {

constexpr int kProbedFaces = 6;

struct FontTable {
  std::map<std::wstring, std::unique_ptr<FontRecord>> fonts;
  // Fonts in other faces for glyphs the skin's fonts lack, by face, size and style; null where
  // the face cannot be had.
  std::map<std::wstring, std::unique_ptr<FontRecord>> fallbacks;
  std::wstring default_id;
  std::wstring probed_faces[kProbedFaces];
  bool probed_available[kProbedFaces] = {};
};

// Never destroyed: at exit GDI+ may already be shut down, and deleting its fonts then is not
// safe. The shutdown empties the table while GDI+ runs.
FontTable& Table() {
  static FontTable* table = new FontTable;
  return *table;
}

// The memory device context fonts are turned into GDI+ fonts on; made on first use.
HDC MeasuringDc() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

const std::wstring& FallbackFace() {
  static const std::wstring face = IsWindowsVersionAtLeast(0) ? L"\u5FAE\u8F6F\u96C5\u9ED1" : L"Arial";
  return face;
}

LOGFONTW DefaultGuiDescription() {
  LOGFONTW description = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  description.lfCharSet = DEFAULT_CHARSET;
  return description;
}

void SetFace(LOGFONTW& description, const std::wstring& face) {
  lstrcpynW(description.lfFaceName, face.c_str(), LF_FACESIZE);
}

// The GDI+ font of a description from the program's own font files, when one of them has the
// face: GDI+ knows those only through its private collection. The size is the description's
// height in pixels; a style the face lacks is left to the face's regular style (Windows' GDI+
// refuses it, Wine's simulates it as GDI does).
std::unique_ptr<Gdiplus::Font> MakeFromMemoryFont(const LOGFONTW& description) {
  auto family = MemoryFonts::Instance().FindFamily(description.lfFaceName);
  if (!family) return nullptr;
  const Gdiplus::REAL size = static_cast<Gdiplus::REAL>(description.lfHeight < 0 ? -description.lfHeight
                                                                                : description.lfHeight);
  const INT style = (description.lfWeight >= FW_SEMIBOLD ? Gdiplus::FontStyleBold : 0) |
                    (description.lfItalic ? Gdiplus::FontStyleItalic : 0) |
                    (description.lfUnderline ? Gdiplus::FontStyleUnderline : 0);
  for (INT attempt : {style, style & Gdiplus::FontStyleUnderline}) {
    auto font = std::make_unique<Gdiplus::Font>(family.get(), size, attempt, Gdiplus::UnitPixel);
    if (font->GetLastStatus() == Gdiplus::Ok) return font;
  }
  return nullptr;
}

// The GDI+ font of a description: from the program's own fonts first, else through GDI.
std::unique_ptr<Gdiplus::Font> MakeGdiplusFont(const LOGFONTW& description) {
  if (auto font = MakeFromMemoryFont(description)) return font;
  auto font = std::make_unique<Gdiplus::Font>(MeasuringDc(), &description);
  if (font->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return font;
}

bool GdiplusCanMake(const LOGFONTW& description) {
  auto font = MakeGdiplusFont(description);
  return font && font->IsAvailable();
}

// Probed face number (1-6) for a pseudo-face, or 0 for an ordinary face.
int ProbedFaceFor(const std::wstring& face, bool bold, bool italic) {
  if (face == L"system") return bold ? 2 : (italic ? 3 : 1);
  if (face == L"button") return bold ? 5 : (italic ? 6 : 4);
  return 0;
}

std::wstring ResolveFace(const std::wstring& face, bool bold, bool italic) {
  const int probed = ProbedFaceFor(face, bold, italic);
  if (probed == 0) return face;
  const FontTable& table = Table();
  return table.probed_available[probed - 1] ? table.probed_faces[probed - 1] : FallbackFace();
}

// The description of a face at a pixel height with the skin's styles.
LOGFONTW Describe(const std::wstring& face, int pixel_height, bool bold, bool underline, bool italic) {
  LOGFONTW description = DefaultGuiDescription();
  SetFace(description, face);
  description.lfHeight = -pixel_height;
  if (bold) description.lfWeight += FW_BOLD;
  description.lfUnderline = underline ? TRUE : FALSE;
  description.lfItalic = italic ? TRUE : FALSE;
  return description;
}

std::unique_ptr<FontRecord> MakeRecord(HFONT font, std::unique_ptr<Gdiplus::Font> gdiplus_font, const std::wstring& face,
                                       int size, bool bold, bool underline, bool italic) {
  auto record = std::make_unique<FontRecord>();
  record->font = font;
  record->face_name = face;
  record->size = size;
  record->bold = bold;
  record->underline = underline;
  record->italic = italic;
  record->gdiplus_font = gdiplus_font.release();
  return record;
}

int ScaledSize(int size) {
  const DpiScaler& scaler = DpiScaler::Instance();
  return (scaler.adapt() && scaler.percentage() != 100) ? MulDiv(size, scaler.percentage(), 100) : size;
}

// The font handle and GDI+ font of a description; both or neither.
bool MakeFromDescription(const LOGFONTW& description, HFONT& font, std::unique_ptr<Gdiplus::Font>& gdiplus_font) {
  font = CreateFontIndirectW(&description);
  gdiplus_font = MakeGdiplusFont(description);
  if (font && gdiplus_font) return true;
  if (font) DeleteObject(font);
  font = nullptr;
  gdiplus_font.reset();
  return false;
}

// Whether GDI gives the font its own face: for a face it does not know it maps another one, whose
// glyphs GDI+ (which looks faces up by name) would not draw.
bool HasOwnFace(HFONT font, const std::wstring& face) {
  HGDIOBJ previous = SelectObject(MeasuringDc(), font);
  if (!previous || previous == HGDI_ERROR) return false;
  wchar_t selected[LF_FACESIZE] = {};
  const bool same = GetTextFaceW(MeasuringDc(), LF_FACESIZE, selected) > 0 && lstrcmpiW(selected, face.c_str()) == 0;
  SelectObject(MeasuringDc(), previous);
  return same;
}

std::unique_ptr<FontRecord> MakeFallback(const FontRecord& base, const std::wstring& face) {
  const LOGFONTW description = Describe(face, base.size, base.bold, base.underline, base.italic);
  HFONT font = nullptr;
  std::unique_ptr<Gdiplus::Font> gdiplus_font;
  if (!MakeFromDescription(description, font, gdiplus_font)) return nullptr;
  if (!HasOwnFace(font, face)) {
    DeleteObject(font);
    return nullptr;
  }
  return MakeRecord(font, std::move(gdiplus_font), face, base.size, base.bold, base.underline, base.italic);
}

// The generic sans-serif family at the requested size in points, its handle made from the
// description GDI+ gives back.
bool MakeGenericSansSerif(int size, bool bold, bool underline, bool italic, HFONT& font,
                          std::unique_ptr<Gdiplus::Font>& gdiplus_font) {
  const Gdiplus::FontFamily* family = Gdiplus::FontFamily::GenericSansSerif();
  if (!family) return false;
  INT style = (bold ? Gdiplus::FontStyleBold : 0) | (italic ? Gdiplus::FontStyleItalic : 0) |
              (underline ? Gdiplus::FontStyleUnderline : 0);
  gdiplus_font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(size), style,
                                                 Gdiplus::UnitPoint);
  LOGFONTW description = {};
  Gdiplus::Graphics graphics(MeasuringDc());
  if (gdiplus_font->GetLastStatus() == Gdiplus::Ok &&
      gdiplus_font->GetLogFontW(&graphics, &description) == Gdiplus::Ok) {
    font = CreateFontIndirectW(&description);
  }
  if (font) return true;
  gdiplus_font.reset();
  return false;
}

}  // namespace

FontRecord::~FontRecord() {
  if (font) DeleteObject(font);
  delete gdiplus_font;
}

bool GlobalResources::AddMemoryFont(const void* bytes, size_t size) { return MemoryFonts::Instance().Add(bytes, size); }

void GlobalResources::SetProbedFontFace(int index, const std::wstring& face) {
  if (index < 1 || index > kProbedFaces) return;
  Table().probed_faces[index - 1] = face;
  Table().probed_available[index - 1] = false;
}

void GlobalResources::ProbeFontFaces() {
  FontTable& table = Table();
  // Faces 1-3 and 4-6 each share one description, changed step by step: bold, then italic too.
  for (int group = 0; group < 2; ++group) {
    LOGFONTW description = DefaultGuiDescription();
    description.lfHeight = -12;
    for (int step = 0; step < 3; ++step) {
      if (step == 1) description.lfWeight += FW_BOLD;
      if (step == 2) description.lfItalic = TRUE;
      const int index = group * 3 + step;
      table.probed_available[index] = false;
      if (table.probed_faces[index].empty()) continue;
      SetFace(description, table.probed_faces[index]);
      table.probed_available[index] = GdiplusCanMake(description);
    }
  }
}

HFONT GlobalResources::AddFont(const std::wstring& id, const std::wstring& face, int size, bool bold,
                               bool underline, bool italic, bool is_default) {
  FontTable& table = Table();
  const std::wstring key = id.empty() ? std::to_wstring(table.fonts.size()) : id;
  auto existing = table.fonts.find(key);
  if (existing != table.fonts.end()) {
    // The table keeps its font; making another would only leak or hand out a stranger.
    if (is_default) table.default_id = key;
    return existing->second->font;
  }

  const std::wstring resolved_face = ResolveFace(face, bold, italic);
  const int scaled_size = ScaledSize(size);
  const LOGFONTW description = Describe(resolved_face, scaled_size, bold, underline, italic);

  HFONT font = nullptr;
  std::unique_ptr<Gdiplus::Font> gdiplus_font;
  if (!MakeFromDescription(description, font, gdiplus_font) &&
      !MakeGenericSansSerif(size, bold, underline, italic, font, gdiplus_font)) {
    return nullptr;
  }

  table.fonts.emplace(key, MakeRecord(font, std::move(gdiplus_font), resolved_face, scaled_size, bold, underline, italic));
  if (is_default) table.default_id = key;
  return font;
}

FontRecord* GlobalResources::GetFont(const std::wstring& id) {
  FontTable& table = Table();
  auto found = table.fonts.find(id.empty() ? table.default_id : id);
  return found == table.fonts.end() ? nullptr : found->second.get();
}

const FontRecord* GlobalResources::GetFallbackFont(const FontRecord& base, const std::wstring& face) {
  FontTable& table = Table();
  const std::wstring key = face + L'/' + std::to_wstring(base.size) + (base.bold ? L"b" : L"") +
                           (base.italic ? L"i" : L"") + (base.underline ? L"u" : L"");
  auto found = table.fallbacks.find(key);
  if (found == table.fallbacks.end()) found = table.fallbacks.emplace(key, MakeFallback(base, face)).first;
  return found->second.get();
}

std::vector<std::wstring> GlobalResources::OwnFontFaces() {
  const FontTable& table = Table();
  std::vector<std::wstring> faces;
  for (int index = 0; index < kProbedFaces; ++index) {
    const std::wstring& face = table.probed_faces[index];
    if (!table.probed_available[index] || face.empty()) continue;
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
  }
  return faces;
}

void GlobalResources::RemoveAllFonts() {
  Table().fonts.clear();
  Table().fallbacks.clear();
  // A default id left behind would name whatever font a later skin adds under it.
  Table().default_id.clear();
}

}  // namespace ui
