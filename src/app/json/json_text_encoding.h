#pragma once

#include <windows.h>

#include <json/json.h>

#include <string>

// JSON files are UTF-8, but a player's editor may save one in the system's code page (Notepad's
// "ANSI": "C:\Games\Café" with é as the one byte 0xE9). Such a text is read in that code page when
// every byte of it is a character there, and stays as it is otherwise: its texts that are not
// UTF-8 are then refused where they are read, never taken with characters dropped. A file saved as
// UTF-16 with its byte-order mark (Notepad's "Unicode") is read as such.
//
// Returns the text as UTF-8. `cut`: the text is the start of a longer file and may end inside a
// character.
std::string JsonTextAsUtf8(const std::string& bytes, UINT code_page, bool cut);

// A string value of a parsed file taken exactly: UTF-8 throughout (after JsonTextAsUtf8 a text of
// another code page is not) and without a zero character, which would cut the text wherever it
// is passed on. False, text untouched, for anything else: such a text is never taken with
// characters dropped, and the member counts as one of a wrong kind.
bool TakeExactText(const Json::Value& value, std::string& text);
