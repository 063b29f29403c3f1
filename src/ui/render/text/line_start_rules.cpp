#include "ui/render/text/line_start_rules.h"

#include <cwchar>

namespace ui {

namespace {

// Small kana: hiragana and katakana, the phonetic extensions and the half-width forms.
bool IsSmallKana(wchar_t c) {
  switch (c) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
    case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096:
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3:
    case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
      return true;
    default:
      return (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70);
  }
}

}  // namespace

bool BreaksAroundItself(wchar_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||  // CJK radicals
         (c >= 0x3001 && c <= 0x303F) ||  // CJK symbols and punctuation, less the ideographic blank
         (c >= 0x3040 && c <= 0x31FF) ||  // kana, bopomofo, kana extensions
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF01 && c <= 0xFF9F);  // full-width forms and half-width katakana
}

bool MayNotStartLine(wchar_t c) {
  static const wchar_t kClosing[] =
      L")]}\u00BB\u2019\u201D\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u301E\u301F"
      L"\u3005\u303B\u309D\u309E\u30A0\u30FB\u30FC\u30FD\u30FE\u2010\u2013\u301C\u2025\u2026"
      L"\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF60\uFF5E\uFF61\uFF63\uFF64\uFF65"
      L"!,.:;?";
  return c != 0 && (IsSmallKana(c) || std::wcschr(kClosing, c) != nullptr);
}

bool MayNotEndLine(wchar_t c) {
  static const wchar_t kOpening[] =
      L"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D\uFF08\uFF3B\uFF5B"
      L"\uFF5F\uFF62";
  return c != 0 && std::wcschr(kOpening, c) != nullptr;
}

}  // namespace ui
