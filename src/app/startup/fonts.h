#pragma once

#include <windows.h>

#include <map>
#include <string>

// The launcher carries four fonts in its executable (resource type "FONTS") and installs them
// machine-wide at every start; its text is anti-aliased only when all four are in place.

struct FontFaceTriple {
  std::wstring regular;
  std::wstring bold;
  std::wstring italic;
};

// Set by InstallFonts; read by the resource manager and the render layer.
extern bool TextAntiAliasEnabled;
// Faces that stand for the skin's font families "system" and "button"; empty until installed.
extern FontFaceTriple SystemFontFaces;
extern FontFaceTriple ButtonFontFaces;

// The system's fonts folder (looked up, never assumed), without a trailing separator.
std::wstring SystemFontsFolder();

// Installs the four fonts from the executable: each file is written into the fonts folder when
// it is not there yet (never half-written) and registered under the Fonts key of
// HKEY_LOCAL_MACHINE. Then applies a pending font copy list, sets the face triples and the
// anti-alias flag (kept on unless the command line's text option is something other than
// "text_anti_alias" or "taa"). False at the first font that cannot be installed.
bool InstallFonts();
// The same, taking the font resources from `module`.
bool InstallFontsFrom(HMODULE module);

// Removes the four fonts: their registry values, a font-change broadcast, then the files in the
// fonts folder. Files that could not be deleted are reported with their error codes.
void UninstallFonts(std::map<std::wstring, DWORD>& undeleted);

// The bytes of font row `row` carried in `module` (resource type "FONTS"); valid as long as the
// module is loaded. False when the module lacks it.
bool FindEmbeddedFont(HMODULE module, int row, const void*& bytes, DWORD& size);

// Whether GDI knows a face of that name in this process (an installed font, or one added to it).
bool SystemHasFontFace(const wchar_t* face);

// ButtonFontFaces := the CJK sans faces (regular, bold, regular).
void SetButtonFontFaces();

// The registry key the fonts are registered under.
extern const wchar_t kFontsRegistryKey[];
