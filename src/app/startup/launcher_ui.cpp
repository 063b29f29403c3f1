#include "app/startup/launcher_ui.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/context/skin_archive.h"
#include "app/context/settings_notice.h"
#include "app/context/skin_notice.h"
#include "app/records/language_tables.h"
#include "app/startup/fonts.h"
#include "app/startup/framework_hooks.h"
#include "ui/core/global_resources.h"
#include "ui/core/text_util.h"
#include "windows/hooks/window_hooks.h"
#include "windows/main/main_form.h"

void InstallUiHooks(LauncherContext& context) {
  UiHooks hooks;
  FillWindowHooks(context, hooks);
  context.SetUiHooks(std::move(hooks));
}

namespace {

// The fonts the launcher carries, usable at once: installed fonts reach a running process only
// at its next start, so the first window a player sees would otherwise fall back to another face.
// A face the system already has (installed by an earlier start) is not added again: a memory
// font is a copy of the file for GDI and another for GDI+, about 8 MiB each for the four.
void UseEmbeddedFonts() {
  for (int row = 0; row < kFontCount; ++row) {
    if (SystemHasFontFace(kFontFaceNames[row])) continue;
    const void* bytes = nullptr;
    DWORD size = 0;
    if (FindEmbeddedFont(GetModuleHandleW(nullptr), row, bytes, size)) ui::GlobalResources::AddMemoryFont(bytes, size);
  }
}

}  // namespace

void StartLauncherUi(LauncherContext& context) {
  std::wstring language;
  ui::TextUtil::CodePageToWide(context.settings.Get().languageCode, language, CP_ACP);
  InstallFrameworkHooks();
  // The skin check looks for the images of the language the windows will draw.
  ui::GlobalResources::SetLanguageCode(language);
  OpenSkinArchive();
  UseEmbeddedFonts();
  // The faces of the fonts the context installed stand for the skin's "system" and "button".
  ApplyLauncherFontFaces();
  ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", language);
  UiHooks hooks = context.GetUiHooks();
  if (hooks.loadCommonConfig) hooks.loadCommonConfig();
}

MainForm* OpenLauncherMainWindow(LauncherContext& context) {
  auto* form = new MainForm(context);
  if (!form->Create(nullptr, MainForm::kClassName, MainForm::kStyle, 0, true, RECT{0, 0, 0, 0})) {
    // A form whose creation failed is still ours.
    delete form;
    return nullptr;
  }
  form->CenterWindow();
  form->ShowWindow(true, true);
  PostBrokenSkinNotice(context);
  PostSettingsNotice(context);
  return form;
}

void ShutDownLauncherUi() {
  const std::vector<ui::Window*> windows = ui::GlobalResources::GetWindows();
  for (ui::Window* window : windows) ui::GlobalResources::RemoveWindow(window);
  ui::GlobalResources::Shutdown();
}
