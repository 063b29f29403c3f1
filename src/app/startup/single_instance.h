#pragma once

// Only one launcher runs at a time; a second one hands over to the first and exits.

// Creates the launcher's named semaphore. True for the first launcher, which keeps the handle for
// the life of the process; false when another launcher already holds it. Any failure other than
// "already exists" counts as the first launcher.
bool ClaimSingleInstance();

// Brings the running launcher's main window to the front: posts it the show request when it is
// hidden, restores or shows it, and raises it and its last active popup. False when the running
// launcher has no main window yet.
bool HandOverToRunningLauncher();
