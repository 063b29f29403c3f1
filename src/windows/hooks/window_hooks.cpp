/*
 * Connects the launcher context's UI hooks to the framework: FillWindowHooks runs four fillers,
 * and the two defined here install lambdas that forward to the global resources, the language
 * table and the window list. ApplyLauncherFontFaces only hands over face names, so a reload has to
 * probe them afterwards.
 */
#include "windows/hooks/window_hooks.h"

#include "app/context/common_config.h"
#include "app/context/language_hooks.h"
#include "app/startup/fonts.h"
#include "windows/dialog/dialog_hooks.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window.h"

namespace {

void FillResourceHooks(LauncherContext& context, UiHooks& hooks) {
  hooks.setProgramChannel = [](const std::wstring& channel) { ui::GlobalResources::SetProgramChannel(channel); };
  hooks.setImageLanguageOverride = [](const std::wstring& code) {
    ui::GlobalResources::SetImageLanguageOverride(code);
  };
  hooks.reloadResources = [] {
    // A language change may have chosen other button faces.
    ApplyLauncherFontFaces();
    // Runs after the new names are set and before the reload, so that the reload works with faces
    // already checked.
    ui::GlobalResources::ProbeFontFaces();
    ui::GlobalResources::Reload(std::wstring(), nullptr);
  };
  // The hook keeps this address, so the context must still be alive whenever the hook is called.
  LauncherContext* target = &context;
  hooks.loadCommonConfig = [target] {
    CommonConfigSources sources;
    sources.readResourceText = [](const std::wstring& name, std::string& text) {
      return ui::GlobalResources::ReadResourceText(name, text);
    };
    sources.overrideString = [](const std::wstring& key, const std::wstring& text) {
      ui::LanguageTable::Instance().SetOverride(key, text);
    };
    return LoadCommonConfig(*target, sources);
  };
}

void FillMainWindowHooks(UiHooks& hooks) {
  hooks.closeMainWindow = [](HWND mainWindow) {
    for (ui::Window* window : ui::GlobalResources::GetWindows()) {
      if (window->GetHWND() != mainWindow) continue;
      // Returning right after the close keeps the loop from walking on through a list that the
      // close may change.
      window->Close(0);
      return true;
    }
    return false;
  };
}

}  // namespace

void ApplyLauncherFontFaces() {
  const FontFaceTriple* triples[] = {&SystemFontFaces, &ButtonFontFaces};
  // The index runs on across both triples: system regular, bold and italic take 1 to 3, button 4
  // to 6.
  int index = 1;
  for (const FontFaceTriple* faces : triples) {
    for (const std::wstring* face : {&faces->regular, &faces->bold, &faces->italic}) {
      ui::GlobalResources::SetProbedFontFace(index++, *face);
    }
  }
}

void FillWindowHooks(LauncherContext& context, UiHooks& hooks) {
  FillLanguageHooks(hooks);
  FillResourceHooks(context, hooks);
  FillMainWindowHooks(hooks);
  FillDialogHooks(hooks);
}
