#pragma once

namespace standin {

// An ES5 function expression taking (natives, global) and returning the renderer's hooks.
extern const char kScriptPrelude[];

}  // namespace standin
