#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

// The conversions the gate configuration (setting.json) applies to its values, as the JSON
// library makes them. Each returns false, leaving the output alone, for a value that has no such
// form (null, an object or array where a scalar is wanted, a text where a switch or an integer is
// wanted, a number outside the 32-bit range, a text that cannot be taken exactly).

// Text form: a text as it is, a number as its decimal text, a switch as "true" or "false". A text
// that is not UTF-8 (nor text of the system's code page, which the file is read in) or that holds
// a zero character has none: it would reach the gate request or the web view with characters
// dropped.
bool GateText(const Json::Value& value, std::string& text);
// Switch form: a switch as it is; a number is true when it is neither 0 nor not-a-number.
bool GateSwitch(const Json::Value& value, bool& on);
// Integer form: a switch is 0 or 1, a real is cut toward zero.
bool GateInt(const Json::Value& value, int32_t& number);
// A host list: each element of an array, or the value's one text form, appended in order.
void AppendGateList(const Json::Value& value, std::vector<std::string>& list);
