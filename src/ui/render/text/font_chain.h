#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

struct FontRecord;

// The identity of a font's face, size and style: what its shaping, coverage and text layouts
// are kept under.
std::wstring FontIdentity(const FontRecord& font);

// The faces tried, in order, for characters of `text[0, length)` that a font lacks: the
// application's own faces, then the faces of the text's script that Windows ships (and those
// Linux systems under Wine commonly have), then those of every other script.
std::vector<std::wstring> FallbackFacesFor(const wchar_t* text, int length);

// The fonts one text is laid out with: the skin's font first (index 0), and in other faces
// those of the same size and style that have the glyphs it lacks (index 1 on, in the order they
// were first needed). UI thread only.
class FontChain {
 public:
  explicit FontChain(const FontRecord& primary);

  // The font to shape a run of one script with: the skin's font when it has all the run's
  // glyphs, else the first fallback face that has them all, else the one that has the most
  // (the skin's font when none has more).
  int FontFor(const wchar_t* text, int length);

  const FontRecord& FontAt(int index) const;
  const std::wstring& IdentityAt(int index) const { return identities_[static_cast<size_t>(index)]; }
  // The faces of the fonts from index 1 on.
  std::vector<std::wstring> fallback_faces() const;

 private:
  int IndexOf(const FontRecord& font);

  std::vector<const FontRecord*> fonts_;
  std::vector<std::wstring> identities_;
};

// The font of index `index` of a laid-out text whose fallback faces are `faces` (see
// FontChain::fallback_faces): `primary` for 0; null when the face can no longer be had.
const FontRecord* ChainFont(const FontRecord& primary, const std::vector<std::wstring>& faces, int index);

}  // namespace ui
