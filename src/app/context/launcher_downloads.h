#pragma once

#include <memory>

class DownloadContext;
class LauncherContext;

// The launcher context's use of the download manager.

// What the download manager reads of the launcher and where its news goes: this context.
std::shared_ptr<DownloadContext> MakeDownloadContext(LauncherContext* context);
// T1, at the worker's start: hands the manager the context, then initialises it.
void InitDownloadManager(DownloadContext* context);
// T1, at the worker's end: no transfer may start or report any more; every transfer is cancelled,
// every handle released, and the manager no longer reaches the context.
void StopDownloadManager();
// Re-applies the player's speed limit of update downloads (mode 0) or pre-downloads (mode 1).
void ApplyDownloadSpeedLimit(int mode);
