// Applying the settings window's copy of the player's settings.
#include "app/system/command_line.h"
#include "app/context/launcher_context.h"
#include "app/context/launcher_downloads.h"
#include "app/registry/registry.h"
#include "runtime/module_path.h"

namespace {

const wchar_t kRunKey32[] = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValueName[] = L"ZULLauncher";

// Starting with Windows: the Run value holds the running executable's path, quoted, since Windows
// reads it as a command line. False when it could not be written.
bool WriteRunValue() {
  return WriteHklmString(kRunKey32, kRunKey, kRunValueName, QuotedPath(nbase::ModuleFileName(nullptr))) >= 0;
}

// Removes the value from the first key that opens for writing, the 32-bit view before the plain
// path. A value that is already absent changes nothing.
void DeleteRunValue() {
  RegistryKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kRunKey32, KEY_SET_VALUE) &&
      !key.Open(HKEY_LOCAL_MACHINE, kRunKey, KEY_SET_VALUE))
    return;
  RegDeleteValueW(key.get(), kRunValueName);
}

}  // namespace

void LauncherContext::ApplySettings(const LauncherSettings& changed) {
  // Starts from the current settings and takes over just the members compared below; other
  // differences in `changed` are ignored.
  LauncherSettings next = settings.Get();
  bool any_change = false;
  bool language_change = false;
  bool update_limit_change = false;
  bool predownload_limit_change = false;
  std::string close_report;
  std::string autostart_report;

  if (changed.languageType != next.languageType) {
    next.languageType = changed.languageType;
    // The code is derived from the index rather than taken from `changed`, so the two cannot
    // disagree.
    next.languageCode = LanguageCodeOfIndex(next.languageType);
    language_change = any_change = true;
  }
  if (changed.gamePath != next.gamePath) {
    next.gamePath = changed.gamePath;
    any_change = true;
  }
  if (changed.closeToHide != next.closeToHide) {
    next.closeToHide = changed.closeToHide;
    // The report stays empty when the choice is unchanged; otherwise "1" means hide and "2" means
    // close.
    close_report = next.closeToHide ? "1" : "2";
    any_change = true;
  }
  // Speed and switch count as one change, because the limit in force depends on both.
  if (changed.downloadSpeed != next.downloadSpeed || changed.downloadLimit != next.downloadLimit) {
    next.downloadSpeed = changed.downloadSpeed;
    next.downloadLimit = changed.downloadLimit;
    update_limit_change = any_change = true;
  }
  if (changed.predlcSpeed != next.predlcSpeed || changed.predlcLimit != next.predlcLimit) {
    next.predlcSpeed = changed.predlcSpeed;
    next.predlcLimit = changed.predlcLimit;
    predownload_limit_change = any_change = true;
  }
  if (changed.automaticStart != next.automaticStart) {
    if (changed.automaticStart) {
      // A failed write leaves the setting off, so it does not claim an autostart that was not
      // registered. The report is then "0" although the player asked for it.
      next.automaticStart = WriteRunValue();
    } else {
      next.automaticStart = false;
      DeleteRunValue();
    }
    autostart_report = next.automaticStart ? "1" : "0";
    any_change = true;
  }
  if (changed.autoUpdate != next.autoUpdate) {
    next.autoUpdate = changed.autoUpdate;
    any_change = true;
  }
  if (!any_change) return;

  // Every setting the player changed is theirs now, whatever file it came from.
  const SettingsMembers chosen = DifferingSettingsMembers(settings.Get(), next);
  // Works from the differences between old and new values, not from what was asked: an autostart
  // that could not be written is still off, as before, and keeps its origin.
  for (int member = 0; member < kEnvConfigMemberCount; ++member) {
    if (chosen.test(member)) settingsFiles_.origins[member] = SettingOrigin::kPlayer;
  }
  // Must follow the comparison above, which needs the old values; after Set there would be no
  // differences left.
  settings.Set(next);
  SaveEnvConfig();
  // 0 selects the update download and 1 the predownload.
  if (update_limit_change) ApplyDownloadSpeedLimit(0);
  if (predownload_limit_change) ApplyDownloadSpeedLimit(1);
  if (language_change) languageChanged = true;
  // A speed is reported only while its limit is on: a stored speed of 500 with the limit off is
  // sent as 0.
  PostSettingEvent(autostart_report, close_report, next.downloadLimit ? next.downloadSpeed : 0,
                   next.predlcLimit ? next.predlcSpeed : 0);
}
