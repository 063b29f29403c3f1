#pragma once
// Script extensions the render process's handler registers before any page script runs: their
// code runs in every page's environment, and the native functions they declare
// ("native function name();") call the handler they came with.

namespace standin {

class RendererContext;

// Runs every registered extension in the context's environment.
void InstallExtensions(RendererContext* context);

}  // namespace standin
