/*
 * Chooses, for a run of text, the font that has the most of its characters, and names it by a
 * small index that laid-out glyphs can carry. FontFor counts what the primary font covers, then
 * goes through the faces from FallbackFacesFor until one covers the run, and IndexOf gives the
 * winner its place in the chain. ChainFont later turns such an index back into a font from the
 * saved face names, without the chain. The chain holds pointers to font records it doesn't own.
 */
#include "ui/render/text/font_chain.h"

#include <algorithm>
#include <initializer_list>

#include "ui/core/global_resources.h"
#include "ui/render/text/font_coverage.h"

namespace ui {

namespace {

// kOther stands for text with no character in the blocks below, such as Latin.
enum class Script { kThai, kRightToLeft, kKana, kHangul, kHan, kOther };

struct Block {
  wchar_t first;
  wchar_t last;
  Script script;
};

// Both bounds are inclusive and no two blocks overlap, so their order doesn't change the result.
// Surrogates lie in none of them, so characters beyond U+FFFF don't decide the script.
constexpr Block kBlocks[] = {
    {0x0590, 0x08FF, Script::kRightToLeft}, {0x0E00, 0x0E7F, Script::kThai},   {0x1100, 0x11FF, Script::kHangul},
    {0x3040, 0x30FF, Script::kKana},        {0x3130, 0x318F, Script::kHangul}, {0x31F0, 0x31FF, Script::kKana},
    {0x3400, 0x4DBF, Script::kHan},         {0x4E00, 0x9FFF, Script::kHan},    {0xAC00, 0xD7AF, Script::kHangul},
    {0xF900, 0xFAFF, Script::kHan},         {0xFB1D, 0xFDFF, Script::kRightToLeft},
    {0xFE70, 0xFEFF, Script::kRightToLeft}, {0xFF65, 0xFF9F, Script::kKana},
};

// The script of the text's first character of a known block.
Script ScriptOf(const wchar_t* text, int length) {
  // Text order decides, not table order: "A" followed by a kana and a kanji gives kKana, as "A"
  // matches no block and is passed over.
  for (int i = 0; i < length; ++i) {
    for (const Block& block : kBlocks) {
      if (text[i] >= block.first && text[i] <= block.last) return block.script;
    }
  }
  return Script::kOther;
}

// Faces by script, best first: Windows' own, then the common free faces of Linux systems.
const std::initializer_list<const wchar_t*>& FacesOf(Script script) {
  // The lists are static because the function returns a reference to one of them.
  static const std::initializer_list<const wchar_t*> thai = {L"Leelawadee UI", L"Leelawadee", L"Tahoma", L"Loma",
                                                             L"Noto Sans Thai", L"Garuda"};
  static const std::initializer_list<const wchar_t*> right_to_left = {L"Segoe UI", L"Tahoma", L"Arial",
                                                                      L"DejaVu Sans", L"Noto Sans Arabic"};
  static const std::initializer_list<const wchar_t*> kana = {L"Yu Gothic UI", L"Meiryo UI", L"Meiryo",
                                                             L"MS UI Gothic", L"Noto Sans CJK JP"};
  static const std::initializer_list<const wchar_t*> hangul = {L"Malgun Gothic", L"Gulim", L"Noto Sans CJK KR"};
  static const std::initializer_list<const wchar_t*> han = {L"Microsoft YaHei", L"Microsoft JhengHei", L"SimSun",
                                                            L"Noto Sans CJK SC", L"WenQuanYi Micro Hei"};
  static const std::initializer_list<const wchar_t*> other = {L"Segoe UI", L"Tahoma", L"Arial", L"DejaVu Sans",
                                                              L"Noto Sans"};
  switch (script) {
    case Script::kThai: return thai;
    case Script::kRightToLeft: return right_to_left;
    case Script::kKana: return kana;
    case Script::kHangul: return hangul;
    case Script::kHan: return han;
    case Script::kOther: break;
  }
  return other;
}

// A face named by several scripts keeps its first, best place and is tried once.
void AddOnce(std::vector<std::wstring>& faces, const std::wstring& face) {
  if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
}

}  // namespace

// A bold, underlined Tahoma of size 12 becomes "Tahoma/12bu". FontCoverage keeps its results under
// this key, so fonts that differ in coverage must not share one.
std::wstring FontIdentity(const FontRecord& font) {
  return font.face_name + L'/' + std::to_wstring(font.size) + (font.bold ? L"b" : L"") + (font.italic ? L"i" : L"") +
         (font.underline ? L"u" : L"");
}

std::vector<std::wstring> FallbackFacesFor(const wchar_t* text, int length) {
  std::vector<std::wstring> faces = GlobalResources::OwnFontFaces();
  const Script own = ScriptOf(text, length);
  for (const wchar_t* face : FacesOf(own)) AddOnce(faces, face);
  // Kana and Hangul texts often carry Han characters too.
  if (own == Script::kKana || own == Script::kHangul) {
    for (const wchar_t* face : FacesOf(Script::kHan)) AddOnce(faces, face);
  }
  // Goes through every script, the text's own included; AddOnce drops the repeats. For Thai text,
  // Tahoma thus stays among the Thai faces and isn't tried again with the others.
  for (Script script : {Script::kOther, Script::kHan, Script::kKana, Script::kHangul, Script::kThai,
                        Script::kRightToLeft}) {
    for (const wchar_t* face : FacesOf(script)) AddOnce(faces, face);
  }
  return faces;
}

// Keeps the record's address, so it must outlive the chain. Index 0 is this font from here on.
FontChain::FontChain(const FontRecord& primary) {
  fonts_.push_back(&primary);
  identities_.push_back(FontIdentity(primary));
}

int FontChain::FontFor(const wchar_t* text, int length) {
  const int primary_covered = FontCoverage::Of(fonts_[0]->font, identities_[0]).CountCovered(text, length);
  // The usual case ends here, before any fallback list is built; an empty run does too, with 0 of
  // 0 covered.
  if (primary_covered == length) return 0;
  const FontRecord* best = nullptr;
  int best_covered = primary_covered;
  for (const std::wstring& face : FallbackFacesFor(text, length)) {
    const FontRecord* candidate = GlobalResources::GetFallbackFont(*fonts_[0], face);
    if (!candidate) continue;
    const int covered = FontCoverage::Of(candidate->font, FontIdentity(*candidate)).CountCovered(text, length);
    if (covered == length) return IndexOf(*candidate);
    // Strictly more, starting from the primary's count, so a tie goes to the earlier font. If the
    // primary covers 4 of 10 and the candidates 4, 7 and 7, the second candidate wins.
    if (covered > best_covered) {
      best = candidate;
      best_covered = covered;
    }
  }
  // Only the chosen font enters the chain; faces merely tried leave no trace in the indexes or in
  // fallback_faces.
  return best ? IndexOf(*best) : 0;
}

int FontChain::IndexOf(const FontRecord& font) {
  // Compares addresses, not faces: the same record always gets the same index back.
  const auto found = std::find(fonts_.begin(), fonts_.end(), &font);
  if (found != fonts_.end()) return static_cast<int>(found - fonts_.begin());
  // Both vectors grow together, as an index must mean the same font in each. Nothing is removed,
  // so indexes already handed out stay valid.
  fonts_.push_back(&font);
  identities_.push_back(FontIdentity(font));
  return static_cast<int>(fonts_.size()) - 1;
}

// The index isn't checked; it has to be one that FontFor returned, or 0.
const FontRecord& FontChain::FontAt(int index) const { return *fonts_[static_cast<size_t>(index)]; }

std::vector<std::wstring> FontChain::fallback_faces() const {
  std::vector<std::wstring> faces;
  // The primary is left out, so the face of font i stands at i - 1.
  for (size_t i = 1; i < fonts_.size(); ++i) faces.push_back(fonts_[i]->face_name);
  return faces;
}

const FontRecord* ChainFont(const FontRecord& primary, const std::vector<std::wstring>& faces, int index) {
  if (index == 0) return &primary;
  // The size itself is still a valid index because of that shift: with two faces, 1 and 2 are good
  // and 3 gives null.
  if (index < 0 || static_cast<size_t>(index) > faces.size()) return nullptr;
  return GlobalResources::GetFallbackFont(primary, faces[static_cast<size_t>(index) - 1]);
}

}  // namespace ui
