#pragma once

#include <string>

// Files the launcher keeps for the game until it starts it ("gid.txt", the gate's "TransToGame"):
// each is handed over once, into the game's save folder.

// Copies the file of that name from the launcher's save folder into gameSaveFolder (replacing
// what is there) and deletes the source only when the copy succeeded, so a failed copy loses
// nothing and is tried again at the next start. False when there is no such file or the copy failed.
bool HandFileToGame(const std::wstring& name, const std::wstring& gameSaveFolder);
