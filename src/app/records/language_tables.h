#pragma once

// Constant tables indexed by the settings' language index and by the font row.

constexpr int kLanguageCount = 18;
// The language codes: the settings' `languageType` indexes them; the code names "lang\<code>.ini".
extern const char* const kLanguageCodes[kLanguageCount];
// The language keys of each language's display name in the settings window.
extern const char* const kLanguageNameKeys[kLanguageCount];

// The languages the settings window offers, in the order it lists them (language indexes).
// Korean (3) is not offered: a player on it sees English selected and keeps index 3.
constexpr int kOfferedLanguageCount = 17;
extern const int kOfferedLanguageOrder[kOfferedLanguageCount];
// The list position of a language index among the offered ones; -1 when it is not offered.
int OfferedLanguagePosition(int index);

// The code and the display-name key of a language index; an index outside 0..17 (compared
// unsigned, so negatives too) is taken as 0, "en".
const char* LanguageCodeAt(int index);
const char* LanguageNameKeyAt(int index);
// The index of a language code by exact, case-sensitive comparison; -1 when none matches.
int FindLanguageIndex(const char* code);

// The four fonts the launcher installs, in installation order (removal walks the same order).
constexpr int kFontCount = 4;
extern const wchar_t* const kFontFileNames[kFontCount];        // name in the system fonts folder
extern const wchar_t* const kFontFaceNames[kFontCount];        // family name asked for by the UI
extern const wchar_t* const kFontRegistryValueNames[kFontCount];  // value under the Fonts key
extern const int kFontResourceIds[kFontCount];                 // embedded "FONTS" resource
