#pragma once

// The launcher's working folders, relative to the process's current folder (the executable's
// folder, set at start). Each text is built on first use, never ends in a separator and stays
// valid for the whole run; creating the folder is the caller's job (MakeDirectoryPathA/W).

// .\save
const char* GetSaveFolderA();
const wchar_t* GetSaveFolderW();
// .\update
const char* GetUpdateFolderA();
const wchar_t* GetUpdateFolderW();
// .\exception
const wchar_t* GetExceptionFolderW();
// .\update\predownload
const char* GetPreDownloadFolderA();
// "Vornak Game" beside the executable, for example C:\Launcher\Vornak Game.
const wchar_t* GetDefaultInstallFolder();
