/*
 * Reads the Windows version and processor name from the registry and turns the system clock into
 * date and time texts. The functions without a key or time argument supply the real source and
 * leave the work to ReadOsBuildInfo and FormatUtcDateTime.
 */
#include "app/system/system_info.h"

#include <cstdio>

#include "app/registry/registry.h"

const wchar_t kWindowsVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";
const wchar_t kProcessorKey[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\";

std::string GetOsBuildInfo() { return ReadOsBuildInfo(kWindowsVersionKey); }

std::string ReadOsBuildInfo(const std::wstring& key) {
  return ReadHklmDwordText(key, "CurrentMajorVersionNumber") + "." + ReadHklmDwordText(key, "CurrentMinorVersionNumber") +
         "." + ReadHklmStringA(key, "CurrentBuild");
}

std::string GetCpuName() { return ReadHklmStringA(kProcessorKey, "ProcessorNameString"); }

bool GetUtcDateTime(std::string& date, std::string& time) {
  SYSTEMTIME utc = {};
  // One reading of the clock feeds both texts, so a call around midnight cannot pair the old date
  // with the new time.
  GetSystemTime(&utc);
  FormatUtcDateTime(utc, date, time);
  return true;
}

void FormatUtcDateTime(const SYSTEMTIME& utc, std::string& date, std::string& time) {
  char text[64];
  std::snprintf(text, sizeof(text), "%4d-%02d-%02d", utc.wYear, utc.wMonth, utc.wDay);
  date = text;
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d", utc.wHour, utc.wMinute, utc.wSecond);
  time = text;
}
