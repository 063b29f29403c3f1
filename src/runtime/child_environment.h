#pragma once

#include <string>

namespace nbase {

// Sets an environment variable for this process only: programs started with
// ChildEnvironmentBlock() get the value it had before its first change here.
void SetProcessOnlyEnvironment(const wchar_t* name, const std::wstring& value);

// The whole value of an environment variable, however long; empty when it is not set.
std::wstring EnvironmentValue(const wchar_t* name);

// An environment block for CreateProcessW (with CREATE_UNICODE_ENVIRONMENT) in which every
// variable changed through SetProcessOnlyEnvironment has its original value (or is absent when it
// had none). Empty when nothing was changed: the child then inherits the environment as usual.
std::wstring ChildEnvironmentBlock();

}  // namespace nbase
