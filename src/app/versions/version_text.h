#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small text helpers shared by the launcher context and the windows. Game versions are three
// decimal numbers joined by "_" (a_b_c); their significance runs first, third, second.

// Splits `text` at every occurrence of `separator` (one character: "_" or "\"). The output is
// cleared first. A separator ends the current piece (which may be empty); a trailing separator
// adds no empty last piece. Empty text or separator gives no pieces. Returns the piece count.
int SplitStringA(const std::string& text, const std::string& separator, std::vector<std::string>& pieces);
int SplitStringW(const std::wstring& text, const std::wstring& separator, std::vector<std::wstring>& pieces);

// Writes `seconds` as "hh:mm:ss" (hours not capped) into `buffer` of `size` characters.
// Returns the characters written without the terminator, or -1 when the text does not fit.
int FormatDuration(int seconds, wchar_t* buffer, size_t size);

// The one rule for byte counts and speeds shown to the player: "%.2fG" from 2^30 bytes on,
// "%.2fM" from 2^20 on, else "%.2fKB" (the quotient in single precision): 1048575 gives
// "1024.00KB", 1048576 "1.00M". The number is not padded. At most 31 characters.
std::wstring FormatByteSize(uint64_t bytes);

// How "%.2f" shows a single-precision value, as numbers: two values with equal keys print the
// same text, so a text made for one stands for the other. Hundredths rounded to nearest; a value
// exactly halfway between two is a key of its own (its rounding is the printer's).
struct TwoDecimals {
  int64_t hundredths = 0;
  bool halfway = false;
  bool operator==(const TwoDecimals& other) const { return hundredths == other.hundredths && halfway == other.halfway; }
};
TwoDecimals TwoDecimalsOf(float value);

// What FormatByteSize writes for bytes, as numbers: its unit (0 KB, 1 M, 2 G) and its quotient.
struct ShownByteSize {
  int unit = 0;
  TwoDecimals quotient;
  bool operator==(const ShownByteSize& other) const { return unit == other.unit && quotient == other.quotient; }
};
ShownByteSize ShowByteSize(uint64_t bytes);

// Reads a_b_c into (first, third, second): the order of significance. All three are 0 first.
// False when the text is not three pieces, or a piece does not start with a 32-bit decimal
// number (leading blanks and a sign allowed; reading stops at the first non-digit).
bool ParseVersionParts(const std::string& version, int& first, int& third, int& second);

// Orders two game version texts by first, then third, then second number: `order` becomes
// -1, 0 or 1 (a older, equal, newer than b). False, `order` untouched, when either text does not
// read with ParseVersionParts.
bool CompareGameVersions(const std::string& a, const std::string& b, int& order);

// The label the windows show for a game version: 10077_5_2 gives 1.0.77.2.5. A text that is
// not three pieces, or whose first piece is not a non-negative number, is shown unchanged.
void FormatGameVersionLabel(const std::string& version, std::string& label);

// True for a game version that may name a folder: three runs of 1 to 9 decimal digits joined by
// "_" and nothing else. Version texts come from the update services; anything looser could name
// a path outside the folder it is meant for.
bool IsVersionFolderName(const std::string& version);
