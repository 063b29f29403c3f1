#pragma once

#include <windows.h>

#include <string>

#include "app/files/config_file.h"
#include "app/records/launcher_settings.h"

// What reading one settings file (the record save\EnvConfig.json or its copy) found.
struct SettingsFileRead {
  // kObject: the whole file read as one object naming no setting twice. kInvalid: damaged (not
  // JSON, cut short, larger than kMaxConfigFileBytes, not an object, a setting named twice).
  ConfigRead file = ConfigRead::kMissing;
  EnvConfigRead members;

  bool Good() const { return file == ConfigRead::kObject && members.Good(); }
};

// Reads a settings file over `settings`: every known member of its kind is taken, also from a
// damaged file (of one cut short or larger than the read limit, the members before the one at
// the cut; of one spoilt part way, those before the spoilt one). A file saved in the system's code
// page (`code_page`, an editor's "ANSI") is read in it. A setting named twice with different
// values is left as `settings` holds it when `doubtful_to_settings` (a good copy stands behind);
// else its last value is taken, as every reader of such a file takes it.
SettingsFileRead ReadSettingsFile(const std::wstring& path, LauncherSettings& settings, bool doubtful_to_settings,
                                  UINT code_page);
