#pragma once

#include <string>

class LauncherContext;

// Files the launcher keeps for the game until it starts it ("gid.txt", the gate's "TransToGame"):
// each is handed over once, into the game's save folder.

// Keeps the gate's TransToGame document in the launcher's save folder until the game starts. A
// document the disk refuses waits in the context (the failure goes to the transfer trace), and
// HandFilesToGame writes it first. False when it is waiting so.
bool KeepTransToGame(LauncherContext& context, const std::string& document);

// Copies each of the files from the launcher's save folder into gameSaveFolder (replacing what is
// there; the copy is written whole before it takes the name) and deletes the source only once the
// copy is in place. A file that cannot be handed over stays where it is, for the next start, and
// the failure goes to the transfer trace; a TransToGame that waits to be written is not replaced
// by the older file in the meantime.
void HandFilesToGame(LauncherContext& context, const std::wstring& gameSaveFolder);
