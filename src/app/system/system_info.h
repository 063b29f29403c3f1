#pragma once

#include <windows.h>

#include <string>

// Texts about the system for the usage reports; each degrades to some text rather than failing.

// Where Windows keeps its version, and the first processor's description (HKEY_LOCAL_MACHINE).
extern const wchar_t kWindowsVersionKey[];
extern const wchar_t kProcessorKey[];

// major "." minor "." build, for example 10.0.19045; a system without the two DWORD version
// values gives 0 for them.
std::string GetOsBuildInfo();
// The same text from the version values under another HKEY_LOCAL_MACHINE key.
std::string ReadOsBuildInfo(const std::wstring& key);

// The processor's name, or "".
std::string GetCpuName();

// The current UTC date ("2024-03-05") and time ("07:08:09"); always true.
bool GetUtcDateTime(std::string& date, std::string& time);
void FormatUtcDateTime(const SYSTEMTIME& utc, std::string& date, std::string& time);
