#pragma once
// The whole C interface of the engine library.

#include "browser/capi/cef_exports.h"
