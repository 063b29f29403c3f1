#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/context/message_box_request.h"

class LauncherContext;

// A first install or an update needs this much free space on the game's and on the launcher's
// drive.
constexpr uint64_t kRequiredFreeBytes = 4ull * 1024 * 1024 * 1024;

// The bytes of the path's drive: its total and what the calling user may still use. False
// (outputs untouched) when the path names no drive letter (a network path, a path that starts
// with a colon) or the drive cannot be read. Relative paths count from the current folder.
bool GetDiskSpaceA(const std::string& path, uint64_t& total, uint64_t& available);
bool GetDiskSpaceW(const std::wstring& path, uint64_t& total, uint64_t& available);

// The drive letter of the path made absolute (C for C:\Games); empty without one.
std::wstring GetDriveLetterW(const std::wstring& path);

// The amount the player is told, as every size is shown (FormatByteSize): "4.00G".
std::wstring RequiredSpaceText();

// A translated notice with the amount in place of its "%ls" (or "%s"); "%%" gives "%". Every other
// "%" stays as it is, so a bad translation can never be taken for a format with arguments. At
// most 259 characters.
std::wstring FormatDiskSpaceNotice(const std::wstring& translated, const std::wstring& amount);

// True when the caller may go on now (room enough, or the space cannot be read: the player is
// then only told); false when a question box was posted and the caller waits for callback.
bool ConfirmDiskSpace(LauncherContext* context, const std::wstring& path, const std::wstring& contentText,
                      const std::wstring& noKey, const std::wstring& yesKey, BoxAnswerCallback callback);

// Where the checks take the free space from; an empty function restores GetDiskSpaceW.
using DiskSpaceQuery = std::function<bool(const std::wstring& path, uint64_t& total, uint64_t& available)>;
void SetDiskSpaceQuery(DiskSpaceQuery query);
// The drive's space as the checks read it: through the installed query, else GetDiskSpaceW.
bool QueryDiskSpace(const std::wstring& path, uint64_t& total, uint64_t& available);
