#pragma once

#include <windows.h>

#include <string>

#include "app/files/config_file.h"
#include "app/records/launcher_settings.h"

// What reading one settings file (the record save\EnvConfig.json or its copy) found, member by
// member.
struct SettingsFileRead {
  // kObject: the whole file read as one object, UTF-8 or text of one code page throughout, naming
  // no setting twice. kInvalid: damaged (not JSON, cut short, larger than kMaxConfigFileBytes,
  // a member that does not read, bytes after the object, a setting named twice, UTF-8 mixed with
  // other bytes).
  ConfigRead file = ConfigRead::kMissing;
  // The values of the members in `taken` and `doubtful`; the others at their defaults.
  LauncherSettings values;
  SettingsMembers taken;     // of their kind, named once (or twice with one value)
  SettingsMembers doubtful;  // named twice with different values: `values` holds the later one
  SettingsMembers refused;   // of another kind, or a text that is not whole
  SettingsMembers guessed;   // texts beyond ASCII read in the system's code page: a guess

  // Damaged or not, the file names at least one setting that can be used.
  bool Named(int member) const { return taken.test(member) || doubtful.test(member); }
  bool Good() const { return file == ConfigRead::kObject && taken.any() && refused.none() && doubtful.none(); }
  bool Damaged() const { return file == ConfigRead::kInvalid || (file == ConfigRead::kObject && !Good()); }
};

// Reads a settings file member by member: every known member of its kind is taken, also from a
// damaged file (of one cut short or larger than the read limit, the members before the one at
// the cut; of one spoilt in a member, every other member). A file saved in the system's code page
// (`code_page`, an editor's "ANSI") is read in it, its texts marked as guessed.
SettingsFileRead ReadSettingsFile(const std::wstring& path, UINT code_page);
