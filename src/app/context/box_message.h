#pragma once

#include <string>

class LauncherContext;

// The message of a box that names a path or a file name: the language text of the key, looked up
// now through the context's hooks (the key itself stands in before there is a language table),
// with the value in its placeholder set off as the part that gives way (ui::CuttableValue). A box
// too small for the message cuts the value in its middle, keeping its start and its end (a path
// its drive and the folder or file it names), and shows the words around it whole. Any thread.
std::wstring MessageNamingValue(LauncherContext& context, const wchar_t* key, const std::wstring& value);
