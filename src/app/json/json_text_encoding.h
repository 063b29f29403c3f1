#pragma once

#include <windows.h>

#include <json/json.h>

#include <string>

// JSON files are UTF-8, but a player's editor may save one in the system's code page (Notepad's
// "ANSI": "C:\Games\Café" with é as the one byte 0xE9) or as UTF-16 with its byte-order mark
// (Notepad's "Unicode"). How a file's bytes were read:
enum class JsonTextForm {
  kUtf8,      // UTF-8 (or plain ASCII): read as it is
  kUtf16,     // UTF-16 after its byte-order mark: read exactly
  kCodePage,  // not UTF-8, but every byte a character of the system's code page: read in it. A
              // guess: Shift-JIS bytes are Windows-1252 characters too.
  kMixed,     // UTF-8 in some strings and other bytes in others: no editor writes that. Left as
              // it is: its UTF-8 strings read, the others are refused.
  kNotText,   // neither UTF-8 nor text of the code page: left as it is, its strings that are not
              // UTF-8 refused where they are read, never taken with characters dropped.
};

struct JsonTextReading {
  std::string utf8;
  JsonTextForm form = JsonTextForm::kUtf8;
};

// Reads a JSON file's bytes as UTF-8 text. `cut`: the bytes are the start of a longer file and may
// end inside a character.
JsonTextReading ReadJsonTextBytes(const std::string& bytes, UINT code_page, bool cut);

// The text of ReadJsonTextBytes alone.
std::string JsonTextAsUtf8(const std::string& bytes, UINT code_page, bool cut);

// A string value of a parsed file taken exactly: UTF-8 throughout (after JsonTextAsUtf8 a text of
// another code page is not) and without a zero character, which would cut the text wherever it
// is passed on. False, text untouched, for anything else: such a text is never taken with
// characters dropped, and the member counts as one of a wrong kind.
bool TakeExactText(const Json::Value& value, std::string& text);
