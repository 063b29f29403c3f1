#pragma once

// How a state names the states it hands over to. The launcher's makers live in state_factory.cpp;
// a test gives its own to build one state alone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "update/states/state.h"

// A state of the given pass (request patch, download files, apply update).
using PassStateMaker = std::function<std::unique_ptr<State>(UpdateMode mode)>;
// Where every pass comes to rest.
using EnterGameStateMaker = std::function<std::unique_ptr<State>()>;
// Where a failed game pass rests, showing the failure.
using ExceptionStateMaker = std::function<std::unique_ptr<State>(int32_t code, std::string text,
                                                                 std::string detail, bool retryAllowed)>;
