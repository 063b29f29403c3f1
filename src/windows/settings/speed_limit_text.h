#pragma once

#include <string>

namespace SettingComponents {

// The download speed limits the settings window accepts, KB/s.
constexpr int kMinSpeedLimit = 100;
constexpr int kMaxSpeedLimit = 10240;

// The decimal value of the digits in text, saturated at kMaxSpeedLimit (a pasted digit string
// too long for any integer counts as above the range); characters other than digits are
// skipped. -1 when text holds no digit.
int SpeedDigitsValue(const std::wstring& text);

// What a speed field shows while the player types: empty stays empty, anything else becomes
// the decimal form of its number capped at kMaxSpeedLimit ("20000" gives "10240", "007" gives
// "7"). No lower bound applies while typing.
std::wstring CapTypedSpeed(const std::wstring& text);

// The limit stored when the player leaves a speed field or presses Return: 100 for an empty
// field, else its number clamped to kMinSpeedLimit..kMaxSpeedLimit.
int ClampedSpeedLimit(const std::wstring& text);

}  // namespace SettingComponents
