#pragma once

// Lends the UI framework what only the launcher knows: the anti-alias switch its fonts set and
// the skin archive it opens (ui::SetFrameworkHooks). Thread 0, before the framework starts; once
// is enough, again does no harm.
void InstallFrameworkHooks();
