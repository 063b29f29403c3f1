/*
 * Holds the language and font tables as parallel arrays, with lookups over the language ones. A
 * language index picks the same row in the code and name-key tables, and a font row picks its
 * file, face, registry value and resource. A row that is added, removed or moved must therefore
 * change in each table of its group.
 */
#include "app/records/language_tables.h"

#include <cstring>

const char* const kLanguageCodes[kLanguageCount] = {
    "en", "zh_CN", "ja", "ko", "zh_TW", "vi", "fr", "id", "it",
    "es", "tr",    "th", "pt_BR", "ar", "ru", "de", "pl", "ms",
};

// The key names are fixed by the language files, spelling included.
const char* const kLanguageNameKeys[kLanguageCount] = {
    "STRING_LANG_ENGLAND",    "STRING_LANG_CHINA",     "STRING_LANG_JAPANESE", "STRING_LANG_KOREAN",
    "STRING_LANG_TAIWAN",     "STRING_LANG_VIETNAMESE", "STRING_LANG_FRENCH",  "STRING_LANG_INDONESIAN",
    "STRING_LANG_ITALIAN",    "STRING_LANG_SPAISH",    "STRING_LANG_TURKIC",   "STRING_LANG_THAI",
    "STRING_LANG_PORTGUESE",  "STRING_LANG_ARABIC",    "STRING_LANG_RUSSIAN",  "STRING_LANG_GERMAN",
    "STRING_LANG_POLISH",     "STRING_LANG_MALAY",
};

// Position 1 holds index 6 ("fr") and position 16 holds index 2 ("ja"). Reordering this table
// changes just the display, while reordering the code table would change what saved indexes mean.
const int kOfferedLanguageOrder[kOfferedLanguageCount] = {
    0, 6, 15, 14, 12, 9, 8, 1, 4, 7, 10, 11, 17, 5, 13, 16, 2,
};

const wchar_t* const kFontFileNames[kFontCount] = {
    L"LomaN.ttf", L"LomaB.ttf", L"SourceHanSansCNRegular.ttf", L"SourceHanSansCNBold.ttf",
};

// "\u601D\u6E90\u9ED1\u4F53" is the Simplified Chinese family name of Source Han Sans.
const wchar_t* const kFontFaceNames[kFontCount] = {
    L"Loma", L"Loma Bold", L"\u601D\u6E90\u9ED1\u4F53 CN Regular", L"\u601D\u6E90\u9ED1\u4F53 CN Bold",
};

// Each name is the face name of the same row plus " (TrueType)".
const wchar_t* const kFontRegistryValueNames[kFontCount] = {
    L"Loma (TrueType)", L"Loma Bold (TrueType)", L"\u601D\u6E90\u9ED1\u4F53 CN Regular (TrueType)",
    L"\u601D\u6E90\u9ED1\u4F53 CN Bold (TrueType)",
};

// The last two ids descend: 143 belongs to the Regular row and 142 to the Bold one, so sorting
// them would swap the fonts.
const int kFontResourceIds[kFontCount] = {138, 139, 143, 142};

namespace {

unsigned ClampLanguageIndex(int index) {
  // A negative index wraps to a huge value, so one comparison covers both ends: -1 and 18 give 0,
  // 17 stays 17.
  unsigned i = static_cast<unsigned>(index);
  return i < static_cast<unsigned>(kLanguageCount) ? i : 0u;
}

}  // namespace

const char* LanguageCodeAt(int index) { return kLanguageCodes[ClampLanguageIndex(index)]; }

const char* LanguageNameKeyAt(int index) { return kLanguageNameKeys[ClampLanguageIndex(index)]; }

int FindLanguageIndex(const char* code) {
  if (code == nullptr) return -1;
  for (int i = 0; i < kLanguageCount; ++i) {
    if (std::strcmp(kLanguageCodes[i], code) == 0) return i;
  }
  return -1;
}

int OfferedLanguagePosition(int index) {
  for (int position = 0; position < kOfferedLanguageCount; ++position) {
    if (kOfferedLanguageOrder[position] == index) return position;
  }
  return -1;
}
