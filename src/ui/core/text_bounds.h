#pragma once

#include <cstddef>
#include <string>

namespace ui {

// What a text of a skin may cost. The texts a publisher writes (layout attributes, language
// texts, the presentation settings' titles, links and names) are measured, laid out and drawn
// whole, and a text of megabytes or of thousands of lines would hold the window up for minutes.
// No real text comes near these bounds; a longer one is cut where it is read.
constexpr size_t kMaxTextLength = 4096;  // UTF-16 code units
constexpr size_t kMaxTextLines = 40;     // lines end at LF, CR or CR LF

// The length of the longest start of text[0, length) that holds at most max_length code units and
// max_lines lines, ending at a place where a text may be cut (ui::IsCutPlace): length itself when
// the text is within both bounds.
size_t BoundedTextLength(const wchar_t* text, size_t length, size_t max_length = kMaxTextLength,
                         size_t max_lines = kMaxTextLines);

// The text cut to its bounded length.
void BoundText(std::wstring& text);
// The same for UTF-8 text, cut between characters.
void BoundUtf8Text(std::string& text);

}  // namespace ui
