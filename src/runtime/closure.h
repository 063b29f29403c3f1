#pragma once

#include <functional>

namespace nbase {

// A task: a callback without arguments or result (a lambda, a bound member function or a
// WeakCallback over either).
using StdClosure = std::function<void()>;

}  // namespace nbase
