/*
 * Gives the UI framework callbacks into the launcher's anti-alias flag and skin archives. The
 * lambdas capture nothing and look these up when called, so they can be installed before an
 * archive is opened.
 */
#include "app/startup/framework_hooks.h"

#include "app/context/skin_archive.h"
#include "app/startup/fonts.h"
#include "ui/core/framework_hooks.h"

void InstallFrameworkHooks() {
  ui::FrameworkHooks hooks;
  hooks.textAntiAlias = [] { return TextAntiAliasEnabled; };
  hooks.skinArchiveOpen = [] { return CurrentSkinArchive() != nullptr; };
  hooks.readSkinArchiveItem = [](const std::string& path, std::string& bytes) {
    SkinArchive* archive = CurrentSkinArchive();
    // With no archive open the read reports failure and leaves `bytes` untouched.
    return archive && archive->ReadItem(path, bytes);
  };
  hooks.closeSkinArchive = [] { CloseSkinArchive(); };
  hooks.readOwnSkinItem = [](const std::string& path, std::string& bytes) {
    SkinArchive* archive = BuiltInSkinArchive();
    return archive && archive->ReadItem(path, bytes);
  };
  ui::SetFrameworkHooks(std::move(hooks));
}
